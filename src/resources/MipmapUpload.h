#pragma once
// Mip chains built on the CPU in place of GL_GENERATE_MIPMAP_SGIS. The software renderer builds
// each generated level by drawing it from the one above and waiting for its rasterizer threads,
// level after level, which made texture loading the bulk of the start-up; the chain built here
// holds the same bytes (resources/MipmapChain.h). Images whose driver result that arithmetic does
// not reproduce keep the driver's generation, and so does the reference drawing, so that the
// pictures drawn either way can be compared.

#include <cstddef>
#include <cstdint>

#include "renderer/GLExtensions.h"

// Bytes per texel of an upload whose chain can be built here: an 8-bit-per-channel upload format
// with as many channels as the internal format keeps, or a colour one kept as luminance (with
// alpha for RGBA). 0 for every other pair.
int MipmapChannels(GLenum uploadFormat, GLenum internalFormat);

// True when the chain of this image is built by UploadMipmapChain: not the reference drawing, a
// pair of formats with MipmapChannels, a size IsExactMipmapSize accepts within the driver's limit
// for `target` (GL_TEXTURE_2D or a cube-map face), and `pixelBytes` that hold every row GL would
// read with rows aligned to `rowAlignment` bytes.
bool CanBuildMipmapChain(GLenum target, GLenum uploadFormat, GLenum internalFormat, int width, int height,
                         size_t pixelBytes, int rowAlignment);

// Uploads the image as level 0 of `target` and every smaller level down to 1 x 1, all in the same
// formats; GL's generation stays off. Only for an image CanBuildMipmapChain accepts. Leaves
// GL_UNPACK_ALIGNMENT at `rowAlignment`.
void UploadMipmapChain(GLenum target, GLenum uploadFormat, GLenum internalFormat, int width, int height,
                       const uint8_t* pixels, int rowAlignment);
