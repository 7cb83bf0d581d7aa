// Windows bitmaps: 24-bit images and 8-bit palette images with the 40-byte information header.

#include <climits>
#include <cstdio>
#include <new>

#include "resources/ByteReader.h"
#include "resources/Texture.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kPaletteOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr size_t kPaletteBytes = 1024;

// Both headers present and the file starting with "BM".
bool IsLegalBMP(const std::vector<uint8_t>& file) {
  return file.size() >= kFileHeaderSize + kInfoHeaderSize && CByteReader::U16At(file.data()) == 0x4D42;
}

int BitCount(const std::vector<uint8_t>& file) { return CByteReader::U16At(&file[kFileHeaderSize + 14]); }

// Width, height and the pixel rows: the size must be positive and the rows must lie inside the file.
bool ReadPixelRows(CTexture& texture, const char* fileName, const std::vector<uint8_t>& file) {
  const int32_t width = static_cast<int32_t>(CByteReader::U32At(&file[kFileHeaderSize + 4]));
  const int32_t height = static_cast<int32_t>(CByteReader::U32At(&file[kFileHeaderSize + 8]));
  if (width <= 0 || height <= 0) {
    printf("%s has an unsupported size of %d x %d\n", fileName, width, height);
    return false;
  }
  const uint64_t stride = ((static_cast<uint64_t>(texture.bpp) * width + 31) / 32) * 4;
  const uint64_t pixelOffset = CByteReader::U32At(&file[10]);
  const uint64_t imageBytes = stride * static_cast<uint64_t>(height);
  if (stride > INT_MAX || pixelOffset > file.size() || imageBytes > file.size() - pixelOffset) {
    printf("%s is shorter than its header says\n", fileName);
    return false;
  }
  texture.width = width;
  texture.height = height;
  texture.stride = static_cast<int>(stride);
  try {
    texture.pixels.assign(file.begin() + pixelOffset, file.begin() + pixelOffset + imageBytes);
  } catch (const std::bad_alloc&) {
    printf("Unable to allocate data for %s of size %d x %d\n", fileName, texture.stride, height);
    return false;
  }
  return true;
}

}  // namespace

bool CTexture::loadBMPFile(const char* fileName) {
  std::vector<uint8_t> file;
  if (!ReadFileBytes(fileName, file)) {
    printf("Unable to open %s\n", fileName);
    return false;
  }
  if (!IsLegalBMP(file)) {
    printf("%s is not a legal .bmp\n", fileName);
    return false;
  }
  switch (BitCount(file)) {
    case 8:
      return load8BitBMP(fileName, file);
    case 24:
      return load24BitBMP(fileName, file);
    default:
      printf("%s has an unsupported bpp\n", fileName);
      return false;
  }
}

bool CTexture::load24BitBMP(const char* fileName, const std::vector<uint8_t>& file) {
  if (!IsLegalBMP(file)) {
    printf("%s is not a legal .bmp\n", fileName);
    return false;
  }
  if (BitCount(file) != 24) {
    printf("%s is not a 24 bit .bmp\n", fileName);
    return false;
  }
  bpp = 24;
  fileFormat = GL_RGB;
  return ReadPixelRows(*this, fileName, file);
}

bool CTexture::load8BitBMP(const char* fileName, const std::vector<uint8_t>& file) {
  if (!IsLegalBMP(file)) {
    printf("%s is not a legal .bmp\n", fileName);
    return false;
  }
  if (BitCount(file) != 8) {
    printf("%s is not an 8 bit .bmp\n", fileName);
    return false;
  }
  bpp = 8;
  fileFormat = GL_COLOR_INDEX;
  hasPalette = 1;
  paletteBpp = 24;
  paletteFormat = GL_RGB;
  if (file.size() < kPaletteOffset + kPaletteBytes) {
    printf("%s is shorter than its header says\n", fileName);
    return false;
  }
  // The file's entries are blue, green, red, reserved; the record keeps red, green, blue.
  try {
    palette.resize(768);
  } catch (const std::bad_alloc&) {
    printf("Unable to allocate space for palette\n");
    return false;
  }
  const uint8_t* entries = &file[kPaletteOffset];
  for (int entry = 0; entry < 256; ++entry) {
    palette[entry * 3] = entries[entry * 4 + 2];
    palette[entry * 3 + 1] = entries[entry * 4 + 1];
    palette[entry * 3 + 2] = entries[entry * 4];
  }
  return ReadPixelRows(*this, fileName, file);
}
