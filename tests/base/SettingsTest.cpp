/*
 * Writes small config files, reads them with ReadConfig and checks both the fields stored in
 * g_settings and the exact warnings on stderr. The return value tells whether the file could be
 * read, not whether its contents were good: an empty or faulty file still gives true. The tests
 * share g_settings, config_test.cfg and demoPath.pth in the working directory, so each case resets
 * the settings and rewrites or removes the file before reading. Window sizes pass through two
 * further helpers, one that replaces zeros with the desktop's size and one that clamps to what can
 * be opened.
 */
#include "base/Settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

struct ConfigCase {
  const char* name;
  const char* content;  // null: no file
  bool read;
  CSettings expected;
};

// Leaves resizable at the default of CSettings. The flags come in as int, so that the tables can
// use plain numbers, and are narrowed here.
CSettings Make(int width, int height, int bits, int fullscreen, float anisotropy, int demoPath, int sound) {
  CSettings s;
  s.width = width;
  s.height = height;
  s.bits = bits;
  s.fullscreen = static_cast<unsigned char>(fullscreen);
  s.anisotropy = anisotropy;
  s.demoPath = static_cast<unsigned char>(demoPath);
  s.sound = static_cast<unsigned char>(sound);
  return s;
}

TEST(SettingsTest, ReadsPositionalFieldsKeepingDefaultsForTheRest) {
  // Fields are taken strictly by position. In "1 1024 768 32 8 0 1" the width is 1, 768 lands in
  // bits and falls back to 32, and 32 lands in fullscreen and becomes 1. Reading stops at text:
  // after "abc" the zeros are not used, so fullscreen and sound stay 1. A width of 1 is kept here,
  // as the lower limit is applied by ClampWindowSize.
  const ConfigCase cases[] = {
      {"full", "1024 768 32 1 8 0 1", true, Make(1024, 768, 32, 1, 8.0f, 0, 1)},
      {"windowed small", "640 480 16 0 0 1 0", true, Make(640, 480, 16, 0, 0.0f, 1, 0)},
      {"width comes first", "1 1024 768 32 8 0 1", true, Make(1, 1024, 32, 1, 8.0f, 0, 1)},
      {"two numbers", "800 600", true, Make(800, 600, 32, 1, 8.0f, 0, 1)},
      {"fullscreen 5 is on", "800 600 32 5 4 7 9", true, Make(800, 600, 32, 1, 4.0f, 1, 1)},
      {"text in the middle", "800 600 abc 0 0 0 0", true, Make(800, 600, 32, 1, 8.0f, 0, 1)},
      {"empty file", "", true, Make(1024, 768, 32, 1, 8.0f, 0, 1)},
      {"line breaks", "1280\n720\n24\n0\n2\n0\n0\n", true, Make(1280, 720, 24, 0, 2.0f, 0, 0)},
      {"missing file", nullptr, false, Make(1024, 768, 32, 1, 8.0f, 0, 1)},
  };
  // The camera path that demoPath asks for exists.
  std::ofstream("demoPath.pth") << std::string(4, '\0');
  for (const ConfigCase& c : cases) {
    // Without the reset, a value left by the case before could pass for a default.
    g_settings = CSettings();
    // The missing-file case needs the file of the case before it gone.
    std::remove("config_test.cfg");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // ReadConfig opens it. Empty content still creates a file, which is what sets that case apart
    // from null.
    if (c.content) std::ofstream("config_test.cfg") << c.content;
    EXPECT_EQ(ReadConfig("config_test.cfg"), c.read) << c.name;
    EXPECT_EQ(g_settings.width, c.expected.width) << c.name;
    EXPECT_EQ(g_settings.height, c.expected.height) << c.name;
    EXPECT_EQ(g_settings.bits, c.expected.bits) << c.name;
    EXPECT_EQ(g_settings.fullscreen, c.expected.fullscreen) << c.name;
    EXPECT_FLOAT_EQ(g_settings.anisotropy, c.expected.anisotropy) << c.name;
    EXPECT_EQ(g_settings.demoPath, c.expected.demoPath) << c.name;
    EXPECT_EQ(g_settings.sound, c.expected.sound) << c.name;
  }
  std::remove("demoPath.pth");
}

// Every mistake in config.cfg gets one warning naming the file and the field; a full file none.
TEST(SettingsTest, AMissingOrMalformedFileGetsOneWarningNamingTheField) {
  struct Case {
    const char* content;  // null: no file
    const char* warning;  // null: no warning
  };
  // Reading ends at the first mistake, which is why one warning is enough. In "800.5 600" the
  // whole number 800 is taken, the ".5" stops the reading, and 600 does not become the height.
  const Case cases[] = {
      {"1024 768 32 1 8 0 1", nullptr},
      {"1024 768 32 1 8 0 1\n", nullptr},
      {nullptr, "settings: Warning: config_test.cfg cannot be read; the defaults are used\n"},
      {"",
       "settings: Warning: config_test.cfg: width (field 1) is missing; it and the fields after it keep "
       "their "
       "defaults\n"},
      {"wide",
       "settings: Warning: config_test.cfg: width (field 1) is not a whole number; it and the fields after "
       "it "
       "keep their defaults\n"},
      {"800",
       "settings: Warning: config_test.cfg: height (field 2) is missing; it and the fields after it keep "
       "their "
       "defaults\n"},
      {"800.5 600",
       "settings: Warning: config_test.cfg: width (field 1) is not a whole number; 800 is used and the "
       "fields after it keep their defaults\n"},
      {"800 600 32 1 8 0 x",
       "settings: Warning: config_test.cfg: sound (field 7) is not a whole number; it and the "
       "fields after it keep their defaults\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "(no file)");
    g_settings = CSettings();
    std::remove("config_test.cfg");
    if (c.content) std::ofstream("config_test.cfg") << c.content;
    testing::internal::CaptureStderr();
    ReadConfig("config_test.cfg");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning ? c.warning : "");
  }
  // Depends on the order of the table: a case added at the end changes what these two lines see.
  EXPECT_EQ(g_settings.width, 800);  // the last case kept the fields it could read
  EXPECT_EQ(g_settings.demoPath, 0);
}

// Each value outside its field's range is corrected or replaced by the field's default, with one
// warning naming the field, the accepted range and the value used; nothing is taken silently.
TEST(SettingsTest, ValuesOutOfRangeAreCorrectedWithAWarningNamingTheField) {
  struct Case {
    const char* content;
    const char* warning;  // the expected stderr, exactly
    CSettings expected;
  };
  const char* prefix = "settings: Warning: config_test.cfg: ";
  // The correction depends on the field. Anisotropy goes to the nearer end of its range (-8 to 0,
  // 1000000 to 16), bits to 32, and a flag that is neither 0 nor 1 to 1, even when negative. A
  // size outside its range takes its own default, 1024 or 768; 99999999999 does not fit in 32
  // bits, so it must not wrap into a plausible width.
  const Case cases[] = {
      {"1024 768 0 1 8 0 1", "bits 0 is not 16, 24 or 32; 32 is used", Make(1024, 768, 32, 1, 8.0f, 0, 1)},
      {"1024 768 -32 1 8 0 1", "bits -32 is not 16, 24 or 32; 32 is used",
       Make(1024, 768, 32, 1, 8.0f, 0, 1)},
      {"1024 768 999 1 8 0 1", "bits 999 is not 16, 24 or 32; 32 is used",
       Make(1024, 768, 32, 1, 8.0f, 0, 1)},
      {"1024 768 32 1 -8 0 1", "anisotropy -8 is out of range (0 to 16); 0 is used",
       Make(1024, 768, 32, 1, 0.0f, 0, 1)},
      {"1024 768 32 1 1000000 0 1", "anisotropy 1000000 is out of range (0 to 16); 16 is used",
       Make(1024, 768, 32, 1, 16.0f, 0, 1)},
      {"1024 768 32 2 8 0 1", "fullscreen 2 is not 0 or 1; 1 is used", Make(1024, 768, 32, 1, 8.0f, 0, 1)},
      {"1024 768 32 1 8 0 7", "sound 7 is not 0 or 1; 1 is used", Make(1024, 768, 32, 1, 8.0f, 0, 1)},
      {"1024 768 32 1 8 0 -1", "sound -1 is not 0 or 1; 1 is used", Make(1024, 768, 32, 1, 8.0f, 0, 1)},
      {"99999999999 768 32 1 8 0 1",
       "width 99999999999 is out of range (0 for the desktop's size, or 320 to 8192); 1024 is used",
       Make(1024, 768, 32, 1, 8.0f, 0, 1)},
      {"1024 -99999999999 32 1 8 0 1",
       "height -99999999999 is out of range (0 for the desktop's size, or 240 to 8192); 768 is used",
       Make(1024, 768, 32, 1, 8.0f, 0, 1)},
      {"1024 768 32 1 8 0 1 0 5", "\"5\" after the last field (resizable) is ignored",
       Make(1024, 768, 32, 1, 8.0f, 0, 1)},
      {"1024 768 32 1 8 0 1 1 extra", "\"extra\" after the last field (resizable) is ignored",
       Make(1024, 768, 32, 1, 8.0f, 0, 1)},
      {"1024 768 32 1 8 1 1", "demoPath is 1, but \"demoPath.pth\" cannot be read; no camera path is loaded",
       Make(1024, 768, 32, 1, 8.0f, 0, 1)},
  };
  // The demoPath case expects the file to be absent; one left by another test would suppress its
  // warning.
  std::remove("demoPath.pth");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    g_settings = CSettings();
    std::ofstream("config_test.cfg") << c.content;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ReadConfig("config_test.cfg"));
    // Compares the entire output, so a second warning for the same file would fail the case.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(prefix) + c.warning + "\n");
    EXPECT_EQ(g_settings.width, c.expected.width);
    EXPECT_EQ(g_settings.height, c.expected.height);
    EXPECT_EQ(g_settings.bits, c.expected.bits);
    EXPECT_EQ(g_settings.fullscreen, c.expected.fullscreen);
    EXPECT_FLOAT_EQ(g_settings.anisotropy, c.expected.anisotropy);
    EXPECT_EQ(g_settings.demoPath, c.expected.demoPath);
    EXPECT_EQ(g_settings.sound, c.expected.sound);
  }
}

// Seven fields read as they always have; an eighth asks for a resizable window; a size of 0 is
// the desktop's.
TEST(SettingsTest, AnEighthFieldMakesTheWindowResizableAndZeroIsTheDesktopSize) {
  const struct {
    const char* content;
    int resizable;
  } cases[] = {{"1024 768 32 1 8 0 1", 0}, {"1024 768 32 1 8 0 1 1", 1}, {"1024 768 32 1 8 0 1 0", 0}};
  for (const auto& c : cases) {
    g_settings = CSettings();
    std::ofstream("config_test.cfg") << c.content;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ReadConfig("config_test.cfg"));
    // Leaving out the eighth field is not reported, unlike leaving out one of the first seven.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.content;
    EXPECT_EQ(g_settings.resizable, c.resizable) << c.content;
  }
  g_settings = CSettings();
  std::ofstream("config_test.cfg") << "0 0 32 1 8 0 1";
  testing::internal::CaptureStderr();
  EXPECT_TRUE(ReadConfig("config_test.cfg"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  int width = g_settings.width, height = g_settings.height;
  // ReadConfig passes the zero on unchanged; the desktop's size is filled in by a separate call on
  // copies of the settings.
  EXPECT_EQ(width, 0);
  UseDesktopSizeForZero(width, height, 2560, 1080);
  EXPECT_EQ(width, 2560);
  EXPECT_EQ(height, 1080);
  width = 0;
  height = 600;
  // With no desktop size to use, a zero width falls back to 1024, while the height of 600 is left
  // alone because it is not zero.
  UseDesktopSizeForZero(width, height, 0, 0);  // the desktop could not be asked
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 600);
}

// With its file, the camera path setting is taken without a word.
TEST(SettingsTest, ACameraPathWithItsFileIsTakenQuietly) {
  // The string is built from a count because a literal of zero bytes would end at its first byte
  // and write nothing.
  std::ofstream("demoPath.pth") << std::string(4, '\0');
  g_settings = CSettings();
  std::ofstream("config_test.cfg") << "1024 768 32 1 8 1 1";
  testing::internal::CaptureStderr();
  EXPECT_TRUE(ReadConfig("config_test.cfg"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(g_settings.demoPath, 1);
  std::remove("demoPath.pth");
}

TEST(SettingsTest, WindowSizesAreClampedToWhatThePlatformCanOpen) {
  struct Case {
    // A maximum of 0 means that the platform's limit is unknown; 8192 is then the upper bound.
    int width, height, maxWidth, maxHeight;
    int expectedWidth, expectedHeight;
  };
  // Each side is clamped by itself: 1 x 1024 becomes 320 x 1024. A size of 0 x 0 becomes 320 x
  // 240, so zeros that mean the desktop's size have to be replaced before the clamp. With no known
  // maximum 8000 stays, while 2147483647 drops to 8192.
  const Case cases[] = {
      {1024, 768, 1280, 1024, 1024, 768}, {-1024, -768, 1280, 1024, 320, 240},
      {0, 0, 1280, 1024, 320, 240},       {8000, 8000, 1280, 1024, 1280, 1024},
      {8000, 8000, 0, 0, 8000, 8000},     {2147483647, 5, 0, 0, 8192, 240},
      {1, 1024, 1920, 1080, 320, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    int width = c.width, height = c.height;
    testing::internal::CaptureStderr();
    // Changes width and height in place and returns true only when neither had to change.
    const bool inRange = ClampWindowSize(width, height, c.maxWidth, c.maxHeight, "config.cfg");
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_EQ(width, c.expectedWidth);
    EXPECT_EQ(height, c.expectedHeight);
    EXPECT_EQ(inRange, width == c.width && height == c.height);
    if (inRange) {
      EXPECT_EQ(warning, "");
    } else {
      // Searching backwards from position 0 can match only at the start, so this checks that the
      // warning begins with the prefix.
      EXPECT_EQ(warning.rfind("settings: Warning: config.cfg: ", 0), 0u) << warning;
    }
    // Holds both ways: the warning has to mention the width when it was changed and must not when
    // it was kept.
    EXPECT_EQ(warning.find("width") != std::string::npos, width != c.width) << warning;
  }
}

}  // namespace
