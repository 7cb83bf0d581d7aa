#pragma once
// The effects' random numbers: the C library generator, seeded once by the application with
// srand, so that a seeded run repeats exactly. The effects are tuned for a generator that yields
// 0 to 32767; where the library's range is wider (glibc gives 31 bits) its top 15 bits are taken.
// Draws are taken one statement at a time because the order of draws is part of each effect's
// behaviour.

#include <climits>
#include <cstdlib>

constexpr int kRandomMax = 32767;

inline int RandomInt() {
#if RAND_MAX > 32767
  return static_cast<int>(static_cast<unsigned>(std::rand()) >> 16) & kRandomMax;
#else
  return std::rand();
#endif
}

// draw / 32767, in [0, 1].
inline float RandomFraction() { return static_cast<float>(RandomInt()) * 3.0518509e-05f; }

// (first draw - second draw) / 32767, in [-1, 1].
inline float SignedRandomFraction() {
  const int first = RandomInt();
  const int second = RandomInt();
  return static_cast<float>(first - second) * 3.0518509e-05f;
}
