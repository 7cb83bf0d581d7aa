#pragma once
// The camera-facing quad shared by the particles, the precipitation, the glows and the lens flare:
// four textured corners around a centre, spanned by the viewer's up and right axes. Only the
// vertices are sent; the caller owns glBegin(GL_QUADS) and glEnd, so one batch can hold many quads.

#include "math/Vector3.h"

void EmitBillboard(const CVector3& centre, const CVector3& up, const CVector3& right, float halfWidth);

// The same four corners written to a vertex array instead of sent: corner k's texture coordinate
// goes to vertex[k * stride] and vertex[k * stride + 1], its position to the next three floats.
// The floats are the very ones EmitBillboard sends, so a quad drawn from the array rasterises as
// the immediate one.
void WriteBillboard(float* vertex, int stride, const CVector3& centre, const CVector3& up,
                    const CVector3& right, float halfWidth);
