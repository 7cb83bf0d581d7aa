#pragma once
// The level's lights in adding order. The frame draws one additive pass per light: SelectLight
// loads a light into GL_LIGHT0 and makes it the current light, whose position the shadow passes
// read. The manager also sets the global ambient light and draws the lights' coronas.

#include "base/TemplateList.h"
#include "lighting/Light.h"

class CCamera;

class CLightManager {
 public:
  // Appends the light (not owned: lights live until the process ends) and counts it. A list node
  // that cannot be allocated leaves the light neither listed nor counted.
  void AddLight(CLight* light);

  // Loads light index into GL_LIGHT0 (colour, position in the current modelview, attenuation)
  // and makes it currentLight. An index outside the list changes nothing.
  void SelectLight(int index);

  void SetAmbient(float red, float green, float blue);

  // Additive, depth-tested but not depth-writing quads facing the camera, one per light whose
  // corona is named and switched on; nothing at all unless enabled is 1.
  void DrawCoronas(int enabled, const CCamera& camera);

  CTemplateList<CLight> lights;
  int lightCount = 0;
  CLight* currentLight = nullptr;
};
