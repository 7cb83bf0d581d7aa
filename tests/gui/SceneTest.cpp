// The text facilities, the console and a skinned window drawn together over one frame, the way the
// program layers them: frame-rate text, console, GUI with the cursor on top.

#include "gui/GUIButton.h"
#include "gui/GUIDesktop.h"
#include "gui/GUIScrollBar.h"
#include "gui/GUIWindow.h"
#include "text/ColoredText.h"
#include "text/Console.h"
#include "text/Font.h"

#include "platform/InputDevices.h"
#include "support/GLTestContext.h"
#include "SkinFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool quitClicked = false;
void OnQuit() { quitClicked = true; }

TEST(GUIScene, ConsoleWindowAndTextAnswerKeyboardAndMouse) {
  ASSERT_GL_CONTEXT();
  GLTestContext::Reset();
  ASSERT_TRUE(fixtures::WriteSkin("default"));
  ASSERT_TRUE(platform::MakeDirectories("Data/Textures"));
  ASSERT_TRUE(writers::WriteBMP24("Data/Textures/font.bmp", 256, 256,
                                  fixtures::GridPixels(16, 3, {'>', 'a', 'b', '_', 'O', 'K'})));
  ASSERT_TRUE(fixtures::WriteSolid("Data/Textures/Console01.tga", {0, 0, 160, 255}));
  ASSERT_TRUE(fixtures::WriteSolid("Data/Textures/Console02.tga", {0, 0, 0, 255}));
  ASSERT_TRUE(
      writers::WriteTGA("Data/Textures/appfont.tga", 256, 256, 4, fixtures::GridPixels(16, 4, {'F' - 32})));

  const int size = GLTestContext::Width();
  CConsole console;
  console.Init();
  CFont font("", 16, FONT_TEXTURED, 0.0f, 400, 0, 0, 0, "Data/Textures/appfont.tga");
  font.screenWidth = size;
  font.screenHeight = size;
  font.SetPosition(4, 4);
  CGUIDesktop desktop("default", 25, size, size, 0, 0, 10.0f, 10.0f, false);
  auto* menu = new CGUIWindow(&desktop, "MENU", 40, 240, 216, 100, 25.0f, 0, 0, CGUIWindow::TITLE_CLOSE);
  auto* quit = new CGUIButton(&desktop, "OK", 18, 10, 30, 100, 0, 0);
  quit->callback = OnQuit;
  menu->AddChild(quit, true);
  menu->AddChild(new CGUIButton(&desktop, "KO", 18, 10, 150, 100, 120, 0), true);  // past the bottom
  desktop.AddWindow(menu);

  // The console opens and takes "ab"; the quit button is clicked.
  console.OnChar('`');
  int cursorX = static_cast<int>(quit->left) + 5, cursorY = static_cast<int>(quit->top) + 5;
  for (int frame = 0; frame < 100; ++frame) {
    if (frame == 90) console.OnChar('a');
    if (frame == 91) console.OnChar('b');
    GLTestContext::Reset();
    glBlendFunc(GL_ONE, GL_ONE);
    font.Print("F");
    console.Draw(4.0f);
    desktop.Frame(cursorX, cursorY, frame == 95 || frame == 96 ? 1 : 0, 0.5f, false);
  }
  EXPECT_STREQ(console.input, "ab");
  EXPECT_TRUE(quitClicked);
  EXPECT_TRUE(menu->needVScroll);

  unsigned char rgba[4];
  GLTestContext::Pixel(size / 2, size - 4, rgba);
  EXPECT_GT(rgba[2], 100) << "the console panel over the top";
  GLTestContext::Pixel(8, 8, rgba);
  EXPECT_GT(rgba[0], 200) << "the frame-rate font at the bottom-left";
  GLTestContext::Pixel(cursorX + 10, size - 1 - (cursorY + 10), rgba);
  EXPECT_GT(rgba[0] + rgba[1] + rgba[2], 700) << "the cursor above everything";
  // Between the slider (at the top of its track) and the down arrow lies the bar's background.
  GLTestContext::Pixel(static_cast<int>(menu->vScroll->left) + 5, size - 1 - 185, rgba);
  EXPECT_GT(rgba[0], 150) << "the menu's vertical bar";
  EXPECT_LT(rgba[1], 50) << "the menu's vertical bar";

  if (const char* shot = std::getenv("ORVEL_SCENE_SHOT")) {
    std::vector<unsigned char> pixels = GLTestContext::ReadPixels();
    writers::WriteTGA(shot, size, size, 4, pixels);
  }
}

}  // namespace
