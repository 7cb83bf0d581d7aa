#pragma once
// What a surface whose material file is missing is drawn with: a neutral grey checker under the
// same parallax programs as the generated stone, with a flat normal map and a flat height map, so
// that the surface shows where it is and is lit by the level's lights like any other.

#include "scene/Material.h"

// The program files the default material loads (from the shader folder, as any material's).
constexpr const char* kDefaultLightProgram = "parallax_diffuse_nocaustics.fp";
constexpr const char* kDefaultVertexProgram = "parallax.vp";
constexpr const char* kDefaultAmbientProgram = "parallax_ambient.fp";

// Fills every field but the name with the default material. Its three textures are made once,
// on the first call, in the current GL context.
void ApplyDefaultMaterial(CMaterial& material);
