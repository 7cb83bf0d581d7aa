/*
 * Draws four-float points with the fixed-function vertex array, straight from the caller's memory.
 * The constructor clears the array buffer binding because GL would otherwise take each pointer as
 * an offset into that buffer.
 */
#include "renderer/HomogeneousArrays.h"

namespace {
constexpr int kPointFloats = 4;
}  // namespace

CHomogeneousArrays::CHomogeneousArrays() {
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &arrayBuffer);
  if (arrayBuffer != 0) glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glEnableClientState(GL_VERTEX_ARRAY);
}

CHomogeneousArrays::~CHomogeneousArrays() {
  glDisableClientState(GL_VERTEX_ARRAY);
  if (arrayBuffer != 0) glBindBufferARB(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(arrayBuffer));
}

void CHomogeneousArrays::DrawQuads(const float* points, int corners) const {
  if (corners <= 0) return;
  // Stride 0 means tightly packed, 16 bytes a point; corners counts points, so 8 draws two quads.
  glVertexPointer(kPointFloats, GL_FLOAT, 0, points);
  glDrawArrays(GL_QUADS, 0, corners);
}

void CHomogeneousArrays::DrawTriangles(const float* points, const unsigned* indices, int corners) const {
  if (corners <= 0) return;
  glVertexPointer(kPointFloats, GL_FLOAT, 0, points);
  glDrawElements(GL_TRIANGLES, corners, GL_UNSIGNED_INT, indices);
}
