// The CPU time of drawing the demo level's ambient and light passes through the level tree (the
// build's times are bsp_build_bench's).
//
// It opens a hidden GL window (run under xvfb-run) and draws the level of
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
#include "scene/BenchLevels.h"
#include "support/GLTestContext.h"

namespace {

using benchlevels::BuildGrowingLevel;
using benchlevels::CLevelPolygons;
using benchlevels::CTreeShape;
using benchlevels::Measure;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The level's "BSP" objects as the level loader turns them into polygons.
bool LoadDemoLevel(CLevelPolygons& level, std::vector<int>& objectOfPolygon) {
  const char* path = "Data//Levels//level.3DS";
  if (!platform::FileExists(path)) return false;
  C3DSModel model;
  C3DSLoader loader;
  if (!loader.Import3DS(&model, path)) return false;
  level.AddLevelObjects(model, &objectOfPolygon);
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
    RenderPass pass;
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
  BenchmarkDrawing(runs);
  return 0;
}
