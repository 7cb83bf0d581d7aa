// ZSoft PCX images, run-length coded: 8 bits in one plane with the palette at the end of the file,
// or 8 bits in three planes (red, green, blue lines per scan line). Decoded to red-green-blue rows.

#include <cstdio>
#include <new>

#include "base/Report.h"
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
  if (!ReadFileBytes(fileName, file)) {
    Report("textures", "%s cannot be opened", fileName);
    return false;
  }
  if (file.size() < kHeaderSize) {
    Report("textures", "%s is shorter than its header says", fileName);
    return false;
  }
  const int bitsPerPixel = file[3];
  const int planes = file[65];
  // Each plane line holds an even number of bytes in most files, so an odd width leaves padding.
  const int lineBytes = CByteReader::U16At(&file[66]);
  width = CByteReader::U16At(&file[8]) + 1;
  height = CByteReader::U16At(&file[10]) + 1;
  fileFormat = GL_RGB;
  const size_t pixelCount = static_cast<size_t>(width) * height;
  // Eight bits in one plane (palette) or three (red, green, blue); 1-bit, 4-bit and 4-plane images
  // are not read.
  const int layout = bitsPerPixel == 8 && (planes == 1 || planes == 3) ? bitsPerPixel * planes : 0;
  if (layout == 0) {
    Report("textures", "%s is a %d-bit, %d-plane PCX, which is not supported", fileName, bitsPerPixel,
           planes);
    return false;
  }
  if (pixelCount > static_cast<size_t>(kPCXPixelCapacity)) {
    Report("textures", "%s is larger than %d pixels", fileName, kPCXPixelCapacity);
    return false;
  }
  if (lineBytes < width) {
    Report("textures", "%s has lines of %d bytes, shorter than its width of %d", fileName, lineBytes, width);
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
  const size_t imageWidth = static_cast<size_t>(width);
  const size_t lineLength = static_cast<size_t>(lineBytes);
  const size_t lineCount = static_cast<size_t>(height) * planes;
  const size_t decodedBytes = lineLength * lineCount;
  // The decoded stream is plane line after plane line (red, green, blue for three planes), each
  // of lineBytes bytes of which the first width are pixels.
  size_t pixelStart = 0, plane = 0, x = 0;
  auto advance = [&] {
    if (++x < lineLength) return;
    x = 0;
    if (++plane < static_cast<size_t>(planes)) return;
    plane = 0;
    pixelStart += imageWidth;
  };
  bool complete = false;
  if (layout == 8) {
    if (dataSize < kPaletteBytes) {
      Report("textures", "%s is shorter than its header says", fileName);
      pixels.clear();
      return false;
    }
    const uint8_t* paletteEntries = file.data() + file.size() - kPaletteBytes;
    complete = DecodeRunLength(data, dataSize, decodedBytes, [&](size_t, uint8_t index) {
      if (x < imageWidth) {
        uint8_t* pixel = output + (pixelStart + x) * 3;
        pixel[0] = paletteEntries[index * 3];
        pixel[1] = paletteEntries[index * 3 + 1];
        pixel[2] = paletteEntries[index * 3 + 2];
      }
      advance();
    });
  } else {
    complete = DecodeRunLength(data, dataSize, decodedBytes, [&](size_t, uint8_t value) {
      if (x < imageWidth) output[(pixelStart + x) * 3 + plane] = value;
      advance();
    });
  }
  if (!complete) {
    Report("textures", "%s ends before its last pixel", fileName);
    pixels.clear();
    return false;
  }
  return true;
}
