// ZSoft PCX images, run-length coded: 8 bits in one plane with the palette at the end of the file,
// or 8 bits in three planes (red, green, blue lines per scan line). Decoded to red-green-blue rows.

#include <cstdio>
#include <new>

#include "resources/ByteReader.h"
#include "resources/Texture.h"

namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kPaletteBytes = 768;

// Run-length decoding of `count` output bytes from the data after the header. A byte of 0xC0 or
// more is a run of (byte - 0xC0) copies of the byte after it; anything else stands for itself.
// The store callback receives each decoded byte with its position; false when the data ends first.
template <typename Store>
bool DecodeRunLength(const uint8_t* data, size_t dataSize, size_t count, Store store) {
  size_t in = 0, out = 0;
  while (out < count) {
    if (in >= dataSize) return false;
    uint8_t value = data[in++];
    size_t run = 1;
    if (value >= 0xC0) {
      run = value - 0xC0u;
      if (in >= dataSize) return false;
      value = data[in++];
    }
    for (size_t i = 0; i < run && out < count; ++i) store(out++, value);
  }
  return true;
}

}  // namespace

bool CTexture::loadPCXFile(const char* fileName) {
  std::vector<uint8_t> file;
  if (!ReadFileBytes(fileName, file)) return false;
  if (file.size() < kHeaderSize) {
    printf("%s is shorter than its header says\n", fileName);
    return false;
  }
  const int bitsPerPixel = file[3];
  const int planes = file[65];
  width = CByteReader::U16At(&file[8]) + 1;
  height = CByteReader::U16At(&file[10]) + 1;
  fileFormat = GL_RGB;
  const size_t pixelCount = static_cast<size_t>(width) * height;
  const int layout = bitsPerPixel * planes;
  if (layout != 8 && layout != 24) return false;
  if (pixelCount > static_cast<size_t>(kPCXPixelCapacity)) {
    printf("%s is larger than %d pixels\n", fileName, kPCXPixelCapacity);
    return false;
  }
  const uint8_t* data = file.data() + kHeaderSize;
  const size_t dataSize = file.size() - kHeaderSize;
  try {
    pixels.assign(pixelCount * 3, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint8_t* output = pixels.data();
  bool complete = false;
  if (layout == 8) {
    if (dataSize < kPaletteBytes) {
      printf("%s is shorter than its header says\n", fileName);
      pixels.clear();
      return false;
    }
    const uint8_t* paletteEntries = file.data() + file.size() - kPaletteBytes;
    complete = DecodeRunLength(data, dataSize, pixelCount, [&](size_t pixel, uint8_t index) {
      output[pixel * 3] = paletteEntries[index * 3];
      output[pixel * 3 + 1] = paletteEntries[index * 3 + 1];
      output[pixel * 3 + 2] = paletteEntries[index * 3 + 2];
    });
  } else {
    // The decoded stream is row after row of a red, a green and a blue plane line.
    const size_t lineBytes = static_cast<size_t>(width);
    size_t rowStart = 0, plane = 0, x = 0;
    complete = DecodeRunLength(data, dataSize, pixelCount * 3, [&](size_t, uint8_t value) {
      output[(rowStart + x) * 3 + plane] = value;
      if (++x < lineBytes) return;
      x = 0;
      if (++plane < 3) return;
      plane = 0;
      rowStart += lineBytes;
    });
  }
  if (!complete) {
    printf("%s ends before its last pixel\n", fileName);
    pixels.clear();
    return false;
  }
  return true;
}
