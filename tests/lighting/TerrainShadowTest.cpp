// Shadows on uneven ground, as a person sees them on a level of their own: a terrain written to a
// 3DS file by the format writer and loaded as the program loads a level, under one light that sees
// every point of it. No pixel of the ground may fall in shadow, in any stencil mode, in the batched
// drawing or the reference drawing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/level/Level.h"
#include "lighting/LightManager.h"
#include "lighting/ShadowVolumes.h"
#include "renderer/Camera.h"
#include "renderer/Renderer.h"
#include "scene/BSPTree.h"
#include "scene/MaterialManager.h"
#include "support/GLTestContext.h"
#include "support/TerrainLevel.h"

namespace {

constexpr CShadowVolumes::StencilMode kModes[] = {CShadowVolumes::SEPARATE, CShadowVolumes::TWO_SIDED,
                                                  CShadowVolumes::TWO_PASS};

struct ForcedMode {
  explicit ForcedMode(CShadowVolumes::StencilMode mode) { CShadowVolumes::ForceMode(mode); }
  ~ForcedMode() { CShadowVolumes::ForceMode(CShadowVolumes::kChosenByDriver); }
};

// Runs in the build folder, where the level's material and light files are found.
struct InBuildFolder {
  InBuildFolder() {
    char here[4096] = {};
    if (getcwd(here, sizeof here) != nullptr) previous = here;
    entered = chdir(ORVEL_BINARY_DIR) == 0;
  }
  ~InBuildFolder() {
    if (!previous.empty()) {
      EXPECT_EQ(chdir(previous.c_str()), 0);
    }
  }
  std::string previous;
  bool entered = false;
};

struct LoadedTerrain {
  CLevel* level = nullptr;
  CLightManager* lights = nullptr;
  CBSPTree* tree = nullptr;
};

// Loaded as the program loads a level: the level's entities, then the triangulated tree.
void LoadTerrain(const fixtures::TerrainShape& shape, const std::string& file, LoadedTerrain& out) {
  ASSERT_TRUE(writers::Write3DS(file.c_str(), fixtures::TerrainLevel(shape, "ground", "lamp.lit")));
  out.level = new CLevel();
  out.lights = new CLightManager();
  // Kept reachable for the leak checker; never destroyed, like the program's own.
  static std::vector<const void*>& kept = *new std::vector<const void*>();
  kept.push_back(out.level);
  kept.push_back(out.lights);
  ASSERT_TRUE(out.level->Load3DS(file.c_str()));
  CLevelServices services;
  services.lights = out.lights;
  services.materials = CMaterialManager::Instance();
  out.level->Build(services);
  ASSERT_EQ(out.lights->lightCount, 1);
  ASSERT_EQ(out.level->renderPolygons.size(), static_cast<size_t>(2 * shape.cells * shape.cells));
  out.tree = new CBSPTree(out.level->renderPolygons);
  kept.push_back(out.tree);
  out.tree->Triangulate();
}

std::vector<float> DepthBuffer() {
  std::vector<float> depth(static_cast<size_t>(GLTestContext::Width()) * GLTestContext::Height());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, GLTestContext::Width(), GLTestContext::Height(), GL_DEPTH_COMPONENT, GL_FLOAT,
               depth.data());
  return depth;
}

// The frame's ambient pass and one light's shadow volumes; the stencil count of each pixel and
// whether the ground covers it.
void DrawShadowCounts(const LoadedTerrain& terrain, CCamera& camera, std::vector<unsigned char>& counts,
                      std::vector<bool>& ground) {
  GLTestContext::Reset();
  camera.Update(0.0f);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  terrain.tree->Render(RENDER_PASS_AMBIENT, camera, terrain.lights, true);
  glDisable(GL_CULL_FACE);
  terrain.lights->SelectLight(0);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, ~0u);
  glDepthFunc(GL_LESS);
  glColorMask(0, 0, 0, 0);
  glDepthMask(GL_FALSE);
  terrain.tree->Render(RENDER_PASS_SHADOW_VOLUME, camera, terrain.lights, false);
  glColorMask(1, 1, 1, 1);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_STENCIL_TEST);
  glFinish();
  counts = GLTestContext::ReadStencil();
  const std::vector<float> depth = DepthBuffer();
  ground.assign(depth.size(), false);
  for (size_t i = 0; i < depth.size(); ++i) ground[i] = depth[i] < 1.0f;
}

TEST(TerrainShadowTest, GroundTheLightSeesWhollyHasNoShadowSlivers) {
  ASSERT_GL_CONTEXT();
  InBuildFolder folder;
  ASSERT_TRUE(folder.entered);
  CRenderer* renderer = CRenderer::Instance();
  for (float lightHeight : {150.0f, 190.0f}) {
    fixtures::TerrainShape shape;
    shape.lightHeight = lightHeight;
    LoadedTerrain terrain;
    ASSERT_NO_FATAL_FAILURE(LoadTerrain(shape, "terrain_shadow_test.3DS", terrain));
    struct View {
      CVector3 position;
      float yaw, pitch;
    };
    const View views[] = {{CVector3(0.0f, 90.0f, 0.0f), 0.0f, 1.5707964f},
                          {CVector3(-100.0f, 45.0f, -100.0f), 0.8f, 0.6f},
                          {CVector3(90.0f, 30.0f, 20.0f), -1.9f, 0.3f}};
    for (CShadowVolumes::StencilMode mode : kModes) {
      ForcedMode forced(mode);
      for (const View& view : views) {
        for (int reference = 0; reference < 2; ++reference) {
          SCOPED_TRACE(::testing::Message()
                       << CShadowVolumes::ModeName(mode) << ", light at " << lightHeight << ", yaw "
                       << view.yaw << (reference ? ", reference" : ", batched"));
          CCamera camera(1.2f, 1.0f, 1.0f, 10000000.0f, view.position);
          camera.yaw = view.yaw;
          camera.pitch = view.pitch;
          renderer->referenceDrawing = reference == 1;
          std::vector<unsigned char> counts;
          std::vector<bool> ground;
          DrawShadowCounts(terrain, camera, counts, ground);
          renderer->referenceDrawing = false;
          int groundPixels = 0, shadowed = 0;
          for (size_t i = 0; i < counts.size(); ++i) {
            if (!ground[i]) continue;
            ++groundPixels;
            if (counts[i] != 0) ++shadowed;
          }
          EXPECT_GT(groundPixels, static_cast<int>(counts.size() / 4)) << "the view sees the ground";
          EXPECT_EQ(shadowed, 0) << shadowed << " of " << groundPixels << " ground pixels in shadow";
        }
      }
    }
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The whole frame for the one light: where the light reaches, the lit pass adds to the ambient
// colour. The tree cuts the ground into many small and thin pieces; each is drawn with the tangent
// frame of its own texture coordinates, which for a piece of a triangle is the triangle's.
TEST(TerrainShadowTest, EveryPieceOfTheGroundTakesTheLight) {
  ASSERT_GL_CONTEXT();
  InBuildFolder folder;
  ASSERT_TRUE(folder.entered);
  fixtures::TerrainShape shape;
  LoadedTerrain terrain;
  ASSERT_NO_FATAL_FAILURE(LoadTerrain(shape, "terrain_light_test.3DS", terrain));
  ASSERT_GT(terrain.tree->buildStats.leafPolygons, 4 * static_cast<int>(terrain.level->renderPolygons.size()))
      << "the ground is cut into small pieces";
  CRenderer* renderer = CRenderer::Instance();
  for (int reference = 0; reference < 2; ++reference) {
    SCOPED_TRACE(reference ? "reference" : "batched");
    renderer->referenceDrawing = reference == 1;
    CCamera camera(1.2f, 1.0f, 1.0f, 10000000.0f, CVector3(-60.0f, 50.0f, -60.0f));
    camera.yaw = 0.8f;
    camera.pitch = 0.6f;
    std::vector<unsigned char> counts;
    std::vector<bool> ground;
    DrawShadowCounts(terrain, camera, counts, ground);
    const std::vector<unsigned char> ambient = GLTestContext::ReadPixels();
    // The shadow counts stay in the stencil buffer: the light is added where they are 0.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_EQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_CULL_FACE);
    terrain.tree->Render(RENDER_PASS_LIGHT, camera, terrain.lights, true);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glFinish();
    renderer->referenceDrawing = false;
    const std::vector<unsigned char> lit = GLTestContext::ReadPixels();
    int groundPixels = 0, unlit = 0;
    for (size_t i = 0; i < ground.size(); ++i) {
      if (!ground[i]) continue;
      ++groundPixels;
      const int before = ambient[4 * i] + ambient[4 * i + 1] + ambient[4 * i + 2];
      const int after = lit[4 * i] + lit[4 * i + 1] + lit[4 * i + 2];
      if (after <= before + 12) ++unlit;
    }
    ASSERT_GT(groundPixels, static_cast<int>(ground.size() / 2)) << "the view sees the ground";
    EXPECT_LE(unlit, groundPixels / 500) << unlit << " of " << groundPixels << " ground pixels take no light";
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
