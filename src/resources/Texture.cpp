/*
 * Reads an image file into the record and makes a GL texture from it. Load runs the three steps in
 * their required order: LoadImageFile resets the record and picks a reader, SetUploadParams
 * derives the GL formats from what the reader left, and Upload sends the pixels or compressed
 * blocks with those formats. The steps communicate only through the record's fields, so a stale
 * field would change how the next image is uploaded. Upload relies on an unpack alignment of 4
 * being the resting state and puts it back.
 */
#include "resources/Texture.h"

#include <cstring>

#include "base/Report.h"
#include "renderer/BoundTexture.h"
#include "renderer/PixelTransfer.h"
#include "renderer/TextureObjects.h"
#include "renderer/GLState.h"
#include "renderer/Renderer.h"
#include "resources/GreyStorage.h"
#include "resources/MipmapUpload.h"

namespace {

// Needs a path of at least three characters and an ending of exactly three. The dot is not tested.
bool EndsWith(const char* path, size_t length, const char* ending) {
  return std::strcmp(path + length - 3, ending) == 0;
}

}  // namespace

// The reset matters when a record is reused: a bpp of 24 left by a TGA would make SetUploadParams
// treat a following PNG as blue-first rows.
bool CTexture::LoadImageFile(const char* fileName) {
  bpp = 0;
  width = 0;
  height = 0;
  stride = 0;
  fileFormat = 0;
  pixels.clear();
  pixels.shrink_to_fit();
  palette.clear();
  palette.shrink_to_fit();
  hasPalette = 0;
  paletteBpp = 0;
  paletteFormat = 0;
  // A record read again must not keep the previous image's compressed layout.
  compressed = 0;
  channels = 0;
  compressedFormat = 0;
  compressedComponents = 0;
  mipmapCount = 0;

  const size_t length = std::strlen(fileName);
  if (length >= static_cast<size_t>(kPathCapacity)) {
    // An overlong path is emptied rather than cut, so the record never carries the name of a
    // different file.
    path[0] = '\0';
    Report("textures", "Texture path too long (at most %d characters): %s", kPathCapacity - 1, fileName);
    return false;
  }
  std::memcpy(path, fileName, length + 1);
  // A shorter name would make EndsWith start reading before the string.
  if (length < 3) return false;

  if (EndsWith(fileName, length, "BMP") || EndsWith(fileName, length, "bmp")) return loadBMPFile(fileName);
  if (EndsWith(fileName, length, "TGA") || EndsWith(fileName, length, "tga")) return loadTGAFile(fileName);
  if (EndsWith(fileName, length, "PNG") || EndsWith(fileName, length, "png")) return loadPNGFile(fileName);
  if (EndsWith(fileName, length, "DDS") || EndsWith(fileName, length, "dds"))
    return loadDDSTextureFile(fileName);
  if (EndsWith(fileName, length, "PCX") || EndsWith(fileName, length, "pcx")) return loadPCXFile(fileName);
  return false;
}

// The upload format gives the byte order in memory, blue first for 24 and 32 bits; the internal
// format only names the components GL stores, so GL does the reordering.
bool CTexture::FormatsForDepth(int bpp, GLenum& uploadFormat, GLenum& internalFormat) {
  switch (bpp) {
    case 32:
      uploadFormat = GL_BGRA_EXT;
      internalFormat = GL_RGBA;
      return true;
    case 24:
      uploadFormat = GL_BGR_EXT;
      internalFormat = GL_RGB;
      return true;
    case 16:
      uploadFormat = internalFormat = GL_LUMINANCE_ALPHA;
      return true;
    case 8:
      uploadFormat = internalFormat = GL_LUMINANCE;
      return true;
    default:
      return false;
  }
}

void CTexture::SetUploadParams(TextureFilter newMinFilterMode, TextureWrap newWrapMode,
                               TextureMipmaps newHardwareMipmaps, float newAnisotropy) {
  minFilterMode = newMinFilterMode;
  wrapMode = newWrapMode;
  hardwareMipmaps = newHardwareMipmaps;
  anisotropy = newAnisotropy;
  // Depth is tested before fileFormat because a 24-bit TGA sets fileFormat to GL_RGB although its
  // rows are blue-first; the branches below would swap its red and blue.
  if (FormatsForDepth(bpp, uploadFormat, internalFormat)) return;
  // PNG and PCX rows come in red-green-blue(-alpha) order and leave bpp unset.
  if (compressed) return;
  // fileFormat wins over the channel count, which settles the one- and two-channel images. If
  // nothing matches, both formats keep their earlier values.
  if (fileFormat == GL_RGBA8) {
    uploadFormat = GL_RGBA;
    internalFormat = GL_RGBA;
  } else if (fileFormat == GL_RGB8 || fileFormat == GL_RGB) {
    uploadFormat = GL_RGB;
    internalFormat = GL_RGB;
  } else if (channels == 2) {
    uploadFormat = GL_LUMINANCE_ALPHA;
    internalFormat = GL_LUMINANCE_ALPHA;
  } else if (channels == 1) {
    uploadFormat = GL_LUMINANCE;
    internalFormat = GL_LUMINANCE;
  }
}

// The filter, wrap and anisotropy settings go onto the bound texture before its image, so that
// GL's own mipmap generation sees them from the first level on.
bool CTexture::Upload() {
  id = MakeTextureName();
  GLState().BindTexture(GL_TEXTURE_2D, id);
  const CBoundTexture texture(GL_TEXTURE_2D);
  // Magnification never uses smaller levels, so GL_LINEAR serves all three modes. Any other mode
  // leaves GL's default filters.
  switch (minFilterMode) {
    case TEXTURE_FILTER_LINEAR:
      texture.SetMinFilter(GL_LINEAR);
      texture.SetMagFilter(GL_LINEAR);
      break;
    case TEXTURE_FILTER_MIPMAP_NEAREST:
      texture.SetMinFilter(GL_LINEAR_MIPMAP_NEAREST);
      texture.SetMagFilter(GL_LINEAR);
      break;
    case TEXTURE_FILTER_MIPMAP_LINEAR:
      texture.SetMinFilter(GL_LINEAR_MIPMAP_LINEAR);
      texture.SetMagFilter(GL_LINEAR);
      break;
    default:
      break;
  }
  // Indexed by the TextureWrap value, so the order here must follow that enum. A value out of
  // range leaves GL's default, repeat.
  static const GLint kWrapModes[TEXTURE_WRAP_COUNT] = {GL_CLAMP, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER,
                                                       GL_REPEAT};
  if (wrapMode >= 0 && wrapMode < TEXTURE_WRAP_COUNT) {
    texture.SetWrap(kWrapModes[wrapMode]);
  }
  if (anisotropy > 0.0f) texture.SetAnisotropy(anisotropy);

  if (compressed) {
    UploadCompressed();
    return true;
  }
  // BMP and TGA rows are padded to 4 bytes, GL's default; PNG and PCX rows are packed tightly.
  const int rowAlignment = bpp != 0 ? 4 : 1;
  // A 24-bit row of 5 pixels holds 15 bytes: a TGA pads it to 16, while a PNG starts the next row
  // at byte 15. The wrong alignment would shift each following row by one byte.
  SetUnpackAlignment(rowAlignment);
  // An empty vector's data() need not be null, while GL takes null to mean storage without an
  // image.
  const void* data = pixels.empty() ? nullptr : pixels.data();
  const GLenum storedFormat = GreyStorageFormat(uploadFormat, internalFormat, width, height, pixels.data(),
                                                pixels.size(), rowAlignment);
  if (hardwareMipmaps == MIPMAPS_BY_HARDWARE &&
      CanBuildMipmapChain(GL_TEXTURE_2D, uploadFormat, storedFormat, width, height, pixels.size(),
                          rowAlignment)) {
    UploadMipmapChain(GL_TEXTURE_2D, uploadFormat, storedFormat, width, height, pixels.data(), rowAlignment);
  } else if (hardwareMipmaps == MIPMAPS_BY_HARDWARE) {
    // Requested before level 0 goes up, because GL's automatic generation runs when the base level
    // is specified.
    texture.GenerateMipmaps();
    CBoundTexture::UploadLevel(GL_TEXTURE_2D, 0, static_cast<GLint>(storedFormat), width, height,
                               uploadFormat, data);
  } else {
    CBoundTexture::BuildMipmapsWithGLU(GL_TEXTURE_2D, width, height, uploadFormat, data);
  }
  // Unpack alignment is context-wide state, so a 1 left here would misread the next padded image.
  SetUnpackAlignment(4);
  return true;
}

// Every stored level whose blocks lie wholly inside the data that was read goes to GL; when fewer
// levels than a full chain arrive, the texture's last level is lowered so that it stays complete.
void CTexture::UploadCompressed() {
  CRenderer* renderer = CRenderer::Instance();
  // The entry point is null on a driver without compressed uploads, so it is tested before the
  // extension and before any call.
  if (!glCompressedTexImage2DARB || !renderer->extensions.HasGL("GL_EXT_texture_compression_s3tc")) {
    Report("textures", "%s: compressed textures are not supported by this driver", path);
    return;
  }
  // S3TC stores blocks of 4 x 4 texels: 8 bytes each for DXT1, 16 for the other formats.
  const uint64_t blockBytes = compressedFormat == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT ? 8 : 16;
  const int storedLevels = mipmapCount > 1 ? mipmapCount : 1;
  uint64_t offset = 0;
  uint64_t levelWidth = width > 0 ? static_cast<uint64_t>(width) : 0;
  uint64_t levelHeight = height > 0 ? static_cast<uint64_t>(height) : 0;
  int uploaded = 0;
  for (int level = 0; level < storedLevels && levelWidth > 0 && levelHeight > 0; ++level) {
    // Sizes round up to whole blocks: a 256 x 128 DXT1 level takes 64 * 32 * 8 = 16384 bytes, and
    // a 2 x 1 level still takes one block of 8.
    const uint64_t levelBytes = ((levelWidth + 3) / 4) * ((levelHeight + 3) / 4) * blockBytes;
    // Levels lie back to back from the largest down, so the first one that does not fit ends the
    // upload.
    if (offset + levelBytes > pixels.size()) break;
    CBoundTexture::UploadCompressedLevel(GL_TEXTURE_2D, level, compressedFormat, static_cast<int>(levelWidth),
                                         static_cast<int>(levelHeight), static_cast<size_t>(levelBytes),
                                         pixels.data() + offset);
    offset += levelBytes;
    ++uploaded;
    // Nothing follows 1 x 1, even when the file claims more levels.
    if (levelWidth == 1 && levelHeight == 1) break;
    // Each side halves, rounding down, and stops at 1: 8 x 2, 4 x 1, 2 x 1, 1 x 1.
    levelWidth = levelWidth > 1 ? levelWidth / 2 : 1;
    levelHeight = levelHeight > 1 ? levelHeight / 2 : 1;
  }
  if (uploaded == 0) {
    Report("textures", "%s: no compressed level fits the data read", path);
    return;
  }
  // Levels count from 0, so three uploaded levels make level 2 the last.
  CBoundTexture(GL_TEXTURE_2D).SetLastLevel(uploaded - 1);
}

bool CTexture::Load(const char* fileName, TextureFilter newMinFilterMode, TextureWrap newWrapMode,
                    TextureMipmaps newHardwareMipmaps, float newAnisotropy) {
  if (!LoadImageFile(fileName)) return false;
  SetUploadParams(newMinFilterMode, newWrapMode, newHardwareMipmaps, newAnisotropy);
  return Upload();
}

void CTexture::Bind() const { GLState().BindTexture(GL_TEXTURE_2D, id); }

// Swapping with an empty vector gives the memory back, which clear() alone would not. Another
// Upload needs the file read again first.
void CTexture::ReleaseImage() {
  std::vector<uint8_t>().swap(pixels);
  std::vector<uint8_t>().swap(palette);
}

// Rounds the row's bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32
// = 3 words, 12 bytes for 9 bytes of pixels.
int CTexture::RowStride(int bitsPerPixel, int imageWidth) const {
  if (bitsPerPixel == -1) bitsPerPixel = bpp;
  if (imageWidth == -1) imageWidth = width;
  return ((bitsPerPixel * imageWidth + 31) / 32) * 4;
}
