// The devices as the application polls them, fed by injected SDL events that travel the same path
// as a real keyboard's and mouse's.

#include "platform/InputDevices.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

namespace {

class InputDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();  // the window whose events the devices read
    Drain();
  }
  // Reads until nothing is pending, so that a test starts from released keys and buttons.
  void Drain() {
    for (int i = 0; i < 3; ++i) {
      platform::AcquireKeyboard();
      platform::AcquireMouse();
      platform::ReadKeyboardState(keys);
      platform::ReadMouseState(mouse);
    }
  }
  unsigned char KeyAfterRead(unsigned char code) {
    EXPECT_TRUE(platform::ReadKeyboardState(keys));
    return keys[code];
  }
  unsigned char ButtonAfterRead(int button) {
    EXPECT_TRUE(platform::ReadMouseState(mouse));
    return mouse.buttons[button];
  }

  unsigned char keys[256] = {};
  platform::MouseState mouse;
};

// A press and release between two polls: at 10 frames per second a quick tap takes less than a frame.
TEST_F(InputDevicesTest, AKeyTappedBetweenTwoReadsReadsAsDownOnce) {
  ASSERT_TRUE(platform::InjectKey("I", true));
  ASSERT_TRUE(platform::InjectKey("I", false));
  EXPECT_EQ(KeyAfterRead(DIK_I), 0x80);
  EXPECT_EQ(KeyAfterRead(DIK_I), 0);
  EXPECT_EQ(KeyAfterRead(DIK_O), 0);
}

TEST_F(InputDevicesTest, AHeldKeyStaysDownUntilReleased) {
  ASSERT_TRUE(platform::InjectKey("W", true));
  EXPECT_EQ(KeyAfterRead(DIK_W), 0x80);
  EXPECT_EQ(KeyAfterRead(DIK_W), 0x80);
  ASSERT_TRUE(platform::InjectKey("W", false));
  EXPECT_EQ(KeyAfterRead(DIK_W), 0);
}

TEST_F(InputDevicesTest, AQuickClickBetweenTwoReadsReadsAsDownOnce) {
  platform::InjectMouseButton(0, true);
  platform::InjectMouseButton(0, false);
  EXPECT_EQ(ButtonAfterRead(0), 0x80);
  EXPECT_EQ(ButtonAfterRead(0), 0);
  EXPECT_EQ(mouse.buttons[1], 0);
}

// A foreground device loses what happened before the focus went away, taps included.
TEST_F(InputDevicesTest, LosingTheFocusForgetsATapNotYetRead) {
  ASSERT_TRUE(platform::InjectKey("I", true));
  ASSERT_TRUE(platform::InjectKey("I", false));
  platform::InjectFocus(false);
  EXPECT_FALSE(platform::ReadKeyboardState(keys));
  platform::AcquireKeyboard();
  EXPECT_EQ(KeyAfterRead(DIK_I), 0);
}

}  // namespace
