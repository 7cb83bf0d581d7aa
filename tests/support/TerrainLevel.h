#pragma once
// Uneven ground as a person makes a level of it: a grid of cells, two triangles each, over gentle
// hills and small bumps, one "BSP" object written to a 3DS file by the format writer, with a light
// marker over its middle. Every slope is gentle enough that the light sees the whole ground.

#include <cmath>
#include <string>
#include <vector>

#include "writers/ThreeDSWriter.h"

namespace fixtures {

struct TerrainShape {
  int cells = 32;  // per side: 2 * cells * cells triangles
  float step = 8.0f;
  float lightHeight = 150.0f;
};

// Engine height of the ground at grid point (i, j), the grid centred on the origin.
inline float TerrainHeight(int i, int j) {
  return 6.0f * std::sin(i * 0.35f) * std::cos(j * 0.27f) + 1.5f * std::sin(i * 1.3f + j * 0.9f) +
         0.4f * static_cast<float>((i * 7 + j * 3) % 5);
}

inline writers::ThreeDSScene TerrainLevel(const TerrainShape& shape, const std::string& groundMaterial,
                                          const std::string& lightFile) {
  writers::ThreeDSScene scene;
  for (const std::string& name : {groundMaterial, lightFile}) {
    writers::ThreeDSMaterial material;
    material.name = name;
    scene.materials.push_back(material);
  }
  writers::ThreeDSMesh ground;
  ground.name = "BSPground";
  const int n = shape.cells;
  const float half = 0.5f * n * shape.step;
  // The file is Z up: engine (x, y, z) is file (x, -z, y).
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) {
      const float x = -half + i * shape.step, z = -half + j * shape.step;
      ground.positions.insert(ground.positions.end(), {x, -z, TerrainHeight(i, j)});
      ground.texCoords.insert(ground.texCoords.end(), {0.25f * i, 0.25f * j});
    }
  }
  auto corner = [n](int i, int j) { return static_cast<uint16_t>(i * (n + 1) + j); };
  writers::ThreeDSFaceGroup group;
  group.materialName = groundMaterial;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const uint16_t a = corner(i, j), b = corner(i + 1, j), c = corner(i + 1, j + 1), d = corner(i, j + 1);
      // Wound as the level's up-facing floors are, each cell cut along alternate diagonals.
      if ((i + j) % 2 == 0) {
        ground.indices.insert(ground.indices.end(), {a, c, b, a, d, c});
      } else {
        ground.indices.insert(ground.indices.end(), {a, d, b, b, d, c});
      }
    }
  }
  for (uint16_t face = 0; face < 2 * n * n; ++face) group.faces.push_back(face);
  ground.groups.push_back(group);
  scene.meshes.push_back(ground);

  writers::ThreeDSMesh light;
  light.name = "Llight";
  const float y = shape.lightHeight;
  light.positions = {-1, 1, y - 1, 1, 1, y - 1, 1, -1, y + 1, -1, -1, y + 1};
  light.indices = {0, 1, 2, 0, 2, 3};
  light.groups.push_back({lightFile, {0, 1}});
  scene.meshes.push_back(light);
  return scene;
}

}  // namespace fixtures
