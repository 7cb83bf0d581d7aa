// The level part of the scene start-up: the file, its entities and its tree, with progress shown
// when the build takes a while and a stop by signal honoured while it runs.

#include "app/Application.h"
#include "app/DemoScene.h"
#include "app/LevelFile.h"
#include "base/Report.h"
#include "platform/StopSignals.h"
#include "platform/Window.h"
#include "scene/BSPTree.h"
#include "app/level/Level.h"

#include <cstdio>

namespace {

// Loads quicker than this show no progress.
constexpr double kQuietLoadSeconds = 1.0;
// Passed to the tree build as its progress interval. The progress function also carries the stop
// request back, so this bears on how soon a signal is noticed, not just on how often the title
// changes.
constexpr double kProgressEverySeconds = 0.5;

}  // namespace

// Fills the scene's level and tree. The managers are read from the scene here, so they must be set
// before the call. False means a stop was requested; whatever was created by then stays in the
// scene's resources.
bool CApplication::LoadLevel() {
  const std::string& path = LevelPath();
  CDemoResources& scene = g_scene.resources;
  scene.level = new CLevel();
  scene.level->Load3DS(path.c_str());
  CLevelServices services;
  services.water = scene.waterManager;
  services.particles = scene.particleManager;
  services.lights = scene.lightManager;
  services.objects = scene.objectManager;
  scene.level->Build(services);
  if (platform::StopRequested()) return false;

  CBSPBuildOptions options;
  options.progressInterval = kProgressEverySeconds;
  HWND window = hwnd;
  bool shown = false;
  // shown is captured by reference, so this function must not be called after LoadLevel returns.
  options.progress = [window, &shown](const CBSPBuildProgress& progress) {
    if (progress.seconds >= kQuietLoadSeconds) {
      const int total = progress.placedPolygons + progress.pendingPolygons;
      // The 100.0 makes this a floating-point division: 150 placed and 50 to go give 75. With no
      // polygons at all the percentage is 0 instead of a division by zero.
      const int percent = total > 0 ? static_cast<int>(100.0 * progress.placedPolygons / total) : 0;
      Report("level", "Building the level tree: %d%% (%d polygons placed, %d to go)", percent,
             progress.placedPolygons, progress.pendingPolygons);
      char title[96];
      snprintf(title, sizeof title, "Orvel Engine - building the level tree %d%%", percent);
      SetWindowTextA(window, title);
      shown = true;
    }
    return !platform::StopRequested();
  };
  scene.tree = new CBSPTree(scene.level->renderPolygons, options);
  const CBSPBuildStats& stats = scene.tree->buildStats;
  // The second test catches a signal that arrived after the last progress call.
  if (stats.cancelled || platform::StopRequested()) return false;
  scene.tree->Triangulate();
  if (stats.sampledNodes > 0) {
    Report("level",
           "Level tree: %d polygons; %d nodes of more than %d polygons chose their splitter among %d "
           "candidates, a quicker tree of the same kind",
           stats.inputPolygons, stats.sampledNodes, CBSPBuildOptions::kDefaultExactLimit,
           CBSPBuildOptions::kSampledCandidates);
  }
  if (shown || stats.sampledNodes > 0) {
    Report("level", "Level tree built in %.1f s: %d nodes, %d leaves, depth %d", stats.seconds, stats.nodes,
           stats.leaves, stats.depth);
  }
  return true;
}
