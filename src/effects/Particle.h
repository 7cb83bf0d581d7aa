#pragma once
// One slot of a particle system's pool. Every property moves linearly from its birth value by a
// per-second rate, so a particle needs no knowledge of its system while it lives.

#include "math/Vector3.h"

struct CParticle {
  // Advances the particle by dt seconds; false (and the slot freed) when its life is over.
  bool Step(float dt);

  float alpha = 0.0f;
  float alphaRate = 0.0f;
  float age = -1.0f;  // -1 marks a free slot
  float life = -1.0f;
  float size = 0.0f;  // half-width of the quad
  float sizeRate = 0.0f;
  CVector3 colour;
  CVector3 colourRate;
  CVector3 position;
  CVector3 velocity;
  CVector3 acceleration;  // in units of 9.8
  CVector3 accelerationRate;
};
