// Writing the back buffer as a PNG file: what lands on disk, and the failures that must not pass
// for a written picture.

#include "app/ScriptedRun.h"
#include "renderer/GLExtensions.h"
#include "support/GLTestContext.h"
#include "support/PngImage.h"
#include "support/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using fixtures::ReadWholeFile;

class ScreenshotWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    GLTestContext::Reset();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
  }
};

TEST_F(ScreenshotWriteTest, WritesTheBackBufferAndReplacesOnlyWhenAsked) {
  const fs::path path = fs::absolute("shot.png");
  std::ofstream(path) << "an older file";
  ASSERT_FALSE(SaveScreenshot(path.c_str(), 16, 16, false));
  EXPECT_EQ(ReadWholeFile(path), "an older file") << "kept whole";
  ASSERT_TRUE(SaveScreenshot(path.c_str(), 16, 16, true));
  fixtures::Image image;
  ASSERT_TRUE(fixtures::ReadPng(path.string(), image));
  EXPECT_EQ(image.width, 16);
  EXPECT_GT(image.At(8, 8)[0], 250);
  EXPECT_LT(image.At(8, 8)[1], 5);
  fs::remove(path);
  ASSERT_TRUE(SaveScreenshot(path.c_str(), 16, 16, false)) << "a new file is created";
  EXPECT_TRUE(fs::exists(path));
  fs::remove(path);
}

// A small picture fits in the file's buffer: the full device is seen only when it is closed.
TEST_F(ScreenshotWriteTest, AFullDeviceIsAFailure) {
  ASSERT_TRUE(fs::exists("/dev/full"));
  EXPECT_FALSE(SaveScreenshot("/dev/full", 8, 8, true));
}

}  // namespace
