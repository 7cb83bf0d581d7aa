#pragma once
// The managers' doubly linked list of element pointers (lights, objects, particle systems, waters,
// GUI children). Elements are appended at the tail and reached by index through a cursor that
// walks from the head, so a loop over all elements costs about n^2 / 2 steps; the lists of this
// program are short. The list never owns its elements: clearing or destroying it frees only nodes.
// A traced instance narrates its life on the standard output (the level's quad records do).

#include <cstdio>
#include <new>

template <typename T>
class CTemplateList {
 public:
  struct Node {
    virtual ~Node() = default;
    Node* prev = nullptr;
    Node* next = nullptr;
    T* element = nullptr;
  };

  explicit CTemplateList(bool traced = false) : traced(traced) { Trace("Calling List Constructor..."); }

  virtual ~CTemplateList() {
    if (traced) WriteLine("Starting CTemplateList Distructor...");
    if (count != 0) Clear();
    if (traced) WriteLine("CTemplateList Distructor completed.");
  }

  // Nodes are shared by pointer: a copy would free them twice.
  CTemplateList(const CTemplateList&) = delete;
  CTemplateList& operator=(const CTemplateList&) = delete;

  // False (with a line on the standard error stream) when no node can be allocated.
  bool AddTail(T* element) {
    Node* node = new (std::nothrow) Node;
    if (node == nullptr) {
      std::fputs("New node memory allocation failed.\n", stderr);
      return false;
    }
    Trace("Allocating Linked List Node...");
    if (last != nullptr) {
      last->next = node;
      node->prev = last;
    } else {
      first = node;
      cursor = node;
    }
    last = node;
    ++count;
    node->element = element;
    return true;
  }

  void Clear() {
    Trace("In the Clear()!!!");
    Node* node = first;
    while (node != nullptr) {
      Node* next = node->next;
      Trace("Deleting Linked List Node...");
      delete node;
      node = next;
    }
    first = last = cursor = nullptr;
    count = 0;
  }

  // The element of node index, reached by walking the cursor from the head; null when index is
  // outside 0..count-1 (the cursor is then left at the head).
  T* ElementAt(int index) {
    cursor = first;
    if (index < 0 || index >= count) return nullptr;
    for (int i = 0; i < index; ++i) cursor = cursor->next;
    return cursor->element;
  }

  Node* first = nullptr;
  Node* last = nullptr;
  Node* cursor = nullptr;
  int count = 0;

 private:
  static void WriteLine(const char* text) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  // A trace event is a newline, the text and a newline, each newline flushed.
  void Trace(const char* text) const {
    if (!traced) return;
    std::fputc('\n', stdout);
    std::fflush(stdout);
    WriteLine(text);
  }

  bool traced = false;
};
