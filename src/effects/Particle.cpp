#include "effects/Particle.h"

bool CParticle::Step(float dt) {
  if (age + dt >= life) {
    age = -1.0f;
    return false;
  }
  age += dt;
  // Position moves with the velocity of the start of the step, then the velocity takes the
  // acceleration: the explicit Euler order the effects are tuned for.
  position.x += dt * velocity.x;
  position.y += dt * velocity.y;
  position.z += dt * velocity.z;
  velocity.x += dt * acceleration.x * 9.8f;
  velocity.y += dt * acceleration.y * 9.8f;
  velocity.z += dt * acceleration.z * 9.8f;
  alpha += dt * alphaRate;
  colour.x += dt * colourRate.x;
  colour.y += dt * colourRate.y;
  colour.z += dt * colourRate.z;
  size += dt * sizeRate;
  acceleration.x += dt * accelerationRate.x;
  acceleration.y += dt * accelerationRate.y;
  acceleration.z += dt * accelerationRate.z;
  return true;
}
