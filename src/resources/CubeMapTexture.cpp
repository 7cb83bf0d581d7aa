/*
 * Builds one GL cube map out of six image files. Load reads all six faces first, because the
 * choice of building mip chains on the CPU is made for the cube as a whole, then binds a single
 * texture name and uploads face after face into it. The levels come by one of three routes:
 * UploadMipmapChain, GL's own generation or GLU. A face that fails to load does not stop the
 * others.
 */
#include "resources/CubeMapTexture.h"

#include <cstdio>
#include <cstring>

#include "base/Report.h"
#include "renderer/BoundTexture.h"
#include "renderer/PixelTransfer.h"
#include "renderer/TexGenPlanes.h"
#include "renderer/TextureObjects.h"
#include "renderer/GLState.h"
#include "resources/MipmapUpload.h"

namespace {

// The order must follow GL's face constants, because Load adds the same index to
// GL_TEXTURE_CUBE_MAP_POSITIVE_X: index 3 pairs _negy.tga with the -Y face.
const char* const kFaceSuffixes[CCubeMapTexture::kFaceCount] = {"_posx.tga", "_negx.tga", "_posy.tga",
                                                                "_negy.tga", "_posz.tga", "_negz.tga"};

// TGA rows are padded to 4 bytes.
constexpr int kFaceRowAlignment = 4;

// The chains are built on the CPU only for a complete cube: six square faces of one size and one
// internal format that can each be built. GL's generation of a cube with a missing or odd face is
// left to GL as it was.
bool CanBuildFaceChains(const CTexture (&faces)[CCubeMapTexture::kFaceCount]) {
  GLenum firstInternalFormat = 0;
  for (int face = 0; face < CCubeMapTexture::kFaceCount; ++face) {
    const CTexture& image = faces[face];
    GLenum uploadFormat = 0;
    GLenum internalFormat = 0;
    if (!CTexture::FormatsForDepth(image.bpp, uploadFormat, internalFormat)) return false;
    if (face == 0) firstInternalFormat = internalFormat;
    // Each face is square and as wide as face 0, so the heights agree as well.
    if (internalFormat != firstInternalFormat || image.width != image.height || image.width != faces[0].width)
      return false;
    if (!CanBuildMipmapChain(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, uploadFormat, internalFormat, image.width,
                             image.height, image.pixels.size(), kFaceRowAlignment))
      return false;
  }
  return true;
}

}  // namespace

bool CCubeMapTexture::Load(const char* base, TextureFilter newMinFilterMode, TextureWrap newWrapMode,
                           TextureMipmaps newHardwareMipmaps, float newAnisotropy) {
  // The terminator needs room too: 259 characters fit, 260 are refused before any member changes.
  if (std::strlen(base) >= static_cast<size_t>(kBasePathCapacity)) {
    Report("textures", "Cube map path too long (at most %d characters): %s", kBasePathCapacity - 1, base);
    return false;
  }
  std::strcpy(basePath, base);
  minFilterMode = newMinFilterMode;
  wrapMode = newWrapMode;
  hardwareMipmaps = newHardwareMipmaps;
  anisotropy = newAnisotropy;
  for (int face = 0; face < kFaceCount; ++face) {
    snprintf(facePaths[face], kFacePathCapacity, "%s%s", basePath, kFaceSuffixes[face]);
    faces[face].LoadImageFile(facePaths[face]);
  }

  // Decided once for all faces, so that one cube never mixes CPU-built levels with levels
  // generated by GL.
  const bool chainsOnCPU = hardwareMipmaps != MIPMAPS_BY_GLU && CanBuildFaceChains(faces);
  id = MakeTextureName();
  GLState().BindTexture(GL_TEXTURE_CUBE_MAP, id);
  const CBoundTexture cube(GL_TEXTURE_CUBE_MAP);
  SetUnpackAlignment(kFaceRowAlignment);
  for (int face = 0; face < kFaceCount; ++face) {
    const CTexture& image = faces[face];
    // The two formats are members, so after the loop they hold what the last face left in them.
    if (!CTexture::FormatsForDepth(image.bpp, uploadFormat, internalFormat) && uploadFormat == 0) {
      // A face that could not be read is uploaded empty, in a format GL accepts.
      uploadFormat = GL_BGR_EXT;
      internalFormat = GL_RGB;
    }
    const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
    switch (minFilterMode) {
      case TEXTURE_FILTER_LINEAR:
        cube.SetMinFilter(GL_LINEAR);
        break;
      case TEXTURE_FILTER_MIPMAP_NEAREST:
        cube.SetMinFilter(GL_LINEAR_MIPMAP_NEAREST);
        break;
      case TEXTURE_FILTER_MIPMAP_LINEAR:
        cube.SetMinFilter(GL_LINEAR_MIPMAP_LINEAR);
        break;
      default:
        break;
    }
    cube.SetMagFilter(GL_LINEAR);
    UseReflectionCoordinates();
    const void* data = image.pixels.empty() ? nullptr : image.pixels.data();
    if (chainsOnCPU) {
      UploadMipmapChain(target, uploadFormat, internalFormat, image.width, image.height, image.pixels.data(),
                        kFaceRowAlignment);
    } else if (hardwareMipmaps != MIPMAPS_BY_GLU) {
      // Generation takes effect when level 0 is specified, so it has to be switched on before the
      // upload.
      cube.GenerateMipmaps();
      CBoundTexture::UploadLevel(target, 0, static_cast<GLint>(internalFormat), image.width, image.height,
                                 uploadFormat, data);
    } else if (data) {
      // GLU scales from the pixels themselves, so a face without any gets no upload on this route,
      // while the branch above hands GL a null pointer.
      CBoundTexture::BuildMipmapsWithGLU(target, image.width, image.height, uploadFormat, data);
    }
  }
  static const GLint kWrapModes[TEXTURE_WRAP_COUNT] = {GL_CLAMP, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER,
                                                       GL_REPEAT};
  // The mode indexes the table, so a value outside it leaves the wrap setting untouched.
  if (wrapMode >= 0 && wrapMode < TEXTURE_WRAP_COUNT) {
    cube.SetWrap(kWrapModes[wrapMode]);
  }
  return true;
}
