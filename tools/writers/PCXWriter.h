#pragma once
// ZSoft PCX files, run-length coded: 8-bit palette images (palette at the end of the file) and
// 24-bit images stored as three colour planes per scan line. Rows are top row first, as in the file.
// Each plane line is stored at the file's stated line length, the width rounded up to an even
// number of bytes unless another length is asked for; the padding bytes hold `padValue`.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace writers {

// The 128-byte header; bitsPerPixel, planes and the line length (0: the width rounded up to even)
// are written as given so that tests can make layouts the reader refuses.
std::vector<uint8_t> BuildPCXHeader(int width, int height, uint8_t bitsPerPixel, uint8_t planes,
                                    int lineBytes = 0);

// Run-length coding of one line: runs of up to 63 bytes, and every byte of 0xC0 or more as a run.
void AppendPCXRunLength(std::vector<uint8_t>& out, const uint8_t* bytes, size_t count);

// 8-bit: one index per pixel, palette of 256 red-green-blue entries.
std::vector<uint8_t> BuildPCX8(int width, int height, const std::vector<uint8_t>& indices,
                               const std::vector<uint8_t>& rgbPalette, int lineBytes = 0,
                               uint8_t padValue = 0);

// 24-bit: red, green, blue per pixel.
std::vector<uint8_t> BuildPCX24(int width, int height, const std::vector<uint8_t>& rgbPixels,
                                int lineBytes = 0, uint8_t padValue = 0);

}  // namespace writers
