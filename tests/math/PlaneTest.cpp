/*
 * Checks plane classification, construction from points, normalisation and memory layout. A plane
 * holds a normal and d, and a point's signed distance is dot(normal, point) + d, positive in
 * front. That formula gives the expected values, so d is minus the distance from the origin along
 * a unit normal.
 */
#include "math/Plane.h"

#include <gtest/gtest.h>

namespace {

TEST(PlaneTest, ClassifyHasATolerantBand) {
  const CPlane ground(0, 1, 0, -2);  // y = 2, front above
  struct Case {
    float y;
    int expected;
  };
  // The distance is y - 2: offsets of 0.005 count as on the plane, while offsets of 0.02 fall to a
  // side.
  const Case cases[] = {{2.0f, PLANE_ON},    {2.005f, PLANE_ON},    {1.995f, PLANE_ON}, {2.02f, PLANE_FRONT},
                        {1.98f, PLANE_BACK}, {100.0f, PLANE_FRONT}, {-5.0f, PLANE_BACK}};
  for (const Case& c : cases) EXPECT_EQ(ground.Classify(CVector3(7, c.y, -3)), c.expected) << c.y;
}

TEST(PlaneTest, FromPointsGivesAUnitNormalAndTheDistance) {
  CPlane plane;
  // The edges (0, 0, 3) and (4, 0, 0) have the cross product (0, 12, 0), hence the normal +y and d
  // = -5.
  plane.FromPoints(CVector3(0, 5, 0), CVector3(0, 5, 3), CVector3(4, 5, 0));
  EXPECT_FLOAT_EQ(plane.normal.x, 0.0f);
  EXPECT_FLOAT_EQ(plane.normal.y, 1.0f);
  EXPECT_FLOAT_EQ(plane.normal.z, 0.0f);
  EXPECT_FLOAT_EQ(plane.d, -5.0f);
  EXPECT_FLOAT_EQ(plane.Distance(CVector3(9, 8, -1)), 3.0f);

  // Reversed order faces the other way.
  plane.FromPoints(CVector3(0, 5, 0), CVector3(4, 5, 0), CVector3(0, 5, 3));
  EXPECT_FLOAT_EQ(plane.normal.y, -1.0f);
  EXPECT_FLOAT_EQ(plane.d, 5.0f);
}

TEST(PlaneTest, FromCollinearPointsLeavesAZeroNormal) {
  CPlane plane(1, 1, 1, 1);
  plane.FromPoints(CVector3(1, 1, 1), CVector3(2, 2, 2), CVector3(4, 4, 4));
  EXPECT_EQ(plane.normal.x, 0.0f);
  EXPECT_EQ(plane.normal.y, 0.0f);
  EXPECT_EQ(plane.normal.z, 0.0f);
  EXPECT_EQ(plane.d, 0.0f);
}

TEST(PlaneTest, NormalizeScalesDButNormalizeNormalDoesNot) {
  // The normal's length is 5, so scaling the whole plane also turns d from 10 into 2.
  CPlane whole(0, 3, 4, 10);
  whole.Normalize();
  EXPECT_FLOAT_EQ(whole.normal.y, 0.6f);
  EXPECT_FLOAT_EQ(whole.normal.z, 0.8f);
  EXPECT_FLOAT_EQ(whole.d, 2.0f);

  CPlane normalOnly(0, 3, 4, 10);
  normalOnly.NormalizeNormal();
  EXPECT_FLOAT_EQ(normalOnly.normal.y, 0.6f);
  EXPECT_FLOAT_EQ(normalOnly.d, 10.0f);

  CPlane zero(0, 0, 0, 7);
  zero.NormalizeNormal();
  EXPECT_EQ(zero.normal.x, 0.0f);
  EXPECT_EQ(zero.d, 7.0f);
}

TEST(PlaneTest, IsTheNormalThenD) {
  CPlane plane(CVector3(1, 2, 3), 4);
  const float* raw = &plane.normal.x;
  EXPECT_EQ(raw[0], 1.0f);
  EXPECT_EQ(raw[3], 4.0f);
  CPlane copy(plane);
  EXPECT_TRUE(copy.normal.Equals(plane.normal));
  EXPECT_EQ(copy.d, 4.0f);
}

}  // namespace
