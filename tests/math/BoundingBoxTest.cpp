#include "math/BoundingBox.h"

#include <gtest/gtest.h>

namespace {

TEST(BoundingBoxTest, SetTakesMinimaThenMaximaAndStoresByAxis) {
  CBoundingBox box;
  box.Set(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(box.minX, 1.0f);
  EXPECT_EQ(box.maxX, 4.0f);
  EXPECT_EQ(box.minY, 2.0f);
  EXPECT_EQ(box.maxY, 5.0f);
  EXPECT_EQ(box.minZ, 3.0f);
  EXPECT_EQ(box.maxZ, 6.0f);
  // Storage order is minX, maxX, minY, maxY, minZ, maxZ after the points and planes.
  const float* extents = &box.minX;
  const float expected[6] = {1, 4, 2, 5, 3, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(extents[i], expected[i]);
}

TEST(BoundingBoxTest, FromMeshesCoversEveryVertexOfEveryMesh) {
  const float first[] = {1, 1, 1, -2, 5, 0.5f};
  const float second[] = {3, -4, 2, 0, 0, 9, 0.5f, 0.5f, -7};
  CBoundingBox box;
  ASSERT_TRUE(box.FromMeshes({{first, 2}, {second, 3}}));
  EXPECT_EQ(box.minX, -2.0f);
  EXPECT_EQ(box.maxX, 3.0f);
  EXPECT_EQ(box.minY, -4.0f);
  EXPECT_EQ(box.maxY, 5.0f);
  EXPECT_EQ(box.minZ, -7.0f);
  EXPECT_EQ(box.maxZ, 9.0f);

  // All coordinates positive: the box must not reach back to a zero start.
  const float positive[] = {10, 20, 30, 11, 21, 31};
  ASSERT_TRUE(box.FromMeshes({{positive, 2}}));
  EXPECT_EQ(box.minX, 10.0f);
  EXPECT_EQ(box.minY, 20.0f);
  EXPECT_EQ(box.minZ, 30.0f);
}

TEST(BoundingBoxTest, FromMeshesWithoutVerticesLeavesTheBox) {
  CBoundingBox box;
  box.Set(-1, -1, -1, 1, 1, 1);
  EXPECT_FALSE(box.FromMeshes({}));
  EXPECT_FALSE(box.FromMeshes({{nullptr, 5}, {nullptr, 0}}));
  EXPECT_EQ(box.minX, -1.0f);
  EXPECT_EQ(box.maxZ, 1.0f);

  // An empty first mesh: the box starts at the first vertex there is.
  const float later[] = {4, 5, 6};
  const float none[] = {0, 0, 0};
  ASSERT_TRUE(box.FromMeshes({{none, 0}, {later, 1}}));
  EXPECT_EQ(box.minX, 4.0f);
  EXPECT_EQ(box.maxX, 4.0f);
  EXPECT_EQ(box.minZ, 6.0f);
}

}  // namespace
