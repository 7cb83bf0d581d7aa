/*
 * Decides whether an image's mip chain can be built on the CPU, and uploads that chain.
 * CanBuildMipmapChain has to accept the image first: UploadMipmapChain repeats none of its checks
 * and relies on a valid channel count, an exact size and enough pixel bytes. Both take the channel
 * count from MipmapChannels, so the size that was checked matches the rows that are read.
 */
#include "resources/MipmapUpload.h"

#include <utility>
#include <vector>

#include "renderer/BoundTexture.h"
#include "renderer/PixelTransfer.h"
#include "renderer/Renderer.h"
#include "resources/MipmapChain.h"
#include "resources/PixelRows.h"

namespace {

int UploadFormatChannels(GLenum uploadFormat) {
  switch (uploadFormat) {
    case GL_LUMINANCE:
      return 1;
    case GL_LUMINANCE_ALPHA:
      return 2;
    case GL_RGB:
    case GL_BGR_EXT:
      return 3;
    case GL_RGBA:
    case GL_BGRA_EXT:
      return 4;
    default:
      return 0;
  }
}

int InternalFormatChannels(GLenum internalFormat) {
  switch (internalFormat) {
    case GL_LUMINANCE:
      return 1;
    case GL_LUMINANCE_ALPHA:
      return 2;
    case GL_RGB:
      return 3;
    case GL_RGBA:
      return 4;
    default:
      return 0;
  }
}

bool IsCubeMapFace(GLenum target) {
  return target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
}

}  // namespace

// The result counts bytes per source texel, not stored channels: GL_BGR_EXT kept as GL_LUMINANCE
// gives 3. Two unknown formats compare equal at 0 and still give 0.
int MipmapChannels(GLenum uploadFormat, GLenum internalFormat) {
  const int channels = UploadFormatChannels(uploadFormat);
  const int stored = InternalFormatChannels(internalFormat);
  // A grey colour image kept as luminance (resources/GreyStorage.h): GL keeps the red and alpha
  // channels of each level, which the chain halves as it halves the others.
  const bool greyColour = (channels == 3 && stored == 1) || (channels == 4 && stored == 2);
  return channels == stored || greyColour ? channels : 0;
}

bool CanBuildMipmapChain(GLenum target, GLenum uploadFormat, GLenum internalFormat, int width, int height,
                         size_t pixelBytes, int rowAlignment) {
  if (CRenderer::Instance()->referenceDrawing) return false;
  const int channels = MipmapChannels(uploadFormat, internalFormat);
  if (channels == 0 || !IsExactMipmapSize(width, height)) return false;
  // Past the limit GL refuses level 0 but would take the smaller levels.
  const int maxSide = CBoundTexture::MaxSide(IsCubeMapFace(target));
  if (width > maxSide || height > maxSide) return false;
  // The row size is worked out only now, with a known channel count and sides within the limit.
  return pixelBytes >= ImageBytesRead(width, height, channels, rowAlignment);
}

void UploadMipmapChain(GLenum target, GLenum uploadFormat, GLenum internalFormat, int width, int height,
                       const uint8_t* pixels, int rowAlignment) {
  const int channels = MipmapChannels(uploadFormat, internalFormat);
  SetUnpackAlignment(rowAlignment);
  CBoundTexture::UploadLevel(target, 0, static_cast<GLint>(internalFormat), width, height, uploadFormat,
                             pixels);
  // The smaller levels come out of HalveMipmapLevel packed tightly.
  SetUnpackAlignment(1);
  std::vector<uint8_t> level;
  std::vector<uint8_t> nextLevel;
  const uint8_t* source = pixels;
  // Level 0 may have padded rows: 6 texels of 3 bytes aligned to 4 take 20 bytes, not 18.
  size_t sourceStride = AlignedRowBytes(width, channels, rowAlignment);
  // A 6 x 2 image gives 3 x 1 as level 1 and 1 x 1 as level 2; a 1 x 1 image skips the loop.
  for (int levelIndex = 1; width > 1 || height > 1; ++levelIndex) {
    HalveMipmapLevel(source, width, height, channels, sourceStride, nextLevel);
    width = NextMipmapSide(width);
    height = NextMipmapSide(height);
    CBoundTexture::UploadLevel(target, levelIndex, static_cast<GLint>(internalFormat), width, height,
                               uploadFormat, nextLevel.data());
    // The new level becomes the next source, and the older buffer is free to be overwritten.
    // Halving into the buffer being read would destroy its own input.
    std::swap(level, nextLevel);
    source = level.data();
    sourceStride = static_cast<size_t>(width) * channels;
  }
  // A caller may set the alignment once for several images, as the cube map does before its face
  // loop.
  SetUnpackAlignment(rowAlignment);
}
