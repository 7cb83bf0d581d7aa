/*
 * Checks 4 x 4 matrix building, products, point and vector transforms and inversion against
 * independent references: double-precision 3 x 3 rotations, a written-out double-precision product
 * and points worked by hand. Elements are stored by column, so row r of column c is m[4 * c + r]
 * and a translation sits in m[12] to m[14]. The reference rotations are stored by row, so
 * comparing them swaps the index order. Matrices act on column vectors, which makes a product
 * apply its right operand first; the expected values in the combining tests depend on that order.
 */
#include "math/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Row-major 3 x 3 reference rotations for column vectors, in double precision.
struct Rotation3 {
  double e[3][3];
};

// Gives a * b, which applies b first to a column vector. The empty braces zero p, and the +=
// accumulation needs that start.
Rotation3 Product(const Rotation3& a, const Rotation3& b) {
  Rotation3 p{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) p.e[r][c] += a.e[r][k] * b.e[k][c];
  return p;
}
// Turns y towards z for a positive t.
Rotation3 Rx(double t) {
  return {{{1, 0, 0}, {0, std::cos(t), -std::sin(t)}, {0, std::sin(t), std::cos(t)}}};
}
// Turns z towards x for a positive t, so Ry(-b) turns x towards z.
Rotation3 Ry(double t) {
  return {{{std::cos(t), 0, std::sin(t)}, {0, 1, 0}, {-std::sin(t), 0, std::cos(t)}}};
}
Rotation3 Rz(double t) {
  return {{{std::cos(t), -std::sin(t), 0}, {std::sin(t), std::cos(t), 0}, {0, 0, 1}}};
}

// Takes the elements column by column: the first four are column 0, not row 0. The reference to an
// array of 16 makes a shorter list fail to compile.
CMatrix4 FromColumns(const float (&values)[16]) {
  CMatrix4 m;
  for (int i = 0; i < 16; ++i) m.m[i] = values[i];
  return m;
}

// A tolerance of 0 demands equal values, which fits results that must come from the same
// arithmetic.
void ExpectMatrixNear(const CMatrix4& actual, const CMatrix4& expected, float tolerance) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

// A general affine matrix: rotation, non-uniform scale, translation.
CMatrix4 SampleAffine() {
  // RotateEuler multiplies on the right, so the rotation acts before the translation that is
  // already there. The three scale factors differ, so mixing up two axes would change the result.
  CMatrix4 m;
  m.FromTranslation(CVector3(5, -2, 7));
  m.RotateEuler(0.3f, -1.1f, 0.7f);
  m.Scale(2.0f, 0.5f, 3.0f);
  return m;
}

TEST(Matrix4Test, IdentityFormsAgreeAndDefaultIsZero) {
  CMatrix4 zero;
  for (float value : zero.m) EXPECT_EQ(value, 0.0f);

  CMatrix4 member, free;
  member.Identity();
  Identity(free);
  const CMatrix4 returned = CMatrix4::IdentityMatrix();
  for (int i = 0; i < 16; ++i) {
    // Multiples of 5 are the diagonal: 0, 5, 10 and 15.
    const float expected = (i % 5 == 0) ? 1.0f : 0.0f;
    EXPECT_EQ(member.m[i], expected);
    EXPECT_EQ(free.m[i], expected);
    EXPECT_EQ(returned.m[i], expected);
  }
}

TEST(Matrix4Test, FromEulerIsRzTimesRxTimesRyOfMinusB) {
  const float angles[][3] = {{0.0f, 0.0f, 0.0f},  {0.5f, 0.0f, 0.0f},  {0.0f, 0.7f, 0.0f},
                             {0.0f, 0.0f, -1.2f}, {0.4f, -0.9f, 2.1f}, {-3.0f, 1.5707964f, 0.25f}};
  for (const auto& angle : angles) {
    const float a = angle[0], b = angle[1], c = angle[2];
    CMatrix4 m;
    m.FromEuler(a, b, c);
    // Read from the right for the order of action: first -b about y, then a about x, then c about
    // z.
    const Rotation3 expected = Product(Product(Rz(c), Rx(a)), Ry(-b));
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 3; ++col)
        EXPECT_NEAR(m.m[4 * col + r], expected.e[r][col], 1e-6) << a << " " << b << " " << c << " row " << r;
    // The bottom row and the translation must be exact, not merely near. A default matrix is all
    // zero, so the 1 in m[15] has to be written by FromEuler itself.
    EXPECT_EQ(m.m[3], 0.0f);
    EXPECT_EQ(m.m[7], 0.0f);
    EXPECT_EQ(m.m[11], 0.0f);
    EXPECT_EQ(m.m[12], 0.0f);
    EXPECT_EQ(m.m[13], 0.0f);
    EXPECT_EQ(m.m[14], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
  }
}

TEST(Matrix4Test, FromEulerAboutXAlone) {
  const float a = 0.6f;
  CMatrix4 m;
  m.FromEuler(a, 0, 0);
  EXPECT_FLOAT_EQ(m.m[5], std::cos(a));
  EXPECT_FLOAT_EQ(m.m[10], std::cos(a));
  EXPECT_FLOAT_EQ(m.m[6], std::sin(a));
  EXPECT_FLOAT_EQ(m.m[9], -std::sin(a));
  EXPECT_FLOAT_EQ(m.m[0], 1.0f);
}

TEST(Matrix4Test, MultiplyAppliesTheRightOperandFirst) {
  CMatrix4 translate, scale;
  translate.FromTranslation(CVector3(10, 0, 0));
  scale.SetScale(2.0f);
  CMatrix4 translateAfterScale;
  CMatrix4::Multiply(translateAfterScale, translate, scale);
  CVector3 p;
  // (1, 1, 1) doubles to (2, 2, 2) and then moves to (12, 2, 2). The opposite order would give x =
  // (1 + 10) * 2 = 22.
  CMatrix4::TransformPoint(p, translateAfterScale, CVector3(1, 1, 1));
  EXPECT_FLOAT_EQ(p.x, 12.0f);
  EXPECT_FLOAT_EQ(p.y, 2.0f);
  EXPECT_FLOAT_EQ(p.z, 2.0f);
}

TEST(Matrix4Test, BothProductsAgreeAndMayOverwriteAnOperand) {
  const CMatrix4 a = SampleAffine();
  CMatrix4 b;
  b.FromEuler(1.0f, 0.2f, -0.4f);
  b.m[3] = 0.25f;  // not affine, so every term of the product matters
  b.m[13] = -6.0f;

  CMatrix4 loop, unrolled;
  CMatrix4::Multiply(loop, a, b);
  CMatrix4::MultiplyUnrolled(unrolled, a, b);
  ExpectMatrixNear(unrolled, loop, 1e-5f);

  // Reference in double precision.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double sum = 0.0;
      // Row r of a meets column c of b. The cast widens the first factor, so each product is
      // formed in double precision.
      for (int k = 0; k < 4; ++k) sum += double(a.m[4 * k + r]) * b.m[4 * c + k];
      EXPECT_NEAR(loop.m[4 * c + r], sum, 1e-5);
    }
  }

  // PostMultiply puts the argument on the right and PreMultiply puts it on the left, so both must
  // arrive at a * b.
  CMatrix4 post = a;
  post.PostMultiply(b);
  ExpectMatrixNear(post, loop, 0.0f);
  CMatrix4 pre = b;
  pre.PreMultiply(a);
  ExpectMatrixNear(pre, loop, 0.0f);
  CMatrix4 aliased = a;
  // The output is also the left operand, so an element written before its old value was last read
  // would spoil later sums.
  CMatrix4::MultiplyUnrolled(aliased, aliased, b);
  ExpectMatrixNear(aliased, loop, 1e-5f);
}

TEST(Matrix4Test, TranslateIsScaledByWhatCameBefore) {
  CMatrix4 m = CMatrix4::IdentityMatrix();
  m.Translate(CVector3(1, 2, 3));
  EXPECT_EQ(m.m[12], 1.0f);
  EXPECT_EQ(m.m[13], 2.0f);
  EXPECT_EQ(m.m[14], 3.0f);

  CMatrix4 scaled;
  scaled.SetScale(2.0f);
  EXPECT_EQ(scaled.m[15], 1.0f);
  // The new translation passes through the existing scale: (1, 2, 3) * 2 = (2, 4, 6).
  scaled.Translate(CVector3(1, 2, 3));
  EXPECT_EQ(scaled.m[12], 2.0f);
  EXPECT_EQ(scaled.m[13], 4.0f);
  EXPECT_EQ(scaled.m[14], 6.0f);
}

TEST(Matrix4Test, RotationsCombineOnTheRight) {
  // RotateY and RotateEuler post-multiply: the rotation acts before the existing translation.
  CMatrix4 m;
  m.FromTranslation(CVector3(0, 0, 5));
  m.RotateY(1.5707964f);
  CVector3 p;
  // (1, 0, 0) turns to (0, 0, 1) and then moves 5 along z, giving z = 6. Translating first would
  // give (-5, 0, 1) instead.
  CMatrix4::TransformPoint(p, m, CVector3(1, 0, 0));
  EXPECT_NEAR(p.x, 0.0f, 1e-6f);
  EXPECT_NEAR(p.z, 6.0f, 1e-6f);  // R[2] = sin carries x onto +z

  CMatrix4 viaEuler, direct;
  viaEuler.FromTranslation(CVector3(1, 2, 3));
  viaEuler.RotateEuler(0.3f, 0.2f, 0.1f);
  CMatrix4 translation, rotation;
  translation.FromTranslation(CVector3(1, 2, 3));
  rotation.FromEuler(0.3f, 0.2f, 0.1f);
  CMatrix4::Multiply(direct, translation, rotation);
  ExpectMatrixNear(viaEuler, direct, 1e-6f);

  CMatrix4 scaled = CMatrix4::IdentityMatrix();
  scaled.Scale(2, 3, 4);
  CMatrix4::TransformPoint(p, scaled, CVector3(1, 1, 1));
  EXPECT_EQ(p.x, 2.0f);
  EXPECT_EQ(p.y, 3.0f);
  EXPECT_EQ(p.z, 4.0f);
}

TEST(Matrix4Test, RotateVectorIgnoresTheTranslation) {
  const CMatrix4 m = SampleAffine();
  const CVector3 v(1, -2, 0.5f);
  CVector3 rotated, otherOrder, transformed;
  CMatrix4::RotateVector(rotated, m, v);
  CMatrix4::RotateVector(otherOrder, v, m);
  CMatrix4::TransformPoint(transformed, m, v);
  // Equals is exact, so both argument orders must compute the same values.
  EXPECT_TRUE(rotated.Equals(otherOrder));
  EXPECT_NEAR(transformed.x - rotated.x, m.m[12], 1e-5f);
  EXPECT_NEAR(transformed.y - rotated.y, m.m[13], 1e-5f);
  EXPECT_NEAR(transformed.z - rotated.z, m.m[14], 1e-5f);
  EXPECT_NEAR(rotated.x, m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z, 1e-6f);
}

TEST(Matrix4Test, InverseTimesMatrixIsTheIdentity) {
  const float permutationValues[16] = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  // Element (0, 0) is zero and the first swap candidate (row 1) is zero in column 0 as well.
  const float zeroPivotValues[16] = {0, 0, 3, 0, 2, 0, 0, 0, 0, 5, 0, 0, 1, 2, 3, 1};
  // In the last case column 0 is (0, 0, 3, 0), so only row 2 can supply the first pivot.
  const CMatrix4 cases[] = {SampleAffine(), FromColumns(permutationValues), FromColumns(zeroPivotValues)};
  for (const CMatrix4& m : cases) {
    CMatrix4 inverse;
    ASSERT_TRUE(CMatrix4::Inverse(inverse, m));
    CMatrix4 product;
    CMatrix4::Multiply(product, m, inverse);
    ExpectMatrixNear(product, CMatrix4::IdentityMatrix(), 1e-5f);
    CMatrix4::Multiply(product, inverse, m);
    ExpectMatrixNear(product, CMatrix4::IdentityMatrix(), 1e-5f);
  }

  // The inverse of a permutation is its transpose.
  CMatrix4 inverse;
  ASSERT_TRUE(CMatrix4::Inverse(inverse, FromColumns(permutationValues)));
  // Element (r, c) of the inverse is element (c, r) of the source, which is stored at 4 * r + c.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(inverse.m[4 * c + r], permutationValues[4 * r + c]);
}

TEST(Matrix4Test, InverseMayOverwriteItsSource) {
  CMatrix4 m = SampleAffine();
  CMatrix4 separate;
  ASSERT_TRUE(CMatrix4::Inverse(separate, m));
  ASSERT_TRUE(CMatrix4::Inverse(m, m));
  ExpectMatrixNear(m, separate, 0.0f);
}

TEST(Matrix4Test, SingularInverseGivesTheIdentityAndFails) {
  const float zeroColumn[16] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float repeatedRows[16] = {1, 2, 0, 0, 2, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (const auto* values : {&zeroColumn, &repeatedRows}) {
    // Starts as something other than the identity, so finding the identity afterwards proves that
    // the failed call wrote it.
    CMatrix4 out = SampleAffine();
    EXPECT_FALSE(CMatrix4::Inverse(out, FromColumns(*values)));
    ExpectMatrixNear(out, CMatrix4::IdentityMatrix(), 0.0f);
  }
  CMatrix4 zero, out;
  EXPECT_FALSE(CMatrix4::Inverse(out, zero));
  ExpectMatrixNear(out, CMatrix4::IdentityMatrix(), 0.0f);
}

}  // namespace
