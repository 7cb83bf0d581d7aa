// The demo at window sizes of every aspect, read back as a person would look at it: the 3D view
// keeps its vertical field of view, the console spans the width with unstretched text, the menu and
// the help page stay centred at their own sizes, the frame-rate text keeps its corner. The windows
// are hidden, so that sizes larger than the test display's screen draw too.

#include "support/PngImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using fixtures::Image;
using fixtures::ReadPng;

struct Size {
  int width, height;
};

std::string Name(const Size& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// Runs the demo hidden at `size` on the fixed clock in a folder that sees the generated Data tree.
int RunAt(const std::string& folderName, const Size& size, const std::string& script, int frames,
          const std::string& extra) {
  const fs::path folder = fs::absolute(folderName);
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::create_directory_symlink(fs::path(ORVEL_BINARY_DIR) / "Data", folder / "Data");
  std::ofstream(folder / "input.txt") << script;
  const std::string command = "cd " + folder.string() + " && " + ORVEL_BINARY_DIR +
                              "/orvel --hidden --width " + std::to_string(size.width) + " --height " +
                              std::to_string(size.height) + " --no-sound --fixed-time 40 --frames " +
                              std::to_string(frames) + " --input input.txt " + extra +
                              " > out.txt 2> err.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Shots(std::initializer_list<int> frames) {
  std::string options;
  for (int frame : frames)
    options += " --screenshot " + std::to_string(frame) + ":f" + std::to_string(frame) + ".png";
  return options;
}

// The box of the pixels that differ between two pictures of one size; empty when none do.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
};
Box DifferingBox(const Image& a, const Image& b) {
  Box box;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const unsigned char* p = a.At(x, y);
      const unsigned char* q = b.At(x, y);
      if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  return box;
}

std::string Describe(const Box& box) {
  return "(" + std::to_string(box.left) + ", " + std::to_string(box.top) + ")..(" +
         std::to_string(box.right) + ", " + std::to_string(box.bottom) + ")";
}

class WindowSizeTest : public ::testing::TestWithParam<Size> {};

// One run with the console, the frame-rate text, the menu and the help page in turn, and one with
// nothing over the scene; on the fixed clock the scene behind is the same in both.
TEST_P(WindowSizeTest, TheConsoleTextMenuAndHelpAreLaidOutForTheSize) {
  const Size size = GetParam();
  const int w = size.width, h = size.height;
  // At 40 ms a frame the console takes 19 frames to open or close.
  const std::string script =
      "2 tap Grave\n26 tap Grave\n48 tap I\n51 tap I\n53 tap Escape\n57 mouse 0 52\n59 click 0\n";
  const std::string shots = Shots({25, 50, 56, 63});
  const std::string shown = "sized-" + Name(size), plain = "sized-plain-" + Name(size);
  ASSERT_EQ(RunAt(shown, size, script, 63, shots), 0);
  ASSERT_EQ(RunAt(plain, size, "", 63, shots), 0);
  Image with[4], without[4];
  const int frames[4] = {25, 50, 56, 63};
  for (int i = 0; i < 4; ++i) {
    const std::string file = "/f" + std::to_string(frames[i]) + ".png";
    ASSERT_TRUE(ReadPng(shown + file, with[i]));
    ASSERT_TRUE(ReadPng(plain + file, without[i]));
    ASSERT_EQ(with[i].width, w);
    ASSERT_EQ(with[i].height, h);
  }

  // The console covers the top half, edge to edge.
  const Box console = DifferingBox(with[0], without[0]);
  EXPECT_LE(console.left, 1) << Describe(console);
  EXPECT_GE(console.right, w - 2) << Describe(console);
  EXPECT_LE(console.top, 1) << Describe(console);
  EXPECT_NEAR(console.bottom, h / 2, 3) << Describe(console);
  // Its text keeps its shape: the longest line, 47 glyphs of 12 virtual pixels in a virtual screen
  // 480 rows high, is as long as the height says, whatever the width.
  const double scale = h / 480.0;
  int rightmostGreen = -1;
  for (int y = static_cast<int>(h - 270 * scale); y < static_cast<int>(h - 259 * scale); ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = with[0].At(x, y);
      if (p[1] > 170 && p[0] < 130 && p[2] < 130) rightmostGreen = std::max(rightmostGreen, x);
    }
  EXPECT_NEAR(rightmostGreen, 564 * scale, 24 * scale) << "the console's text is stretched";

  // The frame-rate and volume lines stand in the lower left-hand corner at the font's own size:
  // "Music Volume: 1.0" is 17 cells of 20 pixels.
  const Box text = DifferingBox(with[1], without[1]);
  ASSERT_FALSE(text.Empty());
  EXPECT_LE(text.left, 12) << Describe(text);
  EXPECT_NEAR(text.right - text.left, 17 * 20, 40) << Describe(text);
  EXPECT_GE(text.top, h - h * 0.0715 - 24) << Describe(text);
  EXPECT_LE(text.bottom, h - h * 0.04 + 8) << Describe(text);

  // The menu: 300 x 400 pixels around the centre (the cursor lies inside it).
  const Box menu = DifferingBox(with[2], without[2]);
  EXPECT_NEAR(menu.left, w / 2 - 150, 2) << Describe(menu);
  EXPECT_NEAR(menu.right, w / 2 + 150, 2) << Describe(menu);
  EXPECT_NEAR(menu.top, h / 2 - 200, 2) << Describe(menu);
  EXPECT_NEAR(menu.bottom, h / 2 + 200, 2) << Describe(menu);

  // The help page: 400 x 400 pixels around the centre, with the cursor inside it.
  const Box help = DifferingBox(with[3], without[3]);
  EXPECT_NEAR(help.left, w / 2 - 200, 2) << Describe(help);
  EXPECT_NEAR(help.right, w / 2 + 200, 2) << Describe(help);
  EXPECT_NEAR(help.top, h / 2 - 200, 2) << Describe(help);
  EXPECT_NEAR(help.bottom, h / 2 + 200, 2) << Describe(help);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizeTest,
                         ::testing::Values(Size{1280, 720}, Size{1920, 1080}, Size{2560, 1080},
                                           Size{800, 600}),
                         [](const ::testing::TestParamInfo<Size>& info) { return "At" + Name(info.param); });

// The 3D view of a wide window is the 4:3 view with more at the sides: its middle, as wide as 4:3
// at its height, shows what an 800 x 600 window shows.
TEST(WindowSizeViewTest, WideWindowsKeepTheVerticalFieldOfViewAndSeeMoreAcross) {
  const Size reference = {800, 600};
  ASSERT_EQ(RunAt("view-" + Name(reference), reference, "", 2, Shots({2})), 0);
  Image narrow;
  ASSERT_TRUE(ReadPng("view-" + Name(reference) + "/f2.png", narrow));
  for (const Size& size : {Size{1280, 720}, Size{1920, 1080}, Size{2560, 1080}}) {
    SCOPED_TRACE(Name(size));
    ASSERT_EQ(RunAt("view-" + Name(size), size, "", 2, Shots({2})), 0);
    Image wide;
    ASSERT_TRUE(ReadPng("view-" + Name(size) + "/f2.png", wide));
    const double middleWidth = size.height * 4.0 / 3.0;
    const double left = (size.width - middleWidth) / 2.0;
    double difference = 0.0;
    for (int y = 0; y < narrow.height; ++y)
      for (int x = 0; x < narrow.width; ++x) {
        const int wx = static_cast<int>(left + (x + 0.5) * middleWidth / narrow.width);
        const int wy = static_cast<int>((y + 0.5) * size.height / narrow.height);
        const unsigned char* p = narrow.At(x, y);
        const unsigned char* q = wide.At(wx, wy);
        for (int c = 0; c < 3; ++c) difference += std::abs(p[c] - q[c]);
      }
    const double mean = difference / (narrow.width * narrow.height * 3.0);
    std::printf("%s: mean difference %.1f per channel\n", Name(size).c_str(), mean);
    EXPECT_LT(mean, 12.0) << "the middle of the wide view is not the 4:3 view";
  }
}

}  // namespace
