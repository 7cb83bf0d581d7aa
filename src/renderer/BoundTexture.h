#pragma once
// What is sent to the texture bound on the active unit for one target (2D or cube map): its
// sampling parameters and its images, level by level. Binding stays with the state layer.

#include "renderer/GLExtensions.h"

#include <cstddef>

class CBoundTexture {
 public:
  explicit CBoundTexture(GLenum boundTarget) : target(boundTarget) {}

  void SetMinFilter(GLint filter) const { glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter); }
  void SetMagFilter(GLint filter) const { glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter); }
  // The wrap mode along s and t, and along r too for a cube map.
  void SetWrap(GLint mode) const;
  void SetAnisotropy(float anisotropy) const {
    glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
  }
  // The driver makes the smaller levels whenever level 0 is given.
  void GenerateMipmaps() const { glTexParameteri(target, GL_GENERATE_MIPMAP_SGIS, 1); }
  // The last level sampled, when fewer than a full chain were given.
  void SetLastLevel(int level) const { glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, level); }

  // One level of uncompressed bytes into `imageTarget` (the target itself, or a cube map's face).
  static void UploadLevel(GLenum imageTarget, int level, GLint internalFormat, int width, int height,
                          GLenum format, const void* pixels) {
    glTexImage2D(imageTarget, level, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  }
  static void UploadCompressedLevel(GLenum imageTarget, int level, GLenum format, int width, int height,
                                    size_t bytes, const void* data) {
    glCompressedTexImage2DARB(imageTarget, level, format, width, height, 0, static_cast<GLsizei>(bytes),
                              data);
  }
  // Every level made by GLU from the image, in three components.
  static void BuildMipmapsWithGLU(GLenum imageTarget, int width, int height, GLenum format,
                                  const void* pixels) {
    gluBuild2DMipmaps(imageTarget, 3, width, height, format, GL_UNSIGNED_BYTE, pixels);
  }
  // The largest side GL takes for a level of a 2D texture or of a cube map's face.
  static int MaxSide(bool cubeMapFace);

 private:
  GLenum target = GL_TEXTURE_2D;
};
