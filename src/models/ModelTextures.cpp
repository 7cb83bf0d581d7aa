#include "models/ModelTextures.h"

#if __has_include("resources/ResourceManager.h")
#include "resources/ResourceManager.h"
#define ORVEL_HAS_RESOURCE_MANAGER 1
#endif

namespace {

unsigned LoadThroughResourceManager(const char* path) {
#ifdef ORVEL_HAS_RESOURCE_MANAGER
  return CResourceManager::Instance()->LoadTexture(path);
#else
  (void)path;
  return 0;
#endif
}

ModelTextureLoader currentLoader = nullptr;

}  // namespace

unsigned LoadModelTexture(const char* path) {
  return currentLoader ? currentLoader(path) : LoadThroughResourceManager(path);
}

void SetModelTextureLoader(ModelTextureLoader loader) { currentLoader = loader; }
