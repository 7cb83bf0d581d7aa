#pragma once
// The characters' texture maps and the small shape helpers their surfaces share.

#include <functional>
#include <string>

#include "datagen/DataTree.h"
#include "datagen/SurfaceTextures.h"

namespace datagen {

// Gloss per texel, u and v over [0, 1) from the picture's top-left corner.
using GlossFunction = std::function<float(float u, float v)>;

// Colour, normal, height and gloss maps of one character surface. md3Names: "<name>.tga",
// "normal_<name>.tga", "height_<name>.tga", "gloss_<name>.tga"; otherwise the MD5 names
// "<name>.tga", "<name>_local.tga", "<name>_height.tga" (no gloss).
void WriteModelMaps(CDataTree& tree, const std::string& folder, const std::string& name,
                    const SurfaceFunction& function, const GlossFunction& gloss, bool md3Names);

float Clamp01(float v);
float SmoothStep(float edge0, float edge1, float x);
// 1 on a line of the given half width at `centre`, falling off smoothly to 0 at twice that.
float Line(float x, float centre, float halfWidth);

}  // namespace datagen
