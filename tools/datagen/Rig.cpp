#include "datagen/Rig.h"

#include <cmath>

namespace datagen {

Vec3 Transform::Rotate(Vec3 v) const {
  return {r[0][0] * v.x + r[0][1] * v.y + r[0][2] * v.z, r[1][0] * v.x + r[1][1] * v.y + r[1][2] * v.z,
          r[2][0] * v.x + r[2][1] * v.y + r[2][2] * v.z};
}

Vec3 Transform::Apply(Vec3 p) const { return Rotate(p) + translation; }

Transform Transform::Then(const Transform& other) const {
  Transform out;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      out.r[i][j] = r[i][0] * other.r[0][j] + r[i][1] * other.r[1][j] + r[i][2] * other.r[2][j];
  out.translation = Apply(other.translation);
  return out;
}

Transform Transform::Translation(Vec3 t) {
  Transform out;
  out.translation = t;
  return out;
}

Transform Transform::AxisAngle(Vec3 axis, float angle) {
  const float c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
  const float x = axis.x, y = axis.y, z = axis.z;
  Transform out;
  out.r[0][0] = c + x * x * k, out.r[0][1] = x * y * k - z * s, out.r[0][2] = x * z * k + y * s;
  out.r[1][0] = y * x * k + z * s, out.r[1][1] = c + y * y * k, out.r[1][2] = y * z * k - x * s;
  out.r[2][0] = z * x * k - y * s, out.r[2][1] = z * y * k + x * s, out.r[2][2] = c + z * z * k;
  return out;
}

PosedVertices PoseBoxes(const std::vector<BoxPart>& parts) {
  PosedVertices out;
  for (const BoxPart& part : parts) {
    CMesh box;
    box.AddBox(part.low, part.high, 1.0f);
    for (int face = 0; face < 6; ++face) {
      // AddBox emits faces -x, +x, -y, +y, -z, +z in that order with corners counter-clockwise;
      // corner order (0,0) (1,0) (1,1) (0,1) of the face's texture rectangle.
      const float* rect = face == 2 ? part.front : part.other;
      const float uv[4][2] = {{rect[0], rect[1]}, {rect[2], rect[1]}, {rect[2], rect[3]}, {rect[0], rect[3]}};
      const int base = static_cast<int>(out.positions.size());
      const Vec3 a = box.positions[face * 4], b = box.positions[face * 4 + 1],
                 c = box.positions[face * 4 + 2];
      const Vec3 normal = part.pose.Rotate(Normalised(Cross(b - a, c - a)));
      for (int corner = 0; corner < 4; ++corner) {
        out.positions.push_back(part.pose.Apply(box.positions[face * 4 + corner]));
        out.normals.push_back(normal);
        out.texCoords.push_back(uv[corner][0]);
        out.texCoords.push_back(uv[corner][1]);
      }
      for (int i : {0, 1, 2, 0, 2, 3}) out.indices.push_back(base + i);
    }
  }
  return out;
}

}  // namespace datagen
