// DirectDraw Surface files with DXT1, DXT3 or DXT5 blocks; the blocks are kept as they are and
// handed to GL compressed.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/Report.h"
#include "platform/MessageBox.h"
#include "resources/ByteReader.h"
#include "resources/Texture.h"

namespace {

// The blocks start after both parts, at byte 4 + 124 = 128.
constexpr size_t kMagicSize = 4;
constexpr size_t kDescriptionSize = 124;

}  // namespace

bool CTexture::loadDDSTextureFile(const char* fileName) {
  std::vector<uint8_t> file;
  if (!ReadFileBytes(fileName, file)) {
    Report("textures", "%s cannot be opened", fileName);
    return false;
  }
  // The size is tested first, so the comparison never reads past a file of fewer than 4 bytes.
  if (file.size() < kMagicSize || std::memcmp(file.data(), "DDS ", kMagicSize) != 0) {
    Report("textures", "%s is not a DDS file: it does not start with \"DDS \"", fileName);
    return false;
  }
  // Past this check the whole description is in memory, so the fixed offsets below, the furthest
  // ending at byte 84 of it, need no checks of their own.
  if (file.size() < kMagicSize + kDescriptionSize) {
    Report("textures", "%s is shorter than its header says", fileName);
    return false;
  }
  const uint8_t* description = file.data() + kMagicSize;
  const uint8_t* fourCC = description + 80;
  // Multiplies the claimed size when the file has more than one mip level, to take in the levels
  // stored after the first.
  uint64_t blockFactor = 0;
  if (std::memcmp(fourCC, "DXT1", 4) == 0) {
    compressedFormat = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    blockFactor = 2;
    ReportText("\n DXT1!");
  } else if (std::memcmp(fourCC, "DXT3", 4) == 0) {
    compressedFormat = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    blockFactor = 4;
    ReportText("\n DXT3!");
  } else if (std::memcmp(fourCC, "DXT5", 4) == 0) {
    compressedFormat = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    blockFactor = 4;
    ReportText("\n DXT5!");
  } else {
    const std::string text = std::string("The file \"") + fileName +
                             "\" doesn't appear to be compressed using DXT1, DXT3, or DXT5!";
    MessageBoxA(nullptr, text.c_str(), "ERROR", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const uint32_t linearSize = CByteReader::U32At(description + 16);
  const uint32_t storedMipmaps = CByteReader::U32At(description + 24);
  if (linearSize == 0) MessageBoxA(nullptr, "dwLinearSize is 0!", "ERROR", MB_OK | MB_ICONEXCLAMATION);
  // Kept in 64 bits because a 32-bit size times 4 could wrap around.
  uint64_t dataSize = linearSize;
  if (storedMipmaps > 1) dataSize *= blockFactor;
  // The size is what the header claims; only the bytes that are really there are kept.
  const size_t available = file.size() - (kMagicSize + kDescriptionSize);
  // For example, a 256 x 256 DXT1 file with a full chain claims 32768 bytes, doubled to 65536; if
  // only 43704 follow the header, 43704 are kept.
  const size_t taken = static_cast<size_t>(std::min<uint64_t>(dataSize, available));
  pixels.assign(file.begin() + (kMagicSize + kDescriptionSize),
                file.begin() + (kMagicSize + kDescriptionSize) + taken);

  const uint32_t storedWidth = CByteReader::U32At(description + 12);
  const uint32_t storedHeight = CByteReader::U32At(description + 8);
  // Both sides become int below, so anything above INT32_MAX is refused along with zero. The
  // blocks are already copied by now, hence the clear before returning.
  if (storedWidth == 0 || storedHeight == 0 || storedWidth > INT32_MAX || storedHeight > INT32_MAX) {
    Report("textures", "%s has an unsupported size of %u x %u", fileName, storedWidth, storedHeight);
    pixels.clear();
    return false;
  }
  width = static_cast<int>(storedWidth);
  height = static_cast<int>(storedHeight);
  mipmapCount = static_cast<int>(storedMipmaps);
  ReportText("\nMipMap Count: %d height: %d  width %d", mipmapCount, height, width);
  // Set only after the last refusal, so a rejected file does not change this flag.
  compressed = 1;
  compressedComponents = compressedFormat == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT ? 3 : 4;
  return true;
}
