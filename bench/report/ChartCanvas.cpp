/*
 * Draws into an in-memory RGB byte array and saves it as a PNG through libpng. Rectangles, lines
 * and glyph pixels all end in Set, which drops a pixel outside the canvas, so callers need not
 * clip. Glyph bitmaps come from font faces opened on first use and kept per pixel height;
 * measuring and drawing share them, so either may be the call that opens one.
 */
#include "report/ChartCanvas.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/FileSystem.h"
#include "platform/FontFace.h"

namespace bench {

CChartCanvas::CChartCanvas(int w, int h, Colour background)
    : width(std::clamp(w, 1, kMaxSide)), height(std::clamp(h, 1, kMaxSide)) {
  pixels.resize(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = background.r;
    pixels[i + 1] = background.g;
    pixels[i + 2] = background.b;
  }
}

// These are defined here because the header only forward-declares FontFace, and the unique_ptr
// members need the complete type to delete it.
CChartCanvas::~CChartCanvas() = default;
CChartCanvas::CChartCanvas(CChartCanvas&&) noexcept = default;
CChartCanvas& CChartCanvas::operator=(CChartCanvas&&) noexcept = default;

Colour CChartCanvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  // Three bytes per pixel: at width 100, pixel (5, 2) starts at byte (2 * 100 + 5) * 3 = 615.
  const size_t at = (static_cast<size_t>(y) * width + x) * 3;
  return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

void CChartCanvas::Set(int x, int y, Colour colour) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const size_t at = (static_cast<size_t>(y) * width + x) * 3;
  pixels[at] = colour.r;
  pixels[at + 1] = colour.g;
  pixels[at + 2] = colour.b;
}

void CChartCanvas::FillRect(int x0, int y0, int x1, int y1, Colour colour) {
  // Clamping first keeps the loops on the canvas; a reversed or wholly outside rectangle leaves an
  // empty range.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width);
  y1 = std::min(y1, height);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Set(x, y, colour);
}

// Bresenham; the endpoints may lie anywhere, each pixel is clipped on its own.
void CChartCanvas::Line(int x0, int y0, int x1, int y1, Colour colour) {
  // dy is held negative, so one error term serves both axes. From (0, 0) to (3, 1) error starts at
  // 3 - 1 = 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
  const long dx = std::labs(static_cast<long>(x1) - x0), dy = -std::labs(static_cast<long>(y1) - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  long error = dx + dy;
  for (long steps = 0; steps <= 4L * kMaxSide + dx - dy; ++steps) {
    Set(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    const long twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

platform::FontFace* CChartCanvas::Face(int pixelHeight) {
  // One failed open sets noFace for every height, so measuring and drawing both fall back to the
  // estimate from then on.
  if (noFace) return nullptr;
  for (auto& face : faces)
    if (face.first == pixelHeight) return face.second.get();
  auto face = std::make_unique<platform::FontFace>();
  if (!face->Open("DejaVu Sans", pixelHeight, 400, false, false)) {
    noFace = true;
    return nullptr;
  }
  faces.emplace_back(pixelHeight, std::move(face));
  // The face is owned through a unique_ptr, so this pointer stays valid when the vector grows.
  return faces.back().second.get();
}

int CChartCanvas::TextWidth(const std::string& text, int pixelHeight) {
  platform::FontFace* face = Face(pixelHeight);
  // The estimate is 0.6 of the height per byte: 10 bytes at height 13 give 78.
  if (!face) return static_cast<int>(text.size()) * pixelHeight * 6 / 10;
  float advance = 0;
  platform::GlyphBitmap glyph;
  for (unsigned char c : text)
    if (face->RenderBitmap(c, glyph)) advance += glyph.advance;
  return static_cast<int>(advance + 0.5f);
}

int CChartCanvas::Text(int x, int y, const std::string& text, Colour colour, int pixelHeight) {
  platform::FontFace* face = Face(pixelHeight);
  if (!face) return TextWidth(text, pixelHeight);
  float pen = static_cast<float>(x);
  platform::GlyphBitmap glyph;
  for (unsigned char c : text) {
    if (!face->RenderBitmap(c, glyph)) continue;
    // glBitmap layout: rows bottom first, the origin measured from the lower-left corner.
    const int left = static_cast<int>(pen - glyph.originX);
    const int bottom = static_cast<int>(y + glyph.originY);
    for (int row = 0; row < glyph.rows; ++row) {
      for (int column = 0; column < glyph.width; ++column) {
        const size_t byte = static_cast<size_t>(row) * glyph.bytesPerRow + column / 8;
        // The leftmost pixel is the high bit: column 9 is mask 0x40 in the row's second byte.
        if (byte < glyph.bits.size() && (glyph.bits[byte] & (0x80 >> (column % 8))))
          Set(left + column, bottom - row, colour);
      }
    }
    pen += glyph.advance;
  }
  return static_cast<int>(pen - x + 0.5f);
}

bool CChartCanvas::WritePNG(const char* path) const {
  FILE* file = platform::OpenFile(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this setjmp, so a failure in any later png call lands
  // in this cleanup. The null tests must come first, as png_jmpbuf needs a valid png.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int row = 0; row < height; ++row)
    png_write_row(png, const_cast<png_bytep>(pixels.data() + static_cast<size_t>(row) * width * 3));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only at the close, so its result counts as part of the
  // write.
  return std::fclose(file) == 0;
}

}  // namespace bench
