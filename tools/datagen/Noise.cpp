/*
 * Builds tileable noise by hashing integer lattice coordinates that are first wrapped to the
 * period, so both sides of a seam draw the same values. Value noise blends four hashed corners,
 * and the fractal sums it at doubling frequencies. The cellular variant hashes a jittered point
 * per cell instead. No state is kept between calls.
 */
#include "datagen/Noise.h"

#include <cmath>

namespace datagen {

uint32_t Hash(uint32_t a, uint32_t b, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u ^ a * 0x85EBCA77u ^ b * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, still below 1.
float HashFraction(uint32_t a, uint32_t b, uint32_t seed) {
  return static_cast<float>(Hash(a, b, seed) >> 8) * (1.0f / 16777216.0f);
}

namespace {

// Remainders keep the dividend's sign: with period 8, -1 stays -1 and is moved to 7. The period
// must be positive.
int WrapIndex(int value, int period) {
  const int r = value % period;
  return r < 0 ? r + period : r;
}

float Smooth(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float Lattice(int x, int y, int period, uint32_t seed) {
  return HashFraction(static_cast<uint32_t>(WrapIndex(x, period)),
                      static_cast<uint32_t>(WrapIndex(y, period)), seed);
}

}  // namespace

float PeriodicNoise(float x, float y, int period, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float tx = Smooth(x - fx), ty = Smooth(y - fy);
  const float a = Lattice(ix, iy, period, seed), b = Lattice(ix + 1, iy, period, seed);
  const float c = Lattice(ix, iy + 1, period, seed), d = Lattice(ix + 1, iy + 1, period, seed);
  const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

float PeriodicFractal(float x, float y, int period, int octaves, float gain, uint32_t seed) {
  float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
  for (int octave = 0; octave < octaves; ++octave) {
    sum += PeriodicNoise(x, y, period, seed + static_cast<uint32_t>(octave) * 7919u) * amplitude;
    total += amplitude;
    amplitude *= gain;
    x *= 2.0f;
    y *= 2.0f;
    // Doubled along with x and y: a shift of 8 becomes 16 just as period 8 does, so the octave
    // still repeats over the original period.
    period *= 2;
  }
  return sum / total;
}

CellSample PeriodicCells(float x, float y, int period, uint32_t seed) {
  const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  CellSample sample;
  sample.nearest = sample.second = 1e9f;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const uint32_t wx = static_cast<uint32_t>(WrapIndex(cx + dx, period));
      const uint32_t wy = static_cast<uint32_t>(WrapIndex(cy + dy, period));
      // The hash takes the wrapped cell but the position uses the unwrapped one, so distances stay
      // right across the seam.
      const float px = cx + dx + 0.15f + 0.7f * HashFraction(wx, wy, seed);
      const float py = cy + dy + 0.15f + 0.7f * HashFraction(wx, wy, seed + 1u);
      const float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
      if (d < sample.nearest) {
        sample.second = sample.nearest;
        sample.nearest = d;
        sample.cellId = wy * 4096u + wx;
      } else if (d < sample.second) {
        sample.second = d;
      }
    }
  }
  return sample;
}

}  // namespace datagen
