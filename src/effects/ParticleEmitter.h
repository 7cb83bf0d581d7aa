#pragma once
// The base of box emitters: a packed pool of simple particles (slots 0..count-1 are alive) that a
// derived emitter moves, births and draws. Removal moves the last live particle into the hole, so
// the pool never needs a scan for free slots.

#include "math/Vector3.h"

class CCamera;

struct CEmitterParticle {
  CVector3 position;
  CVector3 velocity;
  float size = 0.0f;  // the quad's half-width is size x 100
};

class CParticleEmitter {
 public:
  static constexpr int kMaxTextures = 128;
  // Largest pool a definition may ask for; a larger request is refused rather than allowed to
  // exhaust memory.
  static constexpr int kMaxParticles = 1 << 20;

  explicit CParticleEmitter(const CVector3& centre);

  virtual void Update(float seconds) = 0;
  virtual void Draw(const CCamera& camera) = 0;
  // Emits up to n particles; returns how many of the n found the pool full.
  virtual int Emit(int n);
  // (Re)creates the pool of maxParticles zeroed particles and empties it.
  virtual void Allocate();
  // Deletes the textures that are GL textures and frees the pool.
  virtual void Release();
  virtual void InitParticle(int index) = 0;
  virtual ~CParticleEmitter();

  CParticleEmitter(const CParticleEmitter&) = delete;
  CParticleEmitter& operator=(const CParticleEmitter&) = delete;

  CEmitterParticle* particles = nullptr;
  int maxParticles = 0;
  int count = 0;
  CVector3 position;
  float timeAccumulator = 0.0f;
  CVector3 velocityBase, velocityRange;
  float colour[4] = {};  // read from the file; drawing uses the current colour
  float floorHeight = 0.0f;
  float sizeBase = 0.0f, sizeRange = 0.0f;
  float emissionRate = 0.0f;  // particles per second
  bool flag = false;
  int textureCount = 0;
  unsigned textures[kMaxTextures] = {};
};
