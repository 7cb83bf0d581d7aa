#pragma once
// The one place where file readers take bytes: a whole file held in memory and a cursor over it
// whose every read is checked against the real end of the data. A reader never trusts a size or a
// count that the file claims; it asks the cursor, which says no instead of reading past the end.

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the whole file (opened through the platform layer); false when it cannot be opened or read.
bool ReadFileBytes(const char* path, std::vector<uint8_t>& bytes);

class CByteReader {
 public:
  CByteReader(const uint8_t* data, size_t size) : data(data), size(size) {}
  explicit CByteReader(const std::vector<uint8_t>& bytes) : data(bytes.data()), size(bytes.size()) {}

  size_t Size() const { return size; }
  size_t Position() const { return position; }
  size_t Remaining() const { return size - position; }
  const uint8_t* Current() const { return data + position; }

  // Each read either takes all its bytes and advances, or takes nothing and returns false.
  bool Read(void* out, size_t count);
  bool Skip(size_t count);
  bool Seek(size_t offset);
  bool ReadU8(uint8_t& value);
  bool ReadU16(uint16_t& value);  // little-endian
  bool ReadU32(uint32_t& value);  // little-endian
  bool ReadFloat(float& value);   // little-endian IEEE single

  // Little-endian values at an absolute offset that the caller has checked to be inside the data.
  static uint16_t U16At(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }
  static uint32_t U32At(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  }

 private:
  const uint8_t* data;
  size_t size;
  size_t position = 0;
};
