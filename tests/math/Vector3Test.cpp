/*
 * Checks three-float vector arithmetic, mainly by running the member and free forms on the same
 * input and comparing both with values worked by hand. The member forms of the binary operations
 * write to an output argument and leave their operands alone, while the assignment operators and
 * Normalize change the vector itself. Zero vectors get their own cases because the normalising
 * functions treat them differently.
 */
#include "math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectVector(const CVector3& v, float x, float y, float z, float tolerance = 1e-6f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

TEST(Vector3Test, IsThreePackedFloatsInOrder) {
  CVector3 v(1.0f, 2.0f, 3.0f);
  const float* raw = &v.x;
  EXPECT_EQ(raw[0], 1.0f);
  EXPECT_EQ(raw[1], 2.0f);
  EXPECT_EQ(raw[2], 3.0f);
}

TEST(Vector3Test, CrossFollowsTheRightHandRuleInBothForms) {
  CVector3 member, free;
  CVector3(1, 0, 0).Cross(member, CVector3(0, 1, 0));
  Cross(free, CVector3(1, 0, 0), CVector3(0, 1, 0));
  ExpectVector(member, 0, 0, 1);
  ExpectVector(free, 0, 0, 1);

  // Not symmetric, and the result may overwrite an operand.
  CVector3 a(2, 3, 4);
  // The output is the first operand, so all three components must be computed before a is
  // overwritten. The result is (-3, 6, -3).
  Cross(a, a, CVector3(5, 6, 7));
  ExpectVector(a, 3 * 7 - 4 * 6, 4 * 5 - 2 * 7, 2 * 6 - 3 * 5);
}

TEST(Vector3Test, MemberAndFreeFormsAgree) {
  const CVector3 a(1.5f, -2.0f, 4.0f), b(-3.0f, 0.5f, 2.0f);
  CVector3 member, free;

  a.Add(member, b);
  Add(free, a, b);
  ExpectVector(member, -1.5f, -1.5f, 6.0f);
  EXPECT_TRUE(member.Equals(free));

  a.Subtract(member, b);
  Subtract(free, a, b);
  ExpectVector(member, 4.5f, -2.5f, 2.0f);
  EXPECT_TRUE(member.Equals(free));
  CVector3 difference;
  // Stores a - b in the vector it is called on, unlike Subtract, which writes to an argument.
  difference.SetDifference(a, b);
  EXPECT_TRUE(difference.Equals(member));

  a.Scale(member, 2.0f);
  Scale(free, 2.0f, a);
  ExpectVector(member, 3.0f, -4.0f, 8.0f);
  EXPECT_TRUE(member.Equals(free));
  Scale(free, a, 2.0f);
  EXPECT_TRUE(member.Equals(free));

  EXPECT_FLOAT_EQ(a.Dot(b), -4.5f - 1.0f + 8.0f);
  EXPECT_FLOAT_EQ(Dot(a, b), a.Dot(b));
  EXPECT_FLOAT_EQ(CVector3(3, 4, 12).Length(), 13.0f);
  EXPECT_FLOAT_EQ(Length(CVector3(3, 4, 12)), 13.0f);

  a.Negate(member);
  ExpectVector(member, -1.5f, 2.0f, -4.0f);
  a.Divide(member, 4.0f);
  ExpectVector(member, 0.375f, -0.5f, 1.0f);
}

TEST(Vector3Test, AssignmentOperatorsChangeTheVectorItself) {
  CVector3 v(1, 2, 3);
  v += CVector3(1, 1, 1);
  ExpectVector(v, 2, 3, 4);
  v -= CVector3(0, 1, 2);
  ExpectVector(v, 2, 2, 2);
  v *= 1.5f;
  ExpectVector(v, 3, 3, 3);
  const float factor = -2.0f;
  // A second overload takes the factor through a pointer: 3 * -2 = -6.
  v *= &factor;
  ExpectVector(v, -6, -6, -6);
}

TEST(Vector3Test, NormalizeLeavesAZeroVectorAlone) {
  CVector3 v(0, 0, 0);
  v.Normalize();
  ExpectVector(v, 0, 0, 0, 0.0f);

  CVector3 w(0, -3, 4);
  w.Normalize();
  ExpectVector(w, 0, -0.6f, 0.8f);
}

TEST(Vector3Test, NormalizeCopyChangesTheSourceAndHasNoZeroTest) {
  CVector3 v(0, 3, 4), out;
  // Normalises v in place as well as filling out, so a caller that still needs the original length
  // must take it first.
  v.NormalizeCopy(out);
  ExpectVector(v, 0, 0.6f, 0.8f);
  EXPECT_TRUE(out.Equals(v));

  CVector3 zero, zeroOut;
  // Unlike Normalize, this divides by the zero length, and every component comes out infinite or
  // NaN.
  zero.NormalizeCopy(zeroOut);
  EXPECT_FALSE(std::isfinite(zeroOut.x));
  EXPECT_FALSE(std::isfinite(zeroOut.y));
  EXPECT_FALSE(std::isfinite(zeroOut.z));
}

TEST(Vector3Test, FastNormalizedIsWithinTwoTenthsOfAPercent) {
  const CVector3 cases[] = {{1, 0, 0},        {0, 0, 1e-3f},          {3, 4, 12},
                            {-250, 17, 9000}, {1e-5f, 2e-5f, -3e-5f}, {0.3f, 0.3f, 0.3f}};
  for (const CVector3& v : cases) {
    CVector3 fast, exact = v;
    CVector3::FastNormalized(fast, v);
    exact.Normalize();
    // The result is approximate: its length may miss 1 by 0.002, across inputs from about 1e-5 to
    // 9000 in size.
    EXPECT_NEAR(fast.Length(), 1.0f, 0.002f) << v.x << " " << v.y << " " << v.z;
    EXPECT_GT(fast.Dot(exact), 0.998f);
  }
}

TEST(Vector3Test, SignDistinguishesZeroFromBothSides) {
  EXPECT_EQ(CVector3::Sign(2.5f), 1.0);
  // There is no tolerance around zero: even -1e-30 counts as negative, while negative zero counts
  // as zero.
  EXPECT_EQ(CVector3::Sign(-1e-30f), -1.0);
  EXPECT_EQ(CVector3::Sign(0.0f), 0.0);
  EXPECT_EQ(CVector3::Sign(-0.0f), 0.0);
}

TEST(Vector3Test, EqualsIsExact) {
  EXPECT_TRUE(CVector3(1, 2, 3).Equals(CVector3(1, 2, 3)));
  // nextafter gives the closest float above 3, the smallest difference there can be, and it
  // already makes the vectors unequal.
  EXPECT_FALSE(CVector3(1, 2, 3).Equals(CVector3(1, 2, std::nextafter(3.0f, 4.0f))));
}

}  // namespace
