#pragma once
// Three-component float vector: positions, directions, colours (r, g, b) and Euler angles in radians.
// Two equivalent sets of operations exist: members for code that works on one vector at a time, and
// free functions that write through their first argument for the tight loops of the cloth, the
// water and the skinning, which avoid temporaries.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "math/Scalar.h"

class CVector3 {
 public:
  CVector3() = default;
  CVector3(float x, float y, float z) : x(x), y(y), z(z) {}

  void Set(float newX, float newY, float newZ) {
    x = newX;
    y = newY;
    z = newZ;
  }
  void Zero() { x = y = z = 0.0f; }
  void Copy(const CVector3& source) { *this = source; }

  CVector3& operator+=(const CVector3& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  CVector3& operator-=(const CVector3& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  CVector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  CVector3& operator*=(const float* s) { return *this *= *s; }

  void Add(CVector3& out, const CVector3& v) const { out.Set(x + v.x, y + v.y, z + v.z); }
  void Subtract(CVector3& out, const CVector3& v) const { out.Set(x - v.x, y - v.y, z - v.z); }
  // this = a - b. Named apart from Subtract(out, v), whose two arguments would otherwise make
  // a call with a writable first argument ambiguous.
  void SetDifference(const CVector3& a, const CVector3& b) { Set(a.x - b.x, a.y - b.y, a.z - b.z); }
  void Scale(CVector3& out, float s) const { out.Set(x * s, y * s, z * s); }
  void Divide(CVector3& out, float s) const {
    const float reciprocal = 1.0f / s;
    out.Set(x * reciprocal, y * reciprocal, z * reciprocal);
  }
  void Negate(CVector3& out) const { out.Set(-x, -y, -z); }

  float Dot(const CVector3& v) const { return x * v.x + y * v.y + z * v.z; }
  float Length() const { return std::sqrt(Dot(*this)); }
  // out = this x v; out may be this or v.
  void Cross(CVector3& out, const CVector3& v) const {
    out.Set(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }

  // A zero vector has no direction and is left as it is.
  void Normalize() {
    const float length = Length();
    if (length == 0.0f) return;
    x /= length;
    y /= length;
    z /= length;
  }
  // Normalises in place without the zero test (a zero vector becomes non-finite) and copies the
  // result to out; for callers that know their vector is not zero.
  void NormalizeCopy(CVector3& out) {
    const float length = Length();
    x /= length;
    y /= length;
    z /= length;
    out = *this;
  }

  bool Equals(const CVector3& v) const { return x == v.x && y == v.y && z == v.z; }

  // 1.0 when positive, -1.0 when negative, else 0.0.
  static double Sign(float value) {
    if (value > 0.0f) return 1.0;
    if (value < 0.0f) return -1.0;
    return 0.0;
  }

  // out = v / |v| through the reciprocal square-root estimate (0x5F3759DF) and one Newton step,
  // about 0.2 % accurate. No zero test: a zero vector gives non-finite times zero.
  static void FastNormalized(CVector3& out, const CVector3& v) {
    const float estimate = FastInverseSqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    out.Set(v.x * estimate, v.y * estimate, v.z * estimate);
  }

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

static_assert(sizeof(CVector3) == 3 * sizeof(float), "CVector3 is three packed floats");

// Free forms: the result goes to the first argument, which may alias an input.
inline void Add(CVector3& out, const CVector3& a, const CVector3& b) {
  out.Set(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline void Subtract(CVector3& out, const CVector3& a, const CVector3& b) {
  out.Set(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline void Scale(CVector3& out, float s, const CVector3& v) { out.Set(s * v.x, s * v.y, s * v.z); }
inline void Scale(CVector3& out, const CVector3& v, float s) { out.Set(v.x * s, v.y * s, v.z * s); }
inline float Dot(const CVector3& a, const CVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Length(const CVector3& v) { return std::sqrt(Dot(v, v)); }
inline void Cross(CVector3& out, const CVector3& a, const CVector3& b) { a.Cross(out, b); }
