/*
 * Builds camera-facing quads in two ways that give the same corners: Add sends them through the
 * batch, while WriteSprite stores them as floats for DrawSpriteArray to draw in one call. Both go
 * round the outline from up-left over up-right and down-right to down-left, since a quad's corners
 * must follow its edge. The array path needs the same stride in both functions.
 */
#include "renderer/SpriteBatch.h"

void CSpriteBatch::Add(const CVector3& centre, const CVector3& up, const CVector3& right, float halfWidth) {
  // With centre (0, 0, 0), up (0, 1, 0), right (1, 0, 0) and halfWidth 2, x and y run (-2, 2), (2,
  // 2), (2, -2), (-2, -2).
  const float s = halfWidth;
  batch.TexCoord(0.0f, 1.0f);
  batch.Vertex(centre.x + (up.x - right.x) * s, centre.y + (up.y - right.y) * s,
               centre.z + (up.z - right.z) * s);
  batch.TexCoord(1.0f, 1.0f);
  batch.Vertex(centre.x + (up.x + right.x) * s, centre.y + (up.y + right.y) * s,
               centre.z + (up.z + right.z) * s);
  batch.TexCoord(1.0f, 0.0f);
  batch.Vertex(centre.x + (right.x - up.x) * s, centre.y + (right.y - up.y) * s,
               centre.z + (right.z - up.z) * s);
  batch.TexCoord(0.0f, 0.0f);
  batch.Vertex(centre.x - (up.x + right.x) * s, centre.y - (up.y + right.y) * s,
               centre.z - (up.z + right.z) * s);
}

namespace {

// Fills five floats, so the stride must be at least 5; a colour after them is the caller's to
// write.
void WriteCorner(float* vertex, float u, float v, float x, float y, float z) {
  vertex[0] = u;
  vertex[1] = v;
  vertex[2] = x;
  vertex[3] = y;
  vertex[4] = z;
}

}  // namespace

// Each position is the expression CSpriteBatch::Add sends, term for term.
void WriteSprite(float* vertex, int stride, const CVector3& centre, const CVector3& up, const CVector3& right,
                 float halfWidth) {
  const float s = halfWidth;
  WriteCorner(vertex, 0.0f, 1.0f, centre.x + (up.x - right.x) * s, centre.y + (up.y - right.y) * s,
              centre.z + (up.z - right.z) * s);
  WriteCorner(vertex + stride, 1.0f, 1.0f, centre.x + (up.x + right.x) * s, centre.y + (up.y + right.y) * s,
              centre.z + (up.z + right.z) * s);
  WriteCorner(vertex + 2 * stride, 1.0f, 0.0f, centre.x + (right.x - up.x) * s,
              centre.y + (right.y - up.y) * s, centre.z + (right.z - up.z) * s);
  WriteCorner(vertex + 3 * stride, 0.0f, 0.0f, centre.x - (up.x + right.x) * s,
              centre.y - (up.y + right.y) * s, centre.z - (up.z + right.z) * s);
}

void DrawSpriteArray(const float* vertices, int stride, int quads, int colourOffset) {
  if (quads <= 0) return;
  const GLsizei bytes = static_cast<GLsizei>(stride * sizeof(float));
  const bool colours = colourOffset >= 0;
  // The texture coordinate array belongs to the client-active unit, so unit 0 is selected first;
  // the entry point is null without multitexturing.
  if (glClientActiveTextureARB != nullptr) glClientActiveTextureARB(GL_TEXTURE0_ARB);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  if (colours) glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, bytes, vertices);
  glVertexPointer(3, GL_FLOAT, bytes, vertices + 2);
  if (colours) glColorPointer(4, GL_FLOAT, bytes, vertices + colourOffset);
  glDrawArrays(GL_QUADS, 0, 4 * quads);
  glDisableClientState(GL_VERTEX_ARRAY);
  if (colours) glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  // GL leaves the current texture coordinate undefined after drawing from an enabled array, hence
  // the explicit value.
  glTexCoord2f(0.0f, 0.0f);
}
