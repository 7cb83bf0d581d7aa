#pragma once
// A cube-map texture read from six TGA faces named after a base path ("base_posx.tga" ..
// "base_negz.tga"), in the order +X, -X, +Y, -Y, +Z, -Z. The face images stay in memory.

#include <cstdint>

#include "resources/Texture.h"

class CCubeMapTexture {
 public:
  static constexpr int kFaceCount = 6;
  static constexpr int kFacePathCapacity = 256;
  static constexpr int kBasePathCapacity = 260;

  // Reads the six faces (a face that fails is uploaded empty) and builds the GL cube map. False
  // only when the base path does not fit its field; the GL name is made either way otherwise.
  bool Load(const char* base, TextureFilter newMinFilterMode, TextureWrap newWrapMode,
            TextureMipmaps newHardwareMipmaps, float newAnisotropy);

  uint32_t id = 0;
  GLenum uploadFormat = 0;
  GLenum internalFormat = 0;
  float anisotropy = 0.0f;  // kept with the settings; cube maps do not apply it
  TextureMipmaps hardwareMipmaps = MIPMAPS_BY_GLU;
  TextureFilter minFilterMode = TEXTURE_FILTER_LINEAR;
  TextureWrap wrapMode = TEXTURE_WRAP_CLAMP;
  CTexture faces[kFaceCount];
  char facePaths[kFaceCount][kFacePathCapacity] = {};
  char basePath[kBasePathCapacity] = {};
};
