#pragma once
// 4 x 4 float matrix in OpenGL's memory order, so that glLoadMatrixf and glMultMatrixf take it as
// it is: column-major, the element in row r and column c at index 4c + r, the translation in 12..14.
// Points are column vectors multiplied on the right (p' = M p); A x B applies B first, then A.
// A default-constructed matrix is all zeros, not the identity.

#include "math/Vector3.h"

class CMatrix4 {
 public:
  CMatrix4() = default;

  void Identity();
  static CMatrix4 IdentityMatrix();
  void Copy(const CMatrix4& source) { *this = source; }

  // Each of these replaces the whole matrix.
  void FromTranslation(const CVector3& v);
  void SetScale(float s);
  // Rz(c) x Rx(a) x Ry(-b) for right-handed axis rotations; the camera's view rotation and the
  // models' and objects' orientations are written in these angles.
  void FromEuler(float a, float b, float c);

  // out = a x b. out may be a or b.
  static void Multiply(CMatrix4& out, const CMatrix4& a, const CMatrix4& b);
  // The same product written out term by term, for the per-vertex callers.
  static void MultiplyUnrolled(CMatrix4& out, const CMatrix4& a, const CMatrix4& b);
  void PostMultiply(const CMatrix4& b) { Multiply(*this, *this, b); }
  void PreMultiply(const CMatrix4& a) { Multiply(*this, a, *this); }

  // this = this x T(v)
  void Translate(const CVector3& v);
  // this = this x S(sx, sy, sz)
  void Scale(float sx, float sy, float sz);
  // this = this x FromEuler(a, b, c)
  void RotateEuler(float a, float b, float c);
  // this = this x R, R the rotation by angle about Y (R[0] = cos, R[2] = sin, R[8] = -sin, R[10] = cos)
  void RotateY(float angle);

  // out = upper 3 x 3 of m times p, plus the translation. out may be p.
  static void TransformPoint(CVector3& out, const CMatrix4& m, const CVector3& p);
  // out = upper 3 x 3 of m times v (no translation); both argument orders exist. out may be v.
  static void RotateVector(CVector3& out, const CMatrix4& m, const CVector3& v);
  static void RotateVector(CVector3& out, const CVector3& v, const CMatrix4& m) { RotateVector(out, m, v); }

  // Gauss-Jordan inverse with a row swap only where a pivot is exactly zero. A singular matrix
  // (no non-zero pivot left in some column) ends the search: out becomes the identity and the
  // result is false. out may be m.
  static bool Inverse(CMatrix4& out, const CMatrix4& m);

  const float* Data() const { return m; }
  float& operator[](int index) { return m[index]; }
  float operator[](int index) const { return m[index]; }

  float m[16] = {};
};

static_assert(sizeof(CMatrix4) == 16 * sizeof(float), "CMatrix4 is sixteen packed floats");

// The free form of Identity.
inline void Identity(CMatrix4& out) { out.Identity(); }
