/*
 * Bounds-checked cursor reads that keep position at or below size, which Remaining needs because
 * its subtraction is unsigned.
 */
#include "resources/ByteReader.h"

#include <cstring>

#include "platform/FileSystem.h"

bool ReadFileBytes(const char* path, std::vector<uint8_t>& bytes) {
  return platform::ReadWholeFile(path, bytes);
}

bool CByteReader::Read(void* out, size_t count) {
  // Comparing with Remaining instead of adding to position means a huge count cannot wrap around
  // and pass.
  if (count > Remaining()) return false;
  if (count > 0) std::memcpy(out, data + position, count);
  position += count;
  return true;
}

bool CByteReader::Skip(size_t count) {
  if (count > Remaining()) return false;
  position += count;
  return true;
}

bool CByteReader::Seek(size_t offset) {
  // An offset equal to size is accepted and leaves nothing to read.
  if (offset > size) return false;
  position = offset;
  return true;
}

bool CByteReader::ReadU8(uint8_t& value) { return Read(&value, 1); }

bool CByteReader::ReadU16(uint16_t& value) {
  if (Remaining() < 2) return false;
  value = U16At(data + position);
  position += 2;
  return true;
}

bool CByteReader::ReadU32(uint32_t& value) {
  if (Remaining() < 4) return false;
  value = U32At(data + position);
  position += 4;
  return true;
}

bool CByteReader::ReadFloat(float& value) {
  uint32_t bits = 0;
  if (!ReadU32(bits)) return false;
  // Copies the bits unchanged: 0x3F800000 becomes 1.0f.
  std::memcpy(&value, &bits, sizeof value);
  return true;
}
