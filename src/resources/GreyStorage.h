#pragma once
// Colour images whose red, green and blue agree in every texel (height maps, glows, fonts drawn in
// white) sample the same from luminance storage: GL keeps red as the luminance and alpha as it is,
// and every filter works on each channel alone. The driver stores RGB in four bytes a texel, so
// luminance takes a quarter of the memory, and luminance-alpha half that of RGBA.

#include <cstddef>
#include <cstdint>

#include "renderer/GLExtensions.h"

// GL_LUMINANCE for an RGB or BGR image kept as GL_RGB, GL_LUMINANCE_ALPHA for an RGBA or BGRA image
// kept as GL_RGBA, when every texel of the `width` x `height` image is grey; `internalFormat`
// itself for any other image, and for `pixelBytes` too few to hold the rows aligned to
// `rowAlignment` bytes. The bytes that pad a row are not texels and are not looked at.
GLenum GreyStorageFormat(GLenum uploadFormat, GLenum internalFormat, int width, int height,
                         const uint8_t* pixels, size_t pixelBytes, int rowAlignment);
