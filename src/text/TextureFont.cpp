/*
 * Draws GUI text as scaled quads cut from one glyph image. The constructor loads the image,
 * measures the glyphs from their alpha bytes and only then records the lists, because quad widths
 * and pen advances are fixed in them. Draw walks the text, handling escapes, line ends, tabs and
 * blanks itself and calling a list for other characters; Measure adds up widths on a similar walk
 * without drawing. Begin2D and End2D bracket drawing in window pixels, and Draw does not call them
 * itself.
 */
#include "text/TextureFont.h"

#include "base/Report.h"
#include "renderer/DisplayLists.h"
#include "renderer/GLState.h"
#include "renderer/TexturedRect.h"
#include "renderer/TransformScope.h"
#include "resources/Texture.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

constexpr int kCellsPerRow = CTextureFont::kImageSize / CTextureFont::kCellSize;
// Glyphs advance by 62.5 % of their measured width: the images leave generous side bearings.
constexpr float kAdvanceFactor = 0.625f;
constexpr int kTabPixels = 64;
constexpr int kBlankPixels = 16;
constexpr int kUnderlineGlyph = 95;  // '_'

// column counts pixels across the whole image while cellRow counts cells; the caller has already
// checked that these rows lie within the buffer.
bool ColumnEmpty(const unsigned char* pixels, int stride, int bytesPerPixel, int alphaOffset, int cellRow,
                 int column) {
  for (int y = 0; y < CTextureFont::kCellSize; ++y) {
    long row = static_cast<long>(cellRow) * CTextureFont::kCellSize + y;
    if (pixels[row * stride + static_cast<long>(column) * bytesPerPixel + alphaOffset] != 0) return false;
  }
  return true;
}

}  // namespace

void CTextureFont::MeasureGlyphs(const unsigned char* pixels, long pixelBytes, int stride, int bytesPerPixel,
                                 int alphaOffset, Glyph (&out)[kGlyphCount]) {
  for (Glyph& glyph : out) glyph = Glyph();
  if (!pixels || bytesPerPixel <= 0 || alphaOffset < 0 || alphaOffset >= bytesPerPixel ||
      stride < kImageSize * bytesPerPixel)
    return;
  for (int cellRow = 0; cellRow < kCellsPerRow; ++cellRow) {
    // Every byte a cell row reads lies below the end of its last pixel row.
    long lastRowEnd = (static_cast<long>(cellRow + 1) * kCellSize - 1) * stride + kImageSize * bytesPerPixel;
    // Later cell rows end further on, so none of them could fit either. With a stride of 2048, the
    // first cell row needs 31 * 2048 + 2048 = 65536 bytes.
    if (lastRowEnd > pixelBytes) return;
    for (int cellColumn = 0; cellColumn < kCellsPerRow; ++cellColumn) {
      Glyph& glyph = out[cellRow * kCellsPerRow + cellColumn];
      int firstColumn = cellColumn * kCellSize;
      int left = 0;
      while (left < kCellSize &&
             ColumnEmpty(pixels, stride, bytesPerPixel, alphaOffset, cellRow, firstColumn + left))
        ++left;
      glyph.left = left;
      // An empty cell must leave here: the scan from the right has no limit of its own and stops
      // only at a column with alpha.
      if (left == kCellSize) {
        glyph.width = 0;
        continue;
      }
      int right = 0;
      while (ColumnEmpty(pixels, stride, bytesPerPixel, alphaOffset, cellRow,
                         firstColumn + kCellSize - 1 - right))
        ++right;
      // 4 empty columns on the left and 8 on the right leave a width of 20.
      glyph.width = kCellSize - left - right;
    }
  }
}

CTextureFont::CTextureFont(const char* imagePath) {
  CTexture image;
  if (image.Load(imagePath, TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_CLAMP, MIPMAPS_BY_HARDWARE, 2.0f)) {
    // The font keeps the GL texture and deletes it in the destructor, even when the image has the
    // wrong size; the pixels are needed only for measuring.
    texture = image.id;
    if (image.width == kImageSize && image.height == kImageSize && image.bpp == 32) {
      MeasureGlyphs(image.pixels.data(), static_cast<long>(image.pixels.size()), image.stride, 4, 3, glyphs);
    } else {
      Report("fonts", "Font image %s is %d x %d at %d bits; a 512 x 512 image with alpha is needed",
             imagePath, image.width, image.height, image.bpp);
    }
  } else {
    Report("fonts", "Unable to load font image %s", imagePath ? imagePath : "(null)");
  }
  cellHeight = kCellSize;
  BuildLists();
}

CTextureFont::~CTextureFont() {
  if (texture) GLState().DeleteTextures(1, &texture);
  if (listBase) CDisplayLists::Delete(listBase, kGlyphCount);
}

void CTextureFont::BuildLists() {
  listBase = CDisplayLists::Make(kGlyphCount);
  for (int row = 0; row < kCellsPerRow; ++row) {
    for (int column = 0; column < kCellsPerRow; ++column) {
      int index = row * kCellsPerRow + column;
      const Glyph& glyph = glyphs[index];
      // Glyph 65 sits in column 1, row 4. With left 6 and width 20, u runs from 0.0742 to 0.1133
      // and v from 0.25 to 0.3125; row 0 starts at v = 0.
      float uLeft = glyph.left / float(kImageSize) + column / float(kCellsPerRow);
      float uRight = uLeft + glyph.width / float(kImageSize);
      float vUpper = row / float(kCellsPerRow);
      float vLower = vUpper + 1.0f / kCellsPerRow;
      float w = static_cast<float>(glyph.width);
      float h = static_cast<float>(kCellSize);
      CTexturedRect quad;
      quad.x1 = w;
      quad.y1 = h;
      quad.u0 = uLeft;
      quad.v0 = vUpper;
      quad.u1 = uRight;
      quad.v1 = vLower;
      CDisplayListRecording recording(listBase + index);
      DrawTexturedRect(quad, CORNERS_ALONG_Y_FIRST);
      CModelView::Translate(w * kAdvanceFactor, 0.0f, 0.0f);
    }
  }
}

void CTextureFont::Begin2D(int newWidth, int newHeight) {
  width = newWidth;
  height = newHeight;
  screenSpace.Begin(width, height);
}

void CTextureFont::End2D() { screenSpace.End(); }

// Only the last line's width gets the advance factor: earlier lines are measured at the full glyph
// widths, which the GUI relies on when it centres text.
void CTextureFont::Measure(int size, const char* text, int& outWidth, int& outHeight) const {
  int lineWidth = 0, widest = 0, lines = 1;
  for (const char* p = text ? text : ""; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\t') {
      lineWidth += kTabPixels;
    } else if (c == '\n' || c == '\r') {
      if (c == '\n') ++lines;
      if (lineWidth > widest) widest = lineWidth;
      lineWidth = 0;
    } else if (c == ' ') {
      lineWidth += kBlankPixels;
    } else {
      lineWidth += glyphs[c].width;
    }
  }
  // Two glyphs 20 wide measure 25 as the last line, but 40 when a newline follows.
  int last = static_cast<int>(lineWidth * kAdvanceFactor);
  if (last > widest) widest = last;
  int textHeight = kCellSize * lines;
  // Fractions are cut off: at size 16 a width of 25 becomes 12.
  if (size != 0) {
    widest = static_cast<int>(size * widest / float(kCellSize));
    textHeight = static_cast<int>(size * textHeight / float(kCellSize));
  }
  outWidth = widest;
  outHeight = textHeight;
}

void CTextureFont::Draw(int x, int y, int size, const char* text) {
  if (!text) return;
  float s = size != 0 ? size / float(kCellSize) : 1.0f;
  GLState().Enable(GL_TEXTURE_2D);
  GLState().BindTexture(GL_TEXTURE_2D, texture);
  GLState().BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Each line starts from the matrix the text started from, moved to the line's origin.
  std::optional<CTransformScope> lineScope;
  lineScope.emplace();
  // The scale comes first, so positions are divided by s: at size 16, x = 100 is moved as 200
  // units, which land 100 pixels right.
  CModelView::Scale(s, s, 0.0f);
  CModelView::Translate(x / s, y / s, 0.0f);
  float savedColor[4] = {};
  ReadDrawColor(savedColor);
  bool underline = false;
  int line = 0;
  float underlineWidth = static_cast<float>(glyphs[kUnderlineGlyph].width);
  // The glyphs are added onto what is drawn; blending is on from the first glyph to the last.
  bool blending = false;
  auto drawGlyph = [&](int code) {
    if (!blending) {
      GLState().Enable(GL_BLEND);
      GLState().BlendFunc(GL_ONE, GL_ONE);
      blending = true;
    }
    CDisplayLists::Call(listBase + code);
  };
  for (const char* p = text; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == 27 && p[1] == '[') {
      int code = -1;
      // Only the number right after the bracket is read: "1;31" yields 1, which has no case, so
      // the whole escape is skipped without effect.
      if (std::sscanf(p + 2, "%dm", &code) != 1) code = -1;
      const char* end = std::strchr(p + 2, 'm');
      // p stops on the 'm', or on the last character when there is none, so the loop's increment
      // reaches the next character or the terminator and never passes it.
      p = end ? end : p + std::strlen(p) - 1;
      switch (code) {
        case 0:
          SetDrawColor(savedColor);
          break;
        case 4:
          underline = true;
          break;
        case 24:
          underline = false;
          break;
        case 30:
          SetDrawColor(0.28f, 0.28f, 0.28f);
          break;
        case 31:
          SetDrawColor(1, 0, 0);
          break;
        case 32:
          SetDrawColor(0, 1, 0);
          break;
        case 33:
          SetDrawColor(1, 1, 0);
          break;
        case 34:
          SetDrawColor(0, 0, 1);
          break;
        case 35:
          SetDrawColor(1, 0, 1);
          break;
        case 36:
          SetDrawColor(0, 1, 1);
          break;
        case 37:
          SetDrawColor(1, 1, 1);
          break;
        default:
          break;
      }
      continue;
    }
    if (c == '\n' || c == '\r') {
      if (c == '\n') ++line;
      // The old scope ends before the new one begins, so the new line does not inherit the pen
      // movement of the last. A carriage return goes back to the start of the same line.
      lineScope.reset();
      lineScope.emplace();
      CModelView::Scale(s, s, 0.0f);
      CModelView::Translate(x / s, y / s + kCellSize * line, 0.0f);
      continue;
    }
    if (c == '\t') {
      CModelView::Translate(static_cast<float>(kTabPixels), 0.0f, 0.0f);
      if (underline) {
        CModelView::Translate(-2 * underlineWidth, 0.0f, 0.0f);
        drawGlyph(kUnderlineGlyph);
        drawGlyph(kUnderlineGlyph);
      }
      continue;
    }
    if (c == ' ')
      CModelView::Translate(static_cast<float>(kBlankPixels), 0.0f, 0.0f);
    else
      drawGlyph(c);
    if (underline) {
      // The character has already moved the pen, so it steps back by the underscore's measured
      // width before drawing it.
      CModelView::Translate(-underlineWidth, 0.0f, 0.0f);
      drawGlyph(kUnderlineGlyph);
    }
  }
  // Text without a glyph never turned blending on, so the caller's setting is left alone. The
  // colour ends white whatever it was at the start.
  if (blending) GLState().Disable(GL_BLEND);
  SetDrawColor(1, 1, 1);
  lineScope.reset();
  GLState().Disable(GL_TEXTURE_2D);
}

void CTextureFont::Printf(int x, int y, int size, const char* format, ...) {
  if (!format) return;
  // Longer text is cut to 4095 characters before it reaches Draw.
  char text[4096];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  Draw(x, y, size, text);
}
