#pragma once
// The recorded camera path "demoPath.pth": a little-endian unsigned 32-bit record count followed
// by records of 24 bytes. The records are kept as read; nothing in the engine interprets them, and
// the camera never reads the path.

#include <vector>

struct CCameraPathRecord {
  static constexpr int kSize = 24;
  unsigned char bytes[kSize] = {};
};

class CCameraPath {
 public:
  // Discards the current records and reads the file. False only when the file cannot be opened.
  // A file that ends before its announced count (or before the count itself) keeps the whole
  // records it holds and reports the shortfall on the standard output.
  bool Load(const char* path);

  std::vector<CCameraPathRecord> records;
  bool active = false;
};
