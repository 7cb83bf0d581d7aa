#pragma once
// Rotation quaternion: x, y, z (the vector part), then w.

#include "math/Matrix4.h"
#include "math/Vector3.h"

class CQuaternion {
 public:
  CQuaternion() = default;
  CQuaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

  void Clear() { x = y = z = w = 0.0f; }
  void Copy(const CQuaternion& source) { *this = source; }
  // From four consecutive floats x, y, z, w.
  void Copy(const float* values) {
    x = values[0];
    y = values[1];
    z = values[2];
    w = values[3];
  }

  // Takes the vector part from v and derives w for a unit quaternion. Files that store only x, y
  // and z rely on the sign chosen here: w is never positive unless |v| exceeds 1.
  void ComputeW(const CVector3& v);

  CVector3 VectorPart() const { return CVector3(x, y, z); }

  // The rotation matrix of a unit quaternion; the translation is zero.
  void ToMatrix(CMatrix4& out) const;

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};

static_assert(sizeof(CQuaternion) == 4 * sizeof(float), "CQuaternion is four packed floats");
