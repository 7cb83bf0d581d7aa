/*
 * Forwards each request unchanged to the single resource manager and hands back the number it
 * returns; nothing is checked or remembered here, and the GLSL result is cast to unsigned.
 */
#include "effects/EffectResources.h"

#include "resources/ResourceManager.h"

unsigned LoadEffectTexture(const char* path) { return CResourceManager::Instance()->LoadTexture(path); }

unsigned LoadEffectCubeMap(const char* basePath) {
  return CResourceManager::Instance()->LoadCubeMap(basePath);
}

unsigned LoadEffectProgram(const char* fileName, CARBProgram::ProgramType type) {
  return CResourceManager::Instance()->LoadProgram(fileName, type);
}

unsigned LoadEffectGLSLProgram(const char* vertexPath, const char* fragmentPath) {
  return static_cast<unsigned>(CResourceManager::Instance()->LoadGLSLProgram(vertexPath, fragmentPath));
}
