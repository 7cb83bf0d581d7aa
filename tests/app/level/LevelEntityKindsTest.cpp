// Each object of a level file becomes what the first characters of its name say, placed by the
// box of its triangles and handed to the manager given for its kind.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/level/Level.h"
#include "effects/ParticleManager.h"
#include "effects/ParticleSystem.h"
#include "effects/Water.h"
#include "effects/WaterManager.h"
#include "lighting/Light.h"
#include "lighting/LightManager.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "scene/MaterialManager.h"
#include "scene/Polygon.h"
#include "support/LevelFixtures.h"
#include "writers/ThreeDSWriter.h"

namespace {

using fixtures::Box;

// A level and its managers live as long as the program, as the demo's do; kept here, they stay
// reachable to the end.
template <typename T>
T* KeptForTheProgram(T* object) {
  static std::vector<const void*>& kept = *new std::vector<const void*>;
  kept.push_back(object);
  return object;
}

bool WriteFile(const std::string& path, const std::string& text) {
  platform::MakeDirectories(path.substr(0, path.find_last_of('/')).c_str());
  std::ofstream file(path, std::ios::binary);
  file << text;
  return static_cast<bool>(file);
}

void ExpectVector(const CVector3& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}

// One object of every kind that needs no GL, with the definitions they name. A prefix counts only
// at the start of a name, whatever follows: "BSPL..." is level geometry and "LBSP..." a light.
CLevel& WriteAndLoadLevel() {
  writers::ThreeDSScene scene;
  for (const char* name : {"ground", "lamp", "fire", "pool", "snow"}) {
    writers::ThreeDSMaterial material;
    material.name = name;
    scene.materials.push_back(material);
  }
  scene.meshes = {Box("BSPLfloor", "ground", -600, -10, -600, 600, 0, 600),
                  Box("LBSPlamp", "lamp", -10, 20, 30, 10, 40, 50),
                  Box("GPfire", "fire", 100, 0, 0, 120, 10, 20),
                  Box("OWpool", "pool", -60, -20, 20, 60, 2, 140),
                  Box("SNsnow", "snow", -150, 0, -120, 150, 120, 200),
                  Box("RDroad", "ground", 0, 0, 0, 1, 1, 1),
                  Box("Xunknown", "ground", 0, 0, 0, 1, 1, 1)};
  EXPECT_TRUE(writers::Write3DS("kinds.3ds", scene));
  EXPECT_TRUE(WriteFile("Data/Lights/lamp", "USERDEFINE 1000 500 0 0 0 0 0 0 NONE 0 0 0 NONE 0 0 1\n"));
  // The fire's light has a corona of its own, which the level switches off.
  EXPECT_TRUE(WriteFile("Data/Lights/fire",
                        "USERDEFINE 0 0 1000 0 0 0 0 0 Data//Textures//none.tga 500 1 0 NONE 0 0 1\n"));
  EXPECT_TRUE(WriteFile("Data/ParticleSystems/fire",
                        "USERDEFINE\n1000 400 100\n0 200 0\n900 100 0\n800 200 0\n2000 500 500\n"
                        "8000 0\n150\n1500 500\n0 500 0 0 200 0 100\n400\n1 Data//Textures//none.tga\n"
                        "0 Data//Textures//none.tga\nData//Lights//fire\n"));
  platform::SetMessageBoxRecorder([](const std::string&, const std::string&, unsigned) { return IDOK; });
  CLevel& level = *KeptForTheProgram(new CLevel);
  EXPECT_TRUE(level.Load3DS("kinds.3ds"));
  platform::SetMessageBoxRecorder({});
  return level;
}

TEST(LevelEntityKindsTest, EveryKindGoesToItsManagerAtItsBox) {
  CLevel& level = WriteAndLoadLevel();
  CLevelServices services;
  services.water = KeptForTheProgram(new CWaterManager());
  services.particles = KeptForTheProgram(new CParticleManager());
  services.lights = KeptForTheProgram(new CLightManager());
  services.materials = CMaterialManager::Instance();
  level.Build(services);

  ASSERT_EQ(level.renderPolygons.size(), 12u) << "only BSPLfloor is level geometry";
  EXPECT_EQ(level.collisionPolygons, level.renderPolygons);
  for (const CPolygon* polygon : level.renderPolygons)
    EXPECT_STREQ(polygon->material.name, "Data//Materials//ground");

  ASSERT_EQ(services.lights->lightCount, 2);
  const CLight* lamp = services.lights->lights.ElementAt(0);
  ExpectVector(lamp->position, 0.0f, 30.0f, 40.0f);
  ExpectVector(lamp->color, 1.0f, 0.5f, 0.0f);
  const CLight* fireLight = services.lights->lights.ElementAt(1);
  ExpectVector(fireLight->position, 110.0f, 10.0f, 10.0f);
  ExpectVector(fireLight->color, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(fireLight->hasCorona, 1);
  EXPECT_EQ(fireLight->coronaEnabled, 0);

  ASSERT_EQ(services.particles->systemCount, 1);
  ExpectVector(services.particles->systems.ElementAt(0)->position, 110.0f, 5.0f, 10.0f);
  EXPECT_EQ(services.particles->emitterCount, 1);

  ASSERT_EQ(services.water->waterCount, 1);
  const CWater* pool = services.water->waters.ElementAt(0);
  ExpectVector(pool->origin, 0.0f, 2.0f, 80.0f);
  EXPECT_FLOAT_EQ(pool->bounds.minY, -20.0f);
  EXPECT_FLOAT_EQ(pool->bounds.maxZ, 140.0f);

  EXPECT_EQ(CLevel::KindOf("RDroad"), CLevel::NOTHING);
  EXPECT_EQ(CLevel::KindOf("Xunknown"), CLevel::NONE);
}

// Without its manager a kind is not built; a particle system is still read for its light.
TEST(LevelEntityKindsTest, KindsWithoutTheirManagerAreLeftOut) {
  CLevel& level = WriteAndLoadLevel();
  CLevelServices services;
  services.lights = KeptForTheProgram(new CLightManager());
  level.Build(services);

  EXPECT_EQ(level.renderPolygons.size(), 12u);
  ASSERT_EQ(services.lights->lightCount, 2);
  ExpectVector(services.lights->lights.ElementAt(1)->position, 110.0f, 10.0f, 10.0f);

  CLevel& bare = WriteAndLoadLevel();
  bare.Build(CLevelServices());
  ASSERT_EQ(bare.renderPolygons.size(), 12u) << "the geometry needs no manager";
  EXPECT_STREQ(bare.renderPolygons[0]->material.name, "") << "no material manager, no material read";
}

}  // namespace
