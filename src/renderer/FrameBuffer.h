#pragma once
// The frame's buffers as a whole: what they are cleared to and when, the rectangle drawn into and
// the one kept (scissor), handing the commands sent so far to the driver, and its error flags.

#include "renderer/GLExtensions.h"

class CFrameBuffer {
 public:
  // What a clear writes, for the whole run.
  static void SetClearValues(float red, float green, float blue, float alpha, double depth) {
    glClearColor(red, green, blue, alpha);
    glClearDepth(depth);
  }
  static void ClearDepth() { glClear(GL_DEPTH_BUFFER_BIT); }
  static void ClearStencil() { glClear(GL_STENCIL_BUFFER_BIT); }
  static void SetViewport(int x, int y, int width, int height) { glViewport(x, y, width, height); }
  // x, y, width, height of the rectangle drawn into.
  static void ReadViewport(GLint viewport[4]) { glGetIntegerv(GL_VIEWPORT, viewport); }
  // Pixels outside the rectangle are kept while the scissor test is on.
  static void SetScissor(int x, int y, int width, int height) { glScissor(x, y, width, height); }
  // Starts the driver on what was sent, without waiting for it.
  static void Flush() { glFlush(); }
  // The oldest error flag GL holds, cleared by the reading; GL_NO_ERROR when none is left.
  static GLenum NextError() { return glGetError(); }
  // Colours interpolated across each primitive rather than taken from its last vertex.
  static void UseSmoothShading() { glShadeModel(GL_SMOOTH); }
};
