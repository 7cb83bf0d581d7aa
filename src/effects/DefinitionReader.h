#pragma once
// The token reader of the effect definition files (particle systems, precipitation, waters, the
// flag, skyboxes). Those files are plain text read item by item in a fixed order, as a C scanner
// would read "%s" and "%d". The whole file is taken into memory once, so every read is bounded by
// the file's real size; a word that does not fit its buffer or a number that is not a number
// stops the reading for good, so that a damaged file never shifts later items into wrong fields.

#include <cstddef>
#include <string>
#include <vector>

class CDefinitionReader {
 public:
  // Largest definition file taken; effect definitions are a few hundred bytes.
  static constexpr long kMaxFileBytes = 1 << 20;

  // Reads the file; false (and nothing to read) when it cannot be opened or is too large.
  bool Open(const char* path);
  // Reads from memory instead of a file (the fuzz targets and tests).
  void OpenMemory(const void* data, size_t size, const char* name = "memory");

  // "%s": the next whitespace-separated word into out (capacity bytes, with the terminator).
  // False at the end of the text or when the word is longer than capacity - 1 characters.
  bool ReadWord(char* out, size_t capacity);
  // "%d": an optionally signed decimal integer, clamped to the int range.
  bool ReadInt(int& value);
  // count integers in a row; false when any is missing.
  bool ReadInts(int* values, int count);

  // True once a read has failed; every later read fails too.
  bool Failed() const { return failed; }
  const char* Problem() const { return problem.c_str(); }
  const char* Name() const { return name.c_str(); }

  // The keyword that every effect definition begins with.
  bool ReadKeyword(const char* keyword);

  // Marks the file damaged for a reason its reader found (a count beyond its table); returns false.
  bool Reject(const char* why) { return Fail(why); }

 private:
  void SkipSpace();
  bool Fail(const char* why);

  std::vector<char> text;
  size_t cursor = 0;
  bool failed = false;
  std::string problem;
  std::string name;
};
