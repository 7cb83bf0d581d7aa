/*
 * Finds an installed font through fontconfig and uses FreeType to deliver single glyphs, either as
 * one-bit bitmaps or as polyline outlines. Open must succeed first: it picks the face, the pixel
 * size and the character map that GlyphIndex later uses to turn a byte into a glyph. RenderBitmap
 * works in pixels at that size, while LoadOutline works in fractions of the em and ignores it. For
 * outlines, FreeType walks the contours and calls the four segment functions, which collect points
 * through a shared OutlineBuilder.
 */
#include "platform/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstring>

namespace platform {

namespace {

// Windows-1252 puts typographic characters where Latin-1 has control codes; ANSI text from the
// engine means these, so the bytes 0x80..0x9F are looked up here. 0 marks an unassigned byte.
const unsigned short kWindows1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                             0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes outside the table equal their Latin-1 code points: 0x41 stays 0x41, while 0x80 becomes
// 0x20AC.
unsigned UnicodeOf(unsigned char code) {
  if (code >= 0x80 && code < 0xA0) return kWindows1252High[code - 0x80];
  return code;
}

// Curves are flattened here so that the tessellator above sees only polylines; eight segments per
// curve keep the glyph smooth at the sizes text is drawn while staying cheap to tessellate.
constexpr int kCurveSegments = 8;

// The last point is kept in unscaled font units because the curve functions mix it with FreeType's
// unscaled control points; the scale is applied only to what is stored.
struct OutlineBuilder {
  std::vector<std::vector<GlyphOutline::Point>>* contours;
  double scale;
  double lastX = 0.0, lastY = 0.0;

  void Add(double x, double y) {
    if (contours->empty()) contours->emplace_back();
    contours->back().push_back({x * scale, y * scale});
    lastX = x;
    lastY = y;
  }
};

int MoveTo(const FT_Vector* to, void* user) {
  auto* builder = static_cast<OutlineBuilder*>(user);
  builder->contours->emplace_back();
  builder->Add(to->x, to->y);
  // Zero lets FT_Outline_Decompose go on; any other value from these functions would stop it with
  // an error.
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  static_cast<OutlineBuilder*>(user)->Add(to->x, to->y);
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* builder = static_cast<OutlineBuilder*>(user);
  // Copied before the loop, since each Add moves the last point. The start is already in the
  // contour, so t runs from 1/8 to 1 and ends exactly on the target. With x values 0, 100 and 100,
  // the fourth step has t = 0.5 and gives 75.
  double x0 = builder->lastX, y0 = builder->lastY;
  for (int i = 1; i <= kCurveSegments; ++i) {
    double t = double(i) / kCurveSegments, u = 1.0 - t;
    builder->Add(u * u * x0 + 2 * u * t * control->x + t * t * to->x,
                 u * u * y0 + 2 * u * t * control->y + t * t * to->y);
  }
  return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  auto* builder = static_cast<OutlineBuilder*>(user);
  double x0 = builder->lastX, y0 = builder->lastY;
  for (int i = 1; i <= kCurveSegments; ++i) {
    double t = double(i) / kCurveSegments, u = 1.0 - t;
    builder->Add(
        u * u * u * x0 + 3 * u * u * t * control1->x + 3 * u * t * t * control2->x + t * t * t * to->x,
        u * u * u * y0 + 3 * u * u * t * control1->y + 3 * u * t * t * control2->y + t * t * t * to->y);
  }
  return 0;
}

// The same point twice in a row (the closing point of a contour repeats its start) makes the
// tessellator emit degenerate edges; drop such repeats.
void RemoveRepeats(std::vector<GlyphOutline::Point>& contour) {
  std::vector<GlyphOutline::Point> kept;
  for (const auto& point : contour) {
    if (!kept.empty() && kept.back().x == point.x && kept.back().y == point.y) continue;
    kept.push_back(point);
  }
  // A square that returns to its start arrives as five points and leaves as four. The size check
  // keeps at least one point.
  while (kept.size() > 1 && kept.front().x == kept.back().x && kept.front().y == kept.back().y)
    kept.pop_back();
  contour.swap(kept);
}

// fontconfig's best match for the request, as a file path and face index.
bool MatchFace(const char* family, int weight, bool italic, std::string& path, int& index,
               std::string& matched) {
  if (!FcInit()) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  if (family && *family) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  // The request uses the 1 to 1000 OpenType scale, with 400 for an unspecified weight; fontconfig
  // has its own scale, hence the conversion in the next call.
  int clampedWeight = weight <= 0 ? 400 : (weight > 1000 ? 1000 : weight);
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(clampedWeight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must come before FcFontMatch, which expects a pattern with the
  // configuration's rules and the defaults filled in.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* file = nullptr;
  FcChar8* matchedFamily = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
  if (found) {
    // The strings belong to the match pattern, so they are copied before it is destroyed.
    path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch && matchedFamily)
      matched = reinterpret_cast<const char*>(matchedFamily);
  }
  FcPatternDestroy(match);
  return found;
}

}  // namespace

FontFace::~FontFace() {
  // The face goes first: closing the library also frees its faces and would leave this pointer
  // dangling.
  if (face) FT_Done_Face(static_cast<FT_Face>(face));
  if (library) FT_Done_FreeType(static_cast<FT_Library>(library));
}

bool FontFace::Open(const char* family, int pixelHeight, int weight, bool italic, bool symbol) {
  // One object opens one font. A failure after the library has started also blocks another Open,
  // and the destructor then releases what was acquired.
  if (face || library) return false;
  int index = 0;
  if (!MatchFace(family, weight, italic, filePath, index, familyName)) return false;
  FT_Library ftLibrary = nullptr;
  if (FT_Init_FreeType(&ftLibrary) != 0) return false;
  library = ftLibrary;
  FT_Face ftFace = nullptr;
  if (FT_New_Face(ftLibrary, filePath.c_str(), index, &ftFace) != 0) return false;
  face = ftFace;
  if (pixelHeight <= 0) pixelHeight = 16;
  if (FT_Set_Pixel_Sizes(ftFace, 0, pixelHeight) != 0) return false;
  // The flag is set only if the font really has a symbol map; otherwise GlyphIndex must look up
  // Unicode values, so that map is selected instead.
  symbolMap = symbol && FT_Select_Charmap(ftFace, FT_ENCODING_MS_SYMBOL) == 0;
  if (!symbolMap) FT_Select_Charmap(ftFace, FT_ENCODING_UNICODE);
  return true;
}

unsigned FontFace::GlyphIndex(unsigned char code) const {
  FT_Face ftFace = static_cast<FT_Face>(face);
  // Symbol fonts place their glyphs at 0xF000 plus the byte in the symbol map.
  if (symbolMap) return FT_Get_Char_Index(ftFace, 0xF000u + code);
  unsigned unicode = UnicodeOf(code);
  // Glyph 0 is the font's missing-glyph shape, used for unassigned bytes.
  return unicode ? FT_Get_Char_Index(ftFace, unicode) : 0;
}

bool FontFace::RenderBitmap(unsigned char code, GlyphBitmap& out) const {
  out = GlyphBitmap();
  if (!face) return false;
  FT_Face ftFace = static_cast<FT_Face>(face);
  if (FT_Load_Glyph(ftFace, GlyphIndex(code), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
  FT_GlyphSlot slot = ftFace->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // FreeType's advance is in 1/64 pixel: 640 means 10 pixels.
  out.advance = slot->advance.x / 64.0f;
  out.width = static_cast<int>(bitmap.width);
  out.rows = static_cast<int>(bitmap.rows);
  // Eight pixels to a byte, rounded up: a width of 10 takes 2 bytes.
  out.bytesPerRow = (out.width + 7) / 8;
  out.originX = static_cast<float>(-slot->bitmap_left);
  // The origin is measured from the bottom left corner: 12 rows with the top 9 above the baseline
  // put it 3 rows up.
  out.originY = static_cast<float>(out.rows - slot->bitmap_top);
  out.bits.assign(static_cast<size_t>(out.bytesPerRow) * out.rows, 0);
  // A space has no pixels but still succeeds, as its advance is needed; returning here also avoids
  // indexing the empty bits.
  if (out.rows == 0 || out.width == 0) return true;
  int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
  for (int row = 0; row < out.rows; ++row) {
    // FreeType's rows run top to bottom (a negative pitch stores them the other way round).
    int sourceRow = bitmap.pitch < 0 ? out.rows - 1 - row : row;
    const unsigned char* source = bitmap.buffer + static_cast<size_t>(sourceRow) * pitch;
    // The output runs bottom to top, so of 12 rows the top one is written to row 11.
    unsigned char* target = &out.bits[static_cast<size_t>(out.rows - 1 - row) * out.bytesPerRow];
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
      std::memcpy(target, source, static_cast<size_t>(out.bytesPerRow));
    } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      // Grey pixels of 128 and up become set bits, leftmost pixel in the highest bit: x = 10 sets
      // 0x20 in byte 1.
      for (int x = 0; x < out.width; ++x)
        if (source[x] >= 128) target[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
    }
  }
  return true;
}

bool FontFace::LoadOutline(unsigned char code, GlyphOutline& out) const {
  out = GlyphOutline();
  if (!face) return false;
  FT_Face ftFace = static_cast<FT_Face>(face);
  if (FT_Load_Glyph(ftFace, GlyphIndex(code), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = ftFace->glyph;
  double emUnits = ftFace->units_per_EM > 0 ? ftFace->units_per_EM : 2048.0;
  // Everything is scaled to an em of 1: an advance of 1024 in a 2048-unit font becomes 0.5.
  double scale = 1.0 / emUnits;
  out.advanceX = static_cast<float>(slot->metrics.horiAdvance * scale);
  out.advanceY = 0.0f;
  out.blackBoxX = static_cast<float>(slot->metrics.width * scale);
  out.blackBoxY = static_cast<float>(slot->metrics.height * scale);
  out.originX = static_cast<float>(slot->metrics.horiBearingX * scale);
  out.originY = static_cast<float>(slot->metrics.horiBearingY * scale);
  // A glyph without an outline still succeeds, with its metrics and no contours.
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return true;
  // Zeroing also clears the shift and delta fields, so the points arrive unaltered.
  FT_Outline_Funcs funcs = {};
  funcs.move_to = MoveTo;
  funcs.line_to = LineTo;
  funcs.conic_to = ConicTo;
  funcs.cubic_to = CubicTo;
  OutlineBuilder builder{&out.contours, scale};
  if (FT_Outline_Decompose(&slot->outline, &funcs, &builder) != 0) {
    out.contours.clear();
    return false;
  }
  for (auto& contour : out.contours) RemoveRepeats(contour);
  std::vector<std::vector<GlyphOutline::Point>> kept;
  // Fewer than three points enclose no area. This must follow RemoveRepeats, which can shrink a
  // contour below that.
  for (auto& contour : out.contours)
    if (contour.size() >= 3) kept.push_back(std::move(contour));
  out.contours.swap(kept);
  return true;
}

}  // namespace platform
