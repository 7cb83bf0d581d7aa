#pragma once
// The one fixed-function light, GL_LIGHT0, which the shadow volumes and the lit programs read as
// the light being drawn, and the scene's ambient level.

#include "renderer/GLExtensions.h"

// Colour and position (w = 1: a point light) in the current model-view's coordinates, and the
// constant, linear and quadratic attenuation.
inline void SetFixedLight(const GLfloat diffuse[4], const GLfloat position[4], float constant, float linear,
                          float quadratic) {
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, constant);
  glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, linear);
  glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, quadratic);
}

inline void SetAmbientLight(const GLfloat ambient[4]) { glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient); }
