/*
 * Turns a surface function into 256 x 256 maps and writes them to the tree, with small stateless
 * shape helpers for such functions.
 */
#include "datagen/CharacterMaps.h"

#include <algorithm>
#include <cmath>

namespace datagen {

// NaN comes out as 0, because std::max keeps its first argument when the comparison fails.
float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// The edges must differ, but may descend: edges 0 and -0.9 with x = -0.45 give t = 0.5 and return
// 0.5.
float SmoothStep(float edge0, float edge1, float x) {
  const float t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3.0f - 2.0f * t);
}

float Line(float x, float centre, float halfWidth) {
  return 1.0f - SmoothStep(halfWidth, 2.0f * halfWidth, std::fabs(x - centre));
}

void WriteModelMaps(CDataTree& tree, const std::string& folder, const std::string& name,
                    const SurfaceFunction& function, const GlossFunction& gloss, bool md3Names) {
  constexpr int kSize = 256;
  const SurfaceMaps maps = BuildSurface(kSize, function, 1.5f);
  tree.WriteImage(folder + name + ".tga", maps.colour, ImageFormat::kTGA24);
  if (!md3Names) {
    tree.WriteImage(folder + name + "_local.tga", maps.normal, ImageFormat::kTGA24);
    tree.WriteImage(folder + name + "_height.tga", maps.height, ImageFormat::kTGA24);
    // `gloss` is never called on this path, so it may be empty.
    return;
  }
  tree.WriteImage(folder + "normal_" + name + ".tga", maps.normal, ImageFormat::kTGA24);
  tree.WriteImage(folder + "height_" + name + ".tga", maps.height, ImageFormat::kTGA24);
  CImage glossMap(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Sampling at texel centres keeps u and v between 0.5/256 and 255.5/256, short of 1.
      const float g = Clamp01(gloss((x + 0.5f) / kSize, (y + 0.5f) / kSize));
      glossMap.Set(x, y, {g, g, g, 1.0f});
    }
  tree.WriteImage(folder + "gloss_" + name + ".tga", glossMap, ImageFormat::kTGA24);
}

}  // namespace datagen
