#include "lighting/LightManager.h"

#include "renderer/Camera.h"
#include "renderer/GLExtensions.h"
#include "renderer/GLState.h"
#include "renderer/Renderer.h"

void CLightManager::AddLight(CLight* light) {
  if (lights.AddTail(light)) ++lightCount;
}

void CLightManager::SelectLight(int index) {
  if (index < 0 || index > lightCount - 1) return;
  CLight* light = lights.ElementAt(index);
  if (light == nullptr) return;
  const GLfloat diffuse[4] = {light->color.x, light->color.y, light->color.z, 1.0f};
  const GLfloat position[4] = {light->position.x, light->position.y, light->position.z, 1.0f};
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  currentLight = light;
  // Passed as stored: a light whose definition switched attenuation off keeps the values it had.
  glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, light->attenuation.x);
  glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, light->attenuation.y);
  glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, light->attenuation.z);
}

void CLightManager::SetAmbient(float red, float green, float blue) {
  const GLfloat ambient[4] = {red, green, blue, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

// Coronas come after the lit passes: they add light over the finished scene and are hidden by
// nearer geometry (the depth test stays as the frame left it) without hiding anything themselves.
void CLightManager::DrawCoronas(int enabled, const CCamera& camera) {
  glPushMatrix();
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
    glColor4f(light->color.x, light->color.y, light->color.z, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(p.x + s * (up.x - right.x), p.y + s * (up.y - right.y), p.z + s * (up.z - right.z));
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(p.x + s * (up.x + right.x), p.y + s * (up.y + right.y), p.z + s * (up.z + right.z));
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(p.x + s * (right.x - up.x), p.y + s * (right.y - up.y), p.z + s * (right.z - up.z));
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(p.x - s * (up.x + right.x), p.y - s * (up.y + right.y), p.z - s * (up.z + right.z));
    glEnd();
  }
  GLState().DepthMask(GL_TRUE);
  GLState().Disable(GL_BLEND);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glPopMatrix();
}
