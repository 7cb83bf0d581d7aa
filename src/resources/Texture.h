#pragma once
// One decoded image and the GL 2D texture made from it. The readers (BMP, TGA, PNG, DDS, PCX) fill
// the record without touching GL; Upload turns a filled record into a texture. The pixel data stays
// with the record until ReleaseImage, and the GL texture is never deleted by it.
//
// Pixel layout after reading: BMP and TGA deliver blue-green-red(-alpha) rows, bottom row first,
// of `stride` bytes (an 8-bit BMP keeps its indices only when its palette is the grey ramp, and is
// otherwise delivered with its palette applied, as 24 bits); PNG and PCX deliver red-green-blue
// (-alpha) rows, top row first, packed tightly; DDS keeps the compressed blocks of every stored
// mipmap level.

#include <cstdint>
#include <vector>

#include "renderer/GLExtensions.h"
#include "resources/TextureUpload.h"

class CTexture {
 public:
  // The path field holds at most 127 characters and its terminator.
  static constexpr int kPathCapacity = 128;
  // The PCX decoder's output holds at most this many pixels of three bytes.
  static constexpr int kPCXPixelCapacity = 3000000;

  // Forgets the previous image, records the path and reads the file with the reader chosen by the
  // path's last three characters (all capitals or all small letters only). False on any failure.
  bool LoadImageFile(const char* path);
  // The upload and internal formats of a BMP or TGA image of `bpp` bits per pixel (32, 24, 16 or
  // 8); false, and both left as they are, for any other depth.
  static bool FormatsForDepth(int bpp, GLenum& uploadFormat, GLenum& internalFormat);
  // Stores the upload settings and picks the GL formats from what was read; call it after reading.
  void SetUploadParams(TextureFilter minFilterMode, TextureWrap wrapMode, TextureMipmaps hardwareMipmaps,
                       float anisotropy);
  // Creates the GL texture from the record; it is left bound on the active unit. Always true.
  // Hardware mipmaps of an image that UploadMipmapChain can build are uploaded level by level.
  bool Upload();
  // LoadImageFile, then SetUploadParams and Upload; a failed read makes no texture (id stays 0).
  bool Load(const char* path, TextureFilter minFilterMode, TextureWrap wrapMode,
            TextureMipmaps hardwareMipmaps, float anisotropy);
  void Bind() const;
  // Frees the decoded pixels and palette once GL holds its own copy; the sizes, the formats and
  // the GL name stay.
  void ReleaseImage();
  // Bytes per row rounded up to a multiple of 4; -1 for either argument takes the record's own value.
  int RowStride(int bitsPerPixel = -1, int imageWidth = -1) const;

  // The readers, one per format; each fills the record and reports problems on standard output.
  bool loadBMPFile(const char* fileName);
  bool loadTGAFile(const char* fileName);
  bool loadPNGFile(const char* fileName);
  bool loadDDSTextureFile(const char* fileName);
  bool loadPCXFile(const char* fileName);

  uint32_t id = 0;
  int bpp = 0;
  int width = 0;
  int height = 0;
  int stride = 0;
  GLenum fileFormat = 0;
  std::vector<uint8_t> pixels;
  unsigned char hasPalette = 0;
  int paletteBpp = 0;
  GLenum paletteFormat = 0;
  std::vector<uint8_t> palette;
  TextureFilter minFilterMode = TEXTURE_FILTER_LINEAR;
  GLenum uploadFormat = 0;
  GLenum internalFormat = 0;
  TextureWrap wrapMode = TEXTURE_WRAP_CLAMP;
  TextureMipmaps hardwareMipmaps = MIPMAPS_BY_GLU;
  float anisotropy = 0.0f;
  unsigned char compressed = 0;
  char path[kPathCapacity] = {};

  // What the PNG and DDS readers add for the upload of their images.
  int channels = 0;              // PNG channels after the transformations
  GLenum compressedFormat = 0;   // DDS: the S3TC format of the blocks
  int compressedComponents = 0;  // DDS: 3 for DXT1, 4 otherwise
  int mipmapCount = 0;           // DDS: levels the file says it stores

 private:
  bool load8BitBMP(const char* fileName, const std::vector<uint8_t>& file);
  bool load24BitBMP(const char* fileName, const std::vector<uint8_t>& file);
  bool loadUncompressedTGA(const char* fileName, const std::vector<uint8_t>& file);
  bool loadCompressedTGA(const char* fileName, const std::vector<uint8_t>& file);
  void UploadCompressed();
};
