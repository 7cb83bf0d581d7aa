#pragma once
// Helpers of the effects' GL tests: solid textures, ARB programs, a camera looking down +z, pixel
// brightness.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "renderer/Camera.h"
#include "renderer/GLExtensions.h"
#include "support/GLTestContext.h"

// A 4 x 4 texture of one colour.
inline unsigned SolidTexture(unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255) {
  std::vector<unsigned char> texels(4 * 4 * 4);
  for (size_t i = 0; i < texels.size(); i += 4) {
    texels[i] = r;
    texels[i + 1] = g;
    texels[i + 2] = b;
    texels[i + 3] = a;
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}

// An ARB program compiled from text; a compile error fails the test with the driver's message.
inline GLuint MakeProgram(GLenum target, const char* text) {
  GLuint name = 0;
  glGenProgramsARB(1, &name);
  glBindProgramARB(target, name);
  glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(std::strlen(text)), text);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR))
      << reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
  glBindProgramARB(target, 0);
  return name;
}

// The frame's usual state before the effects draw: depth test on, no blending, no culling.
inline void FrameState() {
  GLTestContext::Reset();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// Twice, because the camera's basis copies come from the previous frame's view.
inline void LookFrom(CCamera& camera) {
  camera.Update(0.0f);
  camera.Update(0.0f);
}

struct CPixel {
  int r, g, b;
  int Sum() const { return r + g + b; }
};

inline CPixel PixelAt(int x, int y) {
  unsigned char rgba[4];
  GLTestContext::Pixel(x, y, rgba);
  return {rgba[0], rgba[1], rgba[2]};
}

inline CPixel CentrePixel() { return PixelAt(GLTestContext::Width() / 2, GLTestContext::Height() / 2); }

// Sum of r + g + b over the whole window.
inline long Brightness() {
  const std::vector<unsigned char> pixels = GLTestContext::ReadPixels();
  long total = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) total += pixels[i] + pixels[i + 1] + pixels[i + 2];
  return total;
}

// An opaque black wall across the view at depth z, writing depth.
inline void DrawWall(float z, float halfSize = 1000.0f) {
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glColor3f(0.0f, 0.0f, 0.0f);
  glBegin(GL_QUADS);
  glVertex3f(-halfSize, -halfSize, z);
  glVertex3f(halfSize, -halfSize, z);
  glVertex3f(halfSize, halfSize, z);
  glVertex3f(-halfSize, halfSize, z);
  glEnd();
  glColor3f(1.0f, 1.0f, 1.0f);
}
