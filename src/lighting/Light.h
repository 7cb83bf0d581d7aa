#pragma once
// A point light of the level: its colour, position and attenuation, which the light manager loads
// into GL_LIGHT0, and its corona, an additive camera-facing quad drawn at the light. A small text
// definition in "Data//Lights//" gives everything but the position, which the level supplies.

#include "math/Vector3.h"

class CLight {
 public:
  // Longest texture path a definition may name; longer words are cut to this length.
  static constexpr int kMaxPathLength = 255;

  // Reads a definition file. False when it cannot be opened (the light is unchanged); true
  // otherwise, also for a file whose first word is not "USERDEFINE" (nothing is read then). A
  // definition that ends early or holds a malformed number keeps the construction values of every
  // entry from that point on.
  bool Load(const char* path);

  CVector3 color;
  CVector3 position;
  CVector3 attenuation;  // constant, linear, quadratic
  float userValue = 0.0f;
  unsigned char userFlag = 1;
  unsigned char attenuationEnabled = 0;
  unsigned char hasCorona = 0;
  unsigned char coronaEnabled = 0;
  unsigned int coronaTexture = 0;
  float coronaSize = 0.0f;  // half the edge of the corona quad, in world units
  float secondSize = 0.0f;
  unsigned char secondEnabled = 0;
  unsigned char hasSecondTexture = 0;
  unsigned int secondTexture = 0;
};
