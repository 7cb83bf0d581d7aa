#include "effects/EffectResources.h"

#if __has_include("resources/ResourceManager.h")
#include "resources/ResourceManager.h"

unsigned LoadEffectTexture(const char* path) { return CResourceManager::Instance()->LoadTexture(path); }
unsigned LoadEffectCubeMap(const char* basePath) {
  return CResourceManager::Instance()->LoadCubeMap(basePath);
}
unsigned LoadEffectProgram(const char* fileName, int type) {
  return CResourceManager::Instance()->LoadProgram(fileName, type);
}
unsigned LoadEffectGLSLProgram(const char* vertexPath, const char* fragmentPath) {
  return static_cast<unsigned>(CResourceManager::Instance()->LoadGLSLProgram(vertexPath, fragmentPath));
}
#else
// Until the resource manager is part of the build the effects load no images or programs and
// draw with texture name 0.
unsigned LoadEffectTexture(const char*) { return 0; }
unsigned LoadEffectCubeMap(const char*) { return 0; }
unsigned LoadEffectProgram(const char*, int) { return 0; }
unsigned LoadEffectGLSLProgram(const char*, const char*) { return 0; }
#endif
