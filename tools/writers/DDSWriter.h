#pragma once
// DirectDraw Surface files holding S3TC (DXT1, DXT3, DXT5) block data, with an encoder good enough
// for generated content: each 4×4 block takes its darkest and brightest colours as end points.

#include <cstdint>
#include <string>
#include <vector>

namespace writers {

// "DDS " and the 124-byte surface description. The four-character code, linear size and mipmap
// count are written as given, so that tests can make files that claim more than they hold.
std::vector<uint8_t> BuildDDSHeader(const std::string& fourCC, int width, int height, uint32_t linearSize,
                                    uint32_t mipmapCount);

// Compressed blocks of one level from red, green, blue, alpha pixels, top row first. The code is
// "DXT1", "DXT3" or "DXT5"; anything else gives no bytes.
std::vector<uint8_t> EncodeDXT(const std::string& fourCC, int width, int height,
                               const std::vector<uint8_t>& rgba);

// A whole file: the header (linear size = bytes of the first level, mipmap count = number of
// levels) followed by every level's blocks.
std::vector<uint8_t> BuildDDS(const std::string& fourCC, int width, int height,
                              const std::vector<std::vector<uint8_t>>& levels);

// The image and its chain of mipmaps, each level the box-filtered half of the one before, down to 1×1.
std::vector<uint8_t> BuildDDSWithMipmaps(const std::string& fourCC, int width, int height,
                                         const std::vector<uint8_t>& rgba);

}  // namespace writers
