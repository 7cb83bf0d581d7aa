#include "lighting/LightManager.h"

#include "renderer/Camera.h"
#include "renderer/FixedFunctionLight.h"
#include "renderer/GLState.h"
#include "renderer/Renderer.h"
#include "renderer/SpriteBatch.h"
#include "renderer/TransformScope.h"

void CLightManager::AddLight(CLight* light) {
  // Counts only what the list accepted, because SelectLight checks its index against this number.
  if (lights.AddTail(light)) ++lightCount;
}

void CLightManager::SelectLight(int index) {
  if (index < 0 || index > lightCount - 1) return;
  CLight* light = lights.ElementAt(index);
  if (light == nullptr) return;
  const GLfloat diffuse[4] = {light->color.x, light->color.y, light->color.z, 1.0f};
  const GLfloat position[4] = {light->position.x, light->position.y, light->position.z, 1.0f};
  currentLight = light;
  // Passed as stored: a light whose definition switched attenuation off keeps the values it had.
  SetFixedLight(diffuse, position, light->attenuation.x, light->attenuation.y, light->attenuation.z);
}

void CLightManager::SetAmbient(float red, float green, float blue) {
  const GLfloat ambient[4] = {red, green, blue, 1.0f};
  SetAmbientLight(ambient);
}

// Coronas come after the lit passes: they add light over the finished scene and are hidden by
// nearer geometry (the depth test stays as the frame left it) without hiding anything themselves.
void CLightManager::DrawCoronas(int enabled, const CCamera& camera) {
  CTransformScope scope;
  GLState().Enable(GL_BLEND);
  GLState().BlendFunc(GL_ONE, GL_ONE);
  GLState().DepthMask(GL_FALSE);
  const CVector3& up = camera.upCopy;
  const CVector3& right = camera.rightCopy;
  for (CTemplateList<CLight>::Node* node = lights.first; node != nullptr; node = node->next) {
    const CLight* light = node->element;
    if (enabled != 1 || light == nullptr || light->hasCorona != 1 || light->coronaEnabled != 1) continue;
    const CVector3& p = light->position;
    const float s = light->coronaSize;
    CRenderer* renderer = CRenderer::Instance();
    renderer->SetActiveTextureUnit(0);
    renderer->EnableTexture(TEX_2D);
    GLState().BindTexture(GL_TEXTURE_2D, light->coronaTexture);
    SetDrawColor(light->color.x, light->color.y, light->color.z, 1.0f);
    CSpriteBatch corona;
    corona.Add(p, up, right, s);
  }
  GLState().DepthMask(GL_TRUE);
  GLState().Disable(GL_BLEND);
  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
}
