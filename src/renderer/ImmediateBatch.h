#pragma once
// Vertices sent one by one between the start and the end of one primitive: the batch starts it when
// made and ends it when it goes. The colour, texture coordinate and normal set before a vertex are
// the ones it takes. Doubles are sent as doubles, so that GL rounds them as it always did.

#include "renderer/GLExtensions.h"

enum BatchPrimitive : GLenum {
  BATCH_POINTS = GL_POINTS,
  BATCH_LINES = GL_LINES,
  BATCH_LINE_STRIP = GL_LINE_STRIP,
  BATCH_LINE_LOOP = GL_LINE_LOOP,
  BATCH_TRIANGLES = GL_TRIANGLES,
  BATCH_TRIANGLE_STRIP = GL_TRIANGLE_STRIP,
  BATCH_TRIANGLE_FAN = GL_TRIANGLE_FAN,
  BATCH_QUADS = GL_QUADS,
  BATCH_QUAD_STRIP = GL_QUAD_STRIP,
  BATCH_POLYGON = GL_POLYGON,
};

class CImmediateBatch {
 public:
  explicit CImmediateBatch(BatchPrimitive primitive) { glBegin(primitive); }
  ~CImmediateBatch() { glEnd(); }
  CImmediateBatch(const CImmediateBatch&) = delete;
  CImmediateBatch& operator=(const CImmediateBatch&) = delete;

  void TexCoord(float u, float v) { glTexCoord2f(u, v); }
  void TexCoord(double u, double v) { glTexCoord2d(u, v); }
  // A coordinate for one texture unit of the next vertex: the programs read a tangent frame there.
  void UnitTexCoord(int unit, float u, float v) { glMultiTexCoord2fARB(GL_TEXTURE0_ARB + unit, u, v); }
  void UnitTexCoord(int unit, float s, float t, float r) {
    glMultiTexCoord3fARB(GL_TEXTURE0_ARB + unit, s, t, r);
  }
  void Normal(float x, float y, float z) { glNormal3f(x, y, z); }
  void Normal(double x, double y, double z) { glNormal3d(x, y, z); }
  void Color(float red, float green, float blue, float alpha) { glColor4f(red, green, blue, alpha); }
  void Vertex(float x, float y) { glVertex2f(x, y); }
  void Vertex(float x, float y, float z) { glVertex3f(x, y, z); }
  void Vertex(double x, double y, double z) { glVertex3d(x, y, z); }
  void Vertex(const double xyz[3]) { glVertex3dv(xyz); }
};

// The colour the next vertices take, also outside a batch (a display list's glyphs take it when
// called).
inline void SetDrawColor(float red, float green, float blue, float alpha = 1.0f) {
  glColor4f(red, green, blue, alpha);
}
inline void SetDrawColor(const float rgba[4]) { glColor4fv(rgba); }
inline void ReadDrawColor(float rgba[4]) { glGetFloatv(GL_CURRENT_COLOR, rgba); }
// The normal of the next vertices, for a batch recorded whole into a display list.
inline void SetDrawNormal(float x, float y, float z) { glNormal3f(x, y, z); }
// One unit's texture coordinate of the next vertices, as a drawer from arrays leaves it current.
inline void SetDrawTexCoord(int unit, float u, float v) {
  glMultiTexCoord2fARB(GL_TEXTURE0_ARB + unit, u, v);
}
inline void SetDrawTexCoord(int unit, float s, float t, float r) {
  glMultiTexCoord3fARB(GL_TEXTURE0_ARB + unit, s, t, r);
}
