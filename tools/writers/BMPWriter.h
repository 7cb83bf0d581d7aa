#pragma once
// Windows bitmaps with the 40-byte information header, 24-bit and 8-bit palette images. Rows are
// given in the order the file stores them (the first row is the bottom of the image) and padded
// here to the file's 4-byte row length.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace writers {

// 24-bit: red, green, blue per pixel, width × 3 bytes per row.
std::vector<uint8_t> BuildBMP24(int width, int height, const std::vector<uint8_t>& rgbPixels);

// 8-bit: one palette index per pixel; the palette is 256 entries of red, green, blue (768 bytes).
std::vector<uint8_t> BuildBMP8(int width, int height, const std::vector<uint8_t>& indices,
                               const std::vector<uint8_t>& rgbPalette);

bool WriteBMP24(const char* path, int width, int height, const std::vector<uint8_t>& rgbPixels);

}  // namespace writers
