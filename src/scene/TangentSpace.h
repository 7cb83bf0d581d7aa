#pragma once
// The per-triangle tangent frame that the parallax programs need: T and B follow the texture's u
// and v directions across the triangle, N is their normal turned to the side of the surface
// normal. The level tree and the MD3 drawing both compute it per triangle as they draw.

#include "math/Vector3.h"

// vertices and texCoords hold the triangle's three positions and (u, v) coordinates. A triangle
// whose texture coordinates do not vary along an axis leaves that component of T and B at 0.
void ComputeTangentSpace(const CVector3* vertices, const CVector3* texCoords, const CVector3& normal,
                         CVector3& tangent, CVector3& binormal, CVector3& outNormal);
