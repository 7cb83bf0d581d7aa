// A level's quad records take their definition from the file their material names; a file that is
// missing or damaged is named, with what the record keeps.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/level/Level.h"
#include "app/level/LevelServices.h"
#include "resources/ResourceManager.h"
#include "writers/ThreeDSWriter.h"

namespace {

// A level of one quad marker whose definition is the file `definition`.
std::string BuildWithMarker(const std::string& definition) {
  writers::ThreeDSScene scene;
  writers::ThreeDSMaterial material;
  material.name = definition;
  scene.materials.push_back(material);
  writers::ThreeDSMesh mesh;
  mesh.name = "MRsign";
  mesh.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  mesh.indices = {0, 1, 2, 0, 2, 3};
  mesh.groups.push_back({definition, {0, 1}});
  scene.meshes.push_back(mesh);
  EXPECT_TRUE(writers::Write3DS("quad-marker.3ds", scene));

  // The level's records live as long as the program, as the demo's do: the levels stay reachable.
  static std::vector<CLevel*>& levels = *new std::vector<CLevel*>;
  levels.push_back(new CLevel);
  CLevel& level = *levels.back();
  EXPECT_TRUE(level.Load3DS("quad-marker.3ds"));
  testing::internal::CaptureStdout();
  CLevelServices services;
  services.resources = CResourceManager::Instance();
  level.Build(services);
  return testing::internal::GetCapturedStdout();
}

TEST(QuadRecordTest, AMissingOrDamagedMarkerFileIsNamedWithWhatTheRecordKeeps) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file
    std::string message;  // empty: none
    float scalar;
    float vectorZ;
  } cases[] = {
      {"complete", "USERDEFINE\nNONE\n500\n1 2 3\n", "", 0.5f, 0.003f},
      {"missing", nullptr, "cannot be read; the quad record \"MRsign\" has no texture and zero values.\n", 0,
       0},
      {"empty", "", "does not start with USERDEFINE; the quad record \"MRsign\" has no texture", 0, 0},
      {"another keyword", "DEFAULT\nNONE\n500\n1 2 3\n", "does not start with USERDEFINE", 0, 0},
      {"ends before the texture", "USERDEFINE\n", "is damaged at its texture;", 0, 0},
      {"a word for the scalar", "USERDEFINE\nNONE\nfive\n", "is damaged at its scalar;", 0, 0},
      {"half a vector", "USERDEFINE\nNONE\n500\n1 2\n",
       "is damaged at its vector; the quad record \"MRsign\" keeps zero from there on.\n", 0.5f, 0},
  };
  for (const Case& c : cases) {
    const std::string path = std::string("marker-") + c.name + ".mr";
    std::remove(path.c_str());
    if (c.content) std::ofstream(path) << c.content;
    const size_t before = LevelQuadRecords().size();
    const std::string out = BuildWithMarker(path);
    ASSERT_EQ(LevelQuadRecords().size(), before + 1) << c.name;
    const CQuadRecord& record = *LevelQuadRecords().back();
    EXPECT_FLOAT_EQ(record.scalar, c.scalar) << c.name;
    EXPECT_FLOAT_EQ(record.vector.z, c.vectorZ) << c.name;
    if (c.message.empty()) {
      EXPECT_EQ(out.find("Marker file"), std::string::npos) << c.name << ": " << out;
    } else {
      EXPECT_NE(out.find("Marker file " + path + " " + c.message), std::string::npos)
          << c.name << ": " << out;
    }
  }
}

}  // namespace
