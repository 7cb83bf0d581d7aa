/*
 * Implements an affine transform as a 3x3 matrix acting on column vectors, plus a translation. The
 * factories build simple transforms and Then multiplies them together, so one Apply carries a
 * point through a whole chain.
 */
#include "datagen/Rig.h"

#include <cmath>

namespace datagen {

Vec3 Transform::Rotate(Vec3 v) const {
  return {r[0][0] * v.x + r[0][1] * v.y + r[0][2] * v.z, r[1][0] * v.x + r[1][1] * v.y + r[1][2] * v.z,
          r[2][0] * v.x + r[2][1] * v.y + r[2][2] * v.z};
}

Vec3 Transform::Apply(Vec3 p) const { return Rotate(p) + translation; }

// The argument acts first: the result maps p to Apply(other.Apply(p)), so swapping the operands
// generally changes it.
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

Transform Transform::Scale(Vec3 s) {
  Transform out;
  out.r[0][0] = s.x, out.r[1][1] = s.y, out.r[2][2] = s.z;
  return out;
}

// The axes become columns, the images of the unit vectors, and their lengths are kept as scale.
Transform Transform::FromAxes(Vec3 x, Vec3 y, Vec3 z) {
  Transform out;
  const Vec3 axes[3] = {x, y, z};
  for (int column = 0; column < 3; ++column) {
    out.r[0][column] = axes[column].x;
    out.r[1][column] = axes[column].y;
    out.r[2][column] = axes[column].z;
  }
  return out;
}

// Angle in radians; the axis must have unit length, as it is not normalised here. A quarter turn
// about +z takes +x to +y.
Transform Transform::AxisAngle(Vec3 axis, float angle) {
  const float c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
  const float x = axis.x, y = axis.y, z = axis.z;
  Transform out;
  out.r[0][0] = c + x * x * k, out.r[0][1] = x * y * k - z * s, out.r[0][2] = x * z * k + y * s;
  out.r[1][0] = y * x * k + z * s, out.r[1][1] = c + y * y * k, out.r[1][2] = y * z * k - x * s;
  out.r[2][0] = z * x * k - y * s, out.r[2][1] = z * y * k + x * s, out.r[2][2] = c + z * z * k;
  return out;
}

}  // namespace datagen
