/*
 * Drives CTemplateList through its public first, last, cursor and count members as well as its
 * methods, so the links themselves are checked after appending, indexing and clearing. The
 * elements are addresses of locals or of objects a test deletes itself, because the list holds
 * pointers without owning what they point to. Lists built with true are compared against their
 * exact standard output, while default-built ones have to print nothing. Those tests depend on
 * where the capture begins, since constructor, append, clear and destructor write lines of their
 * own.
 */
#include "base/TemplateList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An element that notices when it is destroyed: the list must never delete what it holds.
struct Tracked {
  // The flag must outlive the object, because the destructor writes through this pointer.
  explicit Tracked(bool* destroyedFlag) : destroyed(destroyedFlag) {}
  ~Tracked() { *destroyed = true; }
  bool* destroyed;
};

TEST(TemplateListTest, FirstAppendSetsHeadTailAndCursor) {
  CTemplateList<int> list;
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
  EXPECT_EQ(list.cursor, nullptr);
  EXPECT_EQ(list.count, 0);

  int a = 1, b = 2, c = 3;
  ASSERT_TRUE(list.AddTail(&a));
  EXPECT_EQ(list.first, list.last);
  EXPECT_EQ(list.cursor, list.first);
  EXPECT_EQ(list.first->element, &a);

  ASSERT_TRUE(list.AddTail(&b));
  ASSERT_TRUE(list.AddTail(&c));
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.cursor, list.first);  // later appends leave the cursor on the first node
  EXPECT_EQ(list.last->element, &c);
  EXPECT_EQ(list.first->prev, nullptr);
  EXPECT_EQ(list.last->next, nullptr);
  EXPECT_EQ(list.first->next->element, &b);
  EXPECT_EQ(list.last->prev->element, &b);
  EXPECT_EQ(list.first->next->next, list.last);
}

TEST(TemplateListTest, IndexWalksTheCursorFromTheHead) {
  CTemplateList<int> list;
  int values[4] = {10, 11, 12, 13};
  for (int& value : values) list.AddTail(&value);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list.ElementAt(i), &values[i]);
    EXPECT_EQ(list.cursor->element, &values[i]);
  }
  // The loop leaves the cursor on index 3, so finding it on the first node below shows that the
  // refused indices sent it back to the head.
  EXPECT_EQ(list.ElementAt(4), nullptr);
  EXPECT_EQ(list.ElementAt(-1), nullptr);
  EXPECT_EQ(list.cursor, list.first);
  CTemplateList<int> empty;
  EXPECT_EQ(empty.ElementAt(0), nullptr);
}

TEST(TemplateListTest, ClearThenAppendStartsANewList) {
  CTemplateList<int> list;
  int a = 1, b = 2;
  list.AddTail(&a);
  list.AddTail(&b);
  list.Clear();
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
  EXPECT_EQ(list.cursor, nullptr);
  EXPECT_EQ(list.count, 0);

  // An append after Clear has to act as a first append again: it sets the cursor too, and the null
  // prev shows that nothing links back to the freed nodes.
  ASSERT_TRUE(list.AddTail(&b));
  EXPECT_EQ(list.first, list.last);
  EXPECT_EQ(list.cursor, list.first);
  EXPECT_EQ(list.first->element, &b);
  EXPECT_EQ(list.first->prev, nullptr);
  EXPECT_EQ(list.count, 1);
}

TEST(TemplateListTest, ElementsOutliveClearAndTheList) {
  bool firstDestroyed = false, secondDestroyed = false;
  Tracked* first = new Tracked(&firstDestroyed);
  Tracked* second = new Tracked(&secondDestroyed);
  {
    CTemplateList<Tracked> list;
    list.AddTail(first);
    list.Clear();
    // The first element has gone through Clear; this one stays in the list so that the
    // destructor's own release of nodes is covered as well.
    list.AddTail(second);
  }
  EXPECT_FALSE(firstDestroyed);
  EXPECT_FALSE(secondDestroyed);
  // Deleting by hand frees the objects and also proves that the flags work, without which the two
  // checks above would pass for nothing.
  delete first;
  delete second;
  EXPECT_TRUE(firstDestroyed);
}

TEST(TemplateListTest, TracedInstanceNarratesItsLife) {
  testing::internal::CaptureStdout();
  {
    CTemplateList<int> list(true);
    int a = 1, b = 2;
    list.AddTail(&a);
    list.AddTail(&b);
  }
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(output,
            "\nCalling List Constructor...\n"
            "\nAllocating Linked List Node...\n"
            "\nAllocating Linked List Node...\n"
            "Starting CTemplateList Distructor...\n"
            "\nIn the Clear()!!!\n"
            "\nDeleting Linked List Node...\n"
            "\nDeleting Linked List Node...\n"
            "CTemplateList Distructor completed.\n");
}

TEST(TemplateListTest, ClearingAnEmptyTracedListOnlyWritesItsLine) {
  CTemplateList<int> list(true);
  // The capture starts after construction, so the constructor's line is not part of the expected
  // text.
  testing::internal::CaptureStdout();
  list.Clear();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nIn the Clear()!!!\n");
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.count, 0);

  // An empty traced list is not cleared again by its destructor.
  testing::internal::CaptureStdout();
  { CTemplateList<int> other(true); }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nCalling List Constructor...\n"
            "Starting CTemplateList Distructor...\n"
            "CTemplateList Distructor completed.\n");
}

TEST(TemplateListTest, ManagerListsAreSilent) {
  testing::internal::CaptureStdout();
  {
    CTemplateList<int> list;
    int a = 1;
    list.AddTail(&a);
    list.Clear();
    // Leaves a node behind, so that the destructor has something to free and must do that silently
    // too.
    list.AddTail(&a);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
