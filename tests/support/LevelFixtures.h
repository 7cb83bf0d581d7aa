#pragma once
// Small level fixtures that several tests write with the 3DS writer.

#include <cstdint>
#include <string>

#include "writers/ThreeDSWriter.h"

namespace fixtures {

// A closed box in the file's own frame (Z up) from engine corners (engine x, y, z is file x, -z, y),
// all twelve faces in one group of `material`.
inline writers::ThreeDSMesh Box(const std::string& name, const std::string& material, float x0, float y0,
                                float z0, float x1, float y1, float z1) {
  writers::ThreeDSMesh mesh;
  mesh.name = name;
  for (int corner = 0; corner < 8; ++corner) {
    const float ex = corner & 1 ? x1 : x0, ey = corner & 2 ? y1 : y0, ez = corner & 4 ? z1 : z0;
    mesh.positions.insert(mesh.positions.end(), {ex, -ez, ey});
    mesh.texCoords.insert(mesh.texCoords.end(), {corner & 1 ? 1.0f : 0.0f, corner & 4 ? 1.0f : 0.0f});
  }
  mesh.indices = {0, 1, 5, 0, 5, 4, 2, 7, 3, 2, 6, 7, 0, 2, 3, 0, 3, 1,
                  4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
  writers::ThreeDSFaceGroup group;
  group.materialName = material;
  for (uint16_t face = 0; face < 12; ++face) group.faces.push_back(face);
  mesh.groups.push_back(group);
  return mesh;
}

}  // namespace fixtures
