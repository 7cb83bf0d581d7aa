/*
 * Drives the GUI frame by frame with made-up cursor positions and mouse buttons, then checks the
 * controls' fields and the pixels read back. The fixture writes a skin to disk and builds a
 * desktop from it; a test hangs windows and controls in the desktop's tree and calls Frame, which
 * both handles the input and draws. Press state lives on the desktop and carries over from one
 * frame to the next, so the order of the Frame calls is part of each test. Constructor rectangles
 * run left, bottom, right, top.
 */
#include "gui/GUIButton.h"
#include "gui/GUIDesktop.h"
#include "gui/GUIScrollBar.h"
#include "gui/GUIWindow.h"

#include "support/GLTestContext.h"
#include "SkinFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A file-level counter because the button callback is a plain function with no argument to carry
// state. SetUp and each press-rule case set it back to zero.
int clickCount = 0;
void CountClick() { ++clickCount; }

// GUI points are y-down from the top of the screen; GL rows count from the bottom.
void PixelAt(int x, int y, unsigned char rgba[4]) {
  // The extra 1 keeps the result in range: y = 0 gives row Height - 1, the topmost one, where
  // Height itself would lie outside the image.
  GLTestContext::Pixel(x, GLTestContext::Height() - 1 - y, rgba);
}

class GUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    GLTestContext::Reset();
    // The skin has to be on disk before the desktop is constructed, since the constructor loads it
    // by the same name.
    ASSERT_TRUE(fixtures::WriteSkin("default"));
    // The width serves for both sides of the desktop, so PixelAt's flip, which uses the height,
    // matches GUI coordinates when the context is square.
    float size = static_cast<float>(GLTestContext::Width());
    desktop = new CGUIDesktop("default", 25, size, size, 0, 0, 10.0f, 10.0f, false);
    clickCount = 0;
  }
  void TearDown() override { delete desktop; }

  // A 200 x 200 window without a title bar; its client origin is 3.125 pixels in from its corner.
  CGUIWindow* MakeWindow(int titleFlags = 0) {
    return new CGUIWindow(desktop, "W", 20, 220, 220, 20, 25.0f, 0, 0, titleFlags);
  }
  // Keeps the fourth argument the same for every frame, so a control moves by equal steps and the
  // tests can count frames.
  void Frame(int x, int y, int buttons, bool hide = false) { desktop->Frame(x, y, buttons, 0.5f, hide); }

  // Starts null because TearDown runs even when an assertion stops SetUp early, and deleting null
  // does nothing.
  CGUIDesktop* desktop = nullptr;
};

TEST_F(GUITest, TheSkinLoadsFromItsBackslashPaths) {
  // Zero is GL's name for no texture, so a nonzero value means the image was loaded.
  EXPECT_NE(desktop->skin.cursor, 0u);
  EXPECT_NE(desktop->skin.button.pressed, 0u);
  EXPECT_NE(desktop->skin.button.pressed, desktop->skin.button.focused);
  EXPECT_NE(desktop->skin.scrollBarV, 0u);
  ASSERT_NE(desktop->fontNormal, nullptr);
  // 24 is the second number the skin fixture gives for 'O', so the glyph data really came from the
  // written image.
  EXPECT_EQ(desktop->fontNormal->glyphs[int{'O'}].width, 24);
  EXPECT_EQ(desktop->baseWindow->id, 0);
  EXPECT_STREQ(desktop->baseWindow->title, "Base GUI Window");
  EXPECT_FALSE(desktop->baseWindow->drawFrame);
}

TEST_F(GUITest, WindowBordersAndClientOrigin) {
  CGUIWindow* window = MakeWindow();
  // Each border is 1/64 of the window's side: 200 / 64 = 3.125, which puts the client origin at 20
  // + 3.125.
  EXPECT_FLOAT_EQ(window->borderX, 3.125f);
  EXPECT_FLOAT_EQ(window->borderY, 3.125f);
  EXPECT_FLOAT_EQ(window->ClientOriginX(), 23.125f);
  EXPECT_FLOAT_EQ(window->ClientOriginY(), 23.125f);
  // This window is 300 wide and 400 high, so the two borders differ: 300 / 64 = 4.6875 and 400 /
  // 64 = 6.25.
  CGUIWindow menu(desktop, "ORVEL ENGINE", 0, 400, 300, 0, 25.0f, 0, 0);
  EXPECT_FLOAT_EQ(menu.borderX, 4.6875f);
  EXPECT_FLOAT_EQ(menu.borderY, 6.25f);
  // A title bar adds its 25 pixels to the top border, moving the client origin down to 31.25.
  CGUIWindow titled(desktop, "T", 0, 400, 300, 0, 25.0f, 0, 0, CGUIWindow::TITLE_CLOSE);
  EXPECT_FLOAT_EQ(titled.ClientOriginY(), 6.25f + 25.0f);
  delete window;
}

// The press rule as a table of frames over two buttons A and B: cursor, mouse buttons, whether the
// windows are hidden, and what A and B show and do in that frame.
TEST_F(GUITest, PressRuleStateMachine) {
  // The values index the looks array in the loop below, so both must keep the same order. ANY
  // takes slot 0 and skips the check.
  enum Look { ANY, NORMAL, PRESSED, FOCUSED };
  struct Step {
    char where;  // 'A', 'B' or 'o' (outside both)
    int buttons;
    bool hide;
    // Expected for this one frame: clicked is true in the frame of the release and false again in
    // the next.
    bool clickA, clickB;
    Look lookA;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // The state after the last step. One click leaves 1 and a second brings it back to 0, while
    // callbacks counts both.
    int toggledA;
    int callbacks;
  } cases[] = {
      {"a click",
       {{'A', 1, false, false, false, PRESSED},
        {'A', 1, false, false, false, PRESSED},
        {'A', 0, false, true, false, FOCUSED},
        {'A', 0, false, false, false, FOCUSED}},
       1,
       1},
      {"the press may wander outside",
       {{'A', 1, false, false, false, PRESSED},
        {'o', 1, false, false, false, NORMAL},
        {'A', 1, false, false, false, PRESSED},
        {'A', 0, false, true, false, ANY}},
       1,
       1},
      {"press on A, release on B",
       {{'A', 1, false, false, false, PRESSED},
        {'B', 1, false, false, false, NORMAL},
        {'B', 0, false, false, false, NORMAL}},
       0,
       0},
      {"press outside, drag onto A",
       {{'o', 1, false, false, false, NORMAL},
        {'A', 1, false, false, false, PRESSED},
        {'A', 0, false, false, false, FOCUSED}},
       0,
       0},
      {"hideWindows forgets a release",
       {{'A', 1, false, false, false, PRESSED},
        {'A', 0, true, false, false, ANY},
        {'A', 0, false, false, false, ANY}},
       0,
       0},
      {"hidden windows do not react",
       {{'A', 1, true, false, false, NORMAL},
        {'A', 0, true, false, false, NORMAL},
        {'A', 0, false, false, false, FOCUSED}},
       0,
       0},
      {"the toggle flips back",
       {{'A', 1, false, false, false, ANY},
        {'A', 0, false, true, false, ANY},
        {'A', 1, false, false, false, ANY},
        {'A', 0, false, true, false, ANY}},
       0,
       2},
      {"hovering shows the focused look",
       {{'A', 0, false, false, false, FOCUSED}, {'o', 0, false, false, false, NORMAL}},
       0,
       0},
  };
  for (const Case& c : cases) {
    CGUIWindow* window = MakeWindow();
    auto* a = new CGUIButton(desktop, "OK", 18, 0, 30, 60, 0, 0);
    auto* b = new CGUIButton(desktop, "KO", 18, 80, 30, 140, 0, 0);
    // B gets no callback, so clickCount counts clicks on A alone.
    a->callback = CountClick;
    window->AddChild(a, true);
    window->AddChild(b, true);
    desktop->AddWindow(window);
    clickCount = 0;
    // The desktop outlives the cases, so its press state is cleared by hand. A leftover button
    // state would make the first press of a case look like one already held.
    desktop->buttonsBefore = 0;
    desktop->pressCaptured = false;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      // With the client origin at 23.125, A spans x 23.125 to 83.125, B spans 103.125 to 163.125,
      // and both end at y 53.125. Outside shares x = 50 with A and differs by y = 150, below both.
      int x = step.where == 'A' ? 50 : step.where == 'B' ? 130 : 50;
      int y = step.where == 'o' ? 150 : 40;
      Frame(x, y, step.buttons, step.hide);
      std::string where = std::string(c.name) + ", frame " + std::to_string(i);
      EXPECT_EQ(a->clicked, step.clickA) << where;
      EXPECT_EQ(b->clicked, step.clickB) << where;
      // Slot 0 is a filler for ANY, so that a Look value can be used as the index unchanged.
      const GLuint looks[] = {a->texture, desktop->skin.button.normal, desktop->skin.button.pressed,
                              desktop->skin.button.focused};
      if (step.lookA != ANY) {
        EXPECT_EQ(a->texture, looks[step.lookA]) << where;
      }
    }
    EXPECT_EQ(a->toggled, c.toggledA) << c.name;
    EXPECT_EQ(b->toggled, 0) << c.name;
    EXPECT_EQ(clickCount, c.callbacks) << c.name;
    // The window must leave the tree before it is deleted, or the next case's frames would walk
    // into freed memory.
    desktop->RemoveWindow(window);
    delete window;
  }
}

TEST_F(GUITest, APressedButtonLooksPressedOnScreen) {
  CGUIWindow* window = MakeWindow();
  auto* a = new CGUIButton(desktop, "", 18, 0, 30, 60, 0, 0);
  window->AddChild(a, true);
  desktop->AddWindow(window);
  unsigned char rgba[4];
  // The cursor is parked outside the window, so it neither hovers over the button nor covers the
  // sampled pixel.
  Frame(5, 5, 0);
  PixelAt(50, 40, rgba);
  EXPECT_GT(rgba[0], 100);
  EXPECT_GT(rgba[1], 100) << "the normal grey";
  GLTestContext::Reset();
  Frame(50, 40, 1);
  // The cursor image extends right and down from its point at (50, 40), so (30, 30) shows the
  // button itself.
  PixelAt(30, 30, rgba);
  EXPECT_GT(rgba[0], 200);
  EXPECT_LT(rgba[1], 50) << "the pressed red";
  // The cursor is drawn last, over the button.
  PixelAt(55, 45, rgba);
  // Red is 255 in both the pressed button and the white cursor; green and blue tell them apart.
  EXPECT_GT(rgba[1], 200);
  EXPECT_GT(rgba[2], 200);
}

TEST_F(GUITest, ScrollBarArrowsMoveTheSliderWithinItsLimits) {
  struct Case {
    const char* name;
    bool vertical;
    int firstX, firstY;    // a point on the up or left arrow
    int secondX, secondY;  // a point on the down or right arrow
  } cases[] = {{"vertical", true, 210, 30, 210, 110}, {"horizontal", false, 30, 210, 110, 210}};
  for (const Case& c : cases) {
    CGUIScrollBar* bar = nullptr;
    if (c.vertical)
      bar = new CGUIScrollBarV(desktop, 200, 120, 220, 20, 0);  // 100 long, 20 wide
    else
      bar = new CGUIScrollBarH(desktop, 20, 220, 120, 200, 0);
    desktop->baseWindow->AddChild(bar, false);
    desktop->buttonsBefore = 0;
    float start = bar->sliderPos;
    // The slider starts 20 pixels past the bar's near edge, which is at 20. Its 40 pixels of
    // travel leave 60 of the bar's 100 for the arrows and the slider itself.
    EXPECT_FLOAT_EQ(start, 40.0f) << c.name;

    Frame(c.secondX, c.secondY, 1);
    EXPECT_FLOAT_EQ(bar->sliderPos, start) << c.name << ": the fresh press moves nothing";
    // Each held frame moves the slider 0.3, so 100 frames give 30, and 30 of the 40 pixels of
    // travel make the position 0.75. The tolerance below absorbs the rounding of 100 additions.
    for (int frame = 0; frame < 100; ++frame) Frame(c.secondX, c.secondY, 1);
    EXPECT_NEAR(bar->sliderPos, start + 30.0f, 0.01f) << c.name;
    EXPECT_FLOAT_EQ(bar->trackLength, 40.0f) << c.name;
    EXPECT_NEAR(bar->position, 0.75f, 0.001f) << c.name;
    // The release ends the capture; without it the next frame would continue this press instead of
    // starting one on the first arrow.
    Frame(c.secondX, c.secondY, 0);

    // A press captured by the first arrow does nothing over the second.
    Frame(c.firstX, c.firstY, 1);
    for (int frame = 0; frame < 10; ++frame) Frame(c.secondX, c.secondY, 1);
    EXPECT_NEAR(bar->sliderPos, start + 30.0f, 0.01f) << c.name;
    // Back on the arrow that holds the capture, ten frames take off 3, leaving 27. Had the fresh
    // press moved the slider too, the result would be 26.7 and fail.
    for (int frame = 0; frame < 10; ++frame) Frame(c.firstX, c.firstY, 1);
    EXPECT_NEAR(bar->sliderPos, start + 27.0f, 0.01f) << c.name;
    Frame(c.firstX, c.firstY, 0);

    // Neither end can be passed.
    for (int frame = 0; frame < 300; ++frame) Frame(c.secondX, c.secondY, 1);
    EXPECT_FLOAT_EQ(bar->sliderPos, bar->maxPos) << c.name;
    EXPECT_FLOAT_EQ(bar->position, 1.0f) << c.name;
    Frame(c.secondX, c.secondY, 0);
    for (int frame = 0; frame < 400; ++frame) Frame(c.firstX, c.firstY, 1);
    EXPECT_FLOAT_EQ(bar->sliderPos, bar->minPos) << c.name;
    EXPECT_FLOAT_EQ(bar->position, 0.0f) << c.name;
    Frame(c.firstX, c.firstY, 0);
    // Taken out before the delete, so that the tree keeps no pointer to it when the horizontal bar
    // is tried.
    desktop->baseWindow->RemoveChild(bar);
    delete bar;
  }
}

TEST_F(GUITest, AScrollBarTooShortForItsPartsStaysAtZero) {
  auto* bar = new CGUIScrollBarV(desktop, 200, 50, 220, 20, 0);  // 30 long: no room for a track
  desktop->baseWindow->AddChild(bar, false);
  // The first frame is the fresh press; the other four would move the slider of a longer bar.
  for (int frame = 0; frame < 5; ++frame) Frame(210, 45, 1);
  // Exact equality also fails on a NaN, which a division by an empty track could give.
  EXPECT_EQ(bar->position, 0.0f);
}

TEST_F(GUITest, AChildPastTheBottomBringsTheVerticalBarAndTheClipExcludesIt) {
  CGUIWindow* window = MakeWindow();
  // Its right edge of 190 fits the client width of 200 - 2 * 3.125 = 193.75, so it calls for no
  // scroll bar by itself.
  auto* wide = new CGUIButton(desktop, "", 18, 0, 100, 190, 60, 0);   // reaches under the bar
  auto* below = new CGUIButton(desktop, "", 18, 0, 250, 50, 220, 0);  // past the bottom edge
  window->AddChild(wide, true);
  desktop->AddWindow(window);
  Frame(5, 5, 0);
  EXPECT_FALSE(window->needVScroll);
  window->AddChild(below, true);
  GLTestContext::Reset();
  Frame(5, 5, 0);
  EXPECT_TRUE(window->needVScroll);
  float barWidth = window->vScroll->width;
  // One border, the bar and one more pixel come off the window's 200.
  EXPECT_FLOAT_EQ(window->clipRect[2], 200 - 3.125f - barWidth - 1);
  unsigned char rgba[4];
  PixelAt(210, 100, rgba);  // over the bar, where the wide button would be
  // High red with low green fits just the bar's background: the arrows, the slider and the grey
  // button all have green in them.
  EXPECT_GT(rgba[0], 150);
  EXPECT_LT(rgba[1], 50) << "the bar, not the button";
  PixelAt(100, 100, rgba);
  EXPECT_GT(rgba[1], 100) << "the button inside the client area";

  // The bar stays once it has appeared, even when the children fit again.
  window->RemoveChild(below);
  // A removed child belongs to the caller again.
  delete below;
  Frame(5, 5, 0);
  EXPECT_TRUE(window->needVScroll);
}

TEST_F(GUITest, ScrollingShiftsTheChildrenAndTheCursorTogether) {
  CGUIWindow* window = MakeWindow();
  auto* below = new CGUIButton(desktop, "", 18, 0, 250, 50, 220, 0);
  window->AddChild(below, true);
  desktop->AddWindow(window);
  Frame(5, 5, 0);
  ASSERT_TRUE(window->needVScroll);
  ASSERT_FALSE(window->needHScroll);
  // Hold the down arrow until the bar reaches its end.
  int arrowX = static_cast<int>(window->vScroll->left) + 5,
      arrowY = static_cast<int>(window->vScroll->bottom) - 5;
  for (int frame = 0; frame < 400; ++frame) Frame(arrowX, arrowY, 1);
  // Lets go of the arrow first, since a press it had captured could not become a click on the
  // button.
  Frame(arrowX, arrowY, 0);
  ASSERT_FLOAT_EQ(window->vScroll->position, 1.0f);
  // ey - bottom = (273.125 + 3.125) - 220: the button now shows from y 186.875 to 216.875.
  Frame(40, 200, 1);
  Frame(40, 200, 0);
  // Unscrolled, the button lies at y 243.125 to 273.125, so a press at y = 200 can hit it only if
  // the hit test is shifted by the 56.25 pixels scrolled.
  EXPECT_TRUE(below->clicked);
  EXPECT_EQ(below->toggled, 1);
}

TEST_F(GUITest, ReAddingAWindowRaisesItsId) {
  CGUIWindow* window = MakeWindow();
  desktop->AddWindow(window);
  EXPECT_EQ(window->id, 1);
  desktop->RemoveWindow(window);
  EXPECT_TRUE(desktop->baseWindow->children.empty());
  desktop->AddWindow(window);
  // Each AddWindow hands out the next id, even to a window that had one and although the tree was
  // empty in between.
  EXPECT_EQ(window->id, 2);
  // Removing what is not in the tree changes nothing.
  CGUIButton stray(desktop, "", 18, 1, 2, 3, 0, 0);
  desktop->baseWindow->RemoveChild(&stray);
  EXPECT_EQ(desktop->baseWindow->children.size(), 1u);
  // Removal turns screen coordinates back into relative ones, so a control that was not in the
  // tree must keep its left edge untouched.
  EXPECT_FLOAT_EQ(stray.left, 1.0f);
}

TEST_F(GUITest, RemovingAControlReturnsItToRelativeCoordinates) {
  CGUIWindow* outer = MakeWindow();
  CGUIWindow* inner = new CGUIWindow(desktop, "I", 40, 200, 200, 40, 25.0f, 0, 0);
  auto* button = new CGUIButton(desktop, "", 18, 10, 30, 60, 5, 0);
  inner->AddChild(button, true);
  outer->AddChild(inner, false);
  desktop->AddWindow(outer);
  // Inside the tree a control holds screen coordinates: its own 10 plus the client origin of the
  // window it sits in.
  EXPECT_FLOAT_EQ(button->left, 10 + inner->ClientOriginX());
  // Found in a nested window: the search goes down the tree.
  desktop->baseWindow->RemoveChild(button);
  EXPECT_TRUE(inner->children.empty());
  EXPECT_FLOAT_EQ(button->left, 10.0f);
  EXPECT_FLOAT_EQ(button->top, 5.0f);
  delete button;
}

TEST_F(GUITest, TheCloseButtonTakesTheWindowOutOfTheTree) {
  CGUIWindow* window = MakeWindow(CGUIWindow::TITLE_CLOSE | CGUIWindow::TITLE_MINIMIZE);
  desktop->AddWindow(window);
  Frame(5, 5, 0);
  EXPECT_TRUE(window->titleBarShown);
  EXPECT_TRUE(window->closeShown);
  EXPECT_TRUE(window->minimizeShown);
  // The flags passed to the constructor decide which buttons appear, and maximize was not among
  // them.
  EXPECT_FALSE(window->maximizeShown);
  // Buttons line up from the right edge: close first, 2/9 e in from the edge, side 5/9 e.
  EXPECT_NEAR(window->closeRect.right, 220 - 25 * 2.0f / 9, 0.01f);
  EXPECT_NEAR(window->closeRect.right - window->closeRect.left, 25 * 5.0f / 9, 0.01f);
  EXPECT_NEAR(window->minimizeRect.right, window->closeRect.left - 25 * 2.0f / 9, 0.01f);
  int x = static_cast<int>((window->closeRect.left + window->closeRect.right) / 2);
  int y = static_cast<int>((window->closeRect.top + window->closeRect.bottom) / 2);
  // Clicking minimize does nothing; clicking close removes the window but keeps it intact.
  int minimizeX = static_cast<int>((window->minimizeRect.left + window->minimizeRect.right) / 2);
  // The y of the close button serves here too, as both sit in one row.
  Frame(minimizeX, y, 1);
  Frame(minimizeX, y, 0);
  EXPECT_EQ(desktop->baseWindow->children.size(), 1u);
  Frame(x, y, 1);
  Frame(x, y, 0);
  EXPECT_TRUE(desktop->baseWindow->children.empty());
  // The window leaves the tree during its own click, and a capture left behind would spoil the
  // next press.
  EXPECT_FALSE(desktop->pressCaptured);
  desktop->AddWindow(window);
  EXPECT_EQ(window->id, 2);
}

TEST_F(GUITest, HiddenWindowsAreNotDrawnButTheCursorIs) {
  CGUIWindow* window = MakeWindow();
  desktop->AddWindow(window);
  Frame(100, 100, 0, true);
  unsigned char rgba[4];
  PixelAt(50, 50, rgba);
  // The window's dark blue would add up to 60, so a sum below 10 means that nothing was drawn
  // here.
  EXPECT_LT(rgba[0] + rgba[1] + rgba[2], 10);
  PixelAt(110, 110, rgba);
  EXPECT_GT(rgba[0] + rgba[1] + rgba[2], 700);
  GLTestContext::Reset();
  Frame(100, 100, 0, false);
  PixelAt(50, 50, rgba);
  EXPECT_GT(rgba[2], 40) << "the window's dark blue";
  // The cursor stood at x = 100 in both frames, so the movement between them is zero.
  EXPECT_FLOAT_EQ(desktop->cursorMoveX, 0.0f);
}

}  // namespace
