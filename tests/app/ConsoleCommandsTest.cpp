// What the console's commands accept from a typed line: screenshot names and light positions;
// the numbered screenshots' names and the keypad's steps of the light.

#include "app/LightReach.h"
#include "app/Screenshots.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(ConsoleCommandsTest, AScreenshotNameIsAPlainFileNameInTheFolder) {
  struct Case {
    const char* typed;
    bool taken;
    const char* fileName;
  } cases[] = {
      {"typed", true, "typed.png"},
      {"typed.png", true, "typed.png"},
      {"Typed.PNG", true, "Typed.PNG"},
      {"my shot", true, "my shot.png"},
      {"typed  ", true, "typed.png"},
      {"   ", false, ""},
      {"level.3DS", true, "level.3DS.png"},
      {".png", true, ".png"},
      {"", false, ""},
      {"Data/Levels/level.3DS", false, ""},
      {"../../../victim/passwd", false, ""},
      {"..", false, ""},
      {"a..b", false, ""},
      {"/tmp/x", false, ""},
      {"sub\\x", false, ""},
      {"..\\..\\x.png", false, ""},
      {"x/", false, ""},
  };
  for (const Case& c : cases) {
    std::string fileName = "left over";
    EXPECT_EQ(ScreenshotFileName(c.typed, fileName), c.taken) << c.typed;
    EXPECT_EQ(fileName, c.fileName) << c.typed;
  }
  std::string fileName;
  EXPECT_FALSE(ScreenshotFileName(nullptr, fileName));
}

TEST(ConsoleCommandsTest, TheLightsReachIsTheLevelGrownByItsLargestSide) {
  CBoundingBox level;
  level.Set(-100, 0, -50, 1900, 300, 50);  // 2000 wide
  const CLightReach reach = CLightReach::Around(&level);
  EXPECT_EQ(reach.low.x, -2100.0f);
  EXPECT_EQ(reach.high.x, 3900.0f);
  EXPECT_EQ(reach.low.y, -2000.0f);
  EXPECT_EQ(reach.high.y, 2300.0f);
  EXPECT_EQ(reach.low.z, -2050.0f);
  EXPECT_EQ(reach.high.z, 2050.0f);
  // A small level still leaves the margin; no level, or a box that is not finite, the box around
  // the origin.
  CBoundingBox small;
  small.Set(0, 0, 0, 10, 10, 10);
  EXPECT_EQ(CLightReach::Around(&small).high.x, 1010.0f);
  CBoundingBox broken;
  broken.Set(0, 0, 0, 10, std::nanf(""), 10);
  const CBoundingBox* boxes[] = {nullptr, &broken};
  for (const CBoundingBox* box : boxes) {
    const CLightReach around = CLightReach::Around(box);
    EXPECT_EQ(around.low.y, -1000.0f);
    EXPECT_EQ(around.high.y, 1000.0f);
  }
}

TEST(ConsoleCommandsTest, TheLightTakesThreeFiniteNumbersWithinReach) {
  CBoundingBox level;
  level.Set(-100, -100, -100, 100, 100, 100);  // reach -1100..1100 on each axis
  const CLightReach reach = CLightReach::Around(&level);
  struct Case {
    const char* text;
    LightArguments result;
    CVector3 position;  // where the light stands afterwards
  } cases[] = {
      {"10 20 30", LightArguments::OK, {10, 20, 30}},
      {" -72.5\t23  0 ", LightArguments::OK, {-72.5f, 23, 0}},
      {"1100 -1100 1e3", LightArguments::OK, {1100, -1100, 1000}},
      {"nan 0 0", LightArguments::OUT_OF_REACH, {1, 2, 3}},
      {"inf -inf 0", LightArguments::OUT_OF_REACH, {1, 2, 3}},
      {"1e39 0 0", LightArguments::OUT_OF_REACH, {1, 2, 3}},
      {"3e38 3e38 3e38", LightArguments::OUT_OF_REACH, {1, 2, 3}},
      {"0 1100.5 0", LightArguments::OUT_OF_REACH, {1, 2, 3}},
      {"0 0 -1e300", LightArguments::OUT_OF_REACH, {1, 2, 3}},
      {"123456789012345678901234567890123456789012 0 0", LightArguments::OUT_OF_REACH, {1, 2, 3}},
      {"1 2", LightArguments::NOT_THREE_NUMBERS, {1, 2, 3}},
      {"1 2 3 4", LightArguments::NOT_THREE_NUMBERS, {1, 2, 3}},
      {"1,2,3", LightArguments::NOT_THREE_NUMBERS, {1, 2, 3}},
      {"1x 2 3", LightArguments::NOT_THREE_NUMBERS, {1, 2, 3}},
      {"a b c", LightArguments::NOT_THREE_NUMBERS, {1, 2, 3}},
      {"", LightArguments::NOT_THREE_NUMBERS, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    CVector3 position(1, 2, 3);
    EXPECT_EQ(ReadLightArguments(c.text, reach, position), c.result) << c.text;
    EXPECT_EQ(position.x, c.position.x) << c.text;
    EXPECT_EQ(position.y, c.position.y) << c.text;
    EXPECT_EQ(position.z, c.position.z) << c.text;
  }
}

TEST(ConsoleCommandsTest, AStepOfTheLightStopsAtTheEdgeOfTheReach) {
  CBoundingBox level;
  level.Set(-100, -100, -100, 100, 100, 100);  // reach -1100..1100 on each axis
  const CLightReach reach = CLightReach::Around(&level);
  struct Case {
    CVector3 from, step, to;
  } cases[] = {
      {{0, 0, 0}, {4.5f, -4.5f, 0}, {4.5f, -4.5f, 0}},
      {{1098, -1098, 0}, {4.5f, -4.5f, 4.5f}, {1100, -1100, 4.5f}},
      // At the edge a held key leaves it there; the other way it moves at once.
      {{1100, -1100, 1100}, {4.5f, -4.5f, -4.5f}, {1100, -1100, 1095.5f}},
      // Outside (put there before the reach applied): back in, never further out.
      {{5000, -5000, 0}, {4.5f, -4.5f, 0}, {5000, -5000, 0}},
      {{5000, -5000, 0}, {-4.5f, 4.5f, 0}, {4995.5f, -4995.5f, 0}},
  };
  for (const Case& c : cases) {
    const CVector3 moved = reach.Moved(c.from, c.step);
    EXPECT_EQ(moved.x, c.to.x) << c.from.x << " + " << c.step.x;
    EXPECT_EQ(moved.y, c.to.y) << c.from.y << " + " << c.step.y;
    EXPECT_EQ(moved.z, c.to.z) << c.from.z << " + " << c.step.z;
  }
}

// F12 names its pictures orvel-0001.png on: the first free number, counting on past 9999 once
// those are taken, so that no picture is ever written over.
TEST(ConsoleCommandsTest, TheNextNumberedScreenshotTakesTheFirstFreeNumberPast9999Too) {
  const fs::path folder = fs::temp_directory_path() / ("orvel-numbering-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  EXPECT_EQ(FreeScreenshotPath(folder.string()), folder.string() + "/orvel-0001.png");
  char name[32] = {};
  for (int number = 1; number <= 9999; ++number) {
    std::snprintf(name, sizeof name, "orvel-%04d.png", number);
    std::ofstream(folder / name) << "taken";
  }
  EXPECT_EQ(FreeScreenshotPath(folder.string()), folder.string() + "/orvel-10000.png");
  fs::remove(folder / "orvel-0042.png");
  EXPECT_EQ(FreeScreenshotPath(folder.string()), folder.string() + "/orvel-0042.png");
  fs::remove_all(folder);
}

}  // namespace
