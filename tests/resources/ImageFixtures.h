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
// Ancillary chunks that image editors add: a background colour (bKGD: one grey level, red-green-blue,
// or a palette index), transparency (tRNS: alpha per palette entry, or one transparent grey level
// or red-green-blue colour) and a text chunk.
struct PNGChunks {
  std::vector<uint16_t> background;
  std::vector<uint8_t> paletteAlpha;
  std::vector<uint16_t> transparentColor;
  std::string text;
};

std::vector<uint8_t> BuildPNG(int width, int height, int colorType, int bitDepth,
                              const std::vector<uint8_t>& samples,
                              const std::vector<uint8_t>& rgbPalette = {}, const PNGChunks& chunks = {});

// A chunk of `type` and its checksum around `data`, with `claimedLength` (when not ~0u) written in
// place of the data's real length.
std::vector<uint8_t> PNGChunk(const char* type, const std::vector<uint8_t>& data,
                              uint32_t claimedLength = ~0u);

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace fixtures
