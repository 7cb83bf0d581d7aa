#pragma once
// Whether a character or the flag's cloth, by the box of where it is placed, may reach a pixel of
// the view. The frustum's tests are exact to within rounding; a box grown by kCullingMargin units
// on every side keeps every model whose triangles could reach a pixel.

#include "math/BoundingBox.h"
#include "math/Frustum.h"

constexpr float kCullingMargin = 1.0f;

bool PlacedBoxInView(const CFrustum& frustum, const CBoundingBox& box);
