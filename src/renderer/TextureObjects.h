#pragma once
// Texture names: made, and asked about before they are deleted through the state layer (a name
// that GL never made, or that was deleted already, is left alone).

#include "renderer/GLExtensions.h"

inline GLuint MakeTextureName() {
  GLuint name = 0;
  glGenTextures(1, &name);
  return name;
}
inline bool TextureExists(GLuint name) { return name != 0 && glIsTexture(name) == GL_TRUE; }

// The active unit's texture multiplies the incoming colour.
inline void ModulateTexture() { glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); }
