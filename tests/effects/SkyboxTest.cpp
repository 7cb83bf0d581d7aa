/*
 * Checks how a skybox expands one base path into six face files, how that path is read from a
 * definition, and what a failed Load leaves behind. After a failure the half size and the texture
 * name stay 0, which collapses the cube.
 */
#include "effects/Skybox.h"

#include <gtest/gtest.h>

#include <string>

#include "EffectFiles.h"
#include "effects/DefinitionReader.h"

namespace {

TEST(SkyboxTest, SixFacePathsInLoadingOrder) {
  std::string paths[CSkybox::kFaceCount];
  CSkybox::FacePaths("Data//Skyboxes//stars", paths);
  // The order is that of the OpenGL cube map faces: +x, -x, +y, -y, +z, -z.
  const char* const expected[] = {"Data//Skyboxes//stars_posx.tga", "Data//Skyboxes//stars_negx.tga",
                                  "Data//Skyboxes//stars_posy.tga", "Data//Skyboxes//stars_negy.tga",
                                  "Data//Skyboxes//stars_posz.tga", "Data//Skyboxes//stars_negz.tga"};
  for (int i = 0; i < CSkybox::kFaceCount; ++i) EXPECT_EQ(paths[i], expected[i]);
}

TEST(SkyboxTest, ReadsTheBasePathAfterTheKeyword) {
  const std::string text = "USERDEFINE\nData//Skyboxes//stars\n";
  CSkybox sky;
  CDefinitionReader reader;
  reader.OpenMemory(text.data(), text.size());
  EXPECT_TRUE(sky.ReadDefinition(reader));
  EXPECT_EQ(sky.basePath, "Data//Skyboxes//stars");
}

TEST(SkyboxTest, UnreadableFilesLeaveACollapsedCube) {
  struct Case {
    const char* name;
    std::string text;
    // True where the output must say "damaged": another keyword is skipped silently, while a
    // missing or overlong path is reported.
    bool message;
  } cases[] = {
      {"other_keyword.bsb", "SKYBOX Data//Skyboxes//stars", false},
      {"no_base.bsb", "USERDEFINE\n", true},
      {"long_base.bsb", "USERDEFINE " + std::string(600, 'a'), true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteEffectFile(std::string("Data/Skyboxes/") + c.name, c.text));
    CSkybox sky;
    testing::internal::CaptureStdout();
    // The doubled slashes name the same file as the single ones used to write it.
    sky.Load((std::string("Data//Skyboxes//") + c.name).c_str());
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(sky.halfSize, 0.0f) << c.name;
    EXPECT_EQ(sky.posX, 0u);
    EXPECT_EQ(output.find("damaged") != std::string::npos, c.message) << c.name << ": " << output;
  }
  CSkybox missing;
  missing.Load("Data//Skyboxes//absent.bsb");
  EXPECT_EQ(missing.halfSize, 0.0f);
}

}  // namespace
