/*
 * Scales planes to unit normals, builds them from three points and sorts points by side.
 */
#include "math/Plane.h"

void CPlane::Normalize() {
  const float length = normal.Length();
  normal.x /= length;
  normal.y /= length;
  normal.z /= length;
  d /= length;
}

void CPlane::NormalizeNormal() {
  const float length = normal.Length();
  if (length == 0.0f || length == 1.0f) return;
  normal.x /= length;
  normal.y /= length;
  normal.z /= length;
}

void CPlane::FromPoints(const CVector3& p0, const CVector3& p1, const CVector3& p2) {
  CVector3 edge1, edge2;
  edge1.SetDifference(p1, p0);
  edge2.SetDifference(p2, p0);
  edge1.Cross(normal, edge2);
  NormalizeNormal();
  // Worked out after the normal is unit length, so that p0 is at distance zero. Points (0, 0, 2),
  // (1, 0, 2) and (0, 1, 2) give normal (0, 0, 1) and d = -2.
  d = -normal.Dot(p0);
}

int CPlane::Classify(const CVector3& p) const {
  const float s = Distance(p);
  if (s > kOnPlaneTolerance) return PLANE_FRONT;
  if (s < -kOnPlaneTolerance) return PLANE_BACK;
  return PLANE_ON;
}
