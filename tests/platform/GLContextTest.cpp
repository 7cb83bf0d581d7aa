/*
 * Checks the GL context by using it: it asks for the buffer bits, draws and reads pixels back,
 * counts samples with an occlusion query and sets the swap interval. The tests that draw reset the
 * shared context first, so that they do not depend on what earlier tests left. Their vertices run
 * from -1 to 1 across the view.
 */
#include "platform/GLContext.h"
#include "renderer/Renderer.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GLContextTest, GivesDepthAndStencilBitsAndDrawsIntoTheBackBuffer) {
  ASSERT_GL_CONTEXT();
  GLint stencilBits = 0, depthBits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  EXPECT_GE(stencilBits, 1);
  EXPECT_GE(depthBits, 16);

  GLTestContext::Reset();
  glDisable(GL_TEXTURE_2D);
  glColor3f(1, 0, 0);
  glBegin(GL_QUADS);
  glVertex2f(-1, -1);
  glVertex2f(0, -1);
  glVertex2f(0, 1);
  glVertex2f(-1, 1);
  glEnd();
  unsigned char left[4], right[4];
  GLTestContext::Pixel(10, 10, left);
  // The quad spans x from -1 to 0, the left half, so a pixel near the right border must keep the
  // cleared colour.
  GLTestContext::Pixel(GLTestContext::Width() - 10, 10, right);
  EXPECT_EQ(left[0], 255);
  EXPECT_EQ(right[0], 0);
}

TEST(GLContextTest, OffersNVOcclusionQueriesThatCountDrawnSamples) {
  ASSERT_GL_CONTEXT();
  ASSERT_TRUE(CRenderer::Instance()->caps.nvOcclusionQuery);
  ASSERT_NE(glGenOcclusionQueriesNV, nullptr);
  GLTestContext::Reset();
  GLuint query = 0;
  glGenOcclusionQueriesNV(1, &query);
  glBeginOcclusionQueryNV(query);
  glBegin(GL_QUADS);
  glVertex2f(-1, -1);
  glVertex2f(0, -1);
  glVertex2f(0, 0);
  glVertex2f(-1, 0);
  glEnd();
  glEndOcclusionQueryNV();
  GLuint pixels = 0;
  // Asking for the count waits until the result is ready, so no polling is needed.
  glGetOcclusionQueryuivNV(query, GL_PIXEL_COUNT_NV, &pixels);
  // The quad fills half the width and half the height: at 640x480 that is 76800 pixels, with 3840
  // allowed either way.
  const GLuint quarter = static_cast<GLuint>(GLTestContext::Width() / 2 * GLTestContext::Height() / 2);
  EXPECT_NEAR(static_cast<double>(pixels), quarter, quarter * 0.05);
  glDeleteOcclusionQueriesNV(1, &query);
}

TEST(GLContextTest, SwapControlIsOfferedOnlyWhenTheIntervalCanBeSet) {
  ASSERT_GL_CONTEXT();
  const char* wgl = wglGetExtensionsStringARB();
  using Swap = int (*)(int);
  Swap swap = reinterpret_cast<Swap>(wglGetProcAddress("wglSwapIntervalEXT"));
  ASSERT_NE(swap, nullptr);
  // Both sides must agree, so the test also holds on a driver that cannot set the interval, as
  // long as the extension is then not offered.
  EXPECT_EQ(strstr(wgl, "WGL_EXT_swap_control") != nullptr, swap(0) == 1);
}

}  // namespace
