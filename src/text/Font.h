#pragma once
// The application's font, one display list per character, in four kinds: bitmap glyphs drawn at the
// raster position, extruded outline glyphs in em units, outline lists that are built but never
// printed, and a textured font cut from a 16 x 16 glyph image and printed in y-up screen pixels.

#include "renderer/GLExtensions.h"
#include "resources/Texture.h"

#include <string>

enum { FONT_BITMAP = 0, FONT_OUTLINE = 1, FONT_OUTLINE_UNPRINTED = 2, FONT_TEXTURED = 3 };

// Per-glyph metrics of the outline kind, in em units.
struct POINTFLOAT {
  float x = 0.0f, y = 0.0f;
};
struct GLYPHMETRICSFLOAT {
  float gmfBlackBoxX = 0.0f;
  float gmfBlackBoxY = 0.0f;
  POINTFLOAT gmfptGlyphOrigin;
  float gmfCellIncX = 0.0f;
  float gmfCellIncY = 0.0f;
};

class CFont {
 public:
  static constexpr int kPrintBufferSize = 10000;

  // Stores the request and builds the lists at once (the GL context must be current).
  CFont(const char* faceName, int size, int kind, float depth, int weight, unsigned char italic,
        unsigned char underline, unsigned char strikeOut, const char* imagePath);
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  // False when no face can be had for the bitmap and outline kinds; the lists then stay empty.
  // Building again replaces the lists of the previous build.
  bool Build();
  bool SetPosition(float newX, float newY);
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));

  const char* faceName = nullptr;
  GLuint listBase = 0;
  int kind = FONT_TEXTURED;
  float depth = 0.0f;
  CTexture texture;
  int charsetOffset = 0;
  int weight = 0;
  int size = 0;
  float x = 0.0f, y = 0.0f;
  float rasterX = 0.0f, rasterY = 0.0f, rasterZ = 0.0f;
  unsigned char italic = 0, underline = 0, strikeOut = 0;
  GLYPHMETRICSFLOAT glyphMetrics[256];
  int screenWidth = 800;
  int screenHeight = 600;

 private:
  bool BuildTextured();
  bool BuildBitmap();
  bool BuildOutline();

  // The request's strings are kept here so that faceName outlives the caller's buffer.
  std::string faceNameStorage;
  std::string imagePath;
  GLsizei listCount = 0;  // lists made by the last Build, freed when the font is built again
};
