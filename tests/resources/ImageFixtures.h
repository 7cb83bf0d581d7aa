#pragma once
// Test images made by code: a patterned RGBA source, PNG files written through libpng, and the
// conversions that compare what a reader decoded with what a writer was given.

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// width × height pixels of `channels` bytes; every pixel differs from its neighbours.
std::vector<uint8_t> Pattern(int width, int height, int channels, int seed = 0);

// PNG colour types as libpng names them: 0 grey, 2 RGB, 3 palette, 4 grey-alpha, 6 RGBA. Rows top
// first, `channels` bytes per pixel as given (for palette images one index per pixel and a palette
// of red-green-blue entries).
std::vector<uint8_t> BuildPNG(int width, int height, int colorType, int bitDepth,
                              const std::vector<uint8_t>& samples,
                              const std::vector<uint8_t>& rgbPalette = {});

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace fixtures
