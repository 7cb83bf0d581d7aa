/*
 * Turns a typeface or a glyph image into a run of display lists and prints text by calling one
 * list per character. The constructor stores the request and calls Build, which frees the previous
 * lists and hands over to the builder for the font's kind. Textured and outline lists end by
 * moving the modelview matrix and bitmap lists pass an advance with the glyph, so successive calls
 * set characters side by side. Print places the text by kind and derives list numbers from
 * listBase; a listBase of 0 marks a failed build and makes Print do nothing.
 */
#include "text/Font.h"

#include "base/Report.h"
#include "platform/FontFace.h"
#include "renderer/DisplayLists.h"
#include "renderer/GLState.h"
#include "renderer/ImmediateBatch.h"
#include "renderer/Orthographic.h"
#include "renderer/PixelTransfer.h"
#include "renderer/PolygonTessellator.h"
#include "renderer/Renderer.h"
#include "renderer/TexturedRect.h"
#include "renderer/TransformScope.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

constexpr int kTexturedGlyphs = 256;
constexpr int kBitmapFirst = 32;
constexpr int kBitmapCount = 96;
constexpr int kOutlineCount = 255;  // characters 0 to 254
constexpr double kCell = 1.0 / 16.0;

// One face of an extruded glyph at height z, its normal along +z or -z.
void TessellateFace(CPolygonTessellator& tessellator, const platform::GlyphOutline& outline, double z,
                    bool front) {
  std::vector<std::vector<GLdouble>> points;
  for (const auto& contour : outline.contours) {
    std::vector<GLdouble> flat;
    for (const auto& point : contour) {
      flat.push_back(point.x);
      flat.push_back(point.y);
      flat.push_back(z);
    }
    points.push_back(std::move(flat));
  }
  SetDrawNormal(0, 0, front ? 1.0f : -1.0f);
  tessellator.Draw(points, front ? 1.0 : -1.0);
}

// The walls join the front face at z = 0 to the back face at z = -depth along every contour edge.
void DrawWalls(const platform::GlyphOutline& outline, double depth) {
  for (const auto& contour : outline.contours) {
    CImmediateBatch walls(BATCH_QUADS);
    for (size_t i = 0; i < contour.size(); ++i) {
      const auto& a = contour[i];
      // The modulo closes the contour: with 4 points the edges are 0-1, 1-2, 2-3 and 3-0.
      const auto& b = contour[(i + 1) % contour.size()];
      // The normal is the edge direction turned a quarter to the right: an edge from (0, 0) to (0,
      // 2) gets (2, 0, 0), so its length is the edge's length.
      walls.Normal(b.y - a.y, a.x - b.x, 0.0);
      walls.Vertex(a.x, a.y, 0.0);
      walls.Vertex(a.x, a.y, -depth);
      walls.Vertex(b.x, b.y, -depth);
      walls.Vertex(b.x, b.y, 0.0);
    }
  }
}

// The lists of a font are contiguous; a character whose list would fall outside them would call
// another object's list (or change its state), so such characters are left out of the text.
GLsizei KeepCharactersInRange(char* text, GLsizei length, int first, int last) {
  // Compacts the text in place; kept never passes i, so no unread character is overwritten. With
  // the range 32 to 127, "a\tb" becomes "ab" and 2 is returned.
  GLsizei kept = 0;
  for (GLsizei i = 0; i < length; ++i) {
    int code = static_cast<unsigned char>(text[i]);
    if (code >= first && code <= last) text[kept++] = text[i];
  }
  text[kept] = '\0';
  return kept;
}

}  // namespace

CFont::CFont(const char* requestedFace, int requestedSize, int requestedKind, float requestedDepth,
             int requestedWeight, unsigned char requestedItalic, unsigned char requestedUnderline,
             unsigned char requestedStrikeOut, const char* requestedImage)
    : faceNameStorage(requestedFace ? requestedFace : ""), imagePath(requestedImage ? requestedImage : "") {
  faceName = faceNameStorage.c_str();
  size = requestedSize;
  kind = requestedKind;
  depth = requestedDepth;
  weight = requestedWeight;
  italic = requestedItalic;
  underline = requestedUnderline;
  strikeOut = requestedStrikeOut;
  Build();
}

bool CFont::Build() {
  // Deletes with the count of the previous build, then zeroes both, so a builder that returns
  // early leaves no stale list numbers behind.
  if (listBase) CDisplayLists::Delete(listBase, listCount);
  listBase = 0;
  listCount = 0;
  switch (kind) {
    case FONT_TEXTURED:
      return BuildTextured();
    case FONT_BITMAP:
      return BuildBitmap();
    case FONT_OUTLINE:
    case FONT_OUTLINE_UNPRINTED:
      return BuildOutline();
    default:
      Report("fonts", "Unknown font kind %d", kind);
      return false;
  }
}

// The first glyph row of the image (highest v) holds characters 0 to 15; every glyph is a size x size
// quad that advances the pen by its own width.
bool CFont::BuildTextured() {
  charsetOffset = 0;
  listBase = CDisplayLists::Make(kTexturedGlyphs);
  listCount = kTexturedGlyphs;
  if (texture.id) GLState().DeleteTextures(1, &texture.id);
  texture.id = 0;
  texture.Load(imagePath.c_str(), TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_CLAMP_TO_EDGE,
               MIPMAPS_BY_HARDWARE, 16.0f);
  // Glyphs are drawn from the GL texture alone.
  texture.ReleaseImage();
  // The texture is bound outside the recordings, which hold only the quad and the pen movement, so
  // Print has to bind it again.
  GLState().Enable(GL_TEXTURE_2D);
  texture.Bind();
  for (int i = 0; i < kTexturedGlyphs; ++i) {
    double u0 = (i % 16) * kCell;
    // Rows count down from the top of the image. Glyph 33 is column 1, row 2: u0 = 0.0625, vTop =
    // 0.875 and vBottom = 0.8125.
    double vTop = 1.0 - (i / 16) * kCell;
    double vBottom = vTop - kCell;
    // The texture coordinates are computed in double and sent rounded to float, as GL rounds them.
    CTexturedRect glyph;
    glyph.x1 = static_cast<float>(size);
    glyph.y1 = static_cast<float>(size);
    glyph.u0 = static_cast<float>(u0);
    glyph.v0 = static_cast<float>(vBottom);
    glyph.u1 = static_cast<float>(u0 + kCell);
    glyph.v1 = static_cast<float>(vTop);
    CDisplayListRecording recording(listBase + i);
    DrawTexturedRect(glyph);
    CModelView::Translate(static_cast<double>(size), 0.0, 0.0);
  }
  return true;
}

bool CFont::BuildBitmap() {
  platform::FontFace face;
  // The face is opened before any list is made, so a failure returns with listBase at 0.
  if (!face.Open(faceName, size, weight, italic != 0, strcasecmp(faceName, "symbol") == 0)) {
    Report("fonts", "No font face can be found for \"%s\"", faceName);
    return false;
  }
  listBase = CDisplayLists::Make(kBitmapCount);
  listCount = kBitmapCount;
  // The glyph rows are packed to whole bytes; the unpack state is read when each list is compiled.
  CUnpackAlignmentScope packedRows(1);
  for (int i = 0; i < kBitmapCount; ++i) {
    platform::GlyphBitmap glyph;
    face.RenderBitmap(static_cast<unsigned char>(kBitmapFirst + i), glyph);
    // A glyph without pixels, such as a blank, still needs its advance recorded; the one-byte
    // array gives the call a valid pointer, as data() of an empty vector may be null.
    static const GLubyte kNoPixels[1] = {0};
    CDisplayListRecording recording(listBase + i);
    DrawBitmap(glyph.width, glyph.rows, glyph.originX, glyph.originY, glyph.advance,
               glyph.bits.empty() ? kNoPixels : glyph.bits.data());
  }
  return true;
}

bool CFont::BuildOutline() {
  platform::FontFace face;
  if (!face.Open(faceName, size, weight, italic != 0, strcasecmp(faceName, "symbol") == 0)) {
    Report("fonts", "No font face can be found for \"%s\"", faceName);
    return false;
  }
  CPolygonTessellator tessellator;
  if (!tessellator.Valid()) return false;

  // Print calls outline lists without filtering the text, so each of the 256 byte values needs a
  // list number of this font. The loop fills 0 to 254; entry 255 of glyphMetrics keeps its zeros.
  listBase = CDisplayLists::Make(256);
  listCount = 256;
  for (int code = 0; code < kOutlineCount; ++code) {
    platform::GlyphOutline outline;
    face.LoadOutline(static_cast<unsigned char>(code), outline);
    GLYPHMETRICSFLOAT& metrics = glyphMetrics[code];
    metrics.gmfBlackBoxX = outline.blackBoxX;
    metrics.gmfBlackBoxY = outline.blackBoxY;
    metrics.gmfptGlyphOrigin.x = outline.originX;
    metrics.gmfptGlyphOrigin.y = outline.originY;
    metrics.gmfCellIncX = outline.advanceX;
    metrics.gmfCellIncY = outline.advanceY;
    CDisplayListRecording recording(listBase + code);
    if (!outline.contours.empty()) {
      TessellateFace(tessellator, outline, 0.0, true);
      if (depth != 0.0f) {
        TessellateFace(tessellator, outline, -depth, false);
        DrawWalls(outline, depth);
      }
    }
    CModelView::Translate(outline.advanceX, outline.advanceY, 0.0f);
  }
  return true;
}

// Takes effect at the next Print: a textured font uses it as pixels, a bitmap font as raster
// position while rasterX, rasterY and rasterZ are all 0, and an outline font ignores it.
bool CFont::SetPosition(float newX, float newY) {
  x = newX;
  y = newY;
  return true;
}

void CFont::Print(const char* format, ...) {
  if (listBase == 0 || !format) return;
  // All fonts share this buffer, so two Print calls must not overlap; longer text is cut to 9999
  // characters.
  static char text[kPrintBufferSize];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  GLsizei length = static_cast<GLsizei>(std::strlen(text));

  CTransformScope printing;
  CModelView::LoadIdentity();
  CModelView::Translate(0.0f, 0.0f, -1.0f);
  switch (kind) {
    case FONT_TEXTURED:
      CRenderer::Instance()->SetActiveTextureUnit(0);
      GLState().Enable(GL_TEXTURE_2D);
      texture.Bind();
      GLState().Disable(GL_DEPTH_TEST);
      GLState().Enable(GL_BLEND);
      SetDrawColor(1, 1, 1);
      PushOrthographic(screenWidth, screenHeight);
      CModelView::Translate(static_cast<double>(x), static_cast<double>(y), 0.0);
      // Lists start at the blank: character c draws glyph c - 32.
      length = KeepCharactersInRange(text, length, 32, 127);
      // 'A' (65) calls listBase + 33, or listBase + 161 with charsetOffset 1. The filter above
      // keeps codes at 127 or less, which matters because GL_BYTE is signed.
      CDisplayLists::CallForCodes(charsetOffset * 128 + listBase - 32, length, GL_BYTE, text);
      PopOrthographic();
      // Depth testing ends up on and blending off, whatever they were before the call.
      GLState().Enable(GL_DEPTH_TEST);
      CRenderer::Instance()->DisableTexture(TEX_2D);
      GLState().Disable(GL_BLEND);
      break;
    case FONT_BITMAP:
      if (rasterX != 0.0f || rasterY != 0.0f || rasterZ != 0.0f)
        SetRasterPosition(rasterX, rasterY, rasterZ);
      else
        SetRasterPosition(x, y);
      // GL_LIST_BIT covers the list base, so calling with this font's base does not disturb other
      // list users.
      GLState().PushAttributes(GL_LIST_BIT);
      length = KeepCharactersInRange(text, length, kBitmapFirst, kBitmapFirst + kBitmapCount - 1);
      CDisplayLists::CallForCodes(listBase - kBitmapFirst, length, GL_UNSIGNED_BYTE, text);
      GLState().PopAttributes();
      break;
    case FONT_OUTLINE: {
      // Centres the text on the origin: advances of 0.5, 0.5 and 0.6 add up to 1.6 and move the
      // start 0.8 to the left.
      float textWidth = 0.0f;
      for (GLsizei i = 0; i < length; ++i)
        textWidth += glyphMetrics[static_cast<unsigned char>(text[i])].gmfCellIncX;
      CModelView::Translate(-textWidth / 2, 0.0f, 0.0f);
      GLState().PushAttributes(GL_LIST_BIT);
      CDisplayLists::CallForCodes(listBase, length, GL_UNSIGNED_BYTE, text);
      GLState().PopAttributes();
      break;
    }
    default:
      break;
  }
}
