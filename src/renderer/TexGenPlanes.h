#pragma once
// Texture-coordinate generation on the active unit: the planes object-linear generation maps
// positions through, and the reflection-vector mode of the cube maps.

#include "renderer/GLExtensions.h"

// s = planeS . position, t = planeT . position.
inline void SetObjectPlanes(const GLfloat planeS[4], const GLfloat planeT[4]) {
  glTexGenfv(GL_S, GL_OBJECT_PLANE, planeS);
  glTexGenfv(GL_T, GL_OBJECT_PLANE, planeT);
}

// Reflection-vector coordinates s, t and r on the active unit, for the cube maps; the drawing code
// that wants them enables their generation.
inline void UseReflectionCoordinates() {
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
  glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
}
