/*
 * Loads the perspective matrices and maps points through whichever matrices and viewport are
 * current, so ProjectToWindow must run while the wanted view is still loaded.
 */
#include "renderer/Projection.h"

#include "renderer/GLExtensions.h"

void LoadPerspective(double fieldOfViewY, double aspect, double zNear, double zFar) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fieldOfViewY, aspect, zNear, zFar);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

bool ProjectToWindow(double x, double y, double z, double& windowX, double& windowY, double& windowZ) {
  GLint viewport[4] = {};
  GLdouble modelview[16] = {};
  GLdouble projection[16] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  // Fails when the point's clip w is 0; a point behind the camera still succeeds.
  return gluProject(x, y, z, modelview, projection, viewport, &windowX, &windowY, &windowZ) == GL_TRUE;
}
