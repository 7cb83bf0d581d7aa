// The window of the program when it cannot be made: the failure is reported with its fixed text,
// nothing is thrown, and the window owns no console.

#include "app/GLWindow.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GLWindowTest, AWindowThatCannotBeMadeIsReportedNotThrown) {
  std::vector<std::string> shown;
  platform::SetMessageBoxRecorder([&](const std::string& text, const std::string&, unsigned) {
    shown.push_back(text);
    return IDOK;
  });
  // Without the window class registered no window can be made.
  bool created = true;
  EXPECT_NO_THROW({
    CGLWindow window("ORVEL ENGINE", false, 640, 480, 32);
    created = window.Created();
    EXPECT_EQ(window.console, nullptr);
    EXPECT_EQ(window.hwnd, nullptr);
  });
  platform::SetMessageBoxRecorder(nullptr);
  EXPECT_FALSE(created);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "ERROR: Creating OpenGL Window!");
}

}  // namespace
