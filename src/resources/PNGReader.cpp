// PNG images through libpng, expanded to 8 bits per channel (palette and grey below 8 bits to full
// samples, transparency to alpha) and gamma corrected. An image with alpha or transparency keeps
// it; the background colour a file suggests is a hint for viewers.

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "base/Report.h"
#include "platform/FileSystem.h"
#include "resources/Texture.h"

namespace {

// Larger images are refused by libpng itself before anything is allocated for them.
constexpr png_uint_32 kMaxPNGSide = 8192;
// No chunk that a texture needs comes near these: a compressed chunk (a colour profile) may not
// inflate past the size, and libpng keeps no more ancillary chunks than the count.
constexpr png_alloc_size_t kMaxChunkBytes = 8000000;
constexpr png_uint_32 kMaxCachedChunks = 128;
// Chunks that never change the pixels. libpng would allocate whatever length their header claims
// before reading them, so a few bytes could cost a gigabyte; skipped, they are only read past.
const png_byte kIgnoredChunks[] = "tEXt\0zTXt\0iTXt\0sCAL\0sPLT\0pCAL\0eXIf";
constexpr int kIgnoredChunkCount = 7;

// libpng's errors name no file; this one does, then returns to the reader's recovery point.
void ReportDecoderError(png_structp png, png_const_charp message) {
  Report("textures", "%s could not be read as a PNG: %s", static_cast<const char*>(png_get_error_ptr(png)),
         message);
  png_longjmp(png, 1);
}

// Everything between the signature and the last row; libpng reports errors by jumping back here,
// so this function holds no object with a destructor.
bool DecodePNG(FILE* file, const char* fileName, CTexture& texture) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, const_cast<char*>(fileName), ReportDecoderError, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    delete[] rows;
    png_destroy_read_struct(&png, &info, nullptr);
    texture.pixels.clear();
    return false;
  }
  png_set_user_limits(png, kMaxPNGSide, kMaxPNGSide);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_chunk_cache_max(png, kMaxCachedChunks);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, kIgnoredChunkCount);
  png_init_io(png, file);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_expand(png);
  if (bitDepth < 8) png_set_expand(png);
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (transparency) png_set_expand(png);
  // Composing over the background would replace the alpha; an opaque image goes through it
  // unchanged, as it always has.
  const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
  png_color_16p background = nullptr;
  if (!alpha && png_get_bKGD(png, info, &background))
    png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
  double fileGamma = 0.0;
  if (png_get_gAMA(png, info, &fileGamma)) png_set_gamma(png, 2.2, fileGamma);
  png_read_update_info(png, info);
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);

  const int channels = png_get_channels(png, info);
  texture.width = static_cast<int>(width);
  texture.height = static_cast<int>(height);
  texture.channels = channels;
  texture.fileFormat = channels == 3 ? GL_RGB8 : channels == 4 ? GL_RGBA8 : 0;
  const size_t rowBytes = static_cast<size_t>(width) * channels;
  texture.pixels.assign(rowBytes * height, 0);
  rows = new png_bytep[height];
  for (png_uint_32 row = 0; row < height; ++row) rows[row] = texture.pixels.data() + row * rowBytes;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  delete[] rows;
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool CTexture::loadPNGFile(const char* fileName) {
  FILE* file = platform::OpenFile(fileName, "rb");
  if (!file) {
    Report("textures", "%s cannot be opened", fileName);
    return false;
  }
  png_byte signature[8] = {};
  if (fread(signature, 1, sizeof signature, file) != sizeof signature || png_sig_cmp(signature, 0, 8) != 0) {
    Report("textures", "%s is not a PNG file: its first 8 bytes are not the PNG signature", fileName);
    fclose(file);
    return false;
  }
  const bool decoded = DecodePNG(file, fileName, *this);
  fclose(file);
  if (!decoded) {
    width = 0;
    height = 0;
    channels = 0;
    fileFormat = 0;
  }
  return decoded;
}
