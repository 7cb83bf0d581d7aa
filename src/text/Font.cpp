#include "text/Font.h"

#include "base/Report.h"
#include "platform/FontFace.h"
#include "renderer/GLState.h"
#include "renderer/Orthographic.h"
#include "renderer/Renderer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <strings.h>
#include <vector>

namespace {

constexpr int kTexturedGlyphs = 256;
constexpr int kBitmapFirst = 32;
constexpr int kBitmapCount = 96;
constexpr int kOutlineCount = 255;  // characters 0 to 254
constexpr double kCell = 1.0 / 16.0;

// The tessellator hands back new vertices where contours cross; they must live until the polygon
// is finished, and a deque keeps their addresses stable while it grows.
struct TessellationStore {
  struct Vertex {
    GLdouble coords[3];
  };
  std::deque<Vertex> combined;
};

#ifndef CALLBACK
#define CALLBACK
#endif
using TessCallback = void(CALLBACK*)();

void CALLBACK TessBegin(GLenum type) { glBegin(type); }
void CALLBACK TessVertex(void* vertex) { glVertex3dv(static_cast<const GLdouble*>(vertex)); }
void CALLBACK TessEnd() { glEnd(); }
void CALLBACK TessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* user) {
  auto* store = static_cast<TessellationStore*>(user);
  store->combined.emplace_back();
  GLdouble* vertex = store->combined.back().coords;
  vertex[0] = coords[0];
  vertex[1] = coords[1];
  vertex[2] = coords[2];
  *out = vertex;
}

// One face of an extruded glyph at height z, its normal along +z or -z.
void TessellateFace(GLUtesselator* tessellator, const platform::GlyphOutline& outline, double z, bool front) {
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
  TessellationStore store;
  glNormal3f(0, 0, front ? 1.0f : -1.0f);
  gluTessNormal(tessellator, 0, 0, front ? 1 : -1);
  gluTessBeginPolygon(tessellator, &store);
  for (auto& contour : points) {
    gluTessBeginContour(tessellator);
    for (size_t i = 0; i + 2 < contour.size(); i += 3) gluTessVertex(tessellator, &contour[i], &contour[i]);
    gluTessEndContour(tessellator);
  }
  gluTessEndPolygon(tessellator);
}

// The walls join the front face at z = 0 to the back face at z = -depth along every contour edge.
void DrawWalls(const platform::GlyphOutline& outline, double depth) {
  for (const auto& contour : outline.contours) {
    glBegin(GL_QUADS);
    for (size_t i = 0; i < contour.size(); ++i) {
      const auto& a = contour[i];
      const auto& b = contour[(i + 1) % contour.size()];
      glNormal3d(b.y - a.y, a.x - b.x, 0);
      glVertex3d(a.x, a.y, 0);
      glVertex3d(a.x, a.y, -depth);
      glVertex3d(b.x, b.y, -depth);
      glVertex3d(b.x, b.y, 0);
    }
    glEnd();
  }
}

// The lists of a font are contiguous; a character whose list would fall outside them would call
// another object's list (or change its state), so such characters are left out of the text.
GLsizei KeepCharactersInRange(char* text, GLsizei length, int first, int last) {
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
  if (listBase) glDeleteLists(listBase, listCount);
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
  listBase = glGenLists(kTexturedGlyphs);
  listCount = kTexturedGlyphs;
  if (texture.id) GLState().DeleteTextures(1, &texture.id);
  texture.id = 0;
  texture.Load(imagePath.c_str(), TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_CLAMP_TO_EDGE,
               MIPMAPS_BY_HARDWARE, 16.0f);
  // Glyphs are drawn from the GL texture alone.
  texture.ReleaseImage();
  GLState().Enable(GL_TEXTURE_2D);
  texture.Bind();
  for (int i = 0; i < kTexturedGlyphs; ++i) {
    double u0 = (i % 16) * kCell;
    double vTop = 1.0 - (i / 16) * kCell;
    double vBottom = vTop - kCell;
    glNewList(listBase + i, GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2d(u0, vBottom);
    glVertex2i(0, 0);
    glTexCoord2d(u0 + kCell, vBottom);
    glVertex2i(size, 0);
    glTexCoord2d(u0 + kCell, vTop);
    glVertex2i(size, size);
    glTexCoord2d(u0, vTop);
    glVertex2i(0, size);
    glEnd();
    glTranslated(size, 0, 0);
    glEndList();
  }
  return true;
}

bool CFont::BuildBitmap() {
  platform::FontFace face;
  if (!face.Open(faceName, size, weight, italic != 0, strcasecmp(faceName, "symbol") == 0)) {
    Report("fonts", "No font face can be found for \"%s\"", faceName);
    return false;
  }
  listBase = glGenLists(kBitmapCount);
  listCount = kBitmapCount;
  // The glyph rows are packed to whole bytes; the unpack state is read when each list is compiled.
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int i = 0; i < kBitmapCount; ++i) {
    platform::GlyphBitmap glyph;
    face.RenderBitmap(static_cast<unsigned char>(kBitmapFirst + i), glyph);
    static const GLubyte kNoPixels[1] = {0};
    glNewList(listBase + i, GL_COMPILE);
    glBitmap(glyph.width, glyph.rows, glyph.originX, glyph.originY, glyph.advance, 0,
             glyph.bits.empty() ? kNoPixels : glyph.bits.data());
    glEndList();
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  return true;
}

bool CFont::BuildOutline() {
  platform::FontFace face;
  if (!face.Open(faceName, size, weight, italic != 0, strcasecmp(faceName, "symbol") == 0)) {
    Report("fonts", "No font face can be found for \"%s\"", faceName);
    return false;
  }
  GLUtesselator* tessellator = gluNewTess();
  if (!tessellator) return false;
  gluTessCallback(tessellator, GLU_TESS_BEGIN, reinterpret_cast<TessCallback>(TessBegin));
  gluTessCallback(tessellator, GLU_TESS_VERTEX, reinterpret_cast<TessCallback>(TessVertex));
  gluTessCallback(tessellator, GLU_TESS_END, reinterpret_cast<TessCallback>(TessEnd));
  gluTessCallback(tessellator, GLU_TESS_COMBINE_DATA, reinterpret_cast<TessCallback>(TessCombine));
  // Holes are contours wound against their outer contour, whichever way the face winds them.
  gluTessProperty(tessellator, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);

  listBase = glGenLists(256);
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
    glNewList(listBase + code, GL_COMPILE);
    if (!outline.contours.empty()) {
      TessellateFace(tessellator, outline, 0.0, true);
      if (depth != 0.0f) {
        TessellateFace(tessellator, outline, -depth, false);
        DrawWalls(outline, depth);
      }
    }
    glTranslatef(outline.advanceX, outline.advanceY, 0);
    glEndList();
  }
  gluDeleteTess(tessellator);
  return true;
}

bool CFont::SetPosition(float newX, float newY) {
  x = newX;
  y = newY;
  return true;
}

void CFont::Print(const char* format, ...) {
  if (listBase == 0 || !format) return;
  static char text[kPrintBufferSize];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  GLsizei length = static_cast<GLsizei>(std::strlen(text));

  glPushMatrix();
  glLoadIdentity();
  glTranslatef(0, 0, -1);
  switch (kind) {
    case FONT_TEXTURED:
      CRenderer::Instance()->SetActiveTextureUnit(0);
      GLState().Enable(GL_TEXTURE_2D);
      texture.Bind();
      GLState().Disable(GL_DEPTH_TEST);
      GLState().Enable(GL_BLEND);
      glColor3f(1, 1, 1);
      PushOrthographic(screenWidth, screenHeight);
      glTranslated(x, y, 0);
      // Lists start at the blank: character c draws glyph c - 32.
      glListBase(charsetOffset * 128 + listBase - 32);
      length = KeepCharactersInRange(text, length, 32, 127);
      glCallLists(length, GL_BYTE, text);
      PopOrthographic();
      GLState().Enable(GL_DEPTH_TEST);
      CRenderer::Instance()->DisableTexture(TEX_2D);
      GLState().Disable(GL_BLEND);
      break;
    case FONT_BITMAP:
      if (rasterX != 0.0f || rasterY != 0.0f || rasterZ != 0.0f)
        glRasterPos3f(rasterX, rasterY, rasterZ);
      else
        glRasterPos2f(x, y);
      GLState().PushAttributes(GL_LIST_BIT);
      glListBase(listBase - kBitmapFirst);
      length = KeepCharactersInRange(text, length, kBitmapFirst, kBitmapFirst + kBitmapCount - 1);
      glCallLists(length, GL_UNSIGNED_BYTE, text);
      GLState().PopAttributes();
      break;
    case FONT_OUTLINE: {
      float textWidth = 0.0f;
      for (GLsizei i = 0; i < length; ++i)
        textWidth += glyphMetrics[static_cast<unsigned char>(text[i])].gmfCellIncX;
      glTranslatef(-textWidth / 2, 0, 0);
      GLState().PushAttributes(GL_LIST_BIT);
      glListBase(listBase);
      glCallLists(length, GL_UNSIGNED_BYTE, text);
      GLState().PopAttributes();
      break;
    }
    default:
      break;
  }
  glPopMatrix();
}
