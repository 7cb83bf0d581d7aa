#pragma once
// What the characters' draw tests share: a GL context with an orthographic view of 64 x 64 units
// around the origin, ARB programs that show one texture unit's image, and images written as TGA
// files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "renderer/GLState.h"
#include "support/GLTestContext.h"
#include "writers/TGAWriter.h"

namespace drawing {

inline GLuint CompileProgram(GLenum target, const char* text) {
  GLuint program = 0;
  glGenProgramsARB(1, &program);
  glBindProgramARB(target, program);
  glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(std::strlen(text)), text);
  return program;
}

struct ProgramPair {
  GLuint vertex = 0;
  GLuint fragment = 0;
};

// Position through the fixed-function matrices; the coordinates of unit 0 and the image of `unit`.
// The models bind them themselves, for both passes.
inline ProgramPair ProgramsShowingUnit(int unit) {
  static const char* const kVertex =
      "!!ARBvp1.0\n"
      "PARAM mvp[4] = { state.matrix.mvp };\n"
      "DP4 result.position.x, mvp[0], vertex.position;\n"
      "DP4 result.position.y, mvp[1], vertex.position;\n"
      "DP4 result.position.z, mvp[2], vertex.position;\n"
      "DP4 result.position.w, mvp[3], vertex.position;\n"
      "MOV result.texcoord[0], vertex.texcoord[0];\n"
      "END\n";
  const std::string fragment =
      "!!ARBfp1.0\nTEX result.color, fragment.texcoord[0], texture[" + std::to_string(unit) + "], 2D;\nEND\n";
  ProgramPair pair;
  pair.vertex = CompileProgram(GL_VERTEX_PROGRAM_ARB, kVertex);
  pair.fragment = CompileProgram(GL_FRAGMENT_PROGRAM_ARB, fragment.c_str());
  // Compiled by binding straight through GL: the state layer's record of the bindings is stale.
  GLState().Forget();
  return pair;
}

template <typename Model>
void UseProgramsShowingUnit(Model& model, int unit) {
  const ProgramPair pair = ProgramsShowingUnit(unit);
  model.SetPrograms(pair.vertex, pair.fragment, pair.fragment);
}

// Units per side of the view: one unit is Width() / 64 pixels.
constexpr float kViewHalfSize = 32.0f;

inline void StartFrame() {
  GLTestContext::Reset();
  glMatrixMode(GL_PROJECTION);
  glOrtho(-kViewHalfSize, kViewHalfSize, -kViewHalfSize, kViewHalfSize, -100, 100);
  glMatrixMode(GL_MODELVIEW);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

// The pixel showing world point (x, y).
inline void PixelAt(float x, float y, unsigned char rgba[4]) {
  const int px = static_cast<int>((x + kViewHalfSize) / (2 * kViewHalfSize) * GLTestContext::Width());
  const int py = static_cast<int>((y + kViewHalfSize) / (2 * kViewHalfSize) * GLTestContext::Height());
  GLTestContext::Pixel(px, py, rgba);
}

inline void WriteSolidImage(const std::string& path, unsigned char r, unsigned char g, unsigned char b) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), {r, g, b});
  writers::WriteTGA(path.c_str(), 4, 4, 3, pixels);
}

// The drawn (not black) pixels lie within the box's x and y extents, and reach each of its four
// sides, to within a pixel: a box that is the one of what was drawn.
inline void ExpectDrawingFillsBox(float minX, float maxX, float minY, float maxY) {
  const std::vector<unsigned char> pixels = GLTestContext::ReadPixels();
  const int width = GLTestContext::Width(), height = GLTestContext::Height();
  const float unitsPerPixel = 2 * kViewHalfSize / width;
  float drawnMinX = 1e9f, drawnMaxX = -1e9f, drawnMinY = 1e9f, drawnMaxY = -1e9f;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned char* rgba = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      if (rgba[0] + rgba[1] + rgba[2] == 0) continue;
      const float worldX = (x + 0.5f) * unitsPerPixel - kViewHalfSize;
      const float worldY = (y + 0.5f) * unitsPerPixel - kViewHalfSize;
      drawnMinX = std::min(drawnMinX, worldX);
      drawnMaxX = std::max(drawnMaxX, worldX);
      drawnMinY = std::min(drawnMinY, worldY);
      drawnMaxY = std::max(drawnMaxY, worldY);
    }
  }
  EXPECT_NEAR(drawnMinX, minX, unitsPerPixel);
  EXPECT_NEAR(drawnMaxX, maxX, unitsPerPixel);
  EXPECT_NEAR(drawnMinY, minY, unitsPerPixel);
  EXPECT_NEAR(drawnMaxY, maxY, unitsPerPixel);
}

inline bool NothingDrawn() {
  const std::vector<unsigned char> pixels = GLTestContext::ReadPixels();
  for (size_t i = 0; i < pixels.size(); i += 4) {
    if (pixels[i] + pixels[i + 1] + pixels[i + 2] != 0) return false;
  }
  return true;
}

// What a drawer leaves behind: programs off and unbound, units 0 to 2 with no texture on.
inline void ExpectMaterialStateReleased() {
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
  EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
  GLint program = -1;
  glGetProgramivARB(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_BINDING_ARB, &program);
  EXPECT_EQ(program, 0);
  for (int unit = 0; unit < 3; ++unit) {
    glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0) << "unit " << unit;
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "unit " << unit;
  }
  glActiveTextureARB(GL_TEXTURE0_ARB);
}

// A red image bound on unit 2 and the fragment programs switched on, as a drawer before might
// leave them: a drawer that sets nothing leaves them so.
inline GLuint BindSentinelTexture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  GLState().ActiveTexture(2);
  GLState().BindTexture(GL_TEXTURE_2D, texture);
  const unsigned char red[3] = {255, 0, 0};
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, red);
  GLState().ActiveTexture(0);
  GLState().Enable(GL_FRAGMENT_PROGRAM_ARB);
  return texture;
}

inline void ExpectSentinelStillBound(GLuint texture) {
  glActiveTextureARB(GL_TEXTURE2_ARB);
  GLint bound = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  EXPECT_EQ(static_cast<GLuint>(bound), texture);
  EXPECT_TRUE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
  GLState().Disable(GL_FRAGMENT_PROGRAM_ARB);
  GLState().ActiveTexture(2);
  GLState().BindTexture(GL_TEXTURE_2D, 0);
  GLState().ActiveTexture(0);
  GLState().DeleteTextures(1, &texture);
}

#define EXPECT_COLOUR(x, y, r, g, b)                                   \
  do {                                                                 \
    unsigned char rgba[4] = {};                                        \
    drawing::PixelAt(x, y, rgba);                                      \
    EXPECT_NEAR(rgba[0], r, 8) << "at (" << (x) << ", " << (y) << ")"; \
    EXPECT_NEAR(rgba[1], g, 8) << "at (" << (x) << ", " << (y) << ")"; \
    EXPECT_NEAR(rgba[2], b, 8) << "at (" << (x) << ", " << (y) << ")"; \
  } while (0)

}  // namespace drawing
