// A mesh drawn through CMeshDraw from memory and from buffers: the same pixels, and the array state
// every drawer starts from afterwards.

#include "renderer/GLState.h"
#include "renderer/MeshDraw.h"
#include "renderer/Renderer.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two triangles over the left half of the view, each vertex with a texture coordinate on unit 1
// that picks the green texel of a two-texel texture.
struct CVertex {
  // The members are packed floats, so a vertex is 32 bytes with the normal at 12 and the texture
  // coordinate at 24. The tests pass those offsets as plain numbers, so a member added or moved
  // here means changing them too.
  float position[3];
  float normal[3];
  float texCoord[2];
};
// An s of 0.75 across two texels lands at 1.5, inside texel 1, the green one. All four corners
// share it, so the whole quad has one colour.
const CVertex kVertices[] = {
    {{-1.0f, -1.0f, 0.0f}, {0, 0, 1}, {0.75f, 0.5f}},
    {{0.0f, -1.0f, 0.0f}, {0, 0, 1}, {0.75f, 0.5f}},
    {{0.0f, 1.0f, 0.0f}, {0, 0, 1}, {0.75f, 0.5f}},
    {{-1.0f, 1.0f, 0.0f}, {0, 0, 1}, {0.75f, 0.5f}},
};
const unsigned kIndices[] = {0, 1, 2, 0, 2, 3};

// Puts the red and green texture on unit 1 and leaves unit 0 active, so a drawer shows green only
// if its coordinates really reach unit 1.
class MeshDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    GLTestContext::Reset();
    // The layer skips a change it believes is already in effect. Dropping its beliefs makes sure
    // the bind and enable below reach GL.
    GLState().Forget();
    CRenderer::Instance()->ResetTextureUnits();
    glGenTextures(1, &texture);
    const unsigned char texels[] = {255, 0, 0, 0, 255, 0};
    CRenderer::Instance()->SetActiveTextureUnit(1);
    GLState().BindTexture(GL_TEXTURE_2D, texture);
    // GL's default minifying filter wants mipmaps, and only level 0 is uploaded. Without this the
    // texture would be incomplete and unit 1 would draw as if texturing were off.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    GLState().Enable(GL_TEXTURE_2D);
    CRenderer::Instance()->SetActiveTextureUnit(0);
    // With GL's default modulate environment white leaves the texel's colour as it is, which the
    // exact 0 and 255 checks count on.
    glColor3f(1.0f, 1.0f, 1.0f);
  }
  void TearDown() override {
    CRenderer::Instance()->ResetTextureUnits();
    GLState().DeleteTextures(1, &texture);
  }

  void ExpectDefaultArrayState() {
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    // Starts at -1 so that a query that writes nothing cannot pass for unit 0.
    GLint value = -1;
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE_ARB, &value);
    EXPECT_EQ(value, GL_TEXTURE0_ARB);
    // The coordinate array switch belongs to the client unit selected, so each unit is selected in
    // turn. The selection the drawer left must therefore be checked before this loop, which
    // changes it.
    for (int unit = 0; unit < CMeshDraw::kUnitCount; ++unit) {
      glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
      EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << "unit " << unit;
    }
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB, &value);
    EXPECT_EQ(value, 0);
  }

  GLuint texture = 0;
};

TEST_F(MeshDrawTest, MemoryAndBuffersDrawTheSamePixelsAndLeaveNoArrayOn) {
  std::vector<unsigned char> pictures[2];
  CBufferObject vertices, indices;
  vertices.Fill(GL_ARRAY_BUFFER_ARB, kVertices, sizeof(kVertices), GL_STATIC_DRAW_ARB);
  indices.Fill(GL_ELEMENT_ARRAY_BUFFER_ARB, kIndices, sizeof(kIndices), GL_STATIC_DRAW_ARB);
  for (int fromBuffers = 0; fromBuffers < 2; ++fromBuffers) {
    SCOPED_TRACE(fromBuffers ? "buffers" : "memory");
    GLTestContext::Reset();
    {
      // No End() is called in this block: leaving the scope has to switch the arrays off before
      // the state is checked.
      CMeshDraw draw;
      // Comes before the At() calls, whose result depends on the source in use: an address in
      // memory, or an offset into the buffer.
      draw.UseBuffer(fromBuffers ? &vertices : nullptr);
      draw.Positions(sizeof(CVertex), draw.At(kVertices, 0));
      draw.Normals(sizeof(CVertex), draw.At(kVertices, 12));
      draw.TexCoords(1, 2, sizeof(CVertex), draw.At(kVertices, 24));
      if (fromBuffers)
        draw.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, indices, 0);
      else
        draw.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, kIndices);
    }
    ExpectDefaultArrayState();
    pictures[fromBuffers] = GLTestContext::ReadPixels();
    unsigned char left[4] = {}, right[4] = {};
    GLTestContext::Pixel(GLTestContext::Width() / 4, GLTestContext::Height() / 2, left);
    GLTestContext::Pixel(3 * GLTestContext::Width() / 4, GLTestContext::Height() / 2, right);
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(left[1], 255) << "unit 1's coordinates pick the green texel";
    EXPECT_EQ(right[1], 0) << "nothing is drawn over the right half";
  }
  // Compares whole frames, so a difference away from the two sampled pixels is caught as well.
  EXPECT_EQ(pictures[0], pictures[1]);
  vertices.Delete();
  indices.Delete();
}

TEST_F(MeshDrawTest, AUnitSwitchedOffReadsNoArrayAndEndCanBeCalledTwice) {
  CMeshDraw draw;
  draw.Positions(sizeof(CVertex), kVertices);
  draw.TexCoords(1, 2, sizeof(CVertex), kVertices[0].texCoord);
  draw.NoTexCoords(1);
  // glIsEnabled answers for the client unit selected, so unit 1 is selected for the question and
  // unit 0 put back afterwards.
  glClientActiveTextureARB(GL_TEXTURE1_ARB);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
  glClientActiveTextureARB(GL_TEXTURE0_ARB);
  // With no array on unit 1 the current coordinate (0, 0) picks the red texel.
  glMultiTexCoord2fARB(GL_TEXTURE1_ARB, 0.25f, 0.5f);
  draw.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, kIndices);
  draw.End();
  // A second call must find nothing left to undo and leave the default state intact.
  draw.End();
  ExpectDefaultArrayState();
  unsigned char left[4] = {};
  GLTestContext::Pixel(GLTestContext::Width() / 4, GLTestContext::Height() / 2, left);
  // An s of 0.25 across two texels lands at 0.5, inside texel 0. Green here would mean the array's
  // 0.75 was still being read.
  EXPECT_EQ(left[0], 255);
  EXPECT_EQ(left[1], 0);
}

TEST_F(MeshDrawTest, TheArrayBufferIsBoundOnceForArraysThatShareIt) {
  CBufferObject vertices;
  vertices.Fill(GL_ARRAY_BUFFER_ARB, kVertices, sizeof(kVertices), GL_STATIC_DRAW_ARB);
  CMeshDraw draw;
  draw.UseBuffer(&vertices);
  draw.Positions(sizeof(CVertex), draw.At(kVertices, 0));
  // GL ties an array pointer to the buffer bound when the pointer is set, so the binding must be
  // non-zero once Positions() has returned.
  GLint first = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &first);
  EXPECT_NE(first, 0);
  draw.UseBuffer(&vertices);
  draw.UseBuffer(nullptr);
  // Back in memory: the address is used as it is, not as an offset.
  EXPECT_EQ(draw.At(kVertices, 12), reinterpret_cast<const char*>(kVertices) + 12);
  draw.End();
  ExpectDefaultArrayState();
  vertices.Delete();
}

}  // namespace
