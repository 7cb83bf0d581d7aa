/*
 * Scans a colour image and picks the luminance counterpart of its internal format when no texel
 * has differing colour channels. ColourChannels first settles whether the format pair has a
 * counterpart and how wide a texel is; the scan then stops at the first coloured texel.
 */
#include "resources/GreyStorage.h"

#include "resources/PixelRows.h"

namespace {

// Texel size of the colour uploads that have a luminance form, with the form; 0 for the others.
int ColourChannels(GLenum uploadFormat, GLenum internalFormat, GLenum& greyFormat) {
  if (internalFormat == GL_RGB && (uploadFormat == GL_RGB || uploadFormat == GL_BGR_EXT)) {
    greyFormat = GL_LUMINANCE;
    return 3;
  }
  if (internalFormat == GL_RGBA && (uploadFormat == GL_RGBA || uploadFormat == GL_BGRA_EXT)) {
    greyFormat = GL_LUMINANCE_ALPHA;
    return 4;
  }
  return 0;
}

}  // namespace

GLenum GreyStorageFormat(GLenum uploadFormat, GLenum internalFormat, int width, int height,
                         const uint8_t* pixels, size_t pixelBytes, int rowAlignment) {
  GLenum greyFormat = internalFormat;
  const int channels = ColourChannels(uploadFormat, internalFormat, greyFormat);
  if (channels == 0 || width <= 0 || height <= 0 || !pixels) return internalFormat;
  // Keeps the scan inside the buffer: a 3 x 2 RGB image at alignment 4 needs 12 + 9 = 21 bytes.
  if (pixelBytes < ImageBytesRead(width, height, channels, rowAlignment)) return internalFormat;
  const size_t rowTexelBytes = static_cast<size_t>(width) * channels;
  const size_t stride = AlignedRowBytes(width, channels, rowAlignment);
  for (int y = 0; y < height; ++y) {
    const uint8_t* texel = pixels + stride * y;
    for (const uint8_t* end = texel + rowTexelBytes; texel != end; texel += channels) {
      // Equality ignores channel order, so RGB and BGR share this test.
      if (texel[0] != texel[1] || texel[1] != texel[2]) return internalFormat;
    }
  }
  return greyFormat;
}
