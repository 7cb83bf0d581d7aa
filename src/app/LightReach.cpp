/*
 * Decides where the light may stand. Around builds the permitted box from the level's bounds,
 * Moved applies a step to a position one axis at a time against that box, and ReadLightArguments
 * accepts typed coordinates only inside the same box. No state is kept here: the caller holds both
 * the reach and the position.
 */
#include "app/LightReach.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

CLightReach CLightReach::Around(const CBoundingBox* levelBox) {
  CLightReach reach;
  const float m = kMinimumMargin;
  reach.low = CVector3(-m, -m, -m);
  reach.high = CVector3(m, m, m);
  if (!levelBox) return reach;
  const float bounds[6] = {levelBox->minX, levelBox->minY, levelBox->minZ,
                           levelBox->maxX, levelBox->maxY, levelBox->maxZ};
  for (float value : bounds)
    if (!std::isfinite(value)) return reach;
  // Having m in the list makes 1000 the smallest growth: a level of 300 by 200 by 50 grows by 1000
  // on each side, one 4000 long by 4000.
  const float largest = std::max(
      {levelBox->maxX - levelBox->minX, levelBox->maxY - levelBox->minY, levelBox->maxZ - levelBox->minZ, m});
  reach.low = CVector3(levelBox->minX - largest, levelBox->minY - largest, levelBox->minZ - largest);
  reach.high = CVector3(levelBox->maxX + largest, levelBox->maxY + largest, levelBox->maxZ + largest);
  return reach;
}

namespace {

float StepWithin(float value, float step, float low, float high) {
  const float moved = value + step;
  // With high at 1000, a step of 50 from 980 stops at 1000, while from 1200 the value stays 1200
  // instead of jumping back to the edge.
  if (step > 0.0f && moved > high) return std::max(value, high);
  if (step < 0.0f && moved < low) return std::min(value, low);
  return moved;
}

}  // namespace

CVector3 CLightReach::Moved(const CVector3& position, const CVector3& step) const {
  return CVector3(StepWithin(position.x, step.x, low.x, high.x),
                  StepWithin(position.y, step.y, low.y, high.y),
                  StepWithin(position.z, step.z, low.z, high.z));
}

LightArguments ReadLightArguments(const char* text, const CLightReach& reach, CVector3& position) {
  if (!text) return LightArguments::NOT_THREE_NUMBERS;
  double values[3] = {0.0, 0.0, 0.0};
  const char* cursor = text;
  for (double& value : values) {
    char* end = nullptr;
    value = std::strtod(cursor, &end);
    // strtod leaves end at cursor when it finds no number, which covers empty text and fewer than
    // three numbers.
    if (end == cursor) return LightArguments::NOT_THREE_NUMBERS;
    // The numbers are separated by blanks: "1,2,3" or "1x 2 3" is not three numbers.
    if (*end && *end != ' ' && *end != '\t') return LightArguments::NOT_THREE_NUMBERS;
    cursor = end;
  }
  while (*cursor == ' ' || *cursor == '\t') ++cursor;
  if (*cursor) return LightArguments::NOT_THREE_NUMBERS;
  // Compared in double, before any conversion: a value past the float range must not turn into
  // infinity. NaN fails both comparisons, so it is out of reach too.
  const float lows[3] = {reach.low.x, reach.low.y, reach.low.z};
  const float highs[3] = {reach.high.x, reach.high.y, reach.high.z};
  for (int axis = 0; axis < 3; ++axis)
    if (!(values[axis] >= lows[axis] && values[axis] <= highs[axis])) return LightArguments::OUT_OF_REACH;
  position =
      CVector3(static_cast<float>(values[0]), static_cast<float>(values[1]), static_cast<float>(values[2]));
  return LightArguments::OK;
}
