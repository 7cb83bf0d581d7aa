/*
 * Draws a bounding box filled and as wireframe, then checks both the pixels and the GL state that
 * Draw leaves behind. The state matters because whatever is drawn next inherits it. Each test
 * resets the shared context and turns culling and texturing off before drawing, so that neither
 * can hide or tint the green.
 */
#include "math/BoundingBox.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

namespace {

void Centre(unsigned char rgba[4]) {
  GLTestContext::Pixel(GLTestContext::Width() / 2, GLTestContext::Height() / 2, rgba);
}

// A box covering the middle of the view in clip coordinates (identity matrices).
CBoundingBox MiddleBox() {
  CBoundingBox box;
  // Half of clip space on each axis, so on screen the box reaches from a quarter to three quarters
  // of the width and height.
  box.Set(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
  return box;
}

TEST(BoundingBoxDrawTest, FilledBoxIsGreenAndRestoresTheSceneState) {
  ASSERT_GL_CONTEXT();
  GLTestContext::Reset();
  glDisable(GL_CULL_FACE);
  glDisable(GL_TEXTURE_2D);
  // The opposite of the winding expected afterwards, so the GL_CW check below passes only if Draw
  // sets it itself rather than putting back the caller's value.
  glFrontFace(GL_CCW);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  MiddleBox().Draw(false);

  unsigned char rgba[4];
  Centre(rgba);
  EXPECT_EQ(rgba[0], 0);
  EXPECT_EQ(rgba[1], 255);
  GLTestContext::Pixel(2, 2, rgba);
  EXPECT_EQ(rgba[1], 0);

  GLint frontFace = 0, polygonMode[2] = {0, 0};
  glGetIntegerv(GL_FRONT_FACE, &frontFace);
  // GL returns two values here, the front mode and the back mode, so the array needs both
  // elements.
  glGetIntegerv(GL_POLYGON_MODE, polygonMode);
  EXPECT_EQ(frontFace, GL_CW);
  EXPECT_EQ(polygonMode[0], GL_FILL);
  EXPECT_EQ(polygonMode[1], GL_FILL);
  float colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  // The current colour must be white again, or untextured drawing that sets no colour would come
  // out green.
  for (float component : colour) EXPECT_EQ(component, 1.0f);
}

TEST(BoundingBoxDrawTest, WireframeDrawsOnlyTheEdgesAndRestoresFill) {
  ASSERT_GL_CONTEXT();
  GLTestContext::Reset();
  glDisable(GL_CULL_FACE);
  glDisable(GL_TEXTURE_2D);
  MiddleBox().Draw(true);

  unsigned char rgba[4];
  Centre(rgba);
  EXPECT_EQ(rgba[1], 0);  // the face interiors stay empty
  // The left edge of the box, at x = -0.5 in clip space.
  int greenOnEdgeColumn = 0;
  // Clip x = -0.5 maps to (-0.5 + 1) / 2 = 1/4 of the width, column 160 of 640. The loop also
  // looks one column to each side, since a line on a pixel border may be rasterized into either.
  const int edgeX = GLTestContext::Width() / 4;
  for (int x = edgeX - 1; x <= edgeX + 1; ++x) {
    GLTestContext::Pixel(x, GLTestContext::Height() / 2, rgba);
    if (rgba[1] == 255) ++greenOnEdgeColumn;
  }
  EXPECT_GE(greenOnEdgeColumn, 1);

  GLint polygonMode[2] = {0, 0};
  glGetIntegerv(GL_POLYGON_MODE, polygonMode);
  EXPECT_EQ(polygonMode[0], GL_FILL);
  EXPECT_EQ(polygonMode[1], GL_FILL);
}

}  // namespace
