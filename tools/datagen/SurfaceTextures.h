#pragma once
// The level's surfaces: colour, height and normal maps of stone, brick, tiles, metal, wood and
// ground, all tileable (every pattern is periodic over the image), with the normal maps derived
// from the height maps so that the lighting and the parallax offset agree.

#include <functional>
#include <string>
#include <vector>

#include "datagen/DataTree.h"
#include "datagen/Image.h"

namespace datagen {

struct SurfaceMaps {
  CImage colour;
  CImage height;  // grey: 0 deepest, 1 highest
  CImage normal;  // tangent space, x along u, y along v (v up the picture), z out of the surface
};

// Fills colour and height per texel; u and v run over [0, 1) from the picture's top-left corner.
using SurfaceFunction = std::function<void(float u, float v, Colour& colour, float& height)>;

SurfaceMaps BuildSurface(int size, const SurfaceFunction& function, float bumpStrength);

// Tangent-space normals of a height map by central differences that wrap around the edges.
CImage NormalMapFromHeight(const CImage& height, float strength);

// The surfaces by name ("stone", "brick", "tiles", "pooltiles", "metal", "wood", "ground").
std::vector<std::string> SurfaceNames();
SurfaceMaps MakeSurface(const std::string& name, int size);

// Writes "Data/Textures/<name>.tga", "<name>_normal.tga" and "<name>_height.tga" for each surface.
void WriteSurfaceTextures(CDataTree& tree);

}  // namespace datagen
