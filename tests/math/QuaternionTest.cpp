#include "math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(QuaternionTest, ComputeWChoosesTheStoredSignConvention) {
  struct Case {
    CVector3 v;
    float w;
  };
  const Case cases[] = {
      {{0, 0, 0}, 1.0f},            // the identity rotation
      {{0.6f, 0, 0}, -0.8f},        // unit: w is the negative root
      {{0, 0.48f, -0.64f}, -0.6f},  // likewise with two components
      {{1, 0, 0}, 0.0f},            // on the unit sphere: t = 0
      {{1.0f, 1.0f, 0}, 1.0f},      // past the unit sphere: the positive root of -t
      {{0, 0, 1.25f}, 0.75f},
  };
  for (const Case& c : cases) {
    CQuaternion q;
    q.ComputeW(c.v);
    EXPECT_EQ(q.x, c.v.x);
    EXPECT_EQ(q.y, c.v.y);
    EXPECT_EQ(q.z, c.v.z);
    EXPECT_NEAR(q.w, c.w, 1e-6f) << c.v.x << " " << c.v.y << " " << c.v.z;
  }
}

TEST(QuaternionTest, ToMatrixOfTheIdentityIsTheIdentity) {
  CMatrix4 m;
  CQuaternion(0, 0, 0, 1).ToMatrix(m);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
}

TEST(QuaternionTest, ToMatrixRotatesAboutTheVectorPart) {
  // (0, 0, sin(t/2), cos(t/2)) turns x towards y by t.
  const float t = 0.9f;
  CMatrix4 m;
  CQuaternion(0, 0, std::sin(t / 2), std::cos(t / 2)).ToMatrix(m);
  CVector3 rotated;
  CMatrix4::RotateVector(rotated, m, CVector3(1, 0, 0));
  EXPECT_NEAR(rotated.x, std::cos(t), 1e-6f);
  EXPECT_NEAR(rotated.y, std::sin(t), 1e-6f);
  EXPECT_NEAR(rotated.z, 0.0f, 1e-6f);

  // A general unit quaternion gives an orthonormal matrix that keeps its axis fixed.
  CQuaternion q;
  q.ComputeW(CVector3(0.2f, -0.4f, 0.5f));
  q.ToMatrix(m);
  CVector3 axis = q.VectorPart(), image;
  CMatrix4::RotateVector(image, m, axis);
  EXPECT_NEAR(image.x, axis.x, 1e-6f);
  EXPECT_NEAR(image.y, axis.y, 1e-6f);
  EXPECT_NEAR(image.z, axis.z, 1e-6f);
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      const float dot =
          m.m[4 * a] * m.m[4 * b] + m.m[4 * a + 1] * m.m[4 * b + 1] + m.m[4 * a + 2] * m.m[4 * b + 2];
      EXPECT_NEAR(dot, a == b ? 1.0f : 0.0f, 1e-6f);
    }
  }
  EXPECT_EQ(m.m[15], 1.0f);
  EXPECT_EQ(m.m[12], 0.0f);
}

TEST(QuaternionTest, CopiesFromFourFloatsAndClears) {
  const float values[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  CQuaternion q;
  q.Copy(values);
  EXPECT_EQ(q.x, 0.1f);
  EXPECT_EQ(q.y, 0.2f);
  EXPECT_EQ(q.z, 0.3f);
  EXPECT_EQ(q.w, 0.4f);
  q.Clear();
  EXPECT_EQ(q.x + q.y + q.z + q.w, 0.0f);
  EXPECT_EQ(q.w, 0.0f);
}

}  // namespace
