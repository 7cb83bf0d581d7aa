/*
 * Loads the generated demo level for tests: Load moves into the folder holding the Data tree,
 * since the level's paths are relative, then reads the 3DS file, builds it with the lights and
 * shared managers, and triangulates a BSP tree of its polygons. The destructor only restores the
 * working folder; the level, lights and tree live on.
 */
#include "support/DemoLevel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "app/level/Level.h"
#include "app/level/LevelServices.h"
#include "lighting/LightManager.h"
#include "resources/ResourceManager.h"
#include "scene/BSPTree.h"
#include "scene/MaterialManager.h"

CDemoLevel::~CDemoLevel() {
  if (!previousFolder.empty()) {
    EXPECT_EQ(chdir(previousFolder.c_str()), 0) << previousFolder;
  }
}

void CDemoLevel::Load() {
  const std::string data = std::string(ORVEL_BINARY_DIR);
  ASSERT_EQ(access((data + "/Data/Levels/level.3DS").c_str(), R_OK), 0)
      << "the build generates the Data tree";
  // Only the first Load records the folder, as a second would record the data folder itself.
  if (previousFolder.empty()) {
    char previous[4096] = {};
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    previousFolder = previous;
  }
  ASSERT_EQ(chdir(data.c_str()), 0);
  level = new CLevel();
  lights = new CLightManager();
  // Kept reachable for the leak checker; never destroyed, like the program's own.
  static std::vector<const void*>& kept = *new std::vector<const void*>();
  kept.push_back(level);
  kept.push_back(lights);
  ASSERT_TRUE(level->Load3DS("Data//Levels//level.3DS"));
  CLevelServices services;
  services.lights = lights;
  services.materials = CMaterialManager::Instance();
  services.resources = CResourceManager::Instance();
  level->Build(services);
  ASSERT_GT(lights->lightCount, 0);
  tree = new CBSPTree(level->renderPolygons);
  kept.push_back(tree);
  tree->Triangulate();
}
