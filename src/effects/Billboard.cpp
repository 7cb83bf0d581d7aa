/*
 * Builds a textured quad from a centre and two axes, either as immediate GL calls or as floats in
 * an array. Both ways go round the outline in the same order, as GL_QUADS needs: up-left,
 * up-right, down-right, down-left. The axes are not normalised, so their length scales the quad
 * along with halfWidth.
 */
#include "effects/Billboard.h"

#include "renderer/GLExtensions.h"

void EmitBillboard(const CVector3& centre, const CVector3& up, const CVector3& right, float halfWidth) {
  const float s = halfWidth;
  // The texture coordinate comes before its vertex because glVertex3f takes the one current at
  // that moment. With centre 0, up (0,1,0), right (1,0,0) and halfWidth 2, this corner is
  // (-2,2,0).
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(centre.x + (up.x - right.x) * s, centre.y + (up.y - right.y) * s,
             centre.z + (up.z - right.z) * s);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(centre.x + (up.x + right.x) * s, centre.y + (up.y + right.y) * s,
             centre.z + (up.z + right.z) * s);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(centre.x + (right.x - up.x) * s, centre.y + (right.y - up.y) * s,
             centre.z + (right.z - up.z) * s);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(centre.x - (up.x + right.x) * s, centre.y - (up.y + right.y) * s,
             centre.z - (up.z + right.z) * s);
}

namespace {

void WriteCorner(float* vertex, float u, float v, float x, float y, float z) {
  vertex[0] = u;
  vertex[1] = v;
  vertex[2] = x;
  vertex[3] = y;
  vertex[4] = z;
}

}  // namespace

// Each position is the expression EmitBillboard passes to glVertex3f, term for term.
void WriteBillboard(float* vertex, int stride, const CVector3& centre, const CVector3& up,
                    const CVector3& right, float halfWidth) {
  const float s = halfWidth;
  WriteCorner(vertex, 0.0f, 1.0f, centre.x + (up.x - right.x) * s, centre.y + (up.y - right.y) * s,
              centre.z + (up.z - right.z) * s);
  // The stride counts floats, not bytes, and has to be at least 5 to keep corners from
  // overlapping. At 5 they start at floats 0, 5, 10 and 15, so the array needs 20.
  WriteCorner(vertex + stride, 1.0f, 1.0f, centre.x + (up.x + right.x) * s, centre.y + (up.y + right.y) * s,
              centre.z + (up.z + right.z) * s);
  WriteCorner(vertex + 2 * stride, 1.0f, 0.0f, centre.x + (right.x - up.x) * s,
              centre.y + (right.y - up.y) * s, centre.z + (right.z - up.z) * s);
  WriteCorner(vertex + 3 * stride, 0.0f, 0.0f, centre.x - (up.x + right.x) * s,
              centre.y - (up.y + right.y) * s, centre.z - (up.z + right.z) * s);
}
