/*
 * Checks how a font face is chosen, then its glyphs as bitmaps in pixels and as outlines in em
 * units, and finally how byte codes map to characters. Each test opens its own face before asking
 * for glyphs. The expectations on glyph shapes rely on DejaVu Sans being installed and mostly use
 * ranges, which leave room for differences in rendering.
 */
#include "platform/FontFace.h"

#include <gtest/gtest.h>

namespace {

// Adds up the set bits of all rows, which is enough to tell a drawn glyph from a blank one.
int SetBits(const platform::GlyphBitmap& glyph) {
  int count = 0;
  for (unsigned char byte : glyph.bits)
    for (int bit = 0; bit < 8; ++bit) count += (byte >> bit) & 1;
  return count;
}

TEST(FontFace, OpensTheRequestedFamilyWhenInstalled) {
  platform::FontFace face;
  // 700 is the usual weight for bold, and the chosen file's name has to reflect it.
  ASSERT_TRUE(face.Open("DejaVu Sans", 20, 700, false, false));
  EXPECT_EQ(face.FamilyName(), "DejaVu Sans");
  EXPECT_NE(face.FilePath().find("Bold"), std::string::npos) << face.FilePath();
}

TEST(FontFace, AnUnknownFamilyFallsBackToTheClosestFace) {
  platform::FontFace face;
  ASSERT_TRUE(face.Open("No Such Family Anywhere", 20, 400, true, false));
  EXPECT_NE(face.FamilyName(), "No Such Family Anywhere");
  platform::GlyphBitmap glyph;
  ASSERT_TRUE(face.RenderBitmap('A', glyph));
  EXPECT_GT(SetBits(glyph), 0);
}

TEST(FontFace, BitmapGlyphsSitOnTheBaselineAtTheEmHeight) {
  platform::FontFace face;
  ASSERT_TRUE(face.Open("DejaVu Sans", 20, 400, false, false));
  platform::GlyphBitmap capital, descender, blank;
  ASSERT_TRUE(face.RenderBitmap('H', capital));
  ASSERT_TRUE(face.RenderBitmap('g', descender));
  ASSERT_TRUE(face.RenderBitmap(' ', blank));
  // A capital of a 20-pixel em is about 15 pixels high and rests on the baseline.
  EXPECT_GE(capital.rows, 13);
  EXPECT_LE(capital.rows, 17);
  EXPECT_NEAR(capital.originY, 0.0f, 1.0f);
  // Rounds up to whole bytes with no further padding: a width of 13 gives 20 / 8 = 2.
  EXPECT_EQ(capital.bytesPerRow, (capital.width + 7) / 8);
  EXPECT_EQ(static_cast<int>(capital.bits.size()), capital.bytesPerRow * capital.rows);
  // The bottom row of an H (first row for glBitmap) has both stems set.
  EXPECT_NE(capital.bits[0], 0);
  EXPECT_GT(descender.originY, 2.0f) << "a descender reaches below the baseline";
  EXPECT_EQ(SetBits(blank), 0);
  // A space draws nothing but still has to move the pen.
  EXPECT_GT(blank.advance, 3.0f);
}

TEST(FontFace, OutlinesAreInEmUnitsWithHolesAsContours) {
  platform::FontFace face;
  ASSERT_TRUE(face.Open("DejaVu Sans", 20, 400, false, false));
  platform::GlyphOutline ring, narrow, wide, blank;
  ASSERT_TRUE(face.LoadOutline('O', ring));
  ASSERT_TRUE(face.LoadOutline('i', narrow));
  ASSERT_TRUE(face.LoadOutline('W', wide));
  ASSERT_TRUE(face.LoadOutline(' ', blank));
  // The outer edge and the hole are separate contours.
  EXPECT_EQ(ring.contours.size(), 2u);
  for (const auto& contour : ring.contours) {
    EXPECT_GE(contour.size(), 8u) << "curves are flattened into several points";
    for (const auto& point : contour) {
      EXPECT_GT(point.x, -0.1);
      EXPECT_LT(point.x, 1.1);
      EXPECT_GT(point.y, -0.3);
      EXPECT_LT(point.y, 1.0);
    }
  }
  EXPECT_GT(ring.blackBoxY, 0.6f);
  EXPECT_LT(ring.blackBoxY, 0.85f);
  EXPECT_LT(narrow.advanceX, wide.advanceX);
  EXPECT_TRUE(blank.contours.empty());
  EXPECT_GT(blank.advanceX, 0.2f);
}

TEST(FontFace, WindowsCodePageBytesMapToTheirCharacters) {
  platform::FontFace face;
  ASSERT_TRUE(face.Open("DejaVu Sans", 20, 400, false, false));
  // 0x80 is the euro sign in Windows-1252, 0x81 is unassigned (the missing-glyph box, no contours
  // of a real euro).
  platform::GlyphOutline euro, unassigned;
  ASSERT_TRUE(face.LoadOutline(0x80, euro));
  ASSERT_TRUE(face.LoadOutline(0x81, unassigned));
  EXPECT_FALSE(euro.contours.empty());
  // Differing contour counts show that the two bytes did not end up as the same missing-glyph box.
  EXPECT_NE(euro.contours.size(), unassigned.contours.size());
}

}  // namespace
