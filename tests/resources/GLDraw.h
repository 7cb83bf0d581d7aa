#pragma once
// Drawing helpers for the GL resource tests: a textured quad over the whole window, and the colour a
// person would see at a point.

#include <array>

#include "support/GLTestContext.h"

namespace gldraw {

// The bound 2D texture over the window, texture (0, 0) at the bottom left, colours replaced; with a
// size, over that corner of the window only, where a shrunk texture's small levels are sampled.
// Blended by its alpha over a blue window, the texture's alpha shows in the colours too.
inline void DrawTexturedQuad(int width = 0, int height = 0, bool blendByAlpha = false) {
  GLTestContext::Reset();
  if (width > 0 && height > 0) glViewport(0, 0, width, height);
  if (blendByAlpha) {
    glClearColor(0.1f, 0.5f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 0);
  glVertex2f(1, -1);
  glTexCoord2f(1, 1);
  glVertex2f(1, 1);
  glTexCoord2f(0, 1);
  glVertex2f(-1, 1);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glViewport(0, 0, GLTestContext::Width(), GLTestContext::Height());
}

inline std::array<int, 3> ColorAt(int x, int y) {
  unsigned char rgba[4] = {};
  GLTestContext::Pixel(x, y, rgba);
  return {rgba[0], rgba[1], rgba[2]};
}

// The colour at the centre of a quarter of the window: column 0 left, row 0 bottom.
inline std::array<int, 3> QuarterColor(int column, int row) {
  return ColorAt(GLTestContext::Width() * (1 + 2 * column) / 4, GLTestContext::Height() * (1 + 2 * row) / 4);
}

}  // namespace gldraw
