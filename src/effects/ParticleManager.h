#pragma once
// Keeps every particle effect of the level for the rest of the program and advances and draws
// them once per frame: the glowing systems first, then the box emitters.

#include "base/TemplateList.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleSystem.h"

class CCamera;

class CParticleManager {
 public:
  // Append at the tail; the effect is counted (and drawn) only when the append succeeds.
  bool AddSystem(CParticleSystem* system);
  bool AddEmitter(CParticleEmitter* emitter);

  // The frame passes the camera, false, the window's area in pixels, true and the frame time.
  // Emitters advance by frameSeconds whatever advance says.
  void DrawAll(const CCamera& camera, bool skipParticles, float screenPixels, bool advance,
               float frameSeconds);

  CTemplateList<CParticleSystem> systems;
  int systemCount = 0;
  CTemplateList<CParticleEmitter> emitters;
  int emitterCount = 0;
};
