#pragma once
// The camera-facing quad shared by the particles, the precipitation, the coronas and the lens flare:
// four textured corners around a centre, spanned by the viewer's up and right axes. A batch holds
// as many quads as are added to it and sends them as one primitive.

#include "math/Vector3.h"
#include "renderer/ImmediateBatch.h"

class CSpriteBatch {
 public:
  CSpriteBatch() : batch(BATCH_QUADS) {}
  void Add(const CVector3& centre, const CVector3& up, const CVector3& right, float halfWidth);

 private:
  CImmediateBatch batch;
};

// The same four corners written to a vertex array instead of sent: corner k's texture coordinate
// goes to vertex[k * stride] and vertex[k * stride + 1], its position to the next three floats.
// The floats are the very ones a batch sends, so a quad drawn from the array rasterises as the
// immediate one.
void WriteSprite(float* vertex, int stride, const CVector3& centre, const CVector3& up, const CVector3& right,
                 float halfWidth);

// Draws `quads` sprites written by WriteSprite into an array of `stride` floats a vertex, with an
// RGBA colour per vertex at float `colourOffset` when it is not negative (the current colour
// otherwise). Afterwards the current texture coordinate is the one the last immediate corner
// leaves, (0, 0), so that what follows is drawn as after the immediate quads.
void DrawSpriteArray(const float* vertices, int stride, int quads, int colourOffset);
