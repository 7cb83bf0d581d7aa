#pragma once
// Transforms that pose the generated characters' bones, and the posed vertices of one frame. Every
// frame of a model poses the same vertices in the same order, so that the vertex lists line up.

#include <vector>

#include "datagen/Mesh.h"

namespace datagen {

struct Transform {
  // Rows of the rotation and the translation: p' = rotation * p + translation.
  float r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 translation;

  Vec3 Apply(Vec3 p) const;
  Vec3 Rotate(Vec3 v) const;
  // this, then other (other applied in this transform's space): this * other.
  Transform Then(const Transform& other) const;
  static Transform Translation(Vec3 t);
  // Scaling along the axes (for breathing: the chest widens and deepens).
  static Transform Scale(Vec3 s);
  // The rotation whose columns are the given axes (which must be orthonormal and right-handed).
  static Transform FromAxes(Vec3 x, Vec3 y, Vec3 z);
  // Rotation by angle (radians) about a unit axis, right-handed.
  static Transform AxisAngle(Vec3 axis, float angle);
};

struct PosedVertices {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<float> texCoords;  // u, v with v down the picture
  std::vector<int> indices;      // counter-clockwise seen from outside
};

}  // namespace datagen
