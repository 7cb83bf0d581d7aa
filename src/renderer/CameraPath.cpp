/*
 * Reads a recorded camera path into memory as raw 24-byte records. Load empties the old records,
 * takes the count from the first four bytes, limits it to what the file's size allows, then
 * appends records until that limit or a short read.
 */
#include "renderer/CameraPath.h"

#include <cstdint>
#include <cstdio>

#include "base/Report.h"
#include "platform/FileSystem.h"

namespace {

constexpr long kCountSize = 4;

// Assembles the value byte by byte, so the result doesn't depend on the host's byte order: 10 02
// 00 00 (hex) gives 0x210, or 528.
uint32_t ReadLittleEndian32(const unsigned char bytes[4]) {
  return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
         (uint32_t(bytes[3]) << 24);
}

}  // namespace

// The count is a claim; how many records are read is bounded by the file's real size.
bool CCameraPath::Load(const char* path) {
  records.clear();
  FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return false;

  const long fileSize = platform::FileSize(file);
  unsigned char countBytes[kCountSize];
  if (fileSize < kCountSize || std::fread(countBytes, 1, kCountSize, file) != size_t(kCountSize)) {
    Report("camera", "Camera path %s: file too short for its record count, no records read", path);
    std::fclose(file);
    return true;
  }

  const uint32_t announced = ReadLittleEndian32(countBytes);
  // Integer division drops a partial last record: 110 bytes give (110 - 4) / 24 = 4. Capping the
  // count here also keeps a corrupt one from driving the reserve below.
  const uint64_t present = uint64_t(fileSize - kCountSize) / CCameraPathRecord::kSize;
  const uint64_t toRead = announced < present ? announced : present;
  if (toRead < announced) {
    Report("camera", "Camera path %s: %u records announced, the file holds %llu", path, unsigned(announced),
           static_cast<unsigned long long>(present));
  }

  records.reserve(size_t(toRead));
  for (uint64_t i = 0; i < toRead; ++i) {
    CCameraPathRecord record;
    if (std::fread(record.bytes, 1, CCameraPathRecord::kSize, file) != size_t(CCameraPathRecord::kSize))
      break;
    records.push_back(record);
  }
  std::fclose(file);
  return true;
}
