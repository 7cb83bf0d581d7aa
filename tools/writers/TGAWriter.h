#pragma once
// True-colour TGA files (image types 2 and 10), the format of the engine's textures, cube-map faces
// and animation frames. Pixels are given as red, green, blue (, alpha) rows in the order the file
// stores them: the first row is the bottom of the image (descriptor origin bit clear).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace writers {

// The 18-byte header. imageType 2 is uncompressed, 10 run-length; idLength non-zero announces an
// image-ID field (which the caller appends). Exposed so that tests can build unusual files.
std::vector<uint8_t> BuildTGAHeader(uint8_t imageType, uint16_t width, uint16_t height, uint8_t bitsPerPixel,
                                    uint8_t idLength = 0);

// A whole file of 24-bit (channels 3) or 32-bit (channels 4) pixels; runLength selects type 10,
// whose packets mix runs of equal pixels with raw stretches and may cross row ends.
std::vector<uint8_t> BuildTGA(int width, int height, int channels, const std::vector<uint8_t>& rgbaPixels,
                              bool runLength = false);

bool WriteTGA(const char* path, int width, int height, int channels, const std::vector<uint8_t>& rgbaPixels,
              bool runLength = false);

}  // namespace writers
