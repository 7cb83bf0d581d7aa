/*
 * Checks how a light definition in a text file turns into the values of a CLight. Each row of the
 * table gives a definition, an optional preparation of the light and a check; the loop writes the
 * text to light.txt, loads it into a fresh light and runs the check. After the first word come
 * eight numbers, then two groups of a texture name and three numbers. The rows also pin down what
 * stays unchanged when an entry is switched off, out of range, missing or unreadable.
 */
#include "lighting/Light.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/GLTestContext.h"
#include "writers/TGAWriter.h"

namespace {

void WriteText(const char* path, const std::string& text) {
  FILE* file = std::fopen(path, "w");
  // A failed assertion leaves just this helper, not the test that called it.
  ASSERT_NE(file, nullptr);
  std::fputs(text.c_str(), file);
  std::fclose(file);
}

// A small white image for the corona and second-texture names (textures need the GL context).
void WriteWhiteTexture(const char* path) {
  const std::vector<uint8_t> white(4 * 4 * 4, 255);
  ASSERT_TRUE(writers::WriteTGA(path, 4, 4, 4, white));
}

struct LightCase {
  const char* what;
  std::string definition;
  // May be nullptr, for a light that keeps its constructor's values.
  std::function<void(CLight&)> before;  // values the light holds before loading
  std::function<void(const CLight&)> check;
};

void ExpectVector(const CVector3& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}

TEST(LightTest, DefinitionEntriesBecomeTheLightsValues) {
  ASSERT_GL_CONTEXT();
  WriteWhiteTexture("corona.tga");
  WriteWhiteTexture("second.tga");
  // No corona and no second texture. The 250 is read as userValue 0.25 and the last 0 as userFlag,
  // which differs from the constructor's 1.
  const std::string plainTail = " NONE 0 0 250 NONE 0 0 0";
  // No such file exists, so the row that uses it can tell a name that was read from a texture that
  // was loaded.
  const std::string longName(5000, 'x');
  const LightCase cases[] = {
      {"colour in thousandths", "USERDEFINE 1000 500 0 77 0 0 0 0" + plainTail, nullptr,
       [](const CLight& l) {
         ExpectVector(l.color, 1.0f, 0.5f, 0.0f);
         EXPECT_FLOAT_EQ(l.userValue, 0.25f);
         EXPECT_EQ(l.userFlag, 0);
       }},
      {"attenuation switched on", "USERDEFINE 0 0 0 0 1 1000 10 5" + plainTail, nullptr,
       [](const CLight& l) {
         EXPECT_EQ(l.attenuationEnabled, 1);
         // The three numbers have different scales: 1000 becomes 1.0 and 10 becomes 0.01, in
         // thousandths, but 5 becomes 0.000005, in millionths.
         ExpectVector(l.attenuation, 1.0f, 0.01f, 0.000005f);
       }},
      {"attenuation switched off keeps the values", "USERDEFINE 0 0 0 0 0 1000 10 5" + plainTail,
       [](CLight& l) {
         l.attenuationEnabled = 1;
         l.attenuation.Set(3, 4, 5);
       },
       [](const CLight& l) {
         // Zero clears the switch and ignores the three numbers after it.
         EXPECT_EQ(l.attenuationEnabled, 0);
         ExpectVector(l.attenuation, 3, 4, 5);
       }},
      {"another attenuation switch changes nothing", "USERDEFINE 0 0 0 0 7 1000 10 5" + plainTail,
       [](CLight& l) {
         l.attenuationEnabled = 1;
         l.attenuation.Set(3, 4, 5);
       },
       [](const CLight& l) {
         // The switch accepts 0 and 1; with 7 neither it nor the values change.
         EXPECT_EQ(l.attenuationEnabled, 1);
         ExpectVector(l.attenuation, 3, 4, 5);
       }},
      {"a named corona switched on", "USERDEFINE 0 0 0 0 0 0 0 0 corona.tga 2500 1 0 NONE 0 0 1", nullptr,
       [](const CLight& l) {
         EXPECT_EQ(l.hasCorona, 1);
         EXPECT_EQ(l.coronaEnabled, 1);
         EXPECT_FLOAT_EQ(l.coronaSize, 2.5f);
         EXPECT_NE(l.coronaTexture, 0u);
         // glIsTexture is true once a name has been bound, so this is more than a nonzero number.
         EXPECT_TRUE(glIsTexture(l.coronaTexture));
       }},
      {"a corona switch of 2 keeps the previous switch",
       "USERDEFINE 0 0 0 0 0 0 0 0 corona.tga 1000 2 0 NONE 0 0 1", [](CLight& l) { l.coronaEnabled = 1; },
       [](const CLight& l) {
         EXPECT_EQ(l.coronaEnabled, 1);
         EXPECT_EQ(l.hasCorona, 1);
         EXPECT_NE(l.coronaTexture, 0u);
       }},
      {"corona NONE switches it off", "USERDEFINE 0 0 0 0 0 0 0 0 NONE 1000 1 0 NONE 0 0 1",
       [](CLight& l) {
         l.hasCorona = 1;
         l.coronaEnabled = 1;
       },
       [](const CLight& l) {
         EXPECT_EQ(l.hasCorona, 0);
         // The name NONE wins over the 1 that the definition gives as the switch.
         EXPECT_EQ(l.coronaEnabled, 0);
         EXPECT_EQ(l.coronaTexture, 0u);
       }},
      {"the second texture", "USERDEFINE 0 0 0 0 0 0 0 0 NONE 0 0 0 second.tga 1500 1 1", nullptr,
       [](const CLight& l) {
         EXPECT_EQ(l.hasSecondTexture, 1);
         EXPECT_EQ(l.secondEnabled, 1);
         EXPECT_FLOAT_EQ(l.secondSize, 1.5f);
         EXPECT_NE(l.secondTexture, 0u);
         EXPECT_EQ(l.userFlag, 1);
       }},
      {"a user flag other than 0 or 1 is ignored",
       "USERDEFINE 0 0 0 0 0 0 0 0" + std::string(" NONE 0 0 0 NONE 0 0 5"),
       [](CLight& l) { l.userFlag = 0; }, [](const CLight& l) { EXPECT_EQ(l.userFlag, 0); }},
      {"another first word loads nothing", "LIGHTDEF 1000 1000 1000 0 1 1000 0 0" + plainTail, nullptr,
       [](const CLight& l) {
         ExpectVector(l.color, 0, 0, 0);
         EXPECT_EQ(l.attenuationEnabled, 0);
         // The constructor's 1 survives although the tail holds 0, so nothing after the wrong
         // first word was used.
         EXPECT_EQ(l.userFlag, 1);
       }},
      {"a definition that stops early keeps the rest", "USERDEFINE 1000 0 0 0 1 2000", nullptr,
       [](const CLight& l) {
         ExpectVector(l.color, 1, 0, 0);
         // The switch 1 and the value 2000 were there to read, but the group is incomplete, so
         // neither is stored. The colour before it was complete and stays.
         EXPECT_EQ(l.attenuationEnabled, 0);
         ExpectVector(l.attenuation, 0, 0, 0);
       }},
      {"a word where a number belongs stops the reading", "USERDEFINE 1000 0 0 0 1 bright 10 5" + plainTail,
       nullptr,
       [](const CLight& l) {
         ExpectVector(l.color, 1, 0, 0);
         EXPECT_EQ(l.attenuationEnabled, 0);
         // Reading does not resume after the bad word: the 250 further on would have given 0.25.
         EXPECT_FLOAT_EQ(l.userValue, 0.0f);
       }},
      {"an overlong texture name is cut, not overrun",
       "USERDEFINE 0 0 0 0 0 0 0 0 " + longName + " 1000 1 0 NONE 0 0 1", nullptr,
       [](const CLight& l) {
         // The name counts as given although no texture could be loaded, and the size after it is
         // still read correctly as 1000 / 1000.
         EXPECT_EQ(l.hasCorona, 1);
         EXPECT_EQ(l.coronaTexture, 0u);
         EXPECT_FLOAT_EQ(l.coronaSize, 1.0f);
       }},
  };
  for (const LightCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText("light.txt", c.definition);
    CLight light;
    // Calling an empty std::function would throw, hence the test.
    if (c.before) c.before(light);
    // Holds for each row, even the wrong first word and the cut-off text, so true does not mean
    // that the definition was complete.
    EXPECT_TRUE(light.Load("light.txt"));
    c.check(light);
  }
}

TEST(LightTest, AMissingFileLeavesTheLightAsItWas) {
  CLight light;
  light.position.Set(1, 2, 3);
  EXPECT_FALSE(light.Load("Data//Lights//no such light"));
  // The position set above and the constructor's defaults must both survive the failed load.
  ExpectVector(light.position, 1, 2, 3);
  ExpectVector(light.color, 0, 0, 0);
  EXPECT_EQ(light.hasCorona, 0);
  EXPECT_EQ(light.userFlag, 1);
}

}  // namespace
