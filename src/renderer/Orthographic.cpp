/*
 * Sets up drawing in pixel units in two ways. The push and pop pair uses GL's matrix stacks with y
 * upwards from the bottom left; the class keeps the matrices in its own members, has y downwards
 * from the top left and also turns depth off.
 */
#include "renderer/Orthographic.h"

#include "renderer/GLExtensions.h"
#include "renderer/GLState.h"

void PushOrthographic(double width, double height) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
}

void PopOrthographic() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void CScreenSpace2D::Begin(int width, int height) {
  glGetFloatv(GL_PROJECTION_MATRIX, savedProjection);
  glGetFloatv(GL_MODELVIEW_MATRIX, savedModelview);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  GLState().Disable(GL_DEPTH_TEST);
  GLState().DepthMask(GL_FALSE);
}

void CScreenSpace2D::End() {
  // Depth writing and testing are switched on here whatever they were before Begin.
  GLState().DepthMask(GL_TRUE);
  GLState().Enable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(savedProjection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(savedModelview);
}
