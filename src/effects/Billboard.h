#pragma once
// The camera-facing quad shared by the particles, the precipitation, the glows and the lens flare:
// four textured corners around a centre, spanned by the viewer's up and right axes. Only the
// vertices are sent; the caller owns glBegin(GL_QUADS) and glEnd, so one batch can hold many quads.

#include "math/Vector3.h"

void EmitBillboard(const CVector3& centre, const CVector3& up, const CVector3& right, float halfWidth);
