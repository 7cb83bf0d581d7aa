#pragma once
// A rectangle in the plane z = 0 with a texture coordinate at each corner: the GUI's controls, the
// cursor, the console's layers, the overlays and the glyphs. The corners are sent in one of two
// fixed orders, since the order decides how GL splits the quad and so which pixels it gives.

#include "renderer/ImmediateBatch.h"

struct CTexturedRect {
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;  // opposite corners
  float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;  // their texture coordinates
};

enum RectCornerOrder : int {
  // (x0, y0), (x1, y0), (x1, y1), (x0, y1)
  CORNERS_ALONG_X_FIRST = 0,
  // (x0, y0), (x0, y1), (x1, y1), (x1, y0)
  CORNERS_ALONG_Y_FIRST = 1,
};

// Sends the four corners into a batch already started (one that holds many rectangles).
void EmitTexturedRect(CImmediateBatch& batch, const CTexturedRect& rect, RectCornerOrder order);

// One rectangle as a quad of its own, or as the fan of four corners that some overlays draw.
void DrawTexturedRect(const CTexturedRect& rect, RectCornerOrder order = CORNERS_ALONG_X_FIRST,
                      BatchPrimitive primitive = BATCH_QUADS);
