// What a new user sees of the demo's own scene and menu, read back from screenshots: the pool's
// water shows over its floor from the start view, the flag is lit in the view of the flag, and the
// cursor does not lie over the text of the credits and the help page.

#include "support/PngImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using fixtures::Image;
using fixtures::ReadPng;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Runs the demo hidden in `folder` on the fixed clock; the folder sees the generated Data tree,
// without the file `leftOut` (a path below Data) when one is named.
int RunDemo(const std::string& name, const std::string& script, int frames, const std::string& extra,
            const std::string& leftOut = "") {
  const fs::path folder = fs::absolute(name);
  fs::remove_all(folder);
  fs::create_directories(folder / "Data");
  const fs::path data = fs::path(ORVEL_BINARY_DIR) / "Data";
  const fs::path leftOutFolder = fs::path(leftOut).parent_path();
  for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
    if (leftOut.empty() || entry.path().filename() != leftOutFolder) {
      fs::create_directory_symlink(entry.path(), folder / "Data" / entry.path().filename());
      continue;
    }
    fs::create_directories(folder / "Data" / leftOutFolder);
    for (const fs::directory_entry& file : fs::directory_iterator(entry.path()))
      if (file.path().filename() != fs::path(leftOut).filename())
        fs::create_symlink(file.path(), folder / "Data" / leftOutFolder / file.path().filename());
  }
  std::ofstream(folder / "input.txt") << script;
  const std::string command = "cd " + folder.string() + " && " + ORVEL_BINARY_DIR +
                              "/orvel --hidden --width " + std::to_string(kWidth) + " --height " +
                              std::to_string(kHeight) + " --no-sound --fixed-time 16 --frames " +
                              std::to_string(frames) + " --input input.txt " + extra +
                              " > out.txt 2> err.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The fixed views' script up to frame `last`: a run that ends before an event of its script fails.
std::string Views(int last) {
  std::ifstream file(std::string(ORVEL_SOURCE_DIR) + "/tools/datagen/views.txt");
  std::string text, line;
  while (std::getline(file, line)) {
    int frame = 0;
    if (std::sscanf(line.c_str(), "%d", &frame) != 1 || frame <= last) text += line + "\n";
  }
  return text;
}

// Over the pixels an effect changes: the mean of each channel with it and without it.
struct Change {
  int pixels = 0;
  double withMean = 0.0, withoutMean = 0.0;
};
Change Compare(const Image& with, const Image& without) {
  Change change;
  double withSum = 0.0, withoutSum = 0.0;
  for (size_t i = 0; i + 2 < with.rgb.size(); i += 3) {
    if (with.rgb[i] == without.rgb[i] && with.rgb[i + 1] == without.rgb[i + 1] &&
        with.rgb[i + 2] == without.rgb[i + 2])
      continue;
    ++change.pixels;
    for (int c = 0; c < 3; ++c) {
      withSum += with.rgb[i + c];
      withoutSum += without.rgb[i + c];
    }
  }
  if (change.pixels > 0) {
    change.withMean = withSum / (3.0 * change.pixels);
    change.withoutMean = withoutSum / (3.0 * change.pixels);
  }
  return change;
}

// The start view with and without the pool's water: the surface adds a clear sheet of light
// over the lit floor, not a trace of it.
TEST(DemoLookTest, ThePoolsWaterShowsFromTheStartView) {
  ASSERT_EQ(RunDemo("look-water", Views(15), 15, "--screenshot 15:v1.png"), 0);
  ASSERT_EQ(RunDemo("look-no-water", Views(15), 15, "--screenshot 15:v1.png", "Waters/pool.wat"), 0);
  Image with, without;
  ASSERT_TRUE(ReadPng("look-water/v1.png", with));
  ASSERT_TRUE(ReadPng("look-no-water/v1.png", without));
  const Change water = Compare(with, without);
  std::printf("water: %d pixels, %.1f with, %.1f without\n", water.pixels, water.withMean, water.withoutMean);
  EXPECT_GT(water.pixels, kWidth * kHeight / 200) << "the pool should be in the start view";
  EXPECT_GT(water.withMean - water.withoutMean, 60.0) << "the water's surface hardly shows";
}

// The view of the flag with and without it: the cloth and the pole are lit, not dark shapes.
TEST(DemoLookTest, TheFlagIsLitInTheViewOfTheFlag) {
  ASSERT_EQ(RunDemo("look-flag", Views(55), 55, "--screenshot 55:v3.png"), 0);
  ASSERT_EQ(RunDemo("look-no-flag", Views(55), 55, "--screenshot 55:v3.png", "Flags/flag1.bfi"), 0);
  Image with, without;
  ASSERT_TRUE(ReadPng("look-flag/v3.png", with));
  ASSERT_TRUE(ReadPng("look-no-flag/v3.png", without));
  const Change flag = Compare(with, without);
  std::printf("flag: %d pixels, %.1f with, %.1f without\n", flag.pixels, flag.withMean, flag.withoutMean);
  EXPECT_GT(flag.pixels, kWidth * kHeight / 200) << "the flag should be in the view";
  EXPECT_GT(flag.withMean, 70.0) << "the flag is almost unlit";
}

// The overlay opened from its button, then the cursor moved off the image: within the image only
// the cursor differs, and it lay in the image's lower right-hand corner, which holds no text.
TEST(DemoLookTest, TheCursorLeavesTheCreditsAndHelpTextClear) {
  const int hw = kWidth / 2, hh = kHeight / 2;
  // The menu puts the cursor at the centre; the buttons lie 120 to 280 pixels below the menu's
  // top (the centre less 200), Credits 52 pixels above the centre and Help 52 below it.
  const struct {
    const char* name;
    int dy;
  } overlays[] = {{"credits", -52}, {"help", 52}};
  for (const auto& overlay : overlays) {
    SCOPED_TRACE(overlay.name);
    const std::string name = std::string("look-") + overlay.name;
    const std::string script =
        "2 tap Escape\n4 mouse 0 " + std::to_string(overlay.dy) + "\n6 click 0\n" + "11 mouse 5000 5000\n";
    ASSERT_EQ(RunDemo(name, script, 12, "--trace --screenshot 10:on.png --screenshot 12:off.png"), 0);
    Image on, off;
    ASSERT_TRUE(ReadPng(name + "/on.png", on));
    ASSERT_TRUE(ReadPng(name + "/off.png", off));
    int left = kWidth, top = kHeight, right = -1, bottom = -1;
    for (int y = hh - 200; y < hh + 200; ++y)
      for (int x = hw - 200; x < hw + 200; ++x) {
        const unsigned char* p = on.At(x, y);
        const unsigned char* q = off.At(x, y);
        if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    ASSERT_GE(right, 0) << "the cursor should be over the image";
    EXPECT_GE(left, hw + 150) << "the cursor lies over the text";
    EXPECT_GE(top, hh + 150) << "the cursor lies over the text";
  }
}

}  // namespace
