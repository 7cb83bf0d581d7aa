/*
 * Keeps the emitter's particle pool: Allocate sizes it from maxParticles, Emit appends at the end
 * of the live range and leaves the starting values to InitParticle, and Release frees it along
 * with the textures.
 */
#include "effects/ParticleEmitter.h"

#include <new>

#include "renderer/GLState.h"
#include "renderer/TextureObjects.h"

CParticleEmitter::CParticleEmitter(const CVector3& centre) : position(centre) {}

CParticleEmitter::~CParticleEmitter() { delete[] particles; }

int CParticleEmitter::Emit(int n) {
  int left = n;
  while (left > 0) {
    // Before Allocate there is no pool to write into.
    if (count >= maxParticles || particles == nullptr) break;
    const int index = count;
    // The slot already counts as alive when InitParticle runs.
    ++count;
    InitParticle(index);
    --left;
  }
  return left;
}

void CParticleEmitter::Allocate() {
  delete[] particles;
  particles = nullptr;
  if (maxParticles > 0) particles = new (std::nothrow) CEmitterParticle[maxParticles];
  // Without memory the emitter simply stays empty.
  if (particles == nullptr) maxParticles = 0;
  count = 0;
  timeAccumulator = 0.0f;
}

void CParticleEmitter::Release() {
  for (int i = 0; i < textureCount; ++i) {
    if (TextureExists(textures[i])) GLState().DeleteTextures(1, &textures[i]);
  }
  delete[] particles;
  // Cleared so that Emit stops and the destructor has nothing to free twice.
  particles = nullptr;
  count = 0;
}
