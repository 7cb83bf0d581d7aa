#include "writers/BMPWriter.h"

#include "writers/WAVWriter.h"

namespace writers {

namespace {

void PutU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

size_t RowLength(int bitsPerPixel, int width) {
  return ((static_cast<size_t>(bitsPerPixel) * width + 31) / 32) * 4;
}

// File header, information header and (for 8 bits) the blue-green-red-reserved palette.
std::vector<uint8_t> Headers(int width, int height, int bitsPerPixel,
                             const std::vector<uint8_t>* rgbPalette) {
  const uint32_t paletteBytes = rgbPalette ? 1024 : 0;
  const uint32_t pixelOffset = 14 + 40 + paletteBytes;
  const uint32_t imageBytes = static_cast<uint32_t>(RowLength(bitsPerPixel, width) * height);
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  PutU32(out, pixelOffset + imageBytes);
  PutU32(out, 0);
  PutU32(out, pixelOffset);
  PutU32(out, 40);
  PutU32(out, static_cast<uint32_t>(width));
  PutU32(out, static_cast<uint32_t>(height));
  PutU16(out, 1);
  PutU16(out, static_cast<uint32_t>(bitsPerPixel));
  PutU32(out, 0);  // no compression
  PutU32(out, imageBytes);
  PutU32(out, 2835);  // 72 dots per inch
  PutU32(out, 2835);
  PutU32(out, rgbPalette ? 256 : 0);
  PutU32(out, 0);
  if (rgbPalette) {
    for (size_t entry = 0; entry < 256; ++entry) {
      const size_t at = entry * 3;
      const bool present = at + 2 < rgbPalette->size();
      out.push_back(present ? (*rgbPalette)[at + 2] : 0);
      out.push_back(present ? (*rgbPalette)[at + 1] : 0);
      out.push_back(present ? (*rgbPalette)[at] : 0);
      out.push_back(0);
    }
  }
  return out;
}

}  // namespace

std::vector<uint8_t> BuildBMP24(int width, int height, const std::vector<uint8_t>& rgbPixels) {
  if (width <= 0 || height <= 0 || rgbPixels.size() < static_cast<size_t>(width) * height * 3) return {};
  std::vector<uint8_t> out = Headers(width, height, 24, nullptr);
  const size_t rowLength = RowLength(24, width);
  for (int row = 0; row < height; ++row) {
    const uint8_t* source = rgbPixels.data() + static_cast<size_t>(row) * width * 3;
    for (int x = 0; x < width; ++x) {
      out.push_back(source[x * 3 + 2]);
      out.push_back(source[x * 3 + 1]);
      out.push_back(source[x * 3]);
    }
    for (size_t pad = static_cast<size_t>(width) * 3; pad < rowLength; ++pad) out.push_back(0);
  }
  return out;
}

std::vector<uint8_t> BuildBMP8(int width, int height, const std::vector<uint8_t>& indices,
                               const std::vector<uint8_t>& rgbPalette) {
  if (width <= 0 || height <= 0 || indices.size() < static_cast<size_t>(width) * height) return {};
  std::vector<uint8_t> out = Headers(width, height, 8, &rgbPalette);
  const size_t rowLength = RowLength(8, width);
  for (int row = 0; row < height; ++row) {
    const uint8_t* source = indices.data() + static_cast<size_t>(row) * width;
    out.insert(out.end(), source, source + width);
    for (size_t pad = static_cast<size_t>(width); pad < rowLength; ++pad) out.push_back(0);
  }
  return out;
}

bool WriteBMP24(const char* path, int width, int height, const std::vector<uint8_t>& rgbPixels) {
  const std::vector<uint8_t> bytes = BuildBMP24(width, height, rgbPixels);
  return !bytes.empty() && WriteFileBytes(path, bytes);
}

}  // namespace writers
