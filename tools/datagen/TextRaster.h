#pragma once
// Anti-aliased text for the generated images. The platform font layer gives one-bit glyph bitmaps,
// so glyphs are rendered at four times the wanted size and each 4 x 4 block of bits becomes one
// pixel's coverage.

#include <memory>
#include <string>

#include "datagen/Image.h"
#include "platform/FontFace.h"

namespace datagen {

class CTextRaster {
 public:
  // False when no face at all is installed; the images are then drawn without text.
  bool Open(const char* family, int pixelHeight, int weight, bool italic);

  // Draws text with its baseline at y (image rows grow downwards), starting at x; returns the pen
  // position after the last character.
  float Draw(CImage& image, float x, float y, const std::string& text, const Colour& colour) const;
  float Measure(const std::string& text) const;
  // Left, top, right and bottom of one glyph's ink relative to the pen at the baseline, in pixels.
  bool InkBox(unsigned char code, float& left, float& top, float& right, float& bottom) const;
  int PixelHeight() const { return pixelHeight; }
  // Widens (above 1) or narrows every glyph and its advance about the pen, for fixed cells wider
  // than the face's own advance; Draw and Measure both follow it.
  void SetWidthScale(float scale) { widthScale = scale; }

 private:
  static constexpr int kOversample = 4;
  std::unique_ptr<platform::FontFace> face;
  int pixelHeight = 0;
  float widthScale = 1.0f;
};

}  // namespace datagen
