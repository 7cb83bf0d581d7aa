// The demo level drawn pass by pass from the level's vertex arrays and in plain immediate mode,
// polygon by polygon: the same pixels, and the same state left behind for whatever is drawn next.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lighting/LightManager.h"
#include "renderer/Camera.h"
#include "renderer/Renderer.h"
#include "scene/BSPTree.h"
#include "support/DemoLevel.h"
#include "support/GLTestContext.h"

namespace {

// What a pass leaves for the next drawer: the current attributes, the textures bound on the units
// the programs read and the active unit. The program parameters are not part of it: every drawer
// sends its own with its material.
struct LeftState {
  float normal[4] = {};
  float texCoords[3][4] = {};
  GLint textures[3] = {};
  int activeUnit = 0;
  bool operator==(const LeftState& other) const {
    for (int i = 0; i < 3; ++i)
      if (normal[i] != other.normal[i] || textures[i] != other.textures[i]) return false;
    for (int unit = 0; unit < 3; ++unit)
      for (int i = 0; i < 4; ++i)
        if (texCoords[unit][i] != other.texCoords[unit][i]) return false;
    return activeUnit == other.activeUnit;
  }
};

LeftState ReadLeftState() {
  LeftState left;
  left.activeUnit = CRenderer::Instance()->ActiveUnit();
  glGetFloatv(GL_CURRENT_NORMAL, left.normal);
  for (int unit = 0; unit < 3; ++unit) {
    glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, left.texCoords[unit]);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &left.textures[unit]);
  }
  glActiveTextureARB(GL_TEXTURE0_ARB + left.activeUnit);
  return left;
}

TEST(LevelDrawingTest, EveryPassDrawsTheSamePixelsFromArraysAsPolygonByPolygon) {
  ASSERT_GL_CONTEXT();
  CDemoLevel demo;
  ASSERT_NO_FATAL_FAILURE(demo.Load());
  CLightManager& lights = *demo.lights;
  CBSPTree& tree = *demo.tree;

  struct View {
    float yaw, pitch;
  };
  const View views[] = {{0.0f, 0.0f}, {1.6f, 0.1f}, {-2.4f, 0.3f}, {3.1f, -0.2f}};
  // The light pass twice: drawn plainly, and added onto the ambient pass without depth writes as
  // the frame draws it, when the arrays draw it material by material.
  constexpr int kAddedLightPass = 100;
  const int passes[] = {RENDER_PASS_BLACK, RENDER_PASS_TEXTURED, RENDER_PASS_AMBIENT, RENDER_PASS_LIGHT,
                        kAddedLightPass};
  CRenderer* renderer = CRenderer::Instance();
  lights.SelectLight(0);
  int backgroundPixels = 0, pixels = 0;
  for (int pass : passes) {
    for (const View& view : views) {
      SCOPED_TRACE(::testing::Message() << "pass " << pass << ", yaw " << view.yaw);
      CCamera camera(1.2f, 1.0f, 1.0f, 10000000.0f, CVector3(0.0f, 42.0f, -100.0f));
      camera.yaw = view.yaw;
      camera.pitch = view.pitch;
      std::vector<unsigned char> images[2];
      LeftState after[2];
      for (int reference = 0; reference < 2; ++reference) {
        GLTestContext::Reset();
        // A known current state before the pass, so that what the pass leaves is its own.
        glNormal3f(0.25f, 0.5f, 0.75f);
        for (int unit = 0; unit < 3; ++unit) glMultiTexCoord4fARB(GL_TEXTURE0_ARB + unit, 9, 8, 7, 6);
        camera.Update(0.0f);
        glColor3f(1, 1, 1);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        renderer->referenceDrawing = reference == 1;
        if (pass == kAddedLightPass) {
          tree.Render(RENDER_PASS_AMBIENT, camera, &lights, true);
          glDepthFunc(GL_EQUAL);
          glDepthMask(GL_FALSE);
          glEnable(GL_BLEND);
          glBlendFunc(GL_ONE, GL_ONE);
          glFrontFace(GL_CW);
          glCullFace(GL_BACK);
          tree.Render(RENDER_PASS_LIGHT, camera, &lights, true);
          glDisable(GL_BLEND);
          glDepthMask(GL_TRUE);
        } else {
          tree.Render(static_cast<RenderPass>(pass), camera, &lights, true);
        }
        renderer->referenceDrawing = false;
        glDisable(GL_CULL_FACE);
        glFinish();
        images[reference] = GLTestContext::ReadPixels();
        after[reference] = ReadLeftState();
      }
      ASSERT_EQ(images[0].size(), images[1].size());
      int differing = 0;
      for (size_t i = 0; i < images[0].size(); i += 4) {
        if (images[0][i] != images[1][i] || images[0][i + 1] != images[1][i + 1] ||
            images[0][i + 2] != images[1][i + 2])
          ++differing;
        // Reset clears to the test context's colour; drawn pixels change it.
        if (images[1][i] == images[1][0] && images[1][i + 1] == images[1][1] &&
            images[1][i + 2] == images[1][2])
          ++backgroundPixels;
        ++pixels;
      }
      EXPECT_EQ(differing, 0);
      EXPECT_TRUE(after[0] == after[1])
          << "normal " << after[0].normal[0] << " against " << after[1].normal[0];
      for (int unit = 0; unit < 3; ++unit) EXPECT_EQ(after[1].textures[unit], 0) << "unit " << unit;
    }
  }
  EXPECT_LT(backgroundPixels, pixels / 2) << "the views should look at the level";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The ambient pass, then the light pass added onto it without depth writes, as the frame draws them.
std::vector<unsigned char> DrawLitFrame(CBSPTree& tree, CCamera& camera, CLightManager& lights,
                                        LeftState& left) {
  GLTestContext::Reset();
  glNormal3f(0.25f, 0.5f, 0.75f);
  camera.Update(0.0f);
  glColor3f(1, 1, 1);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  tree.Render(RENDER_PASS_AMBIENT, camera, &lights, true);
  glDepthFunc(GL_EQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  tree.Render(RENDER_PASS_LIGHT, camera, &lights, true);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glFinish();
  left = ReadLeftState();
  return GLTestContext::ReadPixels();
}

// The passes of a frame share the tree's walk of the camera: a camera that moved since the last
// frame must get its own walk, and one that did not must draw what a fresh walk draws.
TEST(LevelDrawingTest, TheSharedWalkFollowsTheCameraFromFrameToFrame) {
  ASSERT_GL_CONTEXT();
  CDemoLevel demo;
  ASSERT_NO_FATAL_FAILURE(demo.Load());
  CLightManager& lights = *demo.lights;
  CBSPTree& tree = *demo.tree;
  lights.SelectLight(0);
  CRenderer* renderer = CRenderer::Instance();

  struct Pose {
    CVector3 position;
    float yaw, pitch;
  };
  struct Case {
    const char* name;
    Pose before, after;
  };
  const CVector3 start(0.0f, 42.0f, -100.0f);
  const Case cases[] = {
      {"the same camera", {start, 0.0f, 0.0f}, {start, 0.0f, 0.0f}},
      {"turned", {start, 0.0f, 0.0f}, {start, 1.6f, 0.1f}},
      {"turned a little", {start, 1.6f, 0.1f}, {start, 1.65f, 0.1f}},
      {"moved", {start, -2.4f, 0.3f}, {CVector3(80.0f, 42.0f, 60.0f), -2.4f, 0.3f}},
      {"looking down", {start, 3.1f, -0.2f}, {start, 3.1f, -1.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cameraAt = [](const Pose& pose) {
      CCamera camera(1.2f, 1.0f, 1.0f, 10000000.0f, pose.position);
      camera.yaw = pose.yaw;
      camera.pitch = pose.pitch;
      return camera;
    };
    CCamera before = cameraAt(c.before), after = cameraAt(c.after);
    LeftState left[2];
    renderer->referenceDrawing = false;
    DrawLitFrame(tree, before, lights, left[0]);
    const std::vector<unsigned char> drawn = DrawLitFrame(tree, after, lights, left[0]);
    renderer->referenceDrawing = true;
    const std::vector<unsigned char> fresh = DrawLitFrame(tree, after, lights, left[1]);
    renderer->referenceDrawing = false;
    ASSERT_EQ(drawn.size(), fresh.size());
    int differing = 0, background = 0;
    for (size_t i = 0; i < drawn.size(); i += 4) {
      if (drawn[i] != fresh[i] || drawn[i + 1] != fresh[i + 1] || drawn[i + 2] != fresh[i + 2]) ++differing;
      if (fresh[i] == fresh[0] && fresh[i + 1] == fresh[1] && fresh[i + 2] == fresh[2]) ++background;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_LT(background, static_cast<int>(fresh.size() / 4) / 2) << "the view should look at the level";
    EXPECT_TRUE(left[0] == left[1]) << "normal " << left[0].normal[0] << " against " << left[1].normal[0];
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
