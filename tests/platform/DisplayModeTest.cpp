// Full-screen display modes as the window asks for them.

#include "platform/Window.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

namespace {

// Only the fields flagged in dmFields count in a mode request, so the three flags must match the
// three values filled in here.
DEVMODEA Mode(uint32_t width, uint32_t height) {
  DEVMODEA mode;
  mode.dmSize = 156;
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  mode.dmPelsWidth = width;
  mode.dmPelsHeight = height;
  mode.dmBitsPerPel = 32;
  return mode;
}

// The screen then reports the mode's size, as Windows does after a mode change.
TEST(DisplayModeTest, AModeTheDisplayOffersIsTakenAtTheClosestSizeAndRestored) {
  ASSERT_GL_CONTEXT();
  int largestWidth = 0, largestHeight = 0;
  ASSERT_TRUE(platform::LargestDisplayMode(largestWidth, largestHeight));
  const int desktopWidth = GetSystemMetrics(SM_CXSCREEN);
  const DEVMODEA small = Mode(320, 240);
  ASSERT_EQ(ChangeDisplaySettingsA(&small, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  // The bounds are loose because a display need not offer 320x240 itself; a larger mode may stand
  // in for it, though not one wider than the largest mode.
  EXPECT_GE(GetSystemMetrics(SM_CXSCREEN), 320);
  EXPECT_GE(GetSystemMetrics(SM_CYSCREEN), 240);
  EXPECT_LE(GetSystemMetrics(SM_CXSCREEN), largestWidth);
  // A null mode goes back to the desktop's own mode, so this also keeps the small size from
  // reaching later tests.
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktopWidth);
}

// The window then offers windowed mode instead.
TEST(DisplayModeTest, AModeLargerThanEveryDisplayModeFails) {
  ASSERT_GL_CONTEXT();
  int largestWidth = 0, largestHeight = 0;
  ASSERT_TRUE(platform::LargestDisplayMode(largestWidth, largestHeight));
  const int desktopWidth = GetSystemMetrics(SM_CXSCREEN);
  // One more than the largest size in both directions, for example 1921x1081 where 1920x1080 is
  // the largest, so that no mode can hold it.
  const DEVMODEA huge =
      Mode(static_cast<uint32_t>(largestWidth) + 1, static_cast<uint32_t>(largestHeight) + 1);
  EXPECT_EQ(ChangeDisplaySettingsA(&huge, CDS_FULLSCREEN), DISP_CHANGE_FAILED);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktopWidth);
}

}  // namespace
