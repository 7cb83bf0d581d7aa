#include "text/TextureFont.h"

#include "platform/FileSystem.h"
#include "support/GLTestContext.h"
#include "TextFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TextureFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    GLTestContext::Reset();
    // 'a' 20 wide, 'b' 10 wide, 'x' 24 wide from column 4, '_' 16 wide; 'c' has no opaque pixel.
    ASSERT_TRUE(fixtures::WriteTextureFontImage(
        "font.tga", {{'a', {6, 20}}, {'b', {0, 10}}, {'x', {4, 24}}, {'_', {8, 16}}, {'y', {0, 32}}}));
    font = new CTextureFont("font.tga");
  }
  void TearDown() override { delete font; }

  CTextureFont* font = nullptr;
};

TEST_F(TextureFontTest, GlyphWidthsComeFromTheAlphaChannel) {
  EXPECT_EQ(font->glyphs[int{'a'}].left, 6);
  EXPECT_EQ(font->glyphs[int{'a'}].width, 20);
  EXPECT_EQ(font->glyphs[int{'b'}].left, 0);
  EXPECT_EQ(font->glyphs[int{'b'}].width, 10);
  EXPECT_EQ(font->glyphs[int{'y'}].width, 32);
  EXPECT_EQ(font->glyphs[int{'c'}].left, 32);
  EXPECT_EQ(font->glyphs[int{'c'}].width, 0);
  EXPECT_NE(font->texture, 0u);
  EXPECT_NE(font->listBase, 0u);
}

TEST_F(TextureFontTest, MeasureAppliesTheAdvanceFactorToTheLastLineOnly) {
  struct Case {
    const char* text;
    int size;
    int width;
    int height;
  } cases[] = {
      {"ab", 0, 18, 32},     // (int)(30 x 0.625)
      {"ab\n", 0, 30, 64},   // the first line at full width
      {"ab\rb", 0, 30, 32},  // a carriage return ends a line without adding one
      {"a b", 0, 28, 32},    // (20 + 16 + 10) x 0.625
      {"\t", 0, 40, 32},     // a tab is 64
      {"c", 0, 0, 32},       // an empty cell
      {"ab", 16, 9, 16},     // scaled by size / 32
      {"", 0, 0, 32},
  };
  for (const Case& c : cases) {
    int width = -1, height = -1;
    font->Measure(c.size, c.text, width, height);
    EXPECT_EQ(width, c.width) << '"' << c.text << "\" at " << c.size;
    EXPECT_EQ(height, c.height) << '"' << c.text << "\" at " << c.size;
  }
}

TEST(TextureFontGlyphs, CellsOutsideTheBufferStayEmpty) {
  // Only the first cell row is present; the rest of the image is cut off.
  std::vector<unsigned char> pixels(512 * 4 * 32, 0);
  for (int y = 0; y < 32; ++y) pixels[(y * 512 + 3) * 4 + 3] = 255;  // glyph 0, column 3
  CTextureFont::Glyph glyphs[256];
  glyphs[20].width = 99;
  CTextureFont::MeasureGlyphs(pixels.data(), static_cast<long>(pixels.size()), 512 * 4, 4, 3, glyphs);
  EXPECT_EQ(glyphs[0].left, 3);
  EXPECT_EQ(glyphs[0].width, 1);
  EXPECT_EQ(glyphs[20].width, 0);
  EXPECT_EQ(glyphs[255].width, 0);
  // A stride too small for a 512-pixel row is refused outright.
  CTextureFont::MeasureGlyphs(pixels.data(), static_cast<long>(pixels.size()), 100, 4, 3, glyphs);
  EXPECT_EQ(glyphs[0].width, 0);
}

TEST(TextureFontImage, AnImageOfTheWrongSizeLeavesEveryGlyphEmpty) {
  ASSERT_GL_CONTEXT();
  std::vector<uint8_t> rgba(64 * 64 * 4, 255);
  ASSERT_TRUE(writers::WriteTGA("small.tga", 64, 64, 4, rgba));
  CTextureFont font("small.tga");
  for (const auto& glyph : font.glyphs) EXPECT_EQ(glyph.width, 0);
  CTextureFont missing("no_such_font.tga");
  EXPECT_EQ(missing.texture, 0u);
  int width = 0, height = 0;
  missing.Measure(0, "abc", width, height);
  EXPECT_EQ(width, 0);
}

// GL rows are bottom first; the 2D mode has y downwards from the top.
void PixelAtGuiPoint(int x, int y, unsigned char rgba[4]) {
  GLTestContext::Pixel(x, GLTestContext::Height() - 1 - y, rgba);
}

TEST_F(TextureFontTest, AnsiColourEscapesColourTheGlyphs) {
  font->Begin2D(GLTestContext::Width(), GLTestContext::Height());
  glColor3f(0, 1, 0);
  // A red x, then the escape with code 0 returns to the green of the call's start for the y.
  font->Draw(10, 10, 0, "\x1b[31mx\x1b[0my");
  font->End2D();
  unsigned char rgba[4];
  PixelAtGuiPoint(20, 26, rgba);  // inside the x: 24 wide from x = 10
  EXPECT_GT(rgba[0], 200);
  EXPECT_LT(rgba[1], 40);
  EXPECT_LT(rgba[2], 40);
  // The y follows at 10 + 24 x 0.625 = 25 and is 32 wide.
  PixelAtGuiPoint(50, 26, rgba);
  EXPECT_LT(rgba[0], 40);
  EXPECT_GT(rgba[1], 200);
  // Outside the glyphs nothing is drawn.
  PixelAtGuiPoint(5, 26, rgba);
  EXPECT_LT(rgba[0] + rgba[1] + rgba[2], 30);
  PixelAtGuiPoint(20, 50, rgba);
  EXPECT_LT(rgba[0] + rgba[1] + rgba[2], 30);
}

TEST_F(TextureFontTest, AnEmptyCellDrawsNothingAndNewlinesMoveDownACell) {
  font->Begin2D(GLTestContext::Width(), GLTestContext::Height());
  glColor3f(1, 1, 1);
  font->Draw(0, 0, 0, "c\ny");
  font->End2D();
  unsigned char rgba[4];
  PixelAtGuiPoint(8, 16, rgba);  // first line: the empty 'c'
  EXPECT_LT(rgba[0] + rgba[1] + rgba[2], 30);
  PixelAtGuiPoint(8, 48, rgba);  // second line: the full-cell 'y'
  EXPECT_GT(rgba[0], 200);
  EXPECT_GT(rgba[2], 200);
}

TEST_F(TextureFontTest, Begin2DRestoresTheMatricesAndDepthStateOnEnd) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-1, 1, -1, 1, 1, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(1, 2, 3);
  float projection[16], modelview[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  font->Begin2D(200, 100);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  GLboolean depthWrites = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_FALSE(depthWrites);
  float ortho[16];
  glGetFloatv(GL_PROJECTION_MATRIX, ortho);
  EXPECT_FLOAT_EQ(ortho[0], 2.0f / 200);
  EXPECT_FLOAT_EQ(ortho[5], -2.0f / 100);  // y downwards
  font->End2D();
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  float restoredProjection[16], restoredModelview[16];
  glGetFloatv(GL_PROJECTION_MATRIX, restoredProjection);
  glGetFloatv(GL_MODELVIEW_MATRIX, restoredModelview);
  for (int i = 0; i < 16; ++i) {
    EXPECT_FLOAT_EQ(restoredProjection[i], projection[i]);
    EXPECT_FLOAT_EQ(restoredModelview[i], modelview[i]);
  }
}

}  // namespace
