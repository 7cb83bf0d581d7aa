#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "EffectFiles.h"
#include "EffectsGL.h"
#include "effects/WaterManager.h"

namespace {

// A 16 x 16 pond of 80 x 80 units at height 0, centred 100 units ahead of a viewer 30 units above it.
std::unique_ptr<CWater> MakePond() {
  EXPECT_TRUE(WriteEffectFile("Data/Waters/pond",
                              "USERDEFINE\nNONE a b\nNONE c 0\n0 0 0 500\n1\n16 16\n5000 0\n64\n"));
  auto water = std::make_unique<CWater>("pond", CVector3(0.0f, 0.0f, 100.0f), CVector3(80.0f, 1.0f, 80.0f),
                                        CVector3(-40.0f, -1.0f, 60.0f), CVector3(40.0f, 0.0f, 140.0f));
  std::srand(4);
  water->GenerateWaves();
  return water;
}

CCamera Viewer() {
  CCamera camera(1.5707964f, 1.0f, 1.0f, 10000.0f, CVector3(0.0f, 30.0f, 0.0f));
  camera.pitch = -0.3f;  // looking down at the water
  return camera;
}

TEST(WaterDrawTest, VisibleWaterIsDrawnAdditivelyAndThenAnimated) {
  ASSERT_GL_CONTEXT();
  auto water = MakePond();
  CWaterManager manager;
  ASSERT_TRUE(manager.AddWater(water.get()));
  FrameState();
  CCamera camera = Viewer();
  LookFrom(camera);
  EXPECT_EQ(manager.DrawAll(camera), 1);
  EXPECT_TRUE(manager.visible[0]);
  // The surface adds (0, 0.5, 0.5): cyan, no red, low in the view.
  const CPixel water0 = PixelAt(128, 32);
  EXPECT_EQ(water0.r, 0);
  EXPECT_NEAR(water0.g, 128, 2);
  EXPECT_NEAR(water0.b, 128, 2);
  EXPECT_EQ(PixelAt(128, 250).Sum(), 0) << "the sky above the water is untouched";
  float moved = 0.0f;
  for (float h : water->heights) moved = std::max(moved, std::abs(h));
  EXPECT_GT(moved, 0.0f) << "drawn, then updated";
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// A surface wholly behind level geometry costs one box query and keeps its heights.
TEST(WaterDrawTest, HiddenWaterIsNeitherDrawnNorAnimated) {
  ASSERT_GL_CONTEXT();
  auto water = MakePond();
  water->UpdateAt(1.0f);
  const std::vector<float> before = water->heights;
  CWaterManager manager;
  ASSERT_TRUE(manager.AddWater(water.get()));
  FrameState();
  CCamera camera = Viewer();
  LookFrom(camera);
  DrawWall(10.0f);  // between the viewer and the whole pond
  EXPECT_EQ(manager.DrawAll(camera), 0);
  EXPECT_FALSE(manager.visible[0]);
  EXPECT_EQ(water->heights, before);
  EXPECT_EQ(Brightness(), 0) << "the box test draws nothing visible";
  GLboolean mask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  EXPECT_TRUE(mask[0] && mask[3]);
}

// Boxes queried early, with draws between that leave depth alone (as the lit passes do), give
// the flags and pixels of the query made at the water itself.
TEST(WaterDrawTest, BoxesQueriedEarlyDecideAsAQueryAtTheWater) {
  ASSERT_GL_CONTEXT();
  for (const bool walled : {false, true}) {
    int drawn[2] = {};
    long sums[2] = {};
    for (int early = 0; early < 2; ++early) {
      auto water = MakePond();
      CWaterManager manager;
      ASSERT_TRUE(manager.AddWater(water.get()));
      FrameState();
      CCamera camera = Viewer();
      LookFrom(camera);
      if (walled) DrawWall(10.0f);
      if (early) {
        manager.IssueQueries();
        glFlush();
        // A wall drawn without depth writes in between cannot hide the pond from the early query.
        glDepthMask(GL_FALSE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        DrawWall(10.0f);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
      }
      drawn[early] = manager.DrawAll(camera);
      sums[early] = Brightness();
      EXPECT_FALSE(manager.queriesIssued);
    }
    EXPECT_EQ(drawn[0], walled ? 0 : 1);
    EXPECT_EQ(drawn[1], drawn[0]) << (walled ? "walled" : "open");
    EXPECT_EQ(sums[1], sums[0]) << (walled ? "walled" : "open");
  }
}

// Only the ARB pair is bound by the drawing; a GLSL pair is loaded and left aside.
TEST(WaterDrawTest, GLSLWaterDrawsWithoutAnyProgram) {
  ASSERT_GL_CONTEXT();
  auto water = MakePond();
  water->programsPresent = true;
  water->programType = PROGRAM_GLSL;
  water->glslProgram = 12345;  // never used
  FrameState();
  CCamera camera = Viewer();
  LookFrom(camera);
  water->Draw(camera);
  EXPECT_NEAR(PixelAt(128, 32).g, 128, 2);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
}

TEST(WaterDrawTest, EmptySurfaceDrawsNothing) {
  ASSERT_GL_CONTEXT();
  CWater empty("no_such_water", CVector3(0.0f, 0.0f, 100.0f), CVector3(80.0f, 1.0f, 80.0f),
               CVector3(-40.0f, -1.0f, 60.0f), CVector3(40.0f, 0.0f, 140.0f));
  FrameState();
  CCamera camera = Viewer();
  LookFrom(camera);
  empty.Draw(camera);
  EXPECT_EQ(Brightness(), 0);
}

TEST(WaterDrawTest, ManagerRefusesWatersPastItsTable) {
  ASSERT_GL_CONTEXT();
  CWaterManager manager;
  CWater water("no_such_water", CVector3(), CVector3(), CVector3(), CVector3());
  for (int i = 0; i < CWaterManager::kMaxWaters; ++i) ASSERT_TRUE(manager.AddWater(&water));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(manager.AddWater(&water));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("not added"), std::string::npos);
  EXPECT_EQ(manager.waterCount, CWaterManager::kMaxWaters);
  EXPECT_NE(manager.queries[63], 0u);
}

}  // namespace
