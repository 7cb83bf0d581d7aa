// The level gives every triangle of its geometry the material of the triangle's own face material
// group, whatever the object's last group is.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "scene/Polygon.h"
#include "app/level/Level.h"
#include "app/level/LevelServices.h"
#include "scene/MaterialManager.h"
#include "writers/ThreeDSWriter.h"

namespace {

using writers::ThreeDSMaterial;
using writers::ThreeDSMesh;

ThreeDSMaterial Named(const std::string& name) {
  ThreeDSMaterial material;
  material.name = name;
  return material;
}

// Four triangles side by side in the file's XY plane.
ThreeDSMesh Strip(const std::string& name) {
  ThreeDSMesh mesh;
  mesh.name = name;
  mesh.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 2, 1, 0};
  mesh.texCoords = {0, 0, 1, 0, 1, 1, 0, 1, 2, 0, 2, 1};
  mesh.indices = {0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2};
  return mesh;
}

std::vector<std::string> PolygonMaterials(const CLevel& level) {
  std::vector<std::string> names;
  for (const CPolygon* polygon : level.renderPolygons) names.push_back(polygon->material.name);
  return names;
}

TEST(LevelFaceMaterialTest, EveryTriangleCarriesItsOwnGroupsMaterial) {
  platform::SetMessageBoxRecorder([](const std::string&, const std::string&, unsigned) { return IDOK; });
  writers::ThreeDSScene scene;
  scene.materials = {Named("floorTiles"), Named("wallBricks"), Named("ceilingPlaster")};
  ThreeDSMesh mixed = Strip("BSPmixed");
  // The last group names one face only; face 3 is in no group and takes the object's material.
  mixed.groups = {{"floorTiles", {0, 2}}, {"wallBricks", {1}}, {"ceilingPlaster", {2}}};
  ThreeDSMesh plain = Strip("BSPplain");
  plain.groups = {{"wallBricks", {0, 1, 2, 3}}};
  scene.meshes = {mixed, plain};
  ASSERT_TRUE(writers::Write3DS("face-materials.3ds", scene));

  // The level's polygons live as long as the program, as the demo's do.
  static CLevel& level = *new CLevel;
  ASSERT_TRUE(level.Load3DS("face-materials.3ds"));
  CLevelServices services;
  services.materials = CMaterialManager::Instance();
  level.Build(services);
  platform::SetMessageBoxRecorder({});

  const std::string folder = "Data//Materials//";
  const std::vector<std::string> expected = {
      // A face named by two groups keeps the later one's, as the object does.
      folder + "floorTiles", folder + "wallBricks", folder + "ceilingPlaster", folder + "ceilingPlaster",
      folder + "wallBricks", folder + "wallBricks", folder + "wallBricks",     folder + "wallBricks"};
  EXPECT_EQ(PolygonMaterials(level), expected);
  EXPECT_EQ(level.collisionPolygons, level.renderPolygons);
}

}  // namespace
