#pragma once
// Rigid transforms and box parts for the generated characters: each body part is a box posed by a
// transform, and every frame of a model emits the same boxes in the same order, so that the vertex
// lists of all frames line up.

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
  // Rotation by angle (radians) about a unit axis, right-handed.
  static Transform AxisAngle(Vec3 axis, float angle);
};

// A box part: corners in the part's own space, the transform that poses it, and the texture
// rectangle (u0, v0, u1, v1) of its front face (-y) and of its other faces.
struct BoxPart {
  Vec3 low, high;
  Transform pose;
  float front[4] = {0, 0, 1, 1};
  float other[4] = {0, 0, 1, 1};
};

struct PosedVertices {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<float> texCoords;  // u, v with v up the picture
  std::vector<int> indices;      // counter-clockwise seen from outside
};

// 24 vertices and 12 triangles per box, in part order.
PosedVertices PoseBoxes(const std::vector<BoxPart>& parts);

}  // namespace datagen
