#pragma once
// Periodic noise for tileable textures: every function takes a period in lattice cells, and the
// result repeats exactly over that period, so a texture built from it tiles without a seam.

#include <cstdint>

namespace datagen {

// Value noise in [0, 1] with smooth interpolation; x and y in lattice units.
float PeriodicNoise(float x, float y, int period, uint32_t seed);

// Sum of octaves, each of twice the frequency and `gain` times the amplitude; normalised to 0..1.
float PeriodicFractal(float x, float y, int period, int octaves, float gain, uint32_t seed);

// Cellular (Worley) noise over a period of cells with one jittered point per cell: distance to the
// nearest and second-nearest point, and the id of the nearest cell.
struct CellSample {
  float nearest = 0.0f;
  float second = 0.0f;
  uint32_t cellId = 0;
};
CellSample PeriodicCells(float x, float y, int period, uint32_t seed);

// Integer hash used by the noise; exposed for per-cell decisions (brick tint, plank shade).
uint32_t Hash(uint32_t a, uint32_t b, uint32_t seed);
float HashFraction(uint32_t a, uint32_t b, uint32_t seed);

}  // namespace datagen
