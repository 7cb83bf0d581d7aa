#include "math/Frustum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The program's camera: 90 degrees across, height over width 0.75, near 1, far 10000000, looking
// along +z. Its projection is written out here as the camera builds it.
CMatrix4 ProgramProjection() {
  const float nearPlane = 1.0f, farPlane = 10000000.0f;
  CMatrix4 p;
  p.m[0] = 1.0f;
  p.m[5] = 1.0f / 0.75f;
  p.m[10] = (nearPlane + farPlane) / (farPlane - nearPlane);
  p.m[11] = 1.0f;
  p.m[14] = -(2.0f * nearPlane * farPlane) / (farPlane - nearPlane);
  return p;
}

CFrustum FrustumAt(const CVector3& eye) {
  CMatrix4 view;
  view.FromEuler(0, 0, 0);
  CVector3 offset;
  eye.Negate(offset);
  view.Translate(offset);
  CFrustum frustum;
  frustum.Extract(view, ProgramProjection());
  return frustum;
}

TEST(FrustumTest, NewFrustumHasSixPlanesFacingPlusX) {
  CFrustum frustum;
  for (const CPlane& plane : frustum.planes) {
    EXPECT_EQ(plane.normal.x, 1.0f);
    EXPECT_EQ(plane.normal.y, 0.0f);
    EXPECT_EQ(plane.normal.z, 0.0f);
    EXPECT_EQ(plane.d, 0.0f);
  }
  EXPECT_TRUE(frustum.SphereInside(CVector3(1, 0, 0), 0.5f));
}

TEST(FrustumTest, ProgramCameraAtTheOriginSeesAlongPlusZ) {
  const CFrustum frustum = FrustumAt(CVector3(0, 0, 0));
  const CVector3 ahead(0, 0, 10), behind(0, 0, -10);
  EXPECT_TRUE(frustum.PointsInside(&ahead, 1));
  EXPECT_FALSE(frustum.PointsInside(&behind, 1));
  EXPECT_TRUE(frustum.SphereInside(behind, 20.0f));
  EXPECT_FALSE(frustum.SphereInside(behind, 5.0f));
}

TEST(FrustumTest, PlanesComeInOrderAndAreNormalised) {
  const CFrustum frustum = FrustumAt(CVector3(0, 0, 0));
  // Each point lies outside exactly one plane: 90 degrees across, 0.75 x 90 degrees high.
  const CVector3 outsideOnly[CFrustum::kPlaneCount] = {
      {20, 0, 10},   // right
      {-20, 0, 10},  // left
      {0, 10, 10},   // top
      {0, -10, 10},  // bottom
      {0, 0, 2e7f},  // far
      {0, 0, 0.5f},  // near
  };
  for (int planeIndex = 0; planeIndex < CFrustum::kPlaneCount; ++planeIndex) {
    EXPECT_NEAR(frustum.planes[planeIndex].normal.Length(), 1.0f, 1e-5f);
    for (int pointIndex = 0; pointIndex < CFrustum::kPlaneCount; ++pointIndex) {
      const float distance = frustum.planes[planeIndex].Distance(outsideOnly[pointIndex]);
      if (planeIndex == pointIndex)
        EXPECT_LT(distance, 0.0f) << "plane " << planeIndex;
      else
        EXPECT_GT(distance, 0.0f) << "plane " << planeIndex << " point " << pointIndex;
    }
  }
  EXPECT_NEAR(frustum.planes[FRUSTUM_NEAR].Distance(CVector3(0, 0, 3)), 2.0f, 1e-4f);
}

TEST(FrustumTest, FollowsTheViewTranslation) {
  const CFrustum frustum = FrustumAt(CVector3(0, 42, -100));
  const CVector3 ahead(0, 42, 0), behind(0, 42, -200), belowView(0, -100, -50);
  EXPECT_TRUE(frustum.PointsInside(&ahead, 1));
  EXPECT_FALSE(frustum.PointsInside(&behind, 1));
  EXPECT_FALSE(frustum.PointsInside(&belowView, 1));
}

TEST(FrustumTest, PointsNeedOneInFrontOfEveryPlane) {
  const CFrustum frustum = FrustumAt(CVector3(0, 0, 0));
  // Individually outside (left and right), but each plane has a point in front of it.
  const CVector3 apart[2] = {{-20, 0, 10}, {20, 0, 10}};
  EXPECT_TRUE(frustum.PointsInside(apart, 2));
  EXPECT_FALSE(frustum.PointsInside(apart, 1));
  // A point exactly on a plane counts as outside it.
  const CFrustum defaults;
  const CVector3 onPlane(0, 5, 5);
  EXPECT_FALSE(defaults.PointsInside(&onPlane, 1));
  EXPECT_FALSE(frustum.PointsInside(apart, 0));
}

TEST(FrustumTest, BoxTestIsConservative) {
  const CFrustum frustum = FrustumAt(CVector3(0, 0, 0));
  EXPECT_TRUE(frustum.BoxInside(-1, 1, -1, 1, -5, 5));      // straddles the near plane
  EXPECT_TRUE(frustum.BoxInside(-1, 1, -1, 1, 50, 60));     // wholly inside
  EXPECT_FALSE(frustum.BoxInside(-1, 1, -1, 1, -20, -10));  // behind the camera
  EXPECT_FALSE(frustum.BoxInside(30, 40, -1, 1, 5, 10));    // right of the view
  // Beyond the far plane (which single precision puts near 8.4e6) and right of the view, yet
  // wholly behind neither plane: reported inside.
  EXPECT_TRUE(frustum.BoxInside(9e6f, 1e7f, -1, 1, 1e6f, 2e7f));

  CBoundingBox box;
  box.Set(-1, -1, -5, 1, 1, 5);
  EXPECT_TRUE(frustum.BoxInside(box));
  box.Set(-1, -1, -20, 1, 1, -10);
  EXPECT_FALSE(frustum.BoxInside(box));
}

}  // namespace
