#pragma once
// The next mip level of an 8-bit-per-channel image, computed with the software driver's own
// arithmetic so that a chain built here holds the very bytes GL_GENERATE_MIPMAP_SGIS would give.
// Each texel of the next level is, per channel, R(R(a, b), R(c, d)) with R(p, q) = (p + q + 1) >> 1:
// the two texels of the upper row (a, b), those of the lower row (c, d), then the two rows. A side
// of 1 stays 1 and repeats its one row or column; a side of 3 becomes 1 through its middle row or
// column, where the driver's sample falls exactly. Other odd sides are sampled off the texel
// centres, so only sides of 2^k or 3 x 2^k, whose every step is one of these, give the driver's result.

#include <cstddef>
#include <cstdint>
#include <vector>

// True when both sides are 2^k or 3 x 2^k (1 and 3 included): the sizes whose chain this
// arithmetic builds exactly.
bool IsExactMipmapSize(int width, int height);

// The side of the next level: half of it, but never below 1.
inline int NextMipmapSide(int side) { return side > 1 ? side / 2 : 1; }

// Writes into `next` the level below `source`, which holds `height` rows `sourceStride` bytes
// apart of `width` texels of `channels` bytes each (1 to 4); `next` comes out tightly packed
// (NextMipmapSide(width) * channels bytes a row).
void HalveMipmapLevel(const uint8_t* source, int width, int height, int channels, size_t sourceStride,
                      std::vector<uint8_t>& next);
