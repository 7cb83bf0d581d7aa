/*
 * Sends each texture request to the replacement loader when one is set, otherwise to the shared
 * resource manager.
 */
#include "models/ModelTextures.h"

#include "resources/ResourceManager.h"

namespace {

ModelTextureLoader currentLoader = nullptr;

}  // namespace

unsigned LoadModelTexture(const char* path) {
  return currentLoader ? currentLoader(path) : CResourceManager::Instance()->LoadTexture(path);
}

void SetModelTextureLoader(ModelTextureLoader loader) { currentLoader = loader; }
