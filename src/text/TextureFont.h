#pragma once
// The GUI's proportional font: a 512 x 512 RGBA image of 16 x 16 cells of 32 x 32 pixels, whose
// glyph widths are measured from the alpha channel when the font is made. Text may carry ANSI
// escapes (ESC [ code m) for colours and underline. The class also owns the GUI's 2D pixel mode:
// origin at the top-left, y downwards, no depth test.

#include "renderer/GLExtensions.h"
#include "renderer/Orthographic.h"

class CTextureFont {
 public:
  static constexpr int kImageSize = 512;
  static constexpr int kCellSize = 32;
  static constexpr int kGlyphCount = 256;

  struct Glyph {
    int left = 0;   // empty pixel columns before the glyph within its cell
    int width = 0;  // pixel columns from the first to the last non-empty one; 0 for an empty cell
  };

  // Loads the glyph image, measures every glyph and builds one list per glyph. An image that is
  // missing or not 512 x 512 with alpha is reported and leaves every glyph empty.
  explicit CTextureFont(const char* imagePath);
  virtual ~CTextureFont();
  CTextureFont(const CTextureFont&) = delete;
  CTextureFont& operator=(const CTextureFont&) = delete;

  void Begin2D(int width, int height);
  void End2D();

  // Width and height in pixels of a text drawn at a size (0 is the cell's own 32 pixels).
  void Measure(int size, const char* text, int& outWidth, int& outHeight) const;
  void Draw(int x, int y, int size, const char* text);
  void Printf(int x, int y, int size, const char* format, ...) __attribute__((format(printf, 5, 6)));

  // Measures the 256 cells of a decoded image: rows of 512 pixels of bytesPerPixel bytes each,
  // 'stride' bytes apart, alpha at byte alphaOffset of a pixel. The first row of data is the first
  // cell row. pixelBytes is the size of the buffer; cells that do not fit in it stay empty.
  static void MeasureGlyphs(const unsigned char* pixels, long pixelBytes, int stride, int bytesPerPixel,
                            int alphaOffset, Glyph (&out)[kGlyphCount]);

  GLuint texture = 0;
  GLuint listBase = 0;
  int cellHeight = kCellSize;
  Glyph glyphs[kGlyphCount];
  int width = 0;
  int height = 0;
  CScreenSpace2D screenSpace;

 private:
  void BuildLists();
};
