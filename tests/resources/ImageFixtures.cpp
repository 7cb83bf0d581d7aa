/*
 * Makes image data in memory and puts it on disk for the reader tests. Pattern supplies repeatable
 * pixels, BuildPNG passes packed samples to libpng with a write callback that collects the file in
 * a vector, and PNGChunk assembles a single chunk by hand whose length may be false, for splicing
 * into such a file. WriteBytes then stores the bytes under a path. No state is kept between calls;
 * BuildPNG destroys libpng's objects on both of its exits.
 */
#include "resources/ImageFixtures.h"

#include <png.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace fixtures {

std::vector<uint8_t> Pattern(int width, int height, int channels, int seed) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        // The cast keeps the sum modulo 256, so larger images wrap. Pixel (1, 1), channel 0, seed
        // 0 gives 37 + 101 + 1 = 139.
        pixels[(static_cast<size_t>(y) * width + x) * channels + c] =
            static_cast<uint8_t>(x * 37 + y * 101 + c * 53 + seed * 17 + ((x * y) & 7));
      }
    }
  }
  return pixels;
}

namespace {
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Without a flush function libpng would use its own, which takes the I/O pointer for a FILE; here
// that pointer is the output vector.
void NoFlush(png_structp) {}
}  // namespace

std::vector<uint8_t> BuildPNG(int width, int height, int colorType, int bitDepth,
                              const std::vector<uint8_t>& samples, const std::vector<uint8_t>& rgbPalette,
                              const PNGChunks& chunks) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, so a failed build yields an empty vector.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendToVector, NoFlush);
  png_set_IHDR(png, info, width, height, bitDepth, colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    for (size_t i = 0; i + 2 < rgbPalette.size(); i += 3)
      palette.push_back({rgbPalette[i], rgbPalette[i + 1], rgbPalette[i + 2]});
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  }
  png_color_16 background = {};
  // One value serves as palette index or grey level; the colour type decides which of the two
  // libpng writes.
  if (chunks.background.size() == 1) {
    background.index = static_cast<png_byte>(chunks.background[0]);
    background.gray = chunks.background[0];
  } else if (chunks.background.size() == 3) {
    background.red = chunks.background[0];
    background.green = chunks.background[1];
    background.blue = chunks.background[2];
  }
  if (!chunks.background.empty()) png_set_bKGD(png, info, &background);
  png_color_16 transparent = {};
  if (chunks.transparentColor.size() == 1) transparent.gray = chunks.transparentColor[0];
  if (chunks.transparentColor.size() == 3) {
    transparent.red = chunks.transparentColor[0];
    transparent.green = chunks.transparentColor[1];
    transparent.blue = chunks.transparentColor[2];
  }
  if (!chunks.paletteAlpha.empty()) {
    png_set_tRNS(png, info, chunks.paletteAlpha.data(), static_cast<int>(chunks.paletteAlpha.size()),
                 nullptr);
  } else if (!chunks.transparentColor.empty()) {
    png_set_tRNS(png, info, nullptr, 0, &transparent);
  }
  char key[] = "Comment";
  std::string text = chunks.text;
  png_text textChunk = {};
  if (!chunks.text.empty()) {
    textChunk.compression = PNG_TEXT_COMPRESSION_NONE;
    textChunk.key = key;
    textChunk.text = &text[0];
    png_set_text(png, info, &textChunk, 1);
  }
  png_write_info(png, info);
  const int samplesPerPixel = colorType == 2 ? 3 : colorType == 6 ? 4 : colorType == 4 ? 2 : 1;
  // Rounded up to whole bytes: four 4-bit indices are 16 bits, (16 + 7) / 8 = 2 bytes.
  const size_t rowBytes = (static_cast<size_t>(width) * samplesPerPixel * bitDepth + 7) / 8;
  for (int row = 0; row < height; ++row) {
    png_write_row(png, const_cast<png_bytep>(samples.data() + row * rowBytes));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> PNGChunk(const char* type, const std::vector<uint8_t>& data, uint32_t claimedLength) {
  const uint32_t length = claimedLength != ~0u ? claimedLength : static_cast<uint32_t>(data.size());
  std::vector<uint8_t> out;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(length >> shift));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(type[i]));
  out.insert(out.end(), data.begin(), data.end());
  // The checksum covers type and data but not the four length bytes, so a false length leaves it
  // correct for the bytes present.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, out.data() + 4, static_cast<uInt>(out.size() - 4)));
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(crc >> shift));
  return out;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closing comes first so that the file is closed after a short write too, and a failed final
  // flush counts as failure.
  return fclose(file) == 0 && written;
}

}  // namespace fixtures
