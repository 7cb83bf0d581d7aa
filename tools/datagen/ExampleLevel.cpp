// The example level of the level guide (docs/levels.md): a walled yard with one light, small
// enough to read whole. Written beside the demo's level as Data/Levels/example.3DS.

#include "datagen/DataTree.h"
#include "datagen/Generator.h"
#include "writers/ThreeDSWriter.h"

#include <string>
#include <vector>

namespace datagen {

namespace {

// Four corners in the engine's frame (Y up), stored in the file's frame (Z up): the reader turns
// the file's (x, y, z) into (x, z, -y). The two triangles are wound (0, 2, 1), (0, 3, 2), which
// faces them the way the floor and the walls below need.
writers::ThreeDSMesh Quad(const std::string& name, const std::string& material,
                          const std::vector<float>& corners, float tiles) {
  writers::ThreeDSMesh mesh;
  mesh.name = name;
  for (size_t i = 0; i + 2 < corners.size(); i += 3)
    mesh.positions.insert(mesh.positions.end(), {corners[i], -corners[i + 2], corners[i + 1]});
  mesh.texCoords = {0, 0, tiles, 0, tiles, tiles, 0, tiles};
  mesh.indices = {0, 2, 1, 0, 3, 2};
  mesh.groups.push_back({material, {0, 1}});
  return mesh;
}

writers::ThreeDSMaterial Named(const char* name) {
  writers::ThreeDSMaterial material;
  material.name = name;
  return material;
}

}  // namespace

writers::ThreeDSScene BuildExampleLevel() {
  writers::ThreeDSScene scene;
  for (const char* name : {"ground", "brick", "lamp.lit"}) scene.materials.push_back(Named(name));
  const float h = 200.0f, wall = 120.0f;
  scene.meshes.push_back(Quad("BSPfloor", "ground", {-h, 0, -h, h, 0, -h, h, 0, h, -h, 0, h}, 8));
  // Four walls facing into the yard.
  scene.meshes.push_back(Quad("BSPwallNorth", "brick", {-h, 0, h, h, 0, h, h, wall, h, -h, wall, h}, 4));
  scene.meshes.push_back(Quad("BSPwallSouth", "brick", {h, 0, -h, -h, 0, -h, -h, wall, -h, h, wall, -h}, 4));
  scene.meshes.push_back(Quad("BSPwallEast", "brick", {h, 0, h, h, 0, -h, h, wall, -h, h, wall, h}, 4));
  scene.meshes.push_back(Quad("BSPwallWest", "brick", {-h, 0, -h, -h, 0, h, -h, wall, h, -h, wall, -h}, 4));
  // A light marker: only the centre of its box counts.
  scene.meshes.push_back(Quad("Llamp", "lamp.lit", {-4, 76, -4, 4, 76, -4, 4, 84, 4, -4, 84, 4}, 1));
  return scene;
}

void WriteExampleLevel(CDataTree& tree) {
  tree.WriteBytes("Data/Levels/example.3DS", writers::Build3DS(BuildExampleLevel()));
}

}  // namespace datagen
