// The levels users make that the tree must not let grow: a 50 000-triangle terrain, 50 000
// triangles of boxes, 50 000 random triangles crossing one another and a 31 440-triangle torus
// knot. Each one's tree is built as the program builds it, and its triangles before and after the
// tree, its build time and the peak memory of the build are printed; the program fails (exit
// status 1) when a level's tree holds more than twice its triangles. With a folder given, the four
// levels are also written there as level files (their geometry with material "stone", a light
// marker with "lamp.lit" above them) for scripts/bench.sh to load and draw with the program.
//
// Usage: user_level_bench [FOLDER]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "scene/BSPTree.h"
#include "scene/BenchLevels.h"
#include "writers/ThreeDSWriter.h"

namespace {

using benchlevels::CLevelPolygons;
using Clock = std::chrono::steady_clock;

struct CUserLevel {
  const char* name;
  void (*make)(CLevelPolygons&);
};

const CUserLevel kLevels[] = {
    {"terrain", [](CLevelPolygons& level) { benchlevels::BuildTerrain(50000, level); }},
    {"boxes", [](CLevelPolygons& level) { benchlevels::BuildBoxes(50000, level); }},
    {"soup", [](CLevelPolygons& level) { benchlevels::BuildTriangleSoup(50000, level); }},
    {"knot", [](CLevelPolygons& level) { benchlevels::BuildTorusKnot(1310, 12, level); }},
};

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The level's triangles as "BSP" objects of at most 20 000 triangles (16-bit indices), in the
// file's frame, with a light marker 400 units above the origin.
writers::ThreeDSScene AsLevelFile(const CLevelPolygons& level) {
  writers::ThreeDSScene scene;
  writers::ThreeDSMaterial stone, lamp;
  stone.name = "stone";
  lamp.name = "lamp.lit";
  scene.materials = {stone, lamp};
  constexpr size_t kTrianglesPerObject = 20000;
  for (size_t first = 0; first < level.list.size(); first += kTrianglesPerObject) {
    writers::ThreeDSMesh mesh;
    mesh.name = "BSPpart" + std::to_string(first / kTrianglesPerObject);
    writers::ThreeDSFaceGroup group;
    group.materialName = "stone";
    for (size_t t = first; t < std::min(level.list.size(), first + kTrianglesPerObject); ++t) {
      const CPolygon& polygon = *level.list[t];
      for (int k = 0; k < 3; ++k) {
        // The reader turns the file's (x, y, z) into (x, z, -y).
        const CVector3& v = polygon.vertices[k];
        mesh.positions.insert(mesh.positions.end(), {v.x, -v.z, v.y});
        mesh.texCoords.insert(mesh.texCoords.end(),
                              {polygon.texCoords[k].x * 0.05f, polygon.texCoords[k].y * 0.05f});
        mesh.indices.push_back(static_cast<uint16_t>(mesh.indices.size()));
      }
      group.faces.push_back(static_cast<uint16_t>(t - first));
    }
    mesh.groups.push_back(group);
    scene.meshes.push_back(mesh);
  }
  writers::ThreeDSMesh light;
  light.name = "Llamp";
  light.positions = {-2, -2, 400, 2, -2, 400, 0, 2, 404};
  light.indices = {0, 1, 2};
  light.groups.push_back({"lamp.lit", {0}});
  scene.meshes.push_back(light);
  return scene;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "";
  bool withinBound = true;
  std::printf("%-8s %10s %10s %8s %10s %10s %12s\n", "level", "triangles", "drawn", "ratio", "build ms",
              "bounded", "peak MiB");
  for (const CUserLevel& user : kLevels) {
    CLevelPolygons level;
    user.make(level);
    if (!folder.empty()) {
      const std::string path = folder + "/user-" + user.name + ".3DS";
      if (!writers::Write3DS(path.c_str(), AsLevelFile(level))) {
        std::printf("Cannot write %s\n", path.c_str());
        return 1;
      }
    }
    const Clock::time_point start = Clock::now();
    CBSPTree tree(level.list);
    tree.Triangulate();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const int before = static_cast<int>(level.list.size());
    const int drawn = static_cast<int>(tree.Triangles().size());
    const double ratio = static_cast<double>(drawn) / before;
    std::printf("%-8s %10d %10d %8.2f %10.1f %10d %12.1f\n", user.name, before, drawn, ratio, ms,
                tree.buildStats.boundedNodes, PeakKiB() / 1024.0);
    std::printf("result \"tree of the %s level, triangles after over before\" %d %.3f x\n", user.name, before,
                ratio);
    std::printf("result \"tree of the %s level, build\" %d %.1f ms\n", user.name, before, ms);
    if (ratio > 2.0) withinBound = false;
  }
  std::printf("Every level's tree %s twice its triangles\n", withinBound ? "stays within" : "EXCEEDS");
  return withinBound ? 0 : 1;
}
