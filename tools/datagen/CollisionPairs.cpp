// The 65 collision pair files: for every pair of the six physical surface kinds, softness,
// elasticity, collidability and static and kinetic friction, in thousandths. A pair takes the
// geometric mean of the two kinds' frictions (so ice stays slippery against anything) and the mean
// of their elasticities (so metal and plastic bounce, wood a little, ground hardly).

#include <cmath>
#include <string>

#include "datagen/Generator.h"

namespace datagen {

namespace {

struct SurfaceProperties {
  const char* name;
  float staticFriction;
  float kineticFriction;
  float elasticity;
  float softness;
};

constexpr SurfaceProperties kSurfaces[] = {
    {"concrete", 0.90f, 0.70f, 0.30f, 0.05f}, {"metal", 0.50f, 0.35f, 0.65f, 0.05f},
    {"wood", 0.70f, 0.50f, 0.40f, 0.10f},     {"ground", 1.00f, 0.80f, 0.15f, 0.20f},
    {"plastic", 0.55f, 0.40f, 0.75f, 0.10f},  {"ice", 0.06f, 0.03f, 0.10f, 0.05f},
};

std::string PairText(const SurfaceProperties& a, const SurfaceProperties& b) {
  const auto thousandths = [](float value) {
    return std::to_string(static_cast<int>(std::lround(value * 1000.0f)));
  };
  return thousandths((a.softness + b.softness) * 0.5f) + "\n" +
         thousandths((a.elasticity + b.elasticity) * 0.5f) + "\n1\n" +
         thousandths(std::sqrt(a.staticFriction * b.staticFriction)) + "\n" +
         thousandths(std::sqrt(a.kineticFriction * b.kineticFriction)) + "\n";
}

}  // namespace

void WriteCollisionPairs(CDataTree& tree) {
  const std::string general = "Data/CollisionMaterialInformation/General/";
  const std::string level = "Data/CollisionMaterialInformation/Level/";
  const SurfaceProperties fallback = {"default", 0.80f, 0.60f, 0.40f, 0.05f};
  constexpr int kKinds = 6;
  tree.WriteText(general + "default_default.mce", PairText(fallback, fallback));
  for (int a = 0; a < kKinds; ++a)
    for (int b = a; b < kKinds; ++b)
      tree.WriteText(general + kSurfaces[a].name + "_" + kSurfaces[b].name + ".mce",
                     PairText(kSurfaces[a], kSurfaces[b]));
  tree.WriteText(level + "level-default_default.mce", PairText(fallback, fallback));
  for (int a = 0; a < kKinds; ++a)
    for (int b = 0; b < kKinds; ++b)
      tree.WriteText(level + "level-" + kSurfaces[a].name + "_" + kSurfaces[b].name + ".mce",
                     PairText(kSurfaces[a], kSurfaces[b]));
  // The level body as a whole behaves like concrete against each object kind.
  for (int b = 0; b < kKinds; ++b)
    tree.WriteText(level + "level_" + kSurfaces[b].name + ".mce", PairText(kSurfaces[0], kSurfaces[b]));
}

}  // namespace datagen
