#include "renderer/Camera.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

namespace {

// A red square facing the camera's start, 100 units ahead of (0, 42, -100).
void DrawTarget() {
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glColor3f(1, 0, 0);
  glBegin(GL_QUADS);
  glVertex3f(-20, 22, 0);
  glVertex3f(20, 22, 0);
  glVertex3f(20, 62, 0);
  glVertex3f(-20, 62, 0);
  glEnd();
}

bool CentreIsRed() {
  unsigned char rgba[4];
  GLTestContext::Pixel(GLTestContext::Width() / 2, GLTestContext::Height() / 2, rgba);
  return rgba[0] > 200 && rgba[1] < 50;
}

TEST(CameraDrawTest, UpdateLoadsItsMatricesAndLeavesTheModelviewMode) {
  ASSERT_GL_CONTEXT();
  GLTestContext::Reset();
  CCamera camera(1.5707964f, 0.75f, 1.0f, 10000000.0f, CVector3(0, 42, -100));
  camera.mouseDX = 40;
  camera.Update(0.016f);
  float projection[16], modelview[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(projection[i], camera.projection.m[i]) << i;
    EXPECT_EQ(modelview[i], camera.view.m[i]) << i;
  }
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST(CameraDrawTest, WhatIsAheadIsSeenUntilTheMouseTurnsAway) {
  ASSERT_GL_CONTEXT();
  CCamera camera(1.5707964f, 0.75f, 1.0f, 10000000.0f, CVector3(0, 42, -100));

  GLTestContext::Reset();
  camera.Update(0.016f);
  DrawTarget();
  EXPECT_TRUE(CentreIsRed());

  // A quarter turn to the right: the square is now far to the left, out of view.
  GLTestContext::Reset();
  camera.mouseDX = 785;
  camera.Update(0.016f);
  DrawTarget();
  EXPECT_FALSE(CentreIsRed());
  const auto pixels = GLTestContext::ReadPixels();
  for (size_t i = 0; i < pixels.size(); i += 4) ASSERT_LT(pixels[i], 200) << "red pixel " << i / 4;

  // Turning back and flying forward through the square leaves it behind the camera.
  GLTestContext::Reset();
  camera.mouseDX = -785;
  camera.Update(0.016f);
  DrawTarget();
  EXPECT_TRUE(CentreIsRed());
  camera.mouseDX = 0;
  for (int frame = 0; frame < 3; ++frame) {
    camera.pendingMove += camera.forward;
    camera.Update(1.0f);  // 50 units per frame
  }
  GLTestContext::Reset();
  camera.Update(0.016f);
  DrawTarget();
  EXPECT_FALSE(CentreIsRed());
  EXPECT_GT(camera.position.z, 0.0f);
}

}  // namespace
