#pragma once
// The font layer under the engine's GDI-style fonts. fontconfig picks the installed face closest to
// a requested family, weight and slant (the way CreateFontA maps a request onto what Windows has),
// and FreeType supplies the glyphs as plain data: one-bit bitmaps ready for glBitmap, and outline
// contours flattened to polylines in em units for the tessellator. Nothing of FreeType or fontconfig
// leaks out of this file pair.

#include <string>
#include <vector>

namespace platform {

// One glyph as glBitmap wants it: rows bottom first, each row padded to whole bytes, leftmost pixel
// in the most significant bit. The origin and advance are in pixels.
struct GlyphBitmap {
  int width = 0;
  int rows = 0;
  int bytesPerRow = 0;
  // glBitmap's xorig and yorig: the pen position measured from the bitmap's lower-left corner.
  float originX = 0.0f;
  float originY = 0.0f;
  float advance = 0.0f;
  std::vector<unsigned char> bits;
};

// One glyph's outline in em units (the em is 1.0), y up, contours closed implicitly, curves already
// flattened. The metrics are those of GLYPHMETRICSFLOAT: black box, its top-left origin, advance.
struct GlyphOutline {
  struct Point {
    double x, y;
  };
  std::vector<std::vector<Point>> contours;
  float blackBoxX = 0.0f, blackBoxY = 0.0f;
  float originX = 0.0f, originY = 0.0f;
  float advanceX = 0.0f, advanceY = 0.0f;
};

class FontFace {
 public:
  FontFace() = default;
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Finds and opens the closest installed face. pixelHeight is the em height in pixels (a Windows
  // height of -20 is an em of 20). weight is the Windows weight (400 normal, 700 bold). symbol asks
  // for the face's symbol character map. False when no face at all can be had.
  bool Open(const char* family, int pixelHeight, int weight, bool italic, bool symbol);

  // The family of the face that was opened; compare it with the request to know whether the
  // requested face itself is installed.
  const std::string& FamilyName() const { return familyName; }
  const std::string& FilePath() const { return filePath; }

  // Glyph of a single-byte character code (Windows-1252 for ordinary faces). A code without a glyph
  // gives the face's missing-glyph box; false only when FreeType cannot render at all.
  bool RenderBitmap(unsigned char code, GlyphBitmap& out) const;
  bool LoadOutline(unsigned char code, GlyphOutline& out) const;

 private:
  unsigned GlyphIndex(unsigned char code) const;

  void* library = nullptr;  // FT_Library
  void* face = nullptr;     // FT_Face
  bool symbolMap = false;
  std::string familyName;
  std::string filePath;
};

}  // namespace platform
