// The renderer's draw-submission classes, read back as pixels: a transform scope gives back the
// matrix it started with, a textured rectangle shows its texture the right way round in either
// corner order, display lists are called by character code, the unpack alignment comes back after
// its scope, an occlusion query counts what passed the depth test, and the round solids cover what
// their sizes and facing say.

#include "renderer/DisplayLists.h"
#include "renderer/GLState.h"
#include "renderer/OcclusionQuery.h"
#include "renderer/PixelTransfer.h"
#include "renderer/TexturedQuadric.h"
#include "renderer/TexturedRect.h"
#include "renderer/TransformScope.h"
#include "support/GLTestContext.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class DrawSubmitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    GLTestContext::Reset();
    GLState().Disable(GL_DEPTH_TEST);
    GLState().Disable(GL_BLEND);
    GLState().Disable(GL_CULL_FACE);
    GLState().Disable(GL_TEXTURE_2D);
  }
  void TearDown() override { GLState().Disable(GL_TEXTURE_2D); }

  // The pixel at (x, y) of the window as fractions 0..1 of its width and height.
  static void At(float x, float y, unsigned char rgba[4]) {
    GLTestContext::Pixel(static_cast<int>(x * GLTestContext::Width()),
                         static_cast<int>(y * GLTestContext::Height()), rgba);
  }
  static bool Red(float x, float y) {
    unsigned char rgba[4] = {};
    At(x, y, rgba);
    return rgba[0] > 200 && rgba[1] < 50 && rgba[2] < 50;
  }
  static bool Black(float x, float y) {
    unsigned char rgba[4] = {};
    At(x, y, rgba);
    return rgba[0] < 50 && rgba[1] < 50 && rgba[2] < 50;
  }
  // A square of the given colour around the origin of the current matrix, 0.2 wide.
  static void Square(float red, float green, float blue) {
    SetDrawColor(red, green, blue);
    CTexturedRect rect;
    rect.x0 = -0.1f;
    rect.y0 = -0.1f;
    rect.x1 = 0.1f;
    rect.y1 = 0.1f;
    DrawTexturedRect(rect);
  }
};

// After the scope, the square is drawn where the matrix of before the scope puts it, however the
// scope moved and scaled the matrix inside.
TEST_F(DrawSubmitTest, ATransformScopeGivesBackTheMatrixItStartedWith) {
  CModelView::Translate(-0.5f, 0.0f, 0.0f);
  {
    CTransformScope scope;
    CModelView::Translate(1.0f, 0.5f, 0.0f);
    CModelView::Scale(2.0f, 2.0f, 1.0f);
    Square(0, 0, 1);
  }
  Square(1, 0, 0);
  EXPECT_TRUE(Red(0.25f, 0.5f)) << "drawn where the matrix outside the scope puts it";
  unsigned char moved[4] = {};
  At(0.75f, 0.75f, moved);
  EXPECT_GT(moved[2], 200) << "the square inside the scope was moved";
  EXPECT_FALSE(Red(0.75f, 0.75f));
  SetDrawColor(1, 1, 1);
}

// A 2 x 2 texture of four colours; texel (0, 0) is red, (1, 0) green, (0, 1) blue, (1, 1) white.
GLuint FourColourTexture() {
  const unsigned char texels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  GLState().BindTexture(GL_TEXTURE_2D, texture);
  CUnpackAlignmentScope packed(1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
  return texture;
}

struct CornerCase {
  const char* what;
  RectCornerOrder order;
  BatchPrimitive primitive;
};

class TexturedRectTest : public DrawSubmitTest, public ::testing::WithParamInterface<CornerCase> {};

// The texture coordinate of each corner goes with its corner, whatever order they are sent in: the
// rectangle flipped in u shows the texture mirrored, and so does each corner order and primitive.
TEST_P(TexturedRectTest, EachCornerTakesItsOwnTextureCoordinate) {
  const GLuint texture = FourColourTexture();
  GLState().Enable(GL_TEXTURE_2D);
  SetDrawColor(1, 1, 1);
  CTexturedRect rect;
  rect.x0 = -1.0f;
  rect.y0 = -1.0f;
  rect.x1 = 1.0f;
  rect.y1 = 1.0f;
  rect.u0 = 1.0f;  // mirrored: the right-hand texels on the left
  rect.v0 = 0.0f;
  rect.u1 = 0.0f;
  rect.v1 = 1.0f;
  DrawTexturedRect(rect, GetParam().order, GetParam().primitive);
  unsigned char lowerLeft[4] = {}, lowerRight[4] = {}, upperLeft[4] = {}, upperRight[4] = {};
  At(0.25f, 0.25f, lowerLeft);
  At(0.75f, 0.25f, lowerRight);
  At(0.25f, 0.75f, upperLeft);
  At(0.75f, 0.75f, upperRight);
  EXPECT_GT(lowerLeft[1], 200) << "green: texel (1, 0)";
  EXPECT_LT(lowerLeft[0], 50);
  EXPECT_GT(lowerRight[0], 200) << "red: texel (0, 0)";
  EXPECT_LT(lowerRight[1], 50);
  EXPECT_GT(upperLeft[0], 200) << "white: texel (1, 1)";
  EXPECT_GT(upperLeft[2], 200);
  EXPECT_GT(upperRight[2], 200) << "blue: texel (0, 1)";
  EXPECT_LT(upperRight[0], 50);
  GLState().BindTexture(GL_TEXTURE_2D, 0);
  GLState().DeleteTextures(1, &texture);
}

const CornerCase kCornerCases[] = {
    {"along x first as a quad", CORNERS_ALONG_X_FIRST, BATCH_QUADS},
    {"along y first as a quad", CORNERS_ALONG_Y_FIRST, BATCH_QUADS},
    {"along x first as a fan", CORNERS_ALONG_X_FIRST, BATCH_TRIANGLE_FAN},
    {"along y first as a fan", CORNERS_ALONG_Y_FIRST, BATCH_TRIANGLE_FAN},
};

INSTANTIATE_TEST_SUITE_P(Orders, TexturedRectTest, ::testing::ValuesIn(kCornerCases), NamedByWhat());

// What the solids leave at a point of the window: nothing, or the red or green they were drawn in.
enum SeenColour { SEEN_NOTHING, SEEN_RED, SEEN_GREEN };
struct Probe {
  float x, y;  // fractions of the window
  SeenColour seen;
};
struct QuadricCase {
  const char* name;
  bool textured;  // the four-colour texture on, the solid in white
  std::function<void(CTexturedQuadric&)> draw;
  std::vector<Probe> probes;
};

// Back faces are culled, so a solid turned inward shows its inside only. Each case draws in an empty
// window with the identity matrices: the window spans -1 to 1 on both axes.
TEST_F(DrawSubmitTest, RoundSolidsCoverWhatTheirSizesAndFacingSay) {
  const GLuint texture = FourColourTexture();
  GLState().BindTexture(GL_TEXTURE_2D, 0);
  const std::vector<QuadricCase> cases = {
      {"a disk facing the eye",
       false,
       [](CTexturedQuadric& q) { q.Disk(0.0, 0.5, 20, 1); },
       {{0.5f, 0.5f, SEEN_RED}, {0.6f, 0.5f, SEEN_RED}, {0.9f, 0.5f, SEEN_NOTHING}}},
      {"a disk turned inward, culled",
       false,
       [](CTexturedQuadric& q) {
         q.FaceInward(true);
         q.Disk(0.0, 0.5, 20, 1);
       },
       {{0.5f, 0.5f, SEEN_NOTHING}, {0.6f, 0.5f, SEEN_NOTHING}}},
      {"a ring around its hole",
       false,
       [](CTexturedQuadric& q) { q.Disk(0.3, 0.6, 20, 1); },
       {{0.5f, 0.5f, SEEN_NOTHING}, {0.725f, 0.5f, SEEN_RED}, {0.9f, 0.5f, SEEN_NOTHING}}},
      {"a cylinder stood up along y",
       false,
       [](CTexturedQuadric& q) {
         CTransformScope scope;
         CModelView::Rotate(-90.0f, 1.0f, 0.0f, 0.0f);
         q.Cylinder(0.3, 0.3, 0.8, 20, 2);
       },
       {{0.5f, 0.7f, SEEN_RED},
        {0.6f, 0.55f, SEEN_RED},
        {0.5f, 0.3f, SEEN_NOTHING},
        {0.8f, 0.7f, SEEN_NOTHING}}},
      {"a cone narrowing to its tip",
       false,
       [](CTexturedQuadric& q) {
         CTransformScope scope;
         CModelView::Rotate(-90.0f, 1.0f, 0.0f, 0.0f);
         q.Cylinder(0.4, 0.0, 0.8, 20, 2);
       },
       {{0.65f, 0.55f, SEEN_RED}, {0.5f, 0.8f, SEEN_RED}, {0.65f, 0.85f, SEEN_NOTHING}}},
      {"a disk with its texture coordinates",
       true,
       [](CTexturedQuadric& q) { q.Disk(0.0, 0.8, 20, 1); },
       {{0.35f, 0.35f, SEEN_RED}, {0.65f, 0.35f, SEEN_GREEN}}},
  };
  for (const QuadricCase& c : cases) {
    GLTestContext::Reset();
    GLState().Disable(GL_DEPTH_TEST);
    GLState().Disable(GL_BLEND);
    GLState().Enable(GL_CULL_FACE);
    GLState().CullFace(GL_BACK);
    GLState().FrontFace(GL_CCW);
    GLState().BindTexture(GL_TEXTURE_2D, c.textured ? texture : 0);
    GLState().Switch(GL_TEXTURE_2D, c.textured);
    if (c.textured) {
      SetDrawColor(1, 1, 1);
    } else {
      SetDrawColor(1, 0, 0);
    }
    {
      CTexturedQuadric quadric;
      ASSERT_TRUE(quadric.Made()) << c.name;
      c.draw(quadric);
    }
    for (const Probe& probe : c.probes) {
      unsigned char rgba[4] = {};
      At(probe.x, probe.y, rgba);
      const bool red = rgba[0] > 200 && rgba[1] < 50 && rgba[2] < 50;
      const bool green = rgba[1] > 200 && rgba[0] < 50 && rgba[2] < 50;
      const bool nothing = rgba[0] < 50 && rgba[1] < 50 && rgba[2] < 50;
      const bool expected = probe.seen == SEEN_RED ? red : probe.seen == SEEN_GREEN ? green : nothing;
      EXPECT_TRUE(expected) << c.name << " at (" << probe.x << ", " << probe.y << "): " << int(rgba[0]) << " "
                            << int(rgba[1]) << " " << int(rgba[2]);
    }
  }
  GLState().Disable(GL_CULL_FACE);
  GLState().BindTexture(GL_TEXTURE_2D, 0);
  GLState().DeleteTextures(1, &texture);
  SetDrawColor(1, 1, 1);
}

// Code c calls list first + c: the lists recorded for codes 1 and 3 move the pen by their own
// amounts, and a text of codes 3, 1 draws the square where both moves put it.
TEST_F(DrawSubmitTest, DisplayListsAreCalledByCharacterCode) {
  const GLuint first = CDisplayLists::Make(4);
  ASSERT_NE(first, 0u);
  for (GLuint code = 0; code < 4; ++code) {
    CDisplayListRecording recording(first + code);
    CModelView::Translate(0.1f * static_cast<float>(code), 0.0f, 0.0f);
  }
  {
    CTransformScope scope;
    const unsigned char codes[] = {3, 1};
    CDisplayLists::CallForCodes(first, 2, GL_UNSIGNED_BYTE, codes);
    Square(1, 0, 0);
  }
  EXPECT_TRUE(Red(0.7f, 0.5f)) << "moved by 0.3 + 0.1 in clip space, a fifth of the window";
  EXPECT_TRUE(Black(0.5f, 0.5f)) << "not drawn where no list was called";
  EXPECT_TRUE(CDisplayLists::Exists(first + 3));
  CDisplayLists::Delete(first, 4);
  EXPECT_FALSE(CDisplayLists::Exists(first));
  SetDrawColor(1, 1, 1);
}

TEST_F(DrawSubmitTest, TheUnpackAlignmentComesBackAfterItsScope) {
  SetUnpackAlignment(8);
  {
    CUnpackAlignmentScope packed(1);
    GLint inside = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &inside);
    EXPECT_EQ(inside, 1);
  }
  GLint after = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &after);
  EXPECT_EQ(after, 8);
  SetUnpackAlignment(4);
}

// Of two squares the same size, one behind a nearer square counts no sample and the other all
// of its own; a query of name 0 counts nothing and draws as if it were not there.
TEST_F(DrawSubmitTest, ASampleQueryCountsWhatPassedTheDepthTest) {
  const GLuint query = CSampleQuery::Make();
  ASSERT_NE(query, 0u) << "the driver has occlusion queries";
  GLState().Enable(GL_DEPTH_TEST);
  GLState().DepthFunc(GL_LESS);
  {
    CTransformScope scope;
    CModelView::Translate(-0.5f, 0.0f, -0.5f);
    Square(0, 0, 1);
  }
  CSampleQuery::Begin(query);
  {
    CTransformScope scope;
    CModelView::Translate(-0.5f, 0.0f, 0.5f);
    Square(1, 0, 0);
  }
  CSampleQuery::End(query);
  const GLuint hidden = CSampleQuery::Count(query);
  CSampleQuery::Begin(query);
  {
    CTransformScope scope;
    CModelView::Translate(0.5f, 0.0f, 0.5f);
    Square(1, 0, 0);
  }
  CSampleQuery::End(query);
  const GLuint shown = CSampleQuery::Count(query);
  EXPECT_EQ(hidden, 0u);
  const GLuint squarePixels =
      static_cast<GLuint>(0.1 * GLTestContext::Width() * 0.1 * GLTestContext::Height());
  EXPECT_NEAR(static_cast<double>(shown), squarePixels, squarePixels * 0.1);
  EXPECT_TRUE(Red(0.75f, 0.5f));
  EXPECT_EQ(CSampleQuery::Count(0), 0u);
  CSampleQuery::Begin(0);
  CSampleQuery::End(0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glDeleteQueriesARB(1, &query);
  GLState().Disable(GL_DEPTH_TEST);
  SetDrawColor(1, 1, 1);
}

}  // namespace
