/*
 * Derives six inward-facing planes from the camera matrices and tests points, spheres and boxes
 * against them. Extract has to run first, because the constructor's planes all merely ask for x >
 * 0.
 */
#include "math/Frustum.h"

CFrustum::CFrustum() {
  for (CPlane& plane : planes) plane = CPlane(1.0f, 0.0f, 0.0f, 0.0f);
}

void CFrustum::Extract(const CMatrix4& modelview, const CMatrix4& projection) {
  CMatrix4 clip;
  CMatrix4::Multiply(clip, projection, modelview);
  const float* c = clip.m;
  // Row i of the clip matrix is (c[i], c[4 + i], c[8 + i], c[12 + i]); row 3 is w.
  auto combine = [c](int row, float sign) {
    return CPlane(c[3] + sign * c[row], c[7] + sign * c[4 + row], c[11] + sign * c[8 + row],
                  c[15] + sign * c[12 + row]);
  };
  // A clip-space point is inside while -w <= x <= w, so w - x gives the right plane and w + x the
  // left. With identity matrices the right plane is (-1, 0, 0, 1), which is positive for x below
  // 1.
  planes[FRUSTUM_RIGHT] = combine(0, -1.0f);
  planes[FRUSTUM_LEFT] = combine(0, 1.0f);
  planes[FRUSTUM_TOP] = combine(1, -1.0f);
  planes[FRUSTUM_BOTTOM] = combine(1, 1.0f);
  planes[FRUSTUM_FAR] = combine(2, -1.0f);
  planes[FRUSTUM_NEAR] = combine(2, 1.0f);
  // SphereInside compares distances with a radius, which needs unit normals.
  for (CPlane& plane : planes) plane.Normalize();
}

bool CFrustum::PointsInside(const CVector3* points, int count) const {
  for (const CPlane& plane : planes) {
    bool anyInFront = false;
    // A count of zero finds no point in front and so returns false.
    for (int i = 0; i < count && !anyInFront; ++i) anyInFront = plane.Distance(points[i]) > 0.0f;
    if (!anyInFront) return false;
  }
  return true;
}

bool CFrustum::SphereInside(const CVector3& centre, float radius) const {
  for (const CPlane& plane : planes) {
    if (plane.Distance(centre) <= -radius) return false;
  }
  return true;
}

bool CFrustum::BoxInside(float minX, float maxX, float minY, float maxY, float minZ, float maxZ) const {
  const CVector3 corners[8] = {
      CVector3(minX, minY, minZ), CVector3(minX, minY, maxZ), CVector3(minX, maxY, minZ),
      CVector3(minX, maxY, maxZ), CVector3(maxX, minY, minZ), CVector3(maxX, minY, maxZ),
      CVector3(maxX, maxY, minZ), CVector3(maxX, maxY, maxZ),
  };
  return PointsInside(corners, 8);
}

bool CFrustum::BoxInside(CBoundingBox box) const {
  return BoxInside(box.minX, box.maxX, box.minY, box.maxY, box.minZ, box.maxZ);
}
