/*
 * Wrap calls change whichever texture is bound to the target; the size query needs only a current
 * context.
 */
#include "renderer/BoundTexture.h"

void CBoundTexture::SetWrap(GLint mode) const {
  glTexParameteri(target, GL_TEXTURE_WRAP_S, mode);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, mode);
  if (target == GL_TEXTURE_CUBE_MAP) glTexParameteri(target, GL_TEXTURE_WRAP_R, mode);
}

int CBoundTexture::MaxSide(bool cubeMapFace) {
  // Stays 0 if GL rejects the query, which then writes nothing.
  GLint side = 0;
  glGetIntegerv(cubeMapFace ? GL_MAX_CUBE_MAP_TEXTURE_SIZE : GL_MAX_TEXTURE_SIZE, &side);
  return side;
}
