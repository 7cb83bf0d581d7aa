/*
 * Keeps pictures as four bytes per pixel and draws into them through floating-point colours.
 * Shapes go through Blend, which reads a pixel with Get, mixes, and stores it with Set, so values
 * are clamped and rounded to bytes at every step. Drawing outside the image is ignored.
 * EncodeImage finally orders the rows, drops alpha where the format has none and calls the file
 * writer.
 */
#include "datagen/Image.h"

#include <algorithm>
#include <cmath>

#include "writers/BMPWriter.h"
#include "writers/TGAWriter.h"

namespace datagen {

namespace {

uint8_t ToByte(float value) {
  // Clamping comes before the conversion, because a value above 255 would not fit the byte. 0.5
  // becomes 127.5 and rounds to 128.
  const float clamped = std::min(1.0f, std::max(0.0f, value));
  return static_cast<uint8_t>(std::lround(clamped * 255.0f));
}

int Wrap(int value, int size) {
  // The remainder keeps the sign of value in C++, so -1 with size 64 gives -1 and needs the size
  // added to become 63.
  const int r = value % size;
  return r < 0 ? r + size : r;
}

}  // namespace

CImage::CImage(int width, int height, Colour fill)
    : width(width), height(height), pixels(static_cast<size_t>(width) * height * 4, 0) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) Set(x, y, fill);
}

void CImage::Set(int x, int y, const Colour& c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

Colour CImage::Get(int x, int y) const {
  // Outside the image the result is a default Colour, which is opaque black, not transparent.
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Colour CImage::GetWrapped(int x, int y) const { return Get(Wrap(x, width), Wrap(y, height)); }

void CImage::Blend(int x, int y, const Colour& c, float coverage) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const float a = std::min(1.0f, std::max(0.0f, c.a * coverage));
  Colour dst = Get(x, y);
  dst.r += (c.r - dst.r) * a;
  dst.g += (c.g - dst.g) * a;
  dst.b += (c.b - dst.b) * a;
  // Alpha closes the same share of its gap to 1: 0.5 blended over 0.5 gives 0.75.
  dst.a = dst.a + (1.0f - dst.a) * a;
  Set(x, y, dst);
}

void CImage::Add(int x, int y, const Colour& c, float amount) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  Colour dst = Get(x, y);
  // Sums may pass 1 here; Set cuts them off, so repeated adding saturates.
  dst.r += c.r * amount;
  dst.g += c.g * amount;
  dst.b += c.b * amount;
  dst.a += c.a * amount;
  Set(x, y, dst);
}

void CImage::FillRect(int x0, int y0, int x1, int y1, const Colour& c) {
  // The bounds are cut to the image first, and a rectangle with x1 <= x0 or y1 <= y0 draws
  // nothing.
  for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(width, x1); ++x) Blend(x, y, c, 1.0f);
}

void CImage::FillDisc(float cx, float cy, float radius, const Colour& c, float feather) {
  const int x0 = static_cast<int>(std::floor(cx - radius)), x1 = static_cast<int>(std::ceil(cx + radius));
  const int y0 = static_cast<int>(std::floor(cy - radius)), y1 = static_cast<int>(std::ceil(cy + radius));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      const float d = std::sqrt(dx * dx + dy * dy);
      // Coverage falls linearly over the feather: with radius 5 and feather 2, a pixel centre at
      // distance 4 gets 0.5. The lower limit avoids a division by zero and gives a hard edge for
      // feather 0.
      const float coverage = std::min(1.0f, std::max(0.0f, (radius - d) / std::max(feather, 0.001f)));
      if (coverage > 0.0f) Blend(x, y, c, coverage);
    }
  }
}

void CImage::Border(int thickness, const Colour& c) {
  FillRect(0, 0, width, thickness, c);
  FillRect(0, height - thickness, width, height, c);
  // The side strips leave out the rows already filled above and below, so a translucent colour is
  // not blended twice in the corners.
  FillRect(0, thickness, thickness, height - thickness, c);
  FillRect(width - thickness, thickness, width, height - thickness, c);
}

std::vector<uint8_t> CImage::RowsBottomFirst() const {
  std::vector<uint8_t> flipped(pixels.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy(pixels.begin() + y * row, pixels.begin() + (y + 1) * row,
              flipped.begin() + (height - 1 - y) * row);
  return flipped;
}

std::vector<uint8_t> EncodeImage(const CImage& image, ImageFormat format, RowOrder order) {
  // Both file formats store their first row at the bottom of the picture; the reader keeps that
  // order, so GL's v = 0 lands on the first stored row.
  const std::vector<uint8_t> fileRows =
      order == RowOrder::kUpright ? image.RowsBottomFirst() : image.Pixels();
  // Pixels start with red, green and blue, so copying the first three bytes of each is enough to
  // leave alpha out.
  const int channels = format == ImageFormat::kTGA32 ? 4 : 3;
  std::vector<uint8_t> packed;
  packed.reserve(fileRows.size() / 4 * channels);
  for (size_t i = 0; i < fileRows.size(); i += 4)
    packed.insert(packed.end(), &fileRows[i], &fileRows[i] + channels);
  if (format == ImageFormat::kBMP24) return writers::BuildBMP24(image.Width(), image.Height(), packed);
  return writers::BuildTGA(image.Width(), image.Height(), channels, packed);
}

}  // namespace datagen
