#pragma once
// The object planes that object-linear texture-coordinate generation on the active unit maps
// positions through: s = planeS . position, t = planeT . position.

#include "renderer/GLExtensions.h"

inline void SetObjectPlanes(const GLfloat planeS[4], const GLfloat planeT[4]) {
  glTexGenfv(GL_S, GL_OBJECT_PLANE, planeS);
  glTexGenfv(GL_T, GL_OBJECT_PLANE, planeT);
}
