#pragma once
// The image readers fill a CTexture that Upload later hands to GL by its width, height and format
// alone. An accepted image whose pixel bytes are fewer than GL will read is an out-of-bounds read
// waiting for the upload, so the fuzz targets check that promise as well as the reading itself.

#include <cstdint>

#include "FuzzFile.h"
#include "resources/Texture.h"

namespace fuzz {

inline uint64_t ComponentsOf(GLenum uploadFormat) {
  switch (uploadFormat) {
    case GL_BGRA_EXT:
    case GL_RGBA:
      return 4;
    case GL_BGR_EXT:
    case GL_RGB:
      return 3;
    case GL_LUMINANCE_ALPHA:
      return 2;
    case GL_LUMINANCE:
      return 1;
    default:
      return 0;
  }
}

// Reads the input as "<fileName>" through the path-chosen reader and checks what Upload would read.
inline void FuzzImage(const uint8_t* bytes, size_t size, const char* fileName) {
  const std::string path = WriteInputFile(bytes, size, fileName);
  CTexture texture;
  if (!texture.LoadImageFile(path.c_str())) return;
  texture.SetUploadParams(TEXTURE_FILTER_LINEAR, TEXTURE_WRAP_CLAMP, MIPMAPS_BY_HARDWARE, 0.0f);
  Require(texture.width > 0 && texture.height > 0, "an accepted image has a positive size");
  if (texture.compressed) return;  // the compressed upload bounds each level by the data itself
  const uint64_t components = ComponentsOf(texture.uploadFormat);
  if (components == 0) return;  // GL refuses an unknown format without reading
  // Upload unpacks rows aligned to 4 bytes for BMP and TGA (bpp set) and to 1 byte otherwise.
  const uint64_t alignment = texture.bpp != 0 ? 4 : 1;
  const uint64_t rowBytes = static_cast<uint64_t>(texture.width) * components;
  const uint64_t alignedRow = (rowBytes + alignment - 1) / alignment * alignment;
  const uint64_t needed = alignedRow * static_cast<uint64_t>(texture.height - 1) + rowBytes;
  Require(texture.pixels.size() >= needed, "the pixels cover every byte the upload reads");
}

}  // namespace fuzz
