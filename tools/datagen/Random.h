#pragma once
// The generator's own random numbers: a fixed-seed 32-bit generator (xorshift with a
// multiplication, "xorshift32*"), so that the content does not depend on the C library's rand().

#include <cstdint>

namespace datagen {

class CRandom {
 public:
  explicit CRandom(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}

  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state * 0x2545F491u;
  }
  // Uniform in [0, 1).
  float Fraction() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
  // Uniform in [low, high).
  float Range(float low, float high) { return low + (high - low) * Fraction(); }
  int Below(int count) { return static_cast<int>(Next() % static_cast<uint32_t>(count)); }

 private:
  uint32_t state;
};

}  // namespace datagen
