#pragma once
// A plane a x + b y + c z + d = 0; the side where the expression is positive is the front.

#include "math/Vector3.h"

// Results of CPlane::Classify.
enum { PLANE_ON = 0, PLANE_FRONT = 1, PLANE_BACK = 2 };

class CPlane {
 public:
  // Points closer to the plane than this count as lying on it, which keeps the classification of
  // shared vertices stable against rounding.
  static constexpr float kOnPlaneTolerance = 0.01f;

  CPlane() = default;
  CPlane(float a, float b, float c, float d) : normal(a, b, c), d(d) {}
  CPlane(const CVector3& normal, float d) : normal(normal), d(d) {}

  // Divides all four coefficients by the length of the normal (no zero test).
  void Normalize();
  // Divides only the normal by its length; a zero or already unit normal is left as it is.
  void NormalizeNormal();

  float Distance(const CVector3& p) const { return normal.x * p.x + normal.y * p.y + normal.z * p.z + d; }

  // The plane through three points with the unit normal of (p1 - p0) x (p2 - p0). Collinear
  // points give a zero normal and d = 0.
  void FromPoints(const CVector3& p0, const CVector3& p1, const CVector3& p2);

  // PLANE_FRONT, PLANE_BACK, or PLANE_ON within kOnPlaneTolerance.
  int Classify(const CVector3& p) const;

  CVector3 normal;
  float d = 0.0f;
};

static_assert(sizeof(CPlane) == 4 * sizeof(float), "CPlane is the normal then d");
