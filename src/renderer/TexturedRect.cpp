/*
 * Sends a rectangle's corners with their texture coordinates, either into a caller's batch or
 * through a batch made for one rectangle.
 */
#include "renderer/TexturedRect.h"

void EmitTexturedRect(CImmediateBatch& batch, const CTexturedRect& rect, RectCornerOrder order) {
  batch.TexCoord(rect.u0, rect.v0);
  batch.Vertex(rect.x0, rect.y0);
  if (order == CORNERS_ALONG_X_FIRST) {
    batch.TexCoord(rect.u1, rect.v0);
    batch.Vertex(rect.x1, rect.y0);
  } else {
    batch.TexCoord(rect.u0, rect.v1);
    batch.Vertex(rect.x0, rect.y1);
  }
  // Both orders share the first and third corners; swapping the second and fourth reverses the
  // winding.
  batch.TexCoord(rect.u1, rect.v1);
  batch.Vertex(rect.x1, rect.y1);
  if (order == CORNERS_ALONG_X_FIRST) {
    batch.TexCoord(rect.u0, rect.v1);
    batch.Vertex(rect.x0, rect.y1);
  } else {
    batch.TexCoord(rect.u1, rect.v0);
    batch.Vertex(rect.x1, rect.y0);
  }
}

void DrawTexturedRect(const CTexturedRect& rect, RectCornerOrder order, BatchPrimitive primitive) {
  CImmediateBatch batch(primitive);
  EmitTexturedRect(batch, rect, order);
}
