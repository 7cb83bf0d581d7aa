#include "effects/ParticleManager.h"

#include "renderer/GLExtensions.h"

bool CParticleManager::AddSystem(CParticleSystem* system) {
  const bool added = systems.AddTail(system);
  if (added) ++systemCount;
  return added;
}

bool CParticleManager::AddEmitter(CParticleEmitter* emitter) {
  const bool added = emitters.AddTail(emitter);
  if (added) ++emitterCount;
  return added;
}

void CParticleManager::DrawAll(const CCamera& camera, bool skipParticles, float screenPixels, bool advance,
                               float frameSeconds) {
  for (auto* node = systems.first; node != nullptr; node = node->next) {
    glPushMatrix();
    node->element->Draw(camera, skipParticles, screenPixels, advance, frameSeconds);
    glPopMatrix();
  }
  for (auto* node = emitters.first; node != nullptr; node = node->next) {
    node->element->Update(frameSeconds);
    glPushMatrix();
    node->element->Draw(camera);
    glPopMatrix();
  }
}
