// CPU time of issuing the effects' draws: a fire-sized and a full particle system, a snowfall of 900
// flakes and a 32 x 32 water grid, each drawn from its vertex array and with the renderer's
// reference drawing (immediate mode), in turns so that a busy moment of the machine weighs on both
// alike. The clock stops when the draw returns: the rasteriser's own time, which both ways share,
// is waited for outside it. Prints the median and the fastest draw of each way and their ratio.
// Runs under xvfb-run.
//
// Usage: effects_draw_bench [repeats [arrays|immediate]]   (200, both ways by default); one way alone
// is for a profiler.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/ParticleSystem.h"
#include "effects/PrecipitationEmitter.h"
#include "effects/Water.h"
#include "renderer/Camera.h"
#include "renderer/Renderer.h"
#include "support/GLTestContext.h"

namespace {

using Clock = std::chrono::steady_clock;

// 0 arrays, 1 immediate, 2 both.
int g_ways = 2;

struct Timing {
  double median = 0.0, fastest = 0.0;
};

Timing Summarise(std::vector<double> runs) {
  std::sort(runs.begin(), runs.end());
  return {runs[runs.size() / 2], runs.front()};
}

// Each draw from the same state, the pipeline emptied before the clock starts.
void Compare(const char* name, int repeats, const std::function<void()>& draw) {
  CRenderer* renderer = CRenderer::Instance();
  std::vector<double> runs[2];
  for (int i = 0; i < repeats; ++i) {
    for (int reference = 0; reference < 2; ++reference) {
      if (g_ways != 2 && reference != g_ways) continue;
      GLTestContext::Reset();
      glEnable(GL_DEPTH_TEST);
      glFinish();
      renderer->referenceDrawing = reference == 1;
      const auto start = Clock::now();
      draw();
      runs[reference].push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      renderer->referenceDrawing = false;
      glFinish();
    }
  }
  if (g_ways != 2) {
    const Timing one = Summarise(runs[g_ways]);
    std::printf("%s: %s %.1f us (fastest %.1f)\n", name, g_ways == 0 ? "arrays" : "immediate", one.median,
                one.fastest);
    return;
  }
  const Timing batched = Summarise(runs[0]);
  const Timing plain = Summarise(runs[1]);
  std::printf("%s: arrays %.1f us (fastest %.1f), immediate %.1f us (fastest %.1f), %.2f x\n", name,
              batched.median, batched.fastest, plain.median, plain.fastest, plain.median / batched.median);
}

std::unique_ptr<CParticleSystem> Fire(unsigned rate) {
  auto system = std::make_unique<CParticleSystem>();
  // No occlusion query: its wait for the rasteriser is not the drawing's own cost.
  system->occlusionQuery = 0;
  system->lifeBase = 1.0f;
  system->alphaStart = 0.7f;
  system->sizeStart = 2.0f;
  system->speed = 20.0f;
  system->spread = 0.2f;
  system->colourStart.Set(1.0f, 0.5f, 0.1f);
  system->emissionRate = rate;
  system->SetPosition(CVector3(0.0f, 0.0f, 60.0f));
  for (int step = 1; step <= 40; ++step) system->Update(step * 0.025f);
  return system;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  if (argc > 2) g_ways = std::string(argv[2]) == "arrays" ? 0 : 1;
  if (!GLTestContext::Open(512, 512)) {
    std::fprintf(stderr, "effects_draw_bench needs a display (run it under xvfb-run)\n");
    return 1;
  }
  std::srand(1);
  CCamera camera(1.5707964f, 1.0f, 1.0f, 10000.0f, CVector3(0.0f, 10.0f, 0.0f));
  camera.Update(0.0f);
  camera.Update(0.0f);

  for (unsigned rate : {70u, 2000u}) {
    auto fire = Fire(rate);
    char name[64];
    std::snprintf(name, sizeof name, "particle system, %d live", fire->liveCount);
    Compare(name, repeats, [&] { fire->Draw(camera, false, 512.0f * 512.0f, false, 0.025f); });
  }

  CPrecipitationEmitter snow(CVector3(0.0f, 0.0f, 60.0f), 40.0f, 60.0f, 40.0f);
  snow.maxParticles = 900;
  snow.Allocate();
  snow.sizeBase = 0.012f;
  snow.velocityBase.Set(0.0f, -1.0f, 0.0f);
  snow.velocityRange.Set(0.5f, 0.5f, 0.5f);
  snow.floorHeight = -1000.0f;
  snow.emissionRate = 900.0f;
  snow.Update(1.0f);
  char name[64];
  std::snprintf(name, sizeof name, "precipitation, %d flakes", snow.count);
  Compare(name, repeats, [&] { snow.Draw(camera); });

  CWater water("", CVector3(0.0f, -20.0f, 100.0f), CVector3(120.0f, 1.0f, 120.0f), CVector3(), CVector3());
  water.AllocateGrid(32, 32);
  water.windSpeed = 5.0;
  water.wavesWanted = 24;
  water.GenerateWaves();
  water.UpdateAt(1.0f);
  Compare("water, 32 x 32 grid", repeats, [&] { water.Draw(camera); });
  return 0;
}
