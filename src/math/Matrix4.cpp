/*
 * Builds, combines and inverts 4 x 4 transforms stored by column. Translate, Scale and the
 * rotations append on the right, so the step added last acts on a point first. Products and the
 * inverse are finished in local storage before the output is written, so an operand can also be
 * the destination.
 */
#include "math/Matrix4.h"

#include <cmath>
#include <utility>

void CMatrix4::Identity() {
  for (int i = 0; i < 16; ++i) m[i] = (i / 4 == i % 4) ? 1.0f : 0.0f;
}

CMatrix4 CMatrix4::IdentityMatrix() {
  CMatrix4 result;
  result.Identity();
  return result;
}

void CMatrix4::FromTranslation(const CVector3& v) {
  Identity();
  m[12] = v.x;
  m[13] = v.y;
  m[14] = v.z;
}

void CMatrix4::SetScale(float s) {
  Identity();
  m[0] = m[5] = m[10] = s;
}

// With a and c zero this reduces to cos b at 0 and 10, sin b at 2 and -sin b at 8, the same matrix
// RotateY(b) appends.
void CMatrix4::FromEuler(float a, float b, float c) {
  const float sa = std::sin(a), ca = std::cos(a);
  const float sb = std::sin(b), cb = std::cos(b);
  const float sc = std::sin(c), cc = std::cos(c);
  m[0] = sa * sb * sc + cb * cc;
  m[1] = sc * cb - sa * sb * cc;
  m[2] = ca * sb;
  m[3] = 0.0f;
  m[4] = -ca * sc;
  m[5] = ca * cc;
  m[6] = sa;
  m[7] = 0.0f;
  m[8] = sa * sc * cb - sb * cc;
  m[9] = -sb * sc - sa * cc * cb;
  m[10] = ca * cb;
  m[11] = 0.0f;
  m[12] = m[13] = m[14] = 0.0f;
  m[15] = 1.0f;
}

void CMatrix4::Multiply(CMatrix4& out, const CMatrix4& a, const CMatrix4& b) {
  // Computed into a local so that out may be either operand.
  CMatrix4 product;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[4 * k + row] * b.m[4 * column + k];
      product.m[4 * column + row] = sum;
    }
  }
  out = product;
}

// Each group of four lines is one column of the result, with the terms added in the same order as
// Multiply's k loop.
void CMatrix4::MultiplyUnrolled(CMatrix4& out, const CMatrix4& a, const CMatrix4& b) {
  const float* x = a.m;
  const float* y = b.m;
  CMatrix4 product;
  float* p = product.m;
  p[0] = x[0] * y[0] + x[4] * y[1] + x[8] * y[2] + x[12] * y[3];
  p[1] = x[1] * y[0] + x[5] * y[1] + x[9] * y[2] + x[13] * y[3];
  p[2] = x[2] * y[0] + x[6] * y[1] + x[10] * y[2] + x[14] * y[3];
  p[3] = x[3] * y[0] + x[7] * y[1] + x[11] * y[2] + x[15] * y[3];
  p[4] = x[0] * y[4] + x[4] * y[5] + x[8] * y[6] + x[12] * y[7];
  p[5] = x[1] * y[4] + x[5] * y[5] + x[9] * y[6] + x[13] * y[7];
  p[6] = x[2] * y[4] + x[6] * y[5] + x[10] * y[6] + x[14] * y[7];
  p[7] = x[3] * y[4] + x[7] * y[5] + x[11] * y[6] + x[15] * y[7];
  p[8] = x[0] * y[8] + x[4] * y[9] + x[8] * y[10] + x[12] * y[11];
  p[9] = x[1] * y[8] + x[5] * y[9] + x[9] * y[10] + x[13] * y[11];
  p[10] = x[2] * y[8] + x[6] * y[9] + x[10] * y[10] + x[14] * y[11];
  p[11] = x[3] * y[8] + x[7] * y[9] + x[11] * y[10] + x[15] * y[11];
  p[12] = x[0] * y[12] + x[4] * y[13] + x[8] * y[14] + x[12] * y[15];
  p[13] = x[1] * y[12] + x[5] * y[13] + x[9] * y[14] + x[13] * y[15];
  p[14] = x[2] * y[12] + x[6] * y[13] + x[10] * y[14] + x[14] * y[15];
  p[15] = x[3] * y[12] + x[7] * y[13] + x[11] * y[14] + x[15] * y[15];
  out = product;
}

void CMatrix4::Translate(const CVector3& v) {
  // Only the last column changes: it becomes the matrix times (v, 1). After a scale by 2,
  // translating by (1, 0, 0) adds 2 to m[12].
  for (int i = 0; i < 4; ++i) m[12 + i] += m[i] * v.x + m[4 + i] * v.y + m[8 + i] * v.z;
}

void CMatrix4::Scale(float sx, float sy, float sz) {
  // Scales the three axis columns; elements 12 to 15 stay, so an existing translation is not
  // scaled.
  for (int i = 0; i < 4; ++i) {
    m[i] *= sx;
    m[4 + i] *= sy;
    m[8 + i] *= sz;
  }
}

void CMatrix4::RotateEuler(float a, float b, float c) {
  CMatrix4 rotation;
  rotation.FromEuler(a, b, c);
  PostMultiply(rotation);
}

void CMatrix4::RotateY(float angle) {
  CMatrix4 rotation;
  rotation.Identity();
  const float s = std::sin(angle), c = std::cos(angle);
  rotation.m[0] = c;
  rotation.m[2] = s;
  rotation.m[8] = -s;
  rotation.m[10] = c;
  PostMultiply(rotation);
}

// Takes w as 1 and ignores the bottom row, so there is no perspective divide.
void CMatrix4::TransformPoint(CVector3& out, const CMatrix4& m, const CVector3& p) {
  const float* e = m.m;
  out.Set(e[0] * p.x + e[4] * p.y + e[8] * p.z + e[12], e[1] * p.x + e[5] * p.y + e[9] * p.z + e[13],
          e[2] * p.x + e[6] * p.y + e[10] * p.z + e[14]);
}

void CMatrix4::RotateVector(CVector3& out, const CMatrix4& m, const CVector3& v) {
  const float* e = m.m;
  out.Set(e[0] * v.x + e[4] * v.y + e[8] * v.z, e[1] * v.x + e[5] * v.y + e[9] * v.z,
          e[2] * v.x + e[6] * v.y + e[10] * v.z);
}

bool CMatrix4::Inverse(CMatrix4& out, const CMatrix4& m) {
  // [M | I], one row of eight floats per matrix row.
  float rows[4][8];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      rows[r][c] = m.m[4 * c + r];
      rows[r][4 + c] = (r == c) ? 1.0f : 0.0f;
    }
  }

  // After step k, column k of the left half is a unit column, and the right half has had the same
  // row operations. Once the left half is the identity, the right half is the inverse.
  for (int k = 0; k < 4; ++k) {
    if (rows[k][k] == 0.0f) {
      // Only lower rows are searched, as the rows above already hold the pivots of earlier
      // columns.
      int swapRow = k + 1;
      while (swapRow < 4 && rows[swapRow][k] == 0.0f) ++swapRow;
      if (swapRow == 4) {
        out.Identity();
        return false;
      }
      for (int c = 0; c < 8; ++c) std::swap(rows[k][c], rows[swapRow][c]);
    }
    // Copied first, since the loop overwrites rows[k][k] with 1 at c == k; factor below is copied
    // for the same reason.
    const float pivot = rows[k][k];
    for (int c = 0; c < 8; ++c) rows[k][c] /= pivot;
    for (int r = 0; r < 4; ++r) {
      if (r == k) continue;
      const float factor = rows[r][k];
      for (int c = 0; c < 8; ++c) rows[r][c] -= factor * rows[k][c];
    }
  }

  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) out.m[4 * c + r] = rows[r][4 + c];
  }
  return true;
}
