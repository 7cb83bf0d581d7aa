#pragma once
// The character readers ask the resource manager for GL textures; the fuzz targets run without a
// GL context, so a loader that only notes the request stands in for it.

#include "models/ModelTextures.h"

namespace fuzz {

inline unsigned NoTexture(const char*) { return 0; }

inline void UseNoTextures() {
  static const bool installed = [] {
    SetModelTextureLoader(NoTexture);
    return true;
  }();
  (void)installed;
}

}  // namespace fuzz
