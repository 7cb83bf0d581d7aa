#pragma once
// Where the console's \light may put the controlled light: near enough to the level that its
// shadows and its lit pass still make sense. A number typed there is outside input; one that is
// not finite, or far away, would leave the scene unlit.

#include "math/BoundingBox.h"
#include "math/Vector3.h"

// The level's box grown on every side by its largest side (at least kMinimumMargin), so that a
// light may stand well outside the walls. Without a level box, or with one that is not finite, a
// box of kMinimumMargin around the origin.
struct CLightReach {
  static constexpr float kMinimumMargin = 1000.0f;
  CVector3 low;
  CVector3 high;
  static CLightReach Around(const CBoundingBox* levelBox);
  // position moved by step, each axis stopping at the edge of the reach: a held key leaves the
  // light at the edge. An axis already outside moves back in, never further out.
  CVector3 Moved(const CVector3& position, const CVector3& step) const;
};

enum class LightArguments { OK, NOT_THREE_NUMBERS, OUT_OF_REACH };

// Reads "X Y Z" (three numbers and nothing else) into position; position is changed only when
// the result is OK.
LightArguments ReadLightArguments(const char* text, const CLightReach& reach, CVector3& position);
