/*
 * Compresses RGBA pixels into S3TC blocks and wraps them in a DirectDraw Surface file. EncodeDXT
 * cuts one level into 4×4 blocks and appends the alpha part, where the format has one, before the
 * colour part. BuildDDSWithMipmaps encodes a level, halves the uncompressed pixels and repeats
 * down to 1×1, then BuildDDS puts the header in front of the levels, largest first. The block
 * helpers append to one shared output vector, so the order of their calls is the order of the
 * bytes in the file.
 */
#include "writers/DDSWriter.h"

#include <algorithm>
#include <cstdlib>

namespace writers {

namespace {

void PutU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// Keeps the top 5, 6 and 5 bits of red, green and blue; the lower bits are cut, not rounded.
uint16_t To565(const uint8_t* rgb) {
  return static_cast<uint16_t>(((rgb[0] >> 3) << 11) | ((rgb[1] >> 2) << 5) | (rgb[2] >> 3));
}

// Refills the cut low bits with a copy of the top ones, so the full range comes back: 31 gives 248
// | 7 = 255, and 0 stays 0.
void From565(uint16_t packed, int rgb[3]) {
  const int r = (packed >> 11) & 31, g = (packed >> 5) & 63, b = packed & 31;
  rgb[0] = (r << 3) | (r >> 2);
  rgb[1] = (g << 2) | (g >> 4);
  rgb[2] = (b << 3) | (b >> 2);
}

// The 16 pixels of the block at (blockX, blockY); pixels past the image edge repeat the last one.
void GatherBlock(const std::vector<uint8_t>& rgba, int width, int height, int blockX, int blockY,
                 uint8_t out[16][4]) {
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // For a width of 5, the second block reads columns 4, 4, 4, 4. This also lets levels smaller
      // than 4×4 fill a whole block.
      const int sourceX = std::min(blockX * 4 + x, width - 1);
      const int sourceY = std::min(blockY * 4 + y, height - 1);
      const uint8_t* pixel = &rgba[(static_cast<size_t>(sourceY) * width + sourceX) * 4];
      std::copy(pixel, pixel + 4, out[y * 4 + x]);
    }
  }
}

// Colour block: the brightest and darkest pixels as end points, four-colour mode whenever the two differ.
void AppendColorBlock(std::vector<uint8_t>& out, const uint8_t block[16][4]) {
  int brightest = 0, darkest = 0;
  // Green weighs most and blue least; only the order of the results matters, so the sum is not
  // scaled back.
  auto luminance = [&](int i) { return block[i][0] * 3 + block[i][1] * 6 + block[i][2]; };
  for (int i = 1; i < 16; ++i) {
    if (luminance(i) > luminance(brightest)) brightest = i;
    if (luminance(i) < luminance(darkest)) darkest = i;
  }
  uint16_t color0 = To565(block[brightest]);
  uint16_t color1 = To565(block[darkest]);
  // A DXT1 decoder picks four-colour mode when the first packed value is the larger, and packed
  // order is not brightness order: pure green is brighter here than pure red, yet packs to 0x07E0
  // against 0xF800.
  if (color0 < color1) std::swap(color0, color1);
  int palette[4][3];
  // The palette is built from the packed end points, not the source pixels, because the packed
  // values are what the block stores.
  From565(color0, palette[0]);
  From565(color1, palette[1]);
  for (int c = 0; c < 3; ++c) {
    palette[2][c] = (2 * palette[0][c] + palette[1][c]) / 3;
    palette[3][c] = (palette[0][c] + 2 * palette[1][c]) / 3;
  }
  uint32_t indices = 0;
  // Equal end points would select the other DXT1 mode, where index 3 no longer means a blend.
  // Leaving all indices at 0 makes every pixel color0, which reads the same in both modes.
  if (color0 != color1) {
    for (int i = 0; i < 16; ++i) {
      int best = 0, bestDistance = 1 << 30;
      for (int p = 0; p < 4; ++p) {
        int distance = 0;
        for (int c = 0; c < 3; ++c) distance += (block[i][c] - palette[p][c]) * (block[i][c] - palette[p][c]);
        if (distance < bestDistance) bestDistance = distance, best = p;
      }
      // Two bits per pixel, with the first pixel in the lowest bits.
      indices |= static_cast<uint32_t>(best) << (2 * i);
    }
  }
  PutU16(out, color0);
  PutU16(out, color1);
  PutU32(out, indices);
}

// Four bits of alpha per pixel, two pixels to a byte with the earlier one in the low half: alphas
// 0x80 and 0xF0 give 0xF8. A block takes 8 bytes.
void AppendExplicitAlpha(std::vector<uint8_t>& out, const uint8_t block[16][4]) {
  for (int i = 0; i < 16; i += 2) {
    out.push_back(static_cast<uint8_t>((block[i][3] >> 4) | (block[i + 1][3] & 0xF0)));
  }
}

// Interpolated alpha: eight levels between the block's largest and smallest alpha.
void AppendInterpolatedAlpha(std::vector<uint8_t>& out, const uint8_t block[16][4]) {
  int alpha0 = 0, alpha1 = 255;
  for (int i = 0; i < 16; ++i) {
    alpha0 = std::max<int>(alpha0, block[i][3]);
    alpha1 = std::min<int>(alpha1, block[i][3]);
  }
  int levels[8] = {alpha0, alpha1};
  // The format reads eight levels when alpha0 is above alpha1, which holds here unless they are
  // equal. For 240 and 100, level 2 is (6 * 240 + 100) / 7 = 220 and level 7 is (240 + 6 * 100) /
  // 7 = 120.
  for (int i = 2; i < 8; ++i) levels[i] = ((8 - i) * alpha0 + (i - 1) * alpha1) / 7;
  uint64_t indices = 0;
  // With one alpha throughout the block, index 0 already names it.
  if (alpha0 != alpha1) {
    for (int i = 0; i < 16; ++i) {
      int best = 0;
      for (int level = 1; level < 8; ++level) {
        if (std::abs(block[i][3] - levels[level]) < std::abs(block[i][3] - levels[best])) best = level;
      }
      // Sixteen 3-bit indices need 48 bits, hence the 64-bit accumulator and the six bytes written
      // below.
      indices |= static_cast<uint64_t>(best) << (3 * i);
    }
  }
  out.push_back(static_cast<uint8_t>(alpha0));
  out.push_back(static_cast<uint8_t>(alpha1));
  for (int i = 0; i < 6; ++i) out.push_back(static_cast<uint8_t>((indices >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<uint8_t> BuildDDSHeader(const std::string& fourCC, int width, int height, uint32_t linearSize,
                                    uint32_t mipmapCount) {
  std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
  PutU32(out, 124);
  PutU32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000 |
                  (mipmapCount > 1 ? 0x20000 : 0));  // caps, size, format, linear size
  PutU32(out, static_cast<uint32_t>(height));
  PutU32(out, static_cast<uint32_t>(width));
  PutU32(out, linearSize);
  PutU32(out, 0);  // depth
  PutU32(out, mipmapCount);
  for (int i = 0; i < 11; ++i) PutU32(out, 0);
  PutU32(out, 32);   // pixel format size
  PutU32(out, 0x4);  // four-character code present
  // The field is always four bytes: a shorter code is filled with spaces and a longer one is cut,
  // which keeps the header at 128 bytes with its magic.
  for (size_t i = 0; i < 4; ++i) out.push_back(i < fourCC.size() ? static_cast<uint8_t>(fourCC[i]) : ' ');
  for (int i = 0; i < 5; ++i) PutU32(out, 0);
  PutU32(out, 0x1000 | (mipmapCount > 1 ? 0x400008 : 0));  // texture (, complex, mipmap)
  for (int i = 0; i < 4; ++i) PutU32(out, 0);
  return out;
}

std::vector<uint8_t> EncodeDXT(const std::string& fourCC, int width, int height,
                               const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return {};
  if (fourCC != "DXT1" && fourCC != "DXT3" && fourCC != "DXT5") return {};
  std::vector<uint8_t> out;
  uint8_t block[16][4];
  // Block counts round up, so a width of 5 gives two blocks across. Each block takes 8 bytes for
  // DXT1 and 16 for the other two.
  for (int blockY = 0; blockY < (height + 3) / 4; ++blockY) {
    for (int blockX = 0; blockX < (width + 3) / 4; ++blockX) {
      GatherBlock(rgba, width, height, blockX, blockY, block);
      if (fourCC == "DXT3") AppendExplicitAlpha(out, block);
      if (fourCC == "DXT5") AppendInterpolatedAlpha(out, block);
      AppendColorBlock(out, block);
    }
  }
  return out;
}

std::vector<uint8_t> BuildDDS(const std::string& fourCC, int width, int height,
                              const std::vector<std::vector<uint8_t>>& levels) {
  const uint32_t linearSize = levels.empty() ? 0 : static_cast<uint32_t>(levels[0].size());
  std::vector<uint8_t> out =
      BuildDDSHeader(fourCC, width, height, linearSize, static_cast<uint32_t>(levels.size()));
  for (const std::vector<uint8_t>& level : levels) out.insert(out.end(), level.begin(), level.end());
  return out;
}

std::vector<uint8_t> BuildDDSWithMipmaps(const std::string& fourCC, int width, int height,
                                         const std::vector<uint8_t>& rgba) {
  std::vector<std::vector<uint8_t>> levels;
  std::vector<uint8_t> level = rgba;
  int levelWidth = width, levelHeight = height;
  while (true) {
    // Each level is filtered from uncompressed pixels, so compression errors don't build up along
    // the chain.
    levels.push_back(EncodeDXT(fourCC, levelWidth, levelHeight, level));
    // The test follows the encoding so that the 1×1 level is included: 8×2 gives 8×2, 4×1, 2×1 and
    // 1×1.
    if (levelWidth == 1 && levelHeight == 1) break;
    const int nextWidth = std::max(1, levelWidth / 2), nextHeight = std::max(1, levelHeight / 2);
    std::vector<uint8_t> next(static_cast<size_t>(nextWidth) * nextHeight * 4);
    for (int y = 0; y < nextHeight; ++y) {
      for (int x = 0; x < nextWidth; ++x) {
        for (int c = 0; c < 4; ++c) {
          int sum = 0;
          for (int dy = 0; dy < 2; ++dy) {
            for (int dx = 0; dx < 2; ++dx) {
              // Once one side is down to 1, the clamp counts its single row or column twice, so
              // dividing by 4 still gives the average.
              const int sx = std::min(x * 2 + dx, levelWidth - 1), sy = std::min(y * 2 + dy, levelHeight - 1);
              sum += level[(static_cast<size_t>(sy) * levelWidth + sx) * 4 + c];
            }
          }
          next[(static_cast<size_t>(y) * nextWidth + x) * 4 + c] = static_cast<uint8_t>(sum / 4);
        }
      }
    }
    level.swap(next);
    levelWidth = nextWidth;
    levelHeight = nextHeight;
  }
  return BuildDDS(fourCC, width, height, levels);
}

}  // namespace writers
