#pragma once
// The model-view matrix as drawers move it. A scope keeps the matrix it starts with and puts it back
// when it ends, so that what one drawer moves never reaches the next; the moves themselves also work
// outside a scope, inside a display list that advances the pen by one glyph.

#include "renderer/GLExtensions.h"

class CTransformScope {
 public:
  CTransformScope() { glPushMatrix(); }
  ~CTransformScope() { glPopMatrix(); }
  CTransformScope(const CTransformScope&) = delete;
  CTransformScope& operator=(const CTransformScope&) = delete;
};

// Moves of the current model-view matrix. A double is sent as such: GL rounds it as it always did.
class CModelView {
 public:
  static void Translate(float x, float y, float z) { glTranslatef(x, y, z); }
  static void Translate(double x, double y, double z) { glTranslated(x, y, z); }
  static void Scale(float x, float y, float z) { glScalef(x, y, z); }
  static void Rotate(float degrees, float x, float y, float z) { glRotatef(degrees, x, y, z); }
  static void Multiply(const float matrix[16]) { glMultMatrixf(matrix); }
  static void Load(const float matrix[16]) { glLoadMatrixf(matrix); }
  static void LoadIdentity() { glLoadIdentity(); }
  // The matrix as GL holds it, column by column.
  static void Read(float matrix[16]) { glGetFloatv(GL_MODELVIEW_MATRIX, matrix); }
  static void Read(double matrix[16]) { glGetDoublev(GL_MODELVIEW_MATRIX, matrix); }
};
