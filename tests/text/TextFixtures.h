#pragma once
// Glyph images written by the tests themselves: a 512 x 512 RGBA texture font whose glyphs are solid
// opaque blocks of chosen widths, and 16 x 16 grids for the fixed-size printers.

#include "writers/BMPWriter.h"
#include "writers/TGAWriter.h"

#include <cstdint>
#include <map>
#include <vector>

namespace fixtures {

struct BlockGlyph {
  int left;
  int width;
};

// Cell row r starts at data row 32 r: the first row of the file's data is the first cell row.
inline bool WriteTextureFontImage(const char* path, const std::map<int, BlockGlyph>& glyphs) {
  const int size = 512;
  std::vector<uint8_t> rgba(size * size * 4, 0);
  for (const auto& entry : glyphs) {
    int row = entry.first / 16, column = entry.first % 16;
    for (int y = row * 32; y < row * 32 + 32; ++y)
      for (int x = column * 32 + entry.second.left; x < column * 32 + entry.second.left + entry.second.width;
           ++x)
        for (int channel = 0; channel < 4; ++channel) rgba[(y * size + x) * 4 + channel] = 255;
  }
  return writers::WriteTGA(path, size, size, 4, rgba);
}

// A grid image of cellSize-pixel cells whose listed characters are solid white; character 0 is the
// top-left cell. bottomUp says whether the writer's first row is the bottom of the image.
inline std::vector<uint8_t> GridPixels(int cellSize, int channels, const std::vector<int>& litCharacters) {
  int size = cellSize * 16;
  std::vector<uint8_t> pixels(size * size * channels, 0);
  for (int character : litCharacters) {
    int row = character / 16, column = character % 16;
    // Files store the bottom row first, so the top cell row is at the end of the data.
    int firstDataRow = size - (row + 1) * cellSize;
    for (int y = firstDataRow; y < firstDataRow + cellSize; ++y)
      for (int x = column * cellSize; x < (column + 1) * cellSize; ++x)
        for (int channel = 0; channel < channels; ++channel)
          pixels[(y * size + x) * channels + channel] = 255;
  }
  return pixels;
}

}  // namespace fixtures
