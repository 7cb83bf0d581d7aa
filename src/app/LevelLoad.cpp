// The level part of the scene start-up: the file, its entities, its tree and what the tree draws
// from, with progress shown when the load takes a while, a stop by signal honoured while it runs,
// and a load that runs out of memory ended with a line naming the level.

#include "app/Application.h"
#include "app/DemoScene.h"
#include "app/LevelFile.h"
#include "base/Report.h"
#include "platform/StopSignals.h"
#include "platform/Window.h"
#include "resources/ResourceManager.h"
#include "scene/BSPTree.h"
#include "scene/MaterialManager.h"
#include "app/level/Level.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <new>

namespace {

// Loads quicker than this show no progress.
constexpr double kQuietLoadSeconds = 1.0;
constexpr double kProgressEverySeconds = 0.25;

// One progress figure for the whole wait: the tree takes it to kTreeShare per cent, the vertex
// arrays, the shadow data and the first frame the rest. It never goes back, although the tree's
// own share can (cutting polygons adds to the work still to do).
class CLoadProgress {
 public:
  static constexpr int kTreeShare = 80;

  explicit CLoadProgress(HWND window) : window(window), start(std::chrono::steady_clock::now()) {}

  void Tree(const CBSPBuildProgress& progress) {
    const int total = progress.placedPolygons + progress.pendingPolygons;
    const int share =
        total > 0 ? static_cast<int>(static_cast<double>(kTreeShare) * progress.placedPolygons / total) : 0;
    Show(share, "Building the level tree: %d%% (%d polygons placed, %d to go)", progress.placedPolygons,
         progress.pendingPolygons);
  }
  void Step(int share, const char* step) { Show(share, "Loading the level: %d%% (%s)", step); }
  bool Shown() const { return shown; }

 private:
  template <typename... Values>
  void Show(int share, const char* format, Values... values) {
    percent = std::max(percent, share);
    if (!shown && Elapsed() < kQuietLoadSeconds) return;
    Report("level", format, percent, values...);
    char title[96];
    snprintf(title, sizeof title, "Orvel Engine - loading the level %d%%", percent);
    SetWindowTextA(window, title);
    shown = true;
  }
  double Elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  HWND window;
  std::chrono::steady_clock::time_point start;
  int percent = 0;
  bool shown = false;
};

}  // namespace

bool CApplication::LoadLevel() {
  try {
    return BuildLevel();
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory(LevelPath());
    levelOutOfMemory = true;
    return false;
  }
}

bool CApplication::BuildLevel() {
  const std::string& path = LevelPath();
  CDemoResources& scene = g_scene.resources;
  CLoadProgress progress(hwnd);
  scene.level = new CLevel();
  scene.level->Load3DS(path.c_str());
  CLevelServices services;
  services.water = scene.waterManager;
  services.particles = scene.particleManager;
  services.lights = scene.lightManager;
  services.objects = scene.objectManager;
  services.materials = CMaterialManager::Instance();
  services.resources = CResourceManager::Instance();
  scene.level->Build(services);
  if (platform::StopRequested()) return false;

  CBSPBuildOptions options;
  options.progressInterval = kProgressEverySeconds;
  options.progress = [&progress](const CBSPBuildProgress& built) {
    progress.Tree(built);
    return !platform::StopRequested();
  };
  scene.tree = new CBSPTree(scene.level->renderPolygons, options);
  const CBSPBuildStats& stats = scene.tree->buildStats;
  if (stats.cancelled || platform::StopRequested()) return false;
  scene.tree->Triangulate();
  if (stats.sampledNodes > 0) {
    Report("level",
           "Level tree: %d polygons; %d nodes of more than %d polygons chose their splitter among %d "
           "candidates, a quicker tree of the same kind",
           stats.inputPolygons, stats.sampledNodes, CBSPBuildOptions::kDefaultExactLimit,
           CBSPBuildOptions::kSampledCandidates);
  }
  if (stats.boundedNodes > 0) {
    Report("level",
           "Level tree: %d nodes kept their polygons uncut, so that the leaves hold at most %d triangles",
           stats.boundedNodes, stats.triangleBound);
  }
  if (progress.Shown() || stats.sampledNodes > 0) {
    Report("level", "Level tree built in %.1f s: %d nodes, %d leaves, depth %d", stats.seconds, stats.nodes,
           stats.leaves, stats.depth);
  }
  progress.Step(CLoadProgress::kTreeShare, "making the vertex arrays");
  int share = CLoadProgress::kTreeShare;
  scene.tree->PrepareDrawing([&progress, &share](const char* step) {
    share += 8;
    progress.Step(share, step);
    return !platform::StopRequested();
  });
  if (platform::StopRequested()) return false;
  if (progress.Shown()) progress.Step(97, "drawing the first frame");
  return true;
}
