/*
 * Rebuilds a quaternion's w from its vector part and expands a unit quaternion into a rotation
 * matrix.
 */
#include "math/Quaternion.h"

#include <cmath>

void CQuaternion::ComputeW(const CVector3& v) {
  x = v.x;
  y = v.y;
  z = v.z;
  // The root below would give -1 here, which is the same rotation.
  if (x == 0.0f && y == 0.0f && z == 0.0f) {
    w = 1.0f;
    return;
  }
  const float t = 1.0f - (x * x + y * y + z * z);
  // A vector part of (0.6, 0, 0) leaves t = 0.64 and w = -0.8.
  w = (t >= 0.0f) ? -std::sqrt(t) : std::sqrt(-t);
}

void CQuaternion::ToMatrix(CMatrix4& out) const {
  float* m = out.m;
  m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
  m[1] = 2.0f * x * y + 2.0f * z * w;
  m[2] = 2.0f * x * z - 2.0f * y * w;
  m[3] = 0.0f;
  m[4] = 2.0f * x * y - 2.0f * z * w;
  m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
  m[6] = 2.0f * y * z + 2.0f * x * w;
  m[7] = 0.0f;
  m[8] = 2.0f * x * z + 2.0f * y * w;
  m[9] = 2.0f * y * z - 2.0f * x * w;
  m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
  m[11] = 0.0f;
  m[12] = m[13] = m[14] = 0.0f;
  m[15] = 1.0f;
}
