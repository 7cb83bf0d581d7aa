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
  const ConfigCase cases[] = {
      {"full", "1024 768 32 1 8 0 1", true, Make(1024, 768, 32, 1, 8.0f, 0, 1)},
      {"windowed small", "640 480 16 0 0 1 0", true, Make(640, 480, 16, 0, 0.0f, 1, 0)},
      {"width comes first", "1 1024 768 32 8 0 1", true, Make(1, 1024, 768, 1, 8.0f, 0, 1)},
      {"two numbers", "800 600", true, Make(800, 600, 32, 1, 8.0f, 0, 1)},
      {"fullscreen 5 is on", "800 600 32 5 4 7 9", true, Make(800, 600, 32, 1, 4.0f, 1, 1)},
      {"text in the middle", "800 600 abc 0 0 0 0", true, Make(800, 600, 32, 1, 8.0f, 0, 1)},
      {"empty file", "", true, Make(1024, 768, 32, 1, 8.0f, 0, 1)},
      {"line breaks", "1280\n720\n24\n0\n2\n0\n0\n", true, Make(1280, 720, 24, 0, 2.0f, 0, 0)},
      {"missing file", nullptr, false, Make(1024, 768, 32, 1, 8.0f, 0, 1)},
  };
  for (const ConfigCase& c : cases) {
    g_settings = CSettings();
    std::remove("config_test.cfg");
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
}

}  // namespace
