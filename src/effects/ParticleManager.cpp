/*
 * Keeps the lists of particle systems and emitters and runs them once per DrawAll: systems first,
 * then emitters, each drawn in its own transform scope. Outside reference drawing, the systems
 * take two passes over the list, particles and then glows.
 */
#include "effects/ParticleManager.h"

#include "renderer/GLState.h"
#include "renderer/Renderer.h"
#include "renderer/TransformScope.h"

bool CParticleManager::AddSystem(CParticleSystem* system) {
  const bool added = systems.AddTail(system);
  // Raised only when the list took the element, so the count matches the successful additions.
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
  if (CRenderer::Instance()->referenceDrawing) {
    for (auto* node = systems.first; node != nullptr; node = node->next) {
      CTransformScope scope;
      node->element->Draw(camera, skipParticles, screenPixels, advance, frameSeconds);
    }
  } else {
    // Every system counts its pixels before the first count is waited for: one wait a frame.
    CParticleSystem* last = nullptr;
    for (auto* node = systems.first; node != nullptr; node = node->next) {
      {
        CTransformScope scope;
        node->element->DrawParticles(camera, skipParticles, advance, frameSeconds);
      }
      last = node->element;
    }
    for (auto* node = systems.first; node != nullptr; node = node->next) {
      CTransformScope scope;
      node->element->DrawGlow(camera, screenPixels, frameSeconds);
    }
    // Leaves bound the texture that the last system in the list reports, for whatever is drawn
    // next.
    if (last) GLState().BindTexture(GL_TEXTURE_2D, last->LastBoundTexture());
  }
  for (auto* node = emitters.first; node != nullptr; node = node->next) {
    // Emitters are moved and drawn on each call; skipParticles and advance are not passed to them.
    node->element->Update(frameSeconds);
    CTransformScope scope;
    node->element->Draw(camera);
  }
}
