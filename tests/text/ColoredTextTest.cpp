#include "text/ColoredText.h"

#include "platform/FileSystem.h"
#include "support/GLTestContext.h"
#include "TextFixtures.h"

#include <gtest/gtest.h>

namespace {

// The printer works in a 640 x 480 virtual screen with y upwards; these map virtual points onto the
// test window's pixels.
void PixelAtVirtual(float x, float y, unsigned char rgba[4]) {
  int px = static_cast<int>(x * GLTestContext::Width() / 640.0f);
  int py = static_cast<int>(y * GLTestContext::Height() / 480.0f);
  GLTestContext::Pixel(px, py, rgba);
}

class ColoredTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    GLTestContext::Reset();
    ASSERT_TRUE(platform::MakeDirectories("Data/Textures"));
    // 16-pixel cells: O, K and the caret are solid white, everything else black.
    auto pixels = fixtures::GridPixels(16, 3, {'O', 'K', '^'});
    ASSERT_TRUE(writers::WriteBMP24("Data/Textures/font.bmp", 256, 256, pixels));
    InitColoredText();
  }
};

TEST_F(ColoredTextTest, CaretDigitSetsTheColour) {
  PrintColored(100, 100, 40, "^2OK");
  unsigned char rgba[4];
  // O covers x 100..140, K 140..180, both y 100..140.
  PixelAtVirtual(120, 120, rgba);
  EXPECT_LT(rgba[0], 30);
  EXPECT_GT(rgba[1], 200);
  EXPECT_LT(rgba[2], 30);
  PixelAtVirtual(160, 120, rgba);
  EXPECT_GT(rgba[1], 200);
  // The caret and the digit draw nothing: nothing before x 100, nothing after the K.
  PixelAtVirtual(200, 120, rgba);
  EXPECT_LT(rgba[0] + rgba[1] + rgba[2], 30);
  PixelAtVirtual(90, 120, rgba);
  EXPECT_LT(rgba[0] + rgba[1] + rgba[2], 30);
}

TEST_F(ColoredTextTest, ColourCodesFollowTheThreeLowBits) {
  struct Case {
    const char* text;
    bool red, green, blue;
  } cases[] = {{"^1O", false, false, true},
               {"^4O", true, false, false},
               {"^6O", true, true, false},
               {"^7O", true, true, true}};
  for (const Case& c : cases) {
    GLTestContext::Reset();
    PrintColored(100, 100, 40, "%s", c.text);
    unsigned char rgba[4];
    PixelAtVirtual(120, 120, rgba);
    EXPECT_EQ(rgba[0] > 200, c.red) << c.text;
    EXPECT_EQ(rgba[1] > 200, c.green) << c.text;
    EXPECT_EQ(rgba[2] > 200, c.blue) << c.text;
  }
}

TEST_F(ColoredTextTest, ATrailingCaretIsDrawnAsAGlyph) {
  PrintColored(100, 100, 40, "O^");
  unsigned char rgba[4];
  PixelAtVirtual(160, 120, rgba);  // the caret's cell follows the O
  EXPECT_GT(rgba[0], 200);
  EXPECT_GT(rgba[1], 200);
}

TEST_F(ColoredTextTest, TheVirtualScreenDoesNotDependOnTheWindowSize) {
  // (600, 440) lies near the top-right of any window.
  PrintColored(600, 440, 40, "O");
  unsigned char rgba[4];
  PixelAtVirtual(620, 460, rgba);
  EXPECT_GT(rgba[0], 200);
  PixelAtVirtual(580, 460, rgba);
  EXPECT_LT(rgba[0], 30);
}

}  // namespace
