// True-colour TGA files, uncompressed (image type 2) and run-length coded (type 10), 24 or 32 bits.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "resources/ByteReader.h"
#include "resources/Texture.h"

namespace {

constexpr size_t kHeaderCompareSize = 12;
const uint8_t kUncompressedHeader[kHeaderCompareSize] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const uint8_t kCompressedHeader[kHeaderCompareSize] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};

bool HeaderIs(const std::vector<uint8_t>& file, const uint8_t* expected) {
  return file.size() >= kHeaderCompareSize && std::memcmp(file.data(), expected, kHeaderCompareSize) == 0;
}

// The six bytes after the compared header: size and depth, checked the same way by both sub-readers.
bool ReadImageSpec(CTexture& texture, const char* fileName, CByteReader& reader) {
  uint16_t width = 0, height = 0;
  uint8_t bits = 0, descriptor = 0;
  reader.Seek(kHeaderCompareSize);
  const bool complete =
      reader.ReadU16(width) && reader.ReadU16(height) && reader.ReadU8(bits) && reader.ReadU8(descriptor);
  if (!complete || width == 0 || height == 0 || (bits != 24 && bits != 32)) {
    printf("%s's height or width is less than zero, or the TGA is not 24/32 bpp\n", fileName);
    return false;
  }
  texture.width = width;
  texture.height = height;
  texture.bpp = bits;
  texture.fileFormat = bits == 24 ? GL_RGB : GL_RGBA;
  return true;
}

}  // namespace

bool CTexture::loadTGAFile(const char* fileName) {
  std::vector<uint8_t> file;
  if (!ReadFileBytes(fileName, file)) {
    printf("Unable to open %s\n", fileName);
    return false;
  }
  if (HeaderIs(file, kUncompressedHeader)) return loadUncompressedTGA(fileName, file);
  if (HeaderIs(file, kCompressedHeader)) return loadCompressedTGA(fileName, file);
  printf("%s has an unsupported bpp\n", fileName);
  return false;
}

bool CTexture::loadUncompressedTGA(const char* fileName, const std::vector<uint8_t>& file) {
  if (!HeaderIs(file, kUncompressedHeader)) {
    printf("%s is not an uncompressed true color TGA\n", fileName);
    return false;
  }
  CByteReader reader(file);
  if (!ReadImageSpec(*this, fileName, reader)) return false;
  stride = RowStride();
  const size_t rowBytes = static_cast<size_t>(bpp / 8) * width;
  if (reader.Remaining() < rowBytes * height) {
    printf("unable to read image data\n");
    return false;
  }
  try {
    pixels.assign(static_cast<size_t>(stride) * height, 0);
  } catch (const std::bad_alloc&) {
    printf("Unable to allocate data for %s of size %d x %d\n", fileName, stride, height);
    return false;
  }
  for (int row = 0; row < height; ++row) reader.Read(&pixels[static_cast<size_t>(row) * stride], rowBytes);
  return true;
}

// Packets: a header byte below 128 announces header + 1 raw pixels, one of 128 or more a run of
// header - 127 copies of the next pixel. Decoded pixels go to a buffer that grows only as real
// packets arrive, so a size the file merely claims costs nothing.
bool CTexture::loadCompressedTGA(const char* fileName, const std::vector<uint8_t>& file) {
  if (!HeaderIs(file, kCompressedHeader)) {
    printf("%s is not an uncompressed true color TGA\n", fileName);
    return false;
  }
  CByteReader reader(file);
  if (!ReadImageSpec(*this, fileName, reader)) return false;
  const size_t bytesPerPixel = static_cast<size_t>(bpp / 8);
  const size_t total = static_cast<size_t>(width) * height;
  std::vector<uint8_t> decoded;
  decoded.reserve(std::min(total * bytesPerPixel, reader.Remaining() * 16));
  size_t counter = 0;
  uint8_t pixel[4] = {};
  while (counter < total) {
    uint8_t header = 0;
    if (!reader.ReadU8(header)) {
      printf("could not read RLE chunk header\n");
      return false;
    }
    const bool run = header >= 128;
    const size_t count = run ? header - 127u : header + 1u;
    // Pixel by pixel a packet either runs out of data or passes the pixel count first; a raw
    // pixel is read before it is counted, a run's pixel once before all of its copies.
    const size_t fitting = std::min(count, total - counter);
    const size_t readable = run ? (reader.Remaining() >= bytesPerPixel ? count : 0)
                                : std::min(count, reader.Remaining() / bytesPerPixel);
    if (readable < count && (run || readable <= fitting)) {
      printf("unable to read image data\n");
      return false;
    }
    if (fitting < count) {
      printf("too many pixels read\n");
      return false;
    }
    const size_t start = decoded.size();
    decoded.resize(start + count * bytesPerPixel);
    if (run) {
      reader.Read(pixel, bytesPerPixel);
      for (size_t i = 0; i < count; ++i)
        std::memcpy(&decoded[start + i * bytesPerPixel], pixel, bytesPerPixel);
    } else {
      reader.Read(&decoded[start], count * bytesPerPixel);
    }
    counter += count;
  }
  stride = RowStride();
  try {
    pixels.assign(static_cast<size_t>(stride) * height, 0);
  } catch (const std::bad_alloc&) {
    printf("Unable to allocate data for %s of size %d x %d\n", fileName, stride, height);
    return false;
  }
  const size_t rowBytes = bytesPerPixel * width;
  for (int row = 0; row < height; ++row) {
    std::memcpy(&pixels[static_cast<size_t>(row) * stride], &decoded[row * rowBytes], rowBytes);
  }
  return true;
}
