#pragma once
// The six-plane view frustum that the camera rebuilds every frame and the culling code queries.
// Normals point inwards: a point is inside when all six distances are positive. The tests are
// conservative (a box outside but not wholly behind any single plane counts as inside) and stop
// at the first plane that rejects.

#include "math/BoundingBox.h"
#include "math/Matrix4.h"
#include "math/Plane.h"
#include "math/Vector3.h"

enum { FRUSTUM_RIGHT = 0, FRUSTUM_LEFT, FRUSTUM_TOP, FRUSTUM_BOTTOM, FRUSTUM_FAR, FRUSTUM_NEAR };

class CFrustum {
 public:
  static constexpr int kPlaneCount = 6;

  // Every plane starts as (1, 0, 0, 0).
  CFrustum();

  // Planes of projection x modelview, normalised, in the order right, left, top, bottom, far, near.
  void Extract(const CMatrix4& modelview, const CMatrix4& projection);

  // True unless some plane has every point on or behind it.
  bool PointsInside(const CVector3* points, int count) const;
  bool SphereInside(const CVector3& centre, float radius) const;
  bool BoxInside(float minX, float maxX, float minY, float maxY, float minZ, float maxZ) const;
  bool BoxInside(CBoundingBox box) const;

  CPlane planes[kPlaneCount];
};
