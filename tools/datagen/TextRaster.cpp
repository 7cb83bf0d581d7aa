/*
 * Turns strings into anti-aliased coverage and blends it into an image. Open has to succeed first:
 * it loads the face at kOversample times the wanted size, and without a face Draw leaves the image
 * alone, Measure gives 0 and InkBox gives false. Pen arithmetic runs in oversampled units and is
 * divided back to pixels on return, so Draw and Measure advance alike.
 */
#include "datagen/TextRaster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace datagen {

bool CTextRaster::Open(const char* family, int height, int weight, bool italic) {
  face = std::make_unique<platform::FontFace>();
  pixelHeight = height;
  // A failed open drops the face, because the other methods take a null face as the sign that
  // there is no text to draw.
  if (!face->Open(family, height * kOversample, weight, italic, false)) {
    face.reset();
    return false;
  }
  return true;
}

float CTextRaster::Draw(CImage& image, float x, float y, const std::string& text,
                        const Colour& colour) const {
  if (!face) return x;
  float pen = x * kOversample;
  const float baseline = y * kOversample;
  // Coverage is summed first and blended once, so overlapping bits add up linearly.
  std::vector<float> coverage(static_cast<size_t>(image.Width()) * image.Height(), 0.0f);
  for (unsigned char code : text) {
    platform::GlyphBitmap glyph;
    // A character that gives no bitmap is skipped without moving the pen, as in Measure.
    if (!face->RenderBitmap(code, glyph)) continue;
    // Rows come bottom first; the bitmap's lower-left corner sits originX left of the pen and
    // originY below the baseline. A widened bit spans widthScale oversampled columns, shared
    // between the pixels it overlaps.
    const float left = pen - glyph.originX * widthScale;
    for (int row = 0; row < glyph.rows; ++row) {
      const float hiY = baseline + glyph.originY - row - 1.0f;
      // Floor keeps rows just above the image negative, so they are rejected below; a plain cast
      // would turn -0.5 into row 0.
      const int py = static_cast<int>(std::floor(hiY / kOversample));
      if (py < 0 || py >= image.Height()) continue;
      for (int column = 0; column < glyph.width; ++column) {
        const unsigned char byte = glyph.bits[static_cast<size_t>(row) * glyph.bytesPerRow + column / 8];
        if (!(byte & (0x80 >> (column % 8)))) continue;
        if (widthScale == 1.0f) {
          const int px = static_cast<int>(std::floor((left + column) / kOversample));
          if (px >= 0 && px < image.Width())
            coverage[static_cast<size_t>(py) * image.Width() + px] += 1.0f / (kOversample * kOversample);
          continue;
        }
        // With widthScale 1.5, a bit starting at oversampled column 3 spans pixels 0.75 to 1.125:
        // pixel 0 gets 0.25 / 4 and pixel 1 gets 0.125 / 4.
        const float from = (left + column * widthScale) / kOversample;
        const float to = from + widthScale / kOversample;
        for (int px = static_cast<int>(std::floor(from)); px < to; ++px) {
          const float overlap = std::min(to, px + 1.0f) - std::max(from, static_cast<float>(px));
          if (px >= 0 && px < image.Width() && overlap > 0.0f)
            coverage[static_cast<size_t>(py) * image.Width() + px] += overlap / kOversample;
        }
      }
    }
    pen += glyph.advance * widthScale;
  }
  for (int py = 0; py < image.Height(); ++py)
    for (int px = 0; px < image.Width(); ++px) {
      const float amount = coverage[static_cast<size_t>(py) * image.Width() + px];
      // Overlapping glyphs can sum past full coverage, hence the cap.
      if (amount > 0.0f) image.Blend(px, py, colour, std::min(1.0f, amount));
    }
  return pen / kOversample;
}

float CTextRaster::Measure(const std::string& text) const {
  if (!face) return 0.0f;
  float pen = 0.0f;
  for (unsigned char code : text) {
    platform::GlyphBitmap glyph;
    if (face->RenderBitmap(code, glyph)) pen += glyph.advance * widthScale;
  }
  return pen / kOversample;
}

bool CTextRaster::InkBox(unsigned char code, float& left, float& top, float& right, float& bottom) const {
  platform::GlyphBitmap glyph;
  if (!face || !face->RenderBitmap(code, glyph) || glyph.width == 0 || glyph.rows == 0) return false;
  // Rows count upwards from the bottom edge, so the top is originY less the row count; negative
  // values lie above the baseline.
  left = -glyph.originX / kOversample;
  right = (glyph.width - glyph.originX) / kOversample;
  bottom = glyph.originY / kOversample;
  top = (glyph.originY - glyph.rows) / kOversample;
  return true;
}

}  // namespace datagen
