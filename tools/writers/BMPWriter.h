#pragma once
// Windows and OS/2 bitmaps, 24-bit and 8-bit palette images. Rows are given in the order the file
// stores them (the first row is the bottom of the image) and padded here to the file's 4-byte row
// length. The information header may be any the format knows, and the pixel data may be given
// already coded (run-length), so that tests can make the files other tools write.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace writers {

struct BMPLayout {
  // 12 (OS/2 1.x: 16-bit sizes, 3-byte palette entries), 16 to 64 (OS/2 2.x), 40 (BITMAPINFOHEADER),
  // 108 (BITMAPV4HEADER) or 124 (BITMAPV5HEADER).
  uint32_t headerSize = 40;
  uint32_t compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
  // Palette entries written and stated as the colours used; 0 states none (all 2^bits are meant).
  uint32_t paletteEntries = 256;
};

// 24-bit: red, green, blue per pixel, width × 3 bytes per row.
std::vector<uint8_t> BuildBMP24(int width, int height, const std::vector<uint8_t>& rgbPixels);

// 8-bit: one palette index per pixel; the palette is 256 entries of red, green, blue (768 bytes).
std::vector<uint8_t> BuildBMP8(int width, int height, const std::vector<uint8_t>& indices,
                               const std::vector<uint8_t>& rgbPalette, const BMPLayout& layout = {});

// Headers and palette followed by `storedPixels` exactly as given: padded rows, or run-length codes.
std::vector<uint8_t> BuildBMP(int width, int height, int bitsPerPixel,
                              const std::vector<uint8_t>& storedPixels,
                              const std::vector<uint8_t>& rgbPalette, const BMPLayout& layout);

bool WriteBMP24(const char* path, int width, int height, const std::vector<uint8_t>& rgbPixels);

}  // namespace writers
