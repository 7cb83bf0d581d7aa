/*
 * Draws short strings with CFont into the test GL context and judges the result by reading the
 * frame back. FindLitPixels reduces the frame to a pixel count, a bounding box and a sum of x, and
 * the tests compare these with where the text should stand. GL state is shared by the whole
 * process, so a test calls Reset before it builds its font, then sets up its matrices and colour
 * before Print.
 */
#include "text/Font.h"

#include "platform/FileSystem.h"
#include "support/GLTestContext.h"
#include "TextFixtures.h"

#include <gtest/gtest.h>

namespace {

struct LitArea {
  int count = 0;
  // The bounds start inverted so that the first lit pixel replaces all four. With nothing lit they
  // keep these values, so they mean something only when count is above zero.
  int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
  double sumX = 0;
};

LitArea FindLitPixels() {
  std::vector<unsigned char> pixels = GLTestContext::ReadPixels();
  LitArea area;
  int width = GLTestContext::Width();
  for (int y = 0; y < GLTestContext::Height(); ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = &pixels[(y * width + x) * 4];
      // The sum runs to 765 for white. One saturated channel gives only 255 and is not counted,
      // nor are faint antialiased edges.
      if (p[0] + p[1] + p[2] < 300) continue;
      ++area.count;
      area.sumX += x;
      if (x < area.minX) area.minX = x;
      if (x > area.maxX) area.maxX = x;
      if (y < area.minY) area.minY = y;
      if (y > area.maxY) area.maxY = y;
    }
  return area;
}

TEST(Font, TexturedTextHasItsBaselineAtThePrintPosition) {
  ASSERT_GL_CONTEXT();
  GLTestContext::Reset();
  ASSERT_TRUE(platform::MakeDirectories("Data/Textures"));
  // Character c draws glyph c - 32: 'H' is glyph 40, the cell in row 2, column 8.
  ASSERT_TRUE(
      writers::WriteTGA("Data/Textures/appfont.tga", 256, 256, 4, fixtures::GridPixels(16, 4, {'H' - 32})));
  CFont font("", 16, FONT_TEXTURED, 0.0f, 400, 0, 0, 0, "Data/Textures/appfont.tga");
  ASSERT_NE(font.listBase, 0u);
  // Building again, as the application does after construction, replaces the first lists.
  GLuint firstLists = font.listBase;
  EXPECT_TRUE(font.Build());
  // GL may hand the freed name out again, so a live list under the old number is accepted when it
  // is also the new base.
  EXPECT_FALSE(glIsList(firstLists) && firstLists != font.listBase);
  EXPECT_TRUE(glIsList(font.listBase));
  font.screenWidth = GLTestContext::Width();
  font.screenHeight = GLTestContext::Height();
  EXPECT_TRUE(font.SetPosition(5, 30));
  glBlendFunc(GL_ONE, GL_ONE);
  font.Print("H");
  LitArea area = FindLitPixels();
  ASSERT_GT(area.count, 0);
  // The solid 16-pixel cell covers both ends of each range: rows 30 to 45 and columns 5 to 20.
  EXPECT_EQ(area.minY, 30) << "the glyph's lower edge is 30 pixels above the bottom";
  EXPECT_EQ(area.maxY, 45);
  EXPECT_EQ(area.minX, 5);
  EXPECT_EQ(area.maxX, 20);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST(Font, BitmapTextDrawsAtTheRasterPosition) {
  ASSERT_GL_CONTEXT();
  GLTestContext::Reset();
  CFont font("DejaVu Sans", 24, FONT_BITMAP, 0.0f, 700, 0, 0, 0, nullptr);
  ASSERT_NE(font.listBase, 0u);
  glMatrixMode(GL_PROJECTION);
  // One unit becomes one pixel. glOrtho multiplies the current matrix, so this relies on an
  // identity projection after Reset.
  glOrtho(0, GLTestContext::Width(), 0, GLTestContext::Height(), -10, 10);
  glMatrixMode(GL_MODELVIEW);
  // Bitmaps take the colour that was current when the raster position was set, so the colour has
  // to come first.
  glColor3f(1, 1, 1);
  font.SetPosition(20, 100);
  font.Print("Hello %d", 42);
  LitArea area = FindLitPixels();
  EXPECT_GT(area.count, 150);
  EXPECT_GE(area.minX, 20);
  EXPECT_GT(area.maxX, 20 + 60) << "eight characters of a 24-pixel font";
  EXPECT_GE(area.minY, 100 - 6);   // nothing of "Hello 42" reaches far below the baseline
  EXPECT_LE(area.maxY, 100 + 24);  // nor above the em
}

TEST(Font, OutlineTextIsCentredOnTheOrigin) {
  ASSERT_GL_CONTEXT();
  GLTestContext::Reset();
  CFont font("DejaVu Sans", 24, FONT_OUTLINE, 0.2f, 400, 0, 0, 0, nullptr);
  ASSERT_NE(font.listBase, 0u);
  // The metrics are indexed by the character code itself, without subtracting 32.
  EXPECT_GT(font.glyphMetrics[int{'W'}].gmfCellIncX, font.glyphMetrics[int{'i'}].gmfCellIncX);
  glMatrixMode(GL_PROJECTION);
  gluPerspective(60.0, 1.0, 0.1, 10.0);
  glMatrixMode(GL_MODELVIEW);
  glColor3f(1, 1, 1);
  glEnable(GL_DEPTH_TEST);
  font.Print("WW");
  glDisable(GL_DEPTH_TEST);
  LitArea area = FindLitPixels();
  // This has to stop the test on failure, because the next line divides by the count.
  ASSERT_GT(area.count, 1000);
  double centreX = area.sumX / area.count;
  EXPECT_NEAR(centreX, GLTestContext::Width() / 2.0, GLTestContext::Width() * 0.05);
  EXPECT_GE(area.minY, GLTestContext::Height() / 2 - 4) << "the text stands on the origin's baseline";
}

TEST(Font, TheUnprintedOutlineKindBuildsListsButDrawsNothing) {
  ASSERT_GL_CONTEXT();
  GLTestContext::Reset();
  CFont font("DejaVu Sans", 24, FONT_OUTLINE_UNPRINTED, 0.0f, 400, 0, 0, 0, nullptr);
  // A built font shows that the empty frame below comes from Print and not from a failed build.
  EXPECT_NE(font.listBase, 0u);
  glMatrixMode(GL_PROJECTION);
  gluPerspective(60.0, 1.0, 0.1, 10.0);
  glMatrixMode(GL_MODELVIEW);
  font.Print("WW");
  EXPECT_EQ(FindLitPixels().count, 0);
}

TEST(Font, CharactersWithoutAListAreSkipped) {
  ASSERT_GL_CONTEXT();
  GLTestContext::Reset();
  CFont font("DejaVu Sans", 24, FONT_BITMAP, 0.0f, 400, 0, 0, 0, nullptr);
  // A second font's lists follow the first one's; bytes outside 32..127 must not reach them.
  CFont other("DejaVu Sans", 24, FONT_TEXTURED, 0.0f, 400, 0, 0, 0, "missing.tga");
  glMatrixMode(GL_PROJECTION);
  glOrtho(0, GLTestContext::Width(), 0, GLTestContext::Height(), -10, 10);
  glMatrixMode(GL_MODELVIEW);
  GLdouble before[4];
  font.SetPosition(20, 100);
  // Where char is signed, the last two bytes are -56 and -1, so both ends of the range are tried.
  font.Print("\x01\x10\xC8\xFF");
  glGetDoublev(GL_CURRENT_RASTER_POSITION, before);
  EXPECT_NEAR(before[0], 20.0, 0.01) << "nothing was drawn, so the raster position did not advance";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
