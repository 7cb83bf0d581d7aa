// CBoundingBox::Draw lives with the renderer: the math library knows no GL.

#include "math/BoundingBox.h"
#include "renderer/GLExtensions.h"
#include "renderer/GLState.h"

// The batch is drawn with GL_CCW front faces; the scene's GL_CW convention is restored afterwards,
// and the colour is left white for the drawing that follows.
void CBoundingBox::Draw(bool wireframe) const {
  const float x0 = minX, x1 = maxX, y0 = minY, y1 = maxY, z0 = minZ, z1 = maxZ;
  glColor3f(0.0f, 1.0f, 0.0f);
  if (wireframe) {
    glPolygonMode(GL_FRONT, GL_LINE);
    glPolygonMode(GL_BACK, GL_LINE);
  }
  GLState().FrontFace(GL_CCW);
  glBegin(GL_QUADS);
  // z = minZ
  glVertex3f(x0, y0, z0);
  glVertex3f(x1, y0, z0);
  glVertex3f(x1, y1, z0);
  glVertex3f(x0, y1, z0);
  // z = maxZ
  glVertex3f(x1, y0, z1);
  glVertex3f(x0, y0, z1);
  glVertex3f(x0, y1, z1);
  glVertex3f(x1, y1, z1);
  // x = minX
  glVertex3f(x0, y0, z1);
  glVertex3f(x0, y0, z0);
  glVertex3f(x0, y1, z0);
  glVertex3f(x0, y1, z1);
  // x = maxX
  glVertex3f(x1, y0, z0);
  glVertex3f(x1, y0, z1);
  glVertex3f(x1, y1, z1);
  glVertex3f(x1, y1, z0);
  // y = maxY
  glVertex3f(x0, y1, z0);
  glVertex3f(x1, y1, z0);
  glVertex3f(x1, y1, z1);
  glVertex3f(x0, y1, z1);
  // y = minY
  glVertex3f(x0, y0, z1);
  glVertex3f(x1, y0, z1);
  glVertex3f(x1, y0, z0);
  glVertex3f(x0, y0, z0);
  glEnd();
  GLState().FrontFace(GL_CW);
  if (wireframe) {
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_FILL);
  }
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
