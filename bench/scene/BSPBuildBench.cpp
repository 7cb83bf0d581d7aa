// Build time of the level tree as the level grows: a floor of tiles with boxes standing on it
// (many polygons share a plane, as in levels made of walls and floors) and rolling terrain (nearly
// every plane its own, as on a model's surface), each at 1 000, 4 000, 16 000 and 50 000
// triangles. Each size prints the build and triangulation times (best of the runs) and the tree's
// shape, for the default build and for the full splitter choice at every node. Last, a 50 000-
// triangle level is written as a 3DS file and loaded as the program loads a level: read, turned
// into polygons, tree built and triangulated. The program fails (exit status 1) when a
// 50 000-triangle level takes longer than kLargeLevelBoundMs.
//
// Usage: bsp_build_bench [runs]   (5 by default)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "scene/3DSLoader.h"
#include "scene/BSPTree.h"
#include "scene/BenchLevels.h"
#include "writers/ThreeDSWriter.h"

namespace {

using benchlevels::BuildGrowingLevel;
using benchlevels::BuildTerrain;
using benchlevels::CLevelPolygons;
using benchlevels::CTreeShape;
using benchlevels::Measure;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct CBuildResult {
  int input = 0;
  double build = 1e30, triangulate = 1e30;
  CBSPBuildStats stats;
  CTreeShape shape;
};

CBuildResult TimeBuild(void (*make)(int, CLevelPolygons&), int triangles, int runs, int exactLimit) {
  CBuildResult result;
  for (int run = 0; run < runs; ++run) {
    CLevelPolygons level;
    make(triangles, level);
    result.input = static_cast<int>(level.list.size());
    CBSPBuildOptions options;
    options.exactLimit = exactLimit;
    Clock::time_point start = Clock::now();
    CBSPTree tree(level.list, options);
    result.build = std::min(result.build, Milliseconds(Clock::now() - start));
    start = Clock::now();
    tree.Triangulate();
    result.triangulate = std::min(result.triangulate, Milliseconds(Clock::now() - start));
    result.stats = tree.buildStats;
    result.shape = CTreeShape();
    Measure(tree.root, 0, result.shape);
  }
  return result;
}

// The load of a 50 000-triangle level must stay under this (the tree build is nearly all of it).
constexpr double kLargeLevelBoundMs = 10000.0;

// Returns false when a 50 000-triangle level takes longer than the bound.
bool BenchmarkBuild(int runs) {
  struct CKind {
    const char* name;
    void (*make)(int, CLevelPolygons&);
  };
  const CKind kinds[] = {{"floor and boxes", &BuildGrowingLevel}, {"terrain", &BuildTerrain}};
  bool withinBound = true;
  for (const CKind& kind : kinds) {
    std::printf("Tree build of %s (best of %d; 50k: one run; exact up to %d polygons per node)\n", kind.name,
                runs, CBSPBuildOptions::kDefaultExactLimit);
    std::printf("%10s %12s %14s %8s %8s %8s %10s %8s\n", "triangles", "build ms", "triangulate ms", "nodes",
                "leaves", "depth", "drawn", "sampled");
    for (int triangles : {1000, 4000, 16000, 50000}) {
      const CBuildResult r = TimeBuild(kind.make, triangles, triangles >= 50000 ? 1 : runs,
                                       CBSPBuildOptions::kDefaultExactLimit);
      std::printf("%10d %12.1f %14.2f %8d %8d %8d %10d %8d\n", r.input, r.build, r.triangulate, r.shape.nodes,
                  r.shape.leaves, r.shape.depth, r.shape.drawn, r.stats.sampledNodes);
      std::printf("result \"tree build, %s\" %d %.2f ms\n", kind.name, triangles, r.build + r.triangulate);
      if (triangles >= 50000 && r.build + r.triangulate > kLargeLevelBoundMs) withinBound = false;
    }
    // The full choice at every node, for comparison (one run each: the 50k build takes seconds).
    for (int triangles : {1000, 4000, 16000, 50000}) {
      const CBuildResult r = TimeBuild(kind.make, triangles, 1, 1 << 30);
      std::printf(
          "full choice at every node: %d triangles, build %.1f ms, triangulate %.1f ms, %d nodes, depth %d\n",
          r.input, r.build, r.triangulate, r.shape.nodes, r.shape.depth);
      std::printf("result \"tree build with the full choice, %s\" %d %.2f ms\n", kind.name, triangles,
                  r.build + r.triangulate);
    }
  }
  std::printf("50 000-triangle levels %s the %.0f s bound\n", withinBound ? "stay within" : "EXCEED",
              kLargeLevelBoundMs / 1000.0);
  return withinBound;
}

// The level as a 3DS file of "BSP" objects (16-bit indices: many objects), in the file's frame.
writers::ThreeDSScene AsThreeDS(const CLevelPolygons& level) {
  writers::ThreeDSScene scene;
  writers::ThreeDSMaterial material;
  material.name = "ground";
  scene.materials.push_back(material);
  constexpr size_t kTrianglesPerObject = 20000;
  for (size_t first = 0; first < level.list.size(); first += kTrianglesPerObject) {
    writers::ThreeDSMesh mesh;
    mesh.name = "BSPpart" + std::to_string(first / kTrianglesPerObject);
    writers::ThreeDSFaceGroup group;
    group.materialName = "ground";
    for (size_t t = first; t < std::min(level.list.size(), first + kTrianglesPerObject); ++t) {
      const CPolygon& polygon = *level.list[t];
      for (int k = 0; k < 3; ++k) {
        // The reader turns the file's (x, y, z) into (x, z, -y).
        const CVector3& v = polygon.vertices[k];
        mesh.positions.insert(mesh.positions.end(), {v.x, -v.z, v.y});
        mesh.texCoords.insert(mesh.texCoords.end(), {polygon.texCoords[k].x, polygon.texCoords[k].y});
        mesh.indices.push_back(static_cast<uint16_t>(mesh.indices.size()));
      }
      group.faces.push_back(static_cast<uint16_t>(t - first));
    }
    mesh.groups.push_back(group);
    scene.meshes.push_back(mesh);
  }
  return scene;
}

// Writes the 50 000-triangle floor with boxes as a level file and loads it the way the program
// does: false when that takes longer than the bound.
bool BenchmarkLevelFile() {
  CLevelPolygons made;
  BuildGrowingLevel(50000, made);
  const std::string path = "bsp_build_bench_level.3DS";
  if (!writers::Write3DS(path.c_str(), AsThreeDS(made))) {
    std::printf("Cannot write %s\n", path.c_str());
    return false;
  }
  const Clock::time_point start = Clock::now();
  C3DSModel model;
  C3DSLoader loader;
  const bool read = loader.Import3DS(&model, path.c_str());
  CLevelPolygons level;
  level.AddLevelObjects(model);
  const double readMs = Milliseconds(Clock::now() - start);
  CBSPTree tree(level.list);
  tree.Triangulate();
  const double totalMs = Milliseconds(Clock::now() - start);
  std::remove(path.c_str());
  std::printf("Level file of %zu triangles: read %.1f ms, loaded with its tree in %.1f ms (bound %.0f ms)\n",
              level.list.size(), readMs, totalMs, kLargeLevelBoundMs);
  std::printf("result \"level file load, floor and boxes\" 50000 %.2f ms\n", totalMs);
  return read && !level.list.empty() && totalMs <= kLargeLevelBoundMs;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const bool treesWithinBound = BenchmarkBuild(runs);
  const bool fileWithinBound = BenchmarkLevelFile();
  return treesWithinBound && fileWithinBound ? 0 : 1;
}
