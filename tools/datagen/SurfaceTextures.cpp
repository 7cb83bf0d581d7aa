/*
 * Generates the level's surface maps from formulas. Each pattern function turns a texture
 * coordinate into a colour and a height, using noise, distances to edges and smooth steps.
 * BuildSurface samples such a function over the whole image and then derives the normal map from
 * the finished heights. WriteSurfaceTextures runs this for each listed name, with MakeSurface
 * choosing the pattern and its bump strength. The patterns share no state and use fixed seeds, so
 * the order in which texels or surfaces are made does not matter.
 */
#include "datagen/SurfaceTextures.h"

#include <algorithm>
#include <cmath>

#include "datagen/Noise.h"

namespace datagen {

namespace {

constexpr int kSurfaceSize = 512;

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
float SmoothStep(float a, float b, float x) {
  const float t = Clamp01((x - a) / (b - a));
  return t * t * (3.0f - 2.0f * t);
}
float Fract(float x) { return x - std::floor(x); }

// Irregular cobbles: cellular noise gives the stones, the gap between nearest and second-nearest
// point the mortar joints.
void Stone(float u, float v, Colour& colour, float& height) {
  // The scale and the period are both 6, so the cells come round after one image width and the
  // stones continue across the edge. Change the two together.
  const CellSample cells = PeriodicCells(u * 6.0f, v * 6.0f, 6, 101u);
  // Zero midway between two cell points and growing towards a stone's middle; below 0.02 it counts
  // as pure mortar, from 0.22 as full stone.
  const float edge = cells.second - cells.nearest;
  const float rough = PeriodicFractal(u * 16.0f, v * 16.0f, 16, 4, 0.5f, 102u);
  const float tint = HashFraction(cells.cellId, 7u, 103u);
  const float stoneTop = SmoothStep(0.02f, 0.22f, edge);
  height = Clamp01(stoneTop * (0.75f + 0.25f * rough) + 0.05f * rough);
  const Colour rock = Mix({0.46f, 0.44f, 0.41f}, {0.62f, 0.58f, 0.52f}, tint);
  const Colour mortar = {0.30f, 0.29f, 0.27f};
  colour = Scaled(Mix(mortar, rock, stoneTop), 0.8f + 0.35f * rough);
}

void Brick(float u, float v, Colour& colour, float& height) {
  const int rows = 8, perRow = 4;
  const float rowF = v * rows;
  const int row = static_cast<int>(std::floor(rowF));
  // Odd rows shift by half a brick. The row count must stay even, or the last and first rows would
  // have the same shift where the texture repeats.
  const float shifted = u * perRow + ((row & 1) ? 0.5f : 0.0f);
  // The modulo gives both parts of a brick that crosses the image edge one tint: in an odd row u =
  // 0.95 gives 4.3 and so column 0, the same as u = 0.05 with 0.7.
  const int column = static_cast<int>(std::floor(shifted)) % perRow;
  const float bu = Fract(shifted), bv = Fract(rowF);
  // Distance to the brick's edge in texture units, so the mortar is equally wide both ways.
  const float edgeU = std::min(bu, 1.0f - bu) / perRow, edgeV = std::min(bv, 1.0f - bv) / rows;
  const float edge = std::min(edgeU, edgeV);
  const float brickTop = SmoothStep(0.004f, 0.012f, edge);
  const float rough = PeriodicFractal(u * 32.0f, v * 32.0f, 32, 3, 0.5f, 201u);
  const float tint = HashFraction(static_cast<uint32_t>(column), static_cast<uint32_t>(row), 202u);
  height = Clamp01(brickTop * (0.8f + 0.2f * rough));
  const Colour brick = Mix({0.52f, 0.22f, 0.14f}, {0.70f, 0.36f, 0.22f}, tint);
  const Colour mortar = {0.62f, 0.60f, 0.55f};
  colour = Scaled(Mix(mortar, brick, brickTop), 0.85f + 0.3f * rough);
}

// count must be even for the checkerboard to alternate across the image edge. The tint uses seed +
// 1, so seeds of different patterns should lie at least two apart.
void TilePattern(float u, float v, int count, const Colour& a, const Colour& b, uint32_t seed, Colour& colour,
                 float& height) {
  const float tu = Fract(u * count), tv = Fract(v * count);
  const int iu = static_cast<int>(std::floor(u * count)), iv = static_cast<int>(std::floor(v * count));
  const float edge = std::min(std::min(tu, 1.0f - tu), std::min(tv, 1.0f - tv)) / count;
  const float tileTop = SmoothStep(0.002f, 0.008f, edge);
  const float glaze = PeriodicFractal(u * 8.0f, v * 8.0f, 8, 3, 0.5f, seed);
  const float tint = HashFraction(static_cast<uint32_t>(iu), static_cast<uint32_t>(iv), seed + 1u);
  height = tileTop * (0.9f + 0.1f * glaze);
  const Colour tile = Scaled(((iu + iv) & 1) ? a : b, 0.9f + 0.15f * tint);
  colour = Scaled(Mix({0.35f, 0.34f, 0.32f}, tile, tileTop), 0.92f + 0.12f * glaze);
}

void Tiles(float u, float v, Colour& colour, float& height) {
  TilePattern(u, v, 4, {0.80f, 0.74f, 0.62f}, {0.62f, 0.36f, 0.24f}, 301u, colour, height);
}

void PoolTiles(float u, float v, Colour& colour, float& height) {
  TilePattern(u, v, 8, {0.55f, 0.78f, 0.86f}, {0.85f, 0.92f, 0.94f}, 311u, colour, height);
}

// Riveted plates with brushed grain: the grain is noise stretched along u.
void Metal(float u, float v, Colour& colour, float& height) {
  const float pu = Fract(u * 2.0f), pv = Fract(v * 2.0f);
  const float edge = std::min(std::min(pu, 1.0f - pu), std::min(pv, 1.0f - pv)) / 2.0f;
  const float plate = SmoothStep(0.003f, 0.01f, edge);
  float rivet = 0.0f;
  for (float ru : {0.06f, 0.94f}) {
    for (float rv : {0.06f, 0.5f, 0.94f}) {
      // Measured in plate units, half the image each, so the rivet radius of 0.028 comes to about
      // 7 texels at 512.
      const float d = std::sqrt((pu - ru) * (pu - ru) + (pv - rv) * (pv - rv));
      rivet = std::max(rivet, 1.0f - SmoothStep(0.0f, 0.028f, d));
    }
  }
  // The noise is 32 times finer along v than along u, which draws it out into streaks; 128 is a
  // multiple of the period 4, so v still wraps.
  const float brushed = PeriodicFractal(u * 4.0f, v * 128.0f, 4, 3, 0.6f, 401u);
  const float stain = PeriodicFractal(u * 4.0f, v * 4.0f, 4, 4, 0.5f, 402u);
  height = Clamp01(0.55f * plate + 0.4f * std::sqrt(rivet) + 0.05f * brushed);
  const Colour steel = Mix({0.42f, 0.45f, 0.48f}, {0.66f, 0.68f, 0.70f}, brushed);
  colour = Scaled(Mix(steel, {0.45f, 0.36f, 0.28f}, SmoothStep(0.6f, 0.85f, stain) * 0.6f),
                  0.55f + 0.45f * plate + 0.2f * rivet);
}

// Planks running along u; the grain rings bend with low-frequency noise.
void Wood(float u, float v, Colour& colour, float& height) {
  const int planks = 4;
  const float pv = Fract(v * planks);
  const int plank = static_cast<int>(std::floor(v * planks));
  const float gap = SmoothStep(0.0f, 0.03f, std::min(pv, 1.0f - pv));
  // One value per plank shifts its grain and sets its brightness, so that neighbouring planks look
  // like separate boards.
  const float offset = HashFraction(static_cast<uint32_t>(plank), 0u, 501u);
  const float bend = PeriodicFractal(u * 2.0f + offset * 2.0f, v * 8.0f, 2, 3, 0.5f, 502u);
  // Nine rings cross a plank before bend distorts them. The sine is moved from -1..1 to 0..1 to
  // serve as a mixing share.
  const float rings = 0.5f + 0.5f * std::sin((pv * 9.0f + bend * 6.0f + offset * 10.0f) * 6.2831853f);
  const float fibre = PeriodicFractal(u * 64.0f, v * 4.0f, 64, 2, 0.5f, 503u);
  height = Clamp01(gap * (0.85f + 0.1f * rings + 0.05f * fibre));
  const Colour light = {0.66f, 0.47f, 0.28f}, dark = {0.42f, 0.27f, 0.14f};
  colour =
      Scaled(Mix(light, dark, rings * 0.6f + fibre * 0.3f), (0.75f + 0.3f * offset) * (0.35f + 0.65f * gap));
}

// Packed earth broken into soft clods, with moss in the hollows.
void Ground(float u, float v, Colour& colour, float& height) {
  const float soil = PeriodicFractal(u * 8.0f, v * 8.0f, 8, 5, 0.55f, 601u);
  const CellSample clods = PeriodicCells(u * 16.0f, v * 16.0f, 16, 602u);
  const float clod = SmoothStep(0.0f, 0.5f, clods.second - clods.nearest);
  // clod is 0 in the gaps between clods, so the last factor lets moss grow there and keeps it off
  // the tops.
  const float moss =
      SmoothStep(0.45f, 0.7f, PeriodicFractal(u * 4.0f, v * 4.0f, 4, 3, 0.5f, 603u)) * (1.0f - clod);
  height = Clamp01(0.45f * soil + 0.3f * clod);
  const Colour dirt = Mix({0.44f, 0.35f, 0.24f}, {0.60f, 0.49f, 0.34f}, soil);
  const Colour tint = Scaled(dirt, 0.85f + 0.3f * HashFraction(clods.cellId, 1u, 604u));
  colour = Mix(Scaled(tint, 0.75f + 0.25f * clod), {0.34f, 0.44f, 0.20f}, moss * 0.8f);
}

}  // namespace

CImage NormalMapFromHeight(const CImage& height, float strength) {
  const int w = height.Width(), h = height.Height();
  CImage normal(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float du = (height.GetWrapped(x + 1, y).r - height.GetWrapped(x - 1, y).r) * 0.5f;
      // v grows up the picture, rows grow down it.
      const float dv = (height.GetWrapped(x, y - 1).r - height.GetWrapped(x, y + 1).r) * 0.5f;
      // The normal leans away from rising height. With du = 0.1, dv = 0 and strength 8, nx = -0.8
      // normalises to -0.62 and is stored as 0.19; a flat spot gives (0.5, 0.5, 1).
      float nx = -du * strength, ny = -dv * strength, nz = 1.0f;
      const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
      nx /= length;
      ny /= length;
      nz /= length;
      normal.Set(x, y, {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, nz * 0.5f + 0.5f, 1.0f});
    }
  }
  return normal;
}

SurfaceMaps BuildSurface(int size, const SurfaceFunction& function, float bumpStrength) {
  SurfaceMaps maps{CImage(size, size), CImage(size, size), CImage()};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Colour colour;
      float height = 0.0f;
      // Sampling at texel centres keeps the step across the repeating edge equal to the step
      // between any two neighbouring texels.
      function((x + 0.5f) / size, (y + 0.5f) / size, colour, height);
      colour.a = 1.0f;
      maps.colour.Set(x, y, colour);
      maps.height.Set(x, y, {height, height, height, 1.0f});
    }
  }
  // Must follow the loop, since each normal reads neighbouring heights. A larger image has smaller
  // height steps per texel, so the strength grows with size to keep the slopes: bump 2 gives 16 at
  // 512 and 8 at 256.
  maps.normal = NormalMapFromHeight(maps.height, bumpStrength * size / 64.0f);
  return maps;
}

std::vector<std::string> SurfaceNames() {
  return {"stone", "brick", "tiles", "pooltiles", "metal", "wood", "ground"};
}

SurfaceMaps MakeSurface(const std::string& name, int size) {
  if (name == "stone") return BuildSurface(size, Stone, 2.0f);
  if (name == "brick") return BuildSurface(size, Brick, 2.5f);
  if (name == "tiles") return BuildSurface(size, Tiles, 2.0f);
  if (name == "pooltiles") return BuildSurface(size, PoolTiles, 2.0f);
  if (name == "metal") return BuildSurface(size, Metal, 1.5f);
  if (name == "wood") return BuildSurface(size, Wood, 1.5f);
  // Any other name also ends up here, so a name added to SurfaceNames needs its own line above or
  // it is written out as ground.
  return BuildSurface(size, Ground, 1.0f);
}

void WriteSurfaceTextures(CDataTree& tree) {
  for (const std::string& name : SurfaceNames()) {
    const SurfaceMaps maps = MakeSurface(name, kSurfaceSize);
    tree.WriteImage("Data/Textures/" + name + ".tga", maps.colour, ImageFormat::kTGA24);
    tree.WriteImage("Data/Textures/" + name + "_normal.tga", maps.normal, ImageFormat::kTGA24);
    tree.WriteImage("Data/Textures/" + name + "_height.tga", maps.height, ImageFormat::kTGA24);
  }
}

}  // namespace datagen
