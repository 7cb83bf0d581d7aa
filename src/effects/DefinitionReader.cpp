/*
 * Scans a text held whole in memory through one shared cursor: a read skips white space, takes one
 * item and leaves the cursor right behind it. Open or OpenMemory comes first and resets all state.
 * After a failure later reads return at once, so a caller may chain reads and check once at the
 * end.
 */
#include "effects/DefinitionReader.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/FileSystem.h"

bool CDefinitionReader::Open(const char* path) {
  text.clear();
  cursor = 0;
  failed = false;
  problem.clear();
  name = path;
  FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return Fail("cannot open the file");
  const long size = platform::FileSize(file);
  if (size < 0 || size > kMaxFileBytes) {
    std::fclose(file);
    return Fail("the file is unreadable or too large");
  }
  text.resize(static_cast<size_t>(size));
  // An empty file opens successfully but skips fread, as data() of an empty vector may be null;
  // the first read then fails.
  const size_t got = size > 0 ? std::fread(text.data(), 1, text.size(), file) : 0;
  std::fclose(file);
  // A short read keeps only the bytes that arrived, not the zeros resize put behind them.
  text.resize(got);
  return true;
}

void CDefinitionReader::OpenMemory(const void* data, size_t size, const char* memoryName) {
  const char* bytes = static_cast<const char*>(data);
  text.assign(bytes, bytes + size);
  cursor = 0;
  failed = false;
  problem.clear();
  name = memoryName;
}

bool CDefinitionReader::Fail(const char* why) {
  // Later failures keep the first reason.
  if (!failed) problem = why;
  failed = true;
  return false;
}

// The scanner's idea of white space: blanks, tabs, line breaks, vertical tabs and form feeds.
static bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

void CDefinitionReader::SkipSpace() {
  while (cursor < text.size() && IsSpace(text[cursor])) ++cursor;
}

bool CDefinitionReader::ReadWord(char* out, size_t capacity) {
  if (capacity > 0) out[0] = '\0';
  if (failed) return false;
  SkipSpace();
  if (cursor >= text.size()) return Fail("the file ends early");
  size_t end = cursor;
  while (end < text.size() && !IsSpace(text[end]) && text[end] != '\0') ++end;
  const size_t length = end - cursor;
  // The scan stops at a zero byte without consuming it: with one right after "ab", this call
  // returns ab and the next fails here.
  if (length == 0) return Fail("the file holds a zero byte");
  if (capacity == 0 || length > capacity - 1) return Fail("a word is longer than its field");
  std::memcpy(out, &text[cursor], length);
  out[length] = '\0';
  cursor = end;
  return true;
}

bool CDefinitionReader::ReadInt(int& value) {
  if (failed) return false;
  SkipSpace();
  if (cursor >= text.size()) return Fail("the file ends early");
  size_t at = cursor;
  bool negative = false;
  if (text[at] == '+' || text[at] == '-') {
    negative = text[at] == '-';
    ++at;
  }
  if (at >= text.size() || text[at] < '0' || text[at] > '9') return Fail("a number was expected");
  long long magnitude = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    // Growth stops beyond INT_MAX + 1, so the long long cannot overflow, while further digits are
    // still consumed: 99999999999 stops at 9999999999 and is clamped to INT_MAX.
    if (magnitude <= static_cast<long long>(INT_MAX) + 1) magnitude = magnitude * 10 + (text[at] - '0');
    ++at;
  }
  long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT_MAX) signedValue = INT_MAX;
  if (signedValue < INT_MIN) signedValue = INT_MIN;
  value = static_cast<int>(signedValue);
  cursor = at;
  return true;
}

bool CDefinitionReader::ReadInts(int* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!ReadInt(values[i])) return false;
  return true;
}

bool CDefinitionReader::ReadKeyword(const char* keyword) {
  char word[64];
  if (!ReadWord(word, sizeof word)) return false;
  // A different word is consumed and gives false without marking the reader failed.
  return std::strcmp(word, keyword) == 0;
}
