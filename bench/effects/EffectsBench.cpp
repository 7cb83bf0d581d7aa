// CPU time of the effects' simulation, the part of their frame cost that does not depend on the
// GPU: one update of a particle system whose 5000 slots are all alive, one height and normal
// update of water grids from small to large with the wave counts a definition may ask for, and
// one cloth step of the flag (springs, wind noise and normals). Prints the mean of each, and the
// median and the fastest single run, which a busy machine disturbs least.
//
// Usage: effects_bench [repeats]   (100 by default)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "effects/Flag.h"
#include "effects/ParticleSystem.h"
#include "effects/Water.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
  double mean = 0.0, median = 0.0, fastest = 0.0;
};

template <typename Work>
Timing Microseconds(int repeats, Work work) {
  std::vector<double> runs(repeats);
  for (int i = 0; i < repeats; ++i) {
    const auto start = Clock::now();
    work(i);
    runs[i] = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  }
  Timing timing;
  for (double run : runs) timing.mean += run / repeats;
  std::sort(runs.begin(), runs.end());
  timing.median = runs[runs.size() / 2];
  timing.fastest = runs.front();
  return timing;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  std::srand(1);

  // Long lives and a rate that refills every slot freed: the pool stays full.
  auto system = std::make_unique<CParticleSystem>();
  system->lifeBase = 15.0f;
  system->speed = 5.0f;
  system->spread = 0.3f;
  system->emissionRate = 1000000;
  system->Update(0.1f);
  float time = 0.1f;
  const Timing particles = Microseconds(repeats, [&](int) { system->Update(time += 0.016f); });
  std::printf("particle system, %d live particles: %.1f us per update (median %.1f, fastest %.1f)\n",
              system->liveCount, particles.mean, particles.median, particles.fastest);

  const struct { int side, waves; } grids[] = {{16, 32}, {32, 64}, {64, 128}, {64, 256}};
  for (const auto& grid : grids) {
    CWater water("", CVector3(), CVector3(100.0f, 1.0f, 100.0f), CVector3(), CVector3());
    water.AllocateGrid(grid.side, grid.side);
    water.windSpeed = 5.0;
    water.wavesWanted = grid.waves;
    water.GenerateWaves();
    const Timing update = Microseconds(repeats, [&](int i) { water.UpdateAt(i * 0.032f); });
    std::printf("water %d x %d, %d waves: %.1f us per update (median %.1f, fastest %.1f)\n", grid.side,
                grid.side, water.waveCount, update.mean, update.median, update.fastest);
    // For the benchmark report: the update's cost against grid points times waves.
    std::printf("result \"water update (points x waves)\" %d %.2f us\n",
                grid.side * grid.side * water.waveCount, update.mean);
  }

  auto flag = std::make_unique<CFlag>("");
  flag->gusty = true;
  flag->windDirection.Set(0.4f, 0.0f, 0.3f);
  const Timing cloth = Microseconds(repeats, [&](int) { flag->Simulate(0.01f); });
  std::printf("cloth flag, %d particles: %.1f us per step (median %.1f, fastest %.1f)\n", CFlag::kVertexCount,
              cloth.mean, cloth.median, cloth.fastest);
  return 0;
}
