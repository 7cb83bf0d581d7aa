#pragma once
// The next mip level of an 8-bit-per-channel image, computed with the software driver's own
// arithmetic so that a chain built here holds the very bytes GL_GENERATE_MIPMAP_SGIS would give.
// Each texel of the next level is, per channel, R(R(a, b), R(c, d)) with R(p, q) = (p + q + 1) >> 1:
// the two texels of the upper row (a, b), those of the lower row (c, d), then the two rows. A side
// of length 1 stays 1 and repeats its one row or column. The driver samples off-centre on other
// sizes, so only power-of-two sides give its result.

#include <cstddef>
#include <cstdint>
#include <vector>

// True when both sides are powers of two (1 included).
bool IsPowerOfTwoSize(int width, int height);

// The side of the next level: half of it, but never below 1.
inline int NextMipmapSide(int side) { return side > 1 ? side / 2 : 1; }

// Writes into `next` the level below `source`, which holds `height` rows `sourceStride` bytes
// apart of `width` texels of `channels` bytes each; `next` comes out tightly packed
// (NextMipmapSide(width) * channels bytes a row).
void HalveMipmapLevel(const uint8_t* source, int width, int height, int channels, size_t sourceStride,
                      std::vector<uint8_t>& next);
