// Build time of the level tree as the level grows, and the CPU time of drawing the demo level's
// ambient and light passes through it.
//
// The growing levels are made here: a floor of tiles with crates and pillars standing on it, half
// the triangles in each, as a level is built. Each size prints the build and triangulation times
// (best of the runs) and the tree's shape.
//
// The drawing part opens a hidden GL window (run under xvfb-run) and draws the level of
// "Data//Levels//level.3DS" (its "BSP" objects, as the content generator writes it beside the
// program; run from the build folder) or, without that file, the 1000-triangle level. It prints
// the time spent in CBSPTree::Render per pass (the CPU cost of the immediate-mode calls) and the
// time until the picture is finished. The same level with its materials alternating polygon by
// polygon shows what one program and texture set-up per polygon would cost.
//
// Usage: bsp_tree_bench [runs]   (5 by default)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "lighting/LightManager.h"
#include "platform/FileSystem.h"
#include "renderer/Camera.h"
#include "scene/3DSLoader.h"
#include "scene/BSPTree.h"
#include "support/GLTestContext.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct CLevelPolygons {
  std::vector<std::unique_ptr<CPolygon>> owned;
  std::vector<CPolygon*> list;

  // A level triangle as the level loader makes it: wound counter-clockwise about its normal.
  void Add(const CVector3& p0, const CVector3& p1, const CVector3& p2, const CVector3& normal, float u0,
           float v0, float u1, float v1, float u2, float v2) {
    auto polygon = std::make_unique<CPolygon>(p0, p1, p2);
    const CVector3 uv[3] = {CVector3(u0, v0, 0), CVector3(u1, v1, 0), CVector3(u2, v2, 0)};
    polygon->SetTexCoords(uv);
    polygon->SetNormal(normal);
    list.push_back(polygon.get());
    owned.push_back(std::move(polygon));
  }
  void Quad(const CVector3& a, const CVector3& b, const CVector3& c, const CVector3& d,
            const CVector3& normal) {
    Add(a, b, c, normal, 0, 0, 1, 0, 1, 1);
    Add(a, c, d, normal, 0, 0, 1, 1, 0, 1);
  }
  // An axis-aligned box's five visible faces and its floor, facing outwards.
  void Box(const CVector3& low, const CVector3& high) {
    const float x0 = low.x, y0 = low.y, z0 = low.z, x1 = high.x, y1 = high.y, z1 = high.z;
    Quad(CVector3(x0, y0, z0), CVector3(x0, y1, z0), CVector3(x1, y1, z0), CVector3(x1, y0, z0),
         CVector3(0, 0, -1));
    Quad(CVector3(x1, y0, z1), CVector3(x1, y1, z1), CVector3(x0, y1, z1), CVector3(x0, y0, z1),
         CVector3(0, 0, 1));
    Quad(CVector3(x0, y0, z1), CVector3(x0, y1, z1), CVector3(x0, y1, z0), CVector3(x0, y0, z0),
         CVector3(-1, 0, 0));
    Quad(CVector3(x1, y0, z0), CVector3(x1, y1, z0), CVector3(x1, y1, z1), CVector3(x1, y0, z1),
         CVector3(1, 0, 0));
    Quad(CVector3(x0, y1, z0), CVector3(x0, y1, z1), CVector3(x1, y1, z1), CVector3(x1, y1, z0),
         CVector3(0, 1, 0));
    Quad(CVector3(x0, y0, z1), CVector3(x0, y0, z0), CVector3(x1, y0, z0), CVector3(x1, y0, z1),
         CVector3(0, -1, 0));
  }
};

// About `triangles` triangles: half in a square floor of tiles, half in boxes of 12 standing on it.
void BuildGrowingLevel(int triangles, CLevelPolygons& level) {
  std::mt19937 random(2024);
  const int tilesPerSide = std::max(1, static_cast<int>(std::sqrt(triangles / 4.0)));
  const float tile = 20.0f, half = tilesPerSide * tile * 0.5f;
  for (int i = 0; i < tilesPerSide; ++i) {
    for (int j = 0; j < tilesPerSide; ++j) {
      const float x = -half + i * tile, z = -half + j * tile;
      level.Quad(CVector3(x, 0, z), CVector3(x, 0, z + tile), CVector3(x + tile, 0, z + tile),
                 CVector3(x + tile, 0, z), CVector3(0, 1, 0));
    }
  }
  std::uniform_real_distribution<float> place(-half, half), size(4.0f, 30.0f), height(10.0f, 120.0f);
  const int boxes = (triangles / 2) / 12;
  for (int b = 0; b < boxes; ++b) {
    const float x = place(random), z = place(random), w = size(random), d = size(random);
    level.Box(CVector3(x, 0.5f, z), CVector3(x + w, 0.5f + height(random), z + d));
  }
}

struct CTreeShape {
  int nodes = 0, leaves = 0, drawn = 0, depth = 0;
};

void Measure(const CBSPNode* node, int depth, CTreeShape& shape) {
  if (node == nullptr) return;
  ++shape.nodes;
  shape.depth = std::max(shape.depth, depth);
  if (node->isLeaf) {
    ++shape.leaves;
    for (const CPolygon* polygon : node->polygons) shape.drawn += polygon->vertexCount == 3;
    return;
  }
  Measure(node->front, depth + 1, shape);
  Measure(node->back, depth + 1, shape);
}

// About `triangles` triangles of rolling ground: a grid of cells, two triangles each, over hills
// and small bumps, the way a model's surface is: nearly every plane has most of the rest on one
// side, which is what makes the full splitter choice try every candidate.
void BuildTerrain(int triangles, CLevelPolygons& level) {
  std::mt19937 random(77);
  std::uniform_real_distribution<float> bump(-0.6f, 0.6f);
  const int cells = std::max(1, static_cast<int>(std::sqrt(triangles / 2.0)));
  const float step = 8.0f;
  std::vector<float> height(static_cast<size_t>(cells + 1) * (cells + 1));
  for (int i = 0; i <= cells; ++i)
    for (int j = 0; j <= cells; ++j)
      height[static_cast<size_t>(i) * (cells + 1) + j] =
          12.0f * std::sin(i * 0.11f) * std::cos(j * 0.07f) + bump(random);
  auto at = [&](int i, int j) {
    return CVector3(i * step, height[static_cast<size_t>(i) * (cells + 1) + j], j * step);
  };
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      const CVector3 a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
      CPolygon upA(a, b, c), upB(a, c, d);
      level.Add(a, b, c, upA.normal, 0, 0, 0, 1, 1, 1);
      level.Add(a, c, d, upB.normal, 0, 0, 1, 1, 1, 0);
    }
  }
}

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
    // The full choice at every node, for comparison, where it finishes in reasonable time.
    for (int triangles : {1000, 4000, 16000, 50000}) {
      const CBuildResult r = TimeBuild(kind.make, triangles, 1, 1 << 30);
      std::printf("full choice at every node: %d triangles %.1f ms, %d nodes, depth %d\n", r.input, r.build,
                  r.shape.nodes, r.shape.depth);
      std::printf("result \"tree build with the full choice, %s\" %d %.2f ms\n", kind.name, triangles,
                  r.build);
    }
  }
  std::printf("50 000-triangle levels %s the %.0f s bound\n", withinBound ? "stay within" : "EXCEED",
              kLargeLevelBoundMs / 1000.0);
  return withinBound;
}

// The level's "BSP" objects as the level loader turns them into polygons.
bool LoadDemoLevel(CLevelPolygons& level, std::vector<int>& objectOfPolygon) {
  const char* path = "Data//Levels//level.3DS";
  if (!platform::FileExists(path)) return false;
  C3DSModel model;
  C3DSLoader loader;
  if (!loader.Import3DS(&model, path)) return false;
  for (size_t o = 0; o < model.objects.size(); ++o) {
    const C3DSObject& object = model.objects[o];
    if (std::strncmp(object.name, "BSP", 3) != 0) continue;
    for (const C3DSFace& face : object.faces) {
      const int* i = face.vertIndex;
      const auto uv = [&](int k) {
        return k < static_cast<int>(object.texVerts.size()) ? object.texVerts[k] : C3DSTexCoord();
      };
      const CVector3 normal =
          i[0] < static_cast<int>(object.normals.size()) ? object.normals[i[0]] : CVector3(0, 1, 0);
      level.Add(object.verts[i[0]], object.verts[i[1]], object.verts[i[2]], normal, uv(i[0]).u, uv(i[0]).v,
                uv(i[1]).u, uv(i[1]).v, uv(i[2]).u, uv(i[2]).v);
      objectOfPolygon.push_back(static_cast<int>(o));
    }
  }
  return !level.list.empty();
}

GLuint MakeProgram(GLenum target, const char* text) {
  GLuint name = 0;
  glGenProgramsARB(1, &name);
  glBindProgramARB(target, name);
  glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(std::strlen(text)), text);
  glBindProgramARB(target, 0);
  return name;
}

GLuint MakeTexture(unsigned char shade) {
  std::vector<unsigned char> texels(64 * 64 * 4, shade);
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}

const char* const kVertexProgram =
    "!!ARBvp1.0\n"
    "PARAM mvp[4] = { state.matrix.mvp };\n"
    "DP4 result.position.x, mvp[0], vertex.position;\n"
    "DP4 result.position.y, mvp[1], vertex.position;\n"
    "DP4 result.position.z, mvp[2], vertex.position;\n"
    "DP4 result.position.w, mvp[3], vertex.position;\n"
    "MOV result.texcoord[0], vertex.texcoord[0];\n"
    "MOV result.texcoord[1], vertex.texcoord[1];\n"
    "MOV result.texcoord[2], vertex.texcoord[2];\n"
    "MOV result.color, program.env[4];\n"
    "END\n";
const char* const kFragmentProgram =
    "!!ARBfp1.0\n"
    "TEMP colour, normal;\n"
    "TEX colour, fragment.texcoord[0], texture[0], 2D;\n"
    "TEX normal, fragment.texcoord[0], texture[2], 2D;\n"
    "MUL colour, colour, normal;\n"
    "MUL result.color, colour, fragment.color;\n"
    "END\n";

void BenchmarkDrawing(int runs) {
  if (!GLTestContext::Open(1024, 768)) {
    std::printf("Drawing: no display (run under xvfb-run)\n");
    return;
  }
  CLevelPolygons level;
  std::vector<int> objectOfPolygon;
  const bool demo = LoadDemoLevel(level, objectOfPolygon);
  if (!demo) {
    BuildGrowingLevel(1000, level);
    for (size_t i = 0; i < level.list.size(); ++i)
      objectOfPolygon.push_back(static_cast<int>(i * 7 / level.list.size()));
  }

  // One material per level object, as the level's materials come one per object.
  const GLuint vertexProgram = MakeProgram(GL_VERTEX_PROGRAM_ARB, kVertexProgram);
  const GLuint fragmentProgram = MakeProgram(GL_FRAGMENT_PROGRAM_ARB, kFragmentProgram);
  auto materialFor = [&](int index) {
    CMaterial material;
    material.vertexProgram = vertexProgram;
    material.ambientProgram = fragmentProgram;
    material.lightProgram = fragmentProgram;
    for (int slot = 0; slot < 3; ++slot) {
      material.maps[slot].used = 1;
      material.maps[slot].texture = MakeTexture(static_cast<unsigned char>(120 + 10 * (index % 12)));
    }
    return material;
  };
  std::vector<CMaterial> materials;
  for (size_t i = 0; i < level.list.size(); ++i) {
    const int object = objectOfPolygon[i];
    while (static_cast<int>(materials.size()) <= object)
      materials.push_back(materialFor(static_cast<int>(materials.size())));
    level.list[i]->SetMaterial(materials[object]);
  }
  CBSPTree tree(level.list);
  tree.Triangulate();
  CTreeShape shape;
  Measure(tree.root, 0, shape);

  // The same level with every other polygon on a second, equal-looking material: no two polygons
  // drawn one after the other share their state.
  CLevelPolygons alternating;
  for (size_t i = 0; i < level.list.size(); ++i) {
    const CPolygon& p = *level.list[i];
    alternating.Add(p.vertices[0], p.vertices[1], p.vertices[2], p.normal, p.texCoords[0].x, p.texCoords[0].y,
                    p.texCoords[1].x, p.texCoords[1].y, p.texCoords[2].x, p.texCoords[2].y);
  }
  const CMaterial first = materialFor(0), second = materialFor(0);
  CBSPTree alternatingTree(alternating.list);
  alternatingTree.Triangulate();
  int counter = 0;
  std::function<void(CBSPNode*)> assign = [&](CBSPNode* node) {
    if (node == nullptr) return;
    for (CPolygon* polygon : node->polygons) polygon->SetMaterial(counter++ % 2 ? first : second);
    assign(node->front);
    assign(node->back);
  };
  assign(alternatingTree.root);

  CCamera camera(1.5707964f, 0.75f, 1.0f, 10000000.0f, CVector3(0, 42, -100));
  CLight light;
  light.color.Set(1, 1, 1);
  light.position.Set(-72, 23, 0);
  CLightManager lights;
  lights.AddLight(&light);
  std::printf("\nDrawing %s: %d input triangles, %d drawn triangles in %d leaves, 1024 x 768, best of %d\n",
              demo ? "the demo level" : "the 1000-triangle level (no Data//Levels//level.3DS here)",
              static_cast<int>(level.list.size()), shape.drawn, shape.leaves, runs);
  std::printf("%-34s %12s %14s\n", "pass", "Render ms", "to picture ms");
  const struct {
    const char* name;
    CBSPTree* tree;
    int pass;
  } passes[] = {{"ambient", &tree, RENDER_PASS_AMBIENT},
                {"light", &tree, RENDER_PASS_LIGHT},
                {"ambient, state per polygon", &alternatingTree, RENDER_PASS_AMBIENT},
                {"light, state per polygon", &alternatingTree, RENDER_PASS_LIGHT}};
  for (const auto& p : passes) {
    double render = 1e30, finished = 1e30;
    for (int run = 0; run < runs; ++run) {
      GLTestContext::Reset();
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      camera.Update(0.0f);
      lights.SelectLight(0);
      glFinish();
      const Clock::time_point start = Clock::now();
      p.tree->Render(p.pass, camera, &lights, true);
      const Clock::time_point issued = Clock::now();
      glFinish();
      render = std::min(render, Milliseconds(issued - start));
      finished = std::min(finished, Milliseconds(Clock::now() - start));
    }
    std::printf("%-34s %12.2f %14.2f\n", p.name, render, finished);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const bool withinBound = BenchmarkBuild(runs);
  BenchmarkDrawing(runs);
  return withinBound ? 0 : 1;
}
