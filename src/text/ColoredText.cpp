#include "text/ColoredText.h"

#include "renderer/GLState.h"
#include "renderer/Orthographic.h"
#include "renderer/TexturedRect.h"
#include "renderer/TransformScope.h"
#include "resources/Texture.h"

#include <cstdarg>
#include <cstdio>

namespace {

constexpr int kBufferSize = 1024;
constexpr float kCell = 1.0f / 16.0f;

// The printer is program-wide: one texture shared by every caller.
CTexture& PrinterTexture() {
  static CTexture texture;
  return texture;
}

// Set by InitColoredText; before it the printer draws its quads in whatever state it finds.
bool g_printerReady = false;
float g_virtualWidth = 640.0f;
constexpr float kVirtualHeight = 480.0f;

// The printer's state is saved before and restored after each text.
void BeginPrinting() {
  if (!g_printerReady) return;
  GLState().PushAttributes(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT);
  PushOrthographic(g_virtualWidth, kVirtualHeight);
  SetDrawColor(1, 1, 1, 1);
  GLState().Enable(GL_BLEND);
  GLState().BlendFunc(GL_ONE, GL_ONE);
  GLState().Enable(GL_TEXTURE_2D);
  GLState().BindTexture(GL_TEXTURE_2D, PrinterTexture().id);
}

void EndPrinting() {
  if (!g_printerReady) return;
  PopOrthographic();
  GLState().PopAttributes();
  GLState().BindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace

float VirtualScreenWidth(int width, int height) {
  if (width <= 0 || height <= 0) return 640.0f;
  return static_cast<float>(kVirtualHeight * width / height);
}

void SetColoredTextWidth(float virtualWidth) { g_virtualWidth = virtualWidth; }

void InitColoredText() {
  CTexture& texture = PrinterTexture();
  if (texture.LoadImageFile("Data//Textures//font.bmp")) {
    texture.SetUploadParams(TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_CLAMP_TO_EDGE, MIPMAPS_BY_HARDWARE,
                            16.0f);
    texture.Upload();
    // The glyphs are drawn from the GL texture alone.
    texture.ReleaseImage();
  }
  g_printerReady = true;
}

void PrintColored(int x, int y, int size, const char* format, ...) {
  if (!format) return;
  char text[kBufferSize];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);

  BeginPrinting();
  CModelView::Translate(static_cast<float>(x), static_cast<float>(y), 0.0f);
  for (int i = 0; text[i]; ++i) {
    if (text[i] == '^' && text[i + 1]) {
      int code = static_cast<unsigned char>(text[i + 1]);
      SetDrawColor(static_cast<float>((code >> 2) & 1), static_cast<float>((code >> 1) & 1),
                   static_cast<float>(code & 1), 1.0f);
      ++i;
      continue;
    }
    // A signed byte rounded toward zero puts characters above 127 in negative cells, as the
    // printer always has; they fall outside the image and draw as its edge texels.
    int character = static_cast<signed char>(text[i]);
    float u0 = (character % 16) * kCell;
    float vTop = 1.0f - (character / 16) * kCell;
    float vBottom = vTop - kCell;
    CTexturedRect glyph;
    glyph.x1 = static_cast<float>(size);
    glyph.y1 = static_cast<float>(size);
    glyph.u0 = u0;
    glyph.v0 = vBottom;
    glyph.u1 = u0 + kCell;
    glyph.v1 = vTop;
    DrawTexturedRect(glyph, CORNERS_ALONG_X_FIRST, BATCH_TRIANGLE_FAN);
    CModelView::Translate(static_cast<float>(size), 0.0f, 0.0f);
  }
  EndPrinting();
}
