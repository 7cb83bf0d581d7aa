#pragma once
// Images of the generator live in memory as red, green, blue, alpha bytes, top row first, and are
// saved through one place (SaveImage) that turns them into the row order and format each file
// wants. Everything here is plain arithmetic so that two runs give the same bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct Colour {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

inline Colour Mix(const Colour& x, const Colour& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Colour Scaled(const Colour& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

class CImage {
 public:
  CImage() = default;
  CImage(int width, int height, Colour fill = {0.0f, 0.0f, 0.0f, 1.0f});

  int Width() const { return width; }
  int Height() const { return height; }
  const std::vector<uint8_t>& Pixels() const { return pixels; }

  // Channels are clamped to 0..1 and rounded to bytes.
  void Set(int x, int y, const Colour& c);
  Colour Get(int x, int y) const;
  // Coordinates wrap around both edges, for tileable textures.
  Colour GetWrapped(int x, int y) const;
  // Source-over blend of c with its alpha scaled by coverage; the pixel's alpha grows the same way.
  void Blend(int x, int y, const Colour& c, float coverage);
  // Additive: adds c × amount to the colour and amount × c.a to alpha (particles, flares, stars).
  void Add(int x, int y, const Colour& c, float amount);

  void FillRect(int x0, int y0, int x1, int y1, const Colour& c);  // x1, y1 exclusive
  // Soft-edged disc: full coverage inside radius - feather, none outside radius.
  void FillDisc(float cx, float cy, float radius, const Colour& c, float feather = 1.0f);
  // A frame of the given thickness inside the image edge, for GUI pieces.
  void Border(int thickness, const Colour& c);

  // The same image with rows in bottom-first order, as TGA and BMP files store them.
  std::vector<uint8_t> RowsBottomFirst() const;

 private:
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

enum class ImageFormat { kTGA24, kTGA32, kBMP24 };

// Row order in the file. kUpright stores the picture so that it shows upright in GL with v = 0
// at the image's bottom (the textures, fonts read by the bitmap font, skyboxes). kTopRowFirst
// stores the image's top row first, for the readers that take the first pixel row as the top of
// what they draw (the GUI's glyph fonts and skin quads).
enum class RowOrder { kUpright, kTopRowFirst };

std::vector<uint8_t> EncodeImage(const CImage& image, ImageFormat format, RowOrder order);

}  // namespace datagen
