#pragma once
// The materials of the level and the objects: which surface images they use, their surface kind
// and how strongly the lit pass adds the caustics (only the pool's tiles, under the water).

#include <string>
#include <vector>

namespace datagen {

struct MaterialInfo {
  std::string name;         // file below Data/Materials and the level's 3DS material name
  std::string textures;     // surface image set below Data/Textures
  std::string surfaceKind;  // CONCRETE, METAL, WOOD, GROUND, PLASTIC, ICE
  int causticWeight = 0;
};

inline std::vector<MaterialInfo> Materials() {
  return {
      {"stone", "stone", "CONCRETE", 0}, {"brick", "brick", "CONCRETE", 0},
      {"tiles", "tiles", "CONCRETE", 0}, {"pool", "pooltiles", "CONCRETE", 1},
      {"metal", "metal", "METAL", 0},    {"wood", "wood", "WOOD", 0},
      {"ground", "ground", "GROUND", 0}, {"plastic", "tiles", "PLASTIC", 0},
      {"ice", "pooltiles", "ICE", 0},
  };
}

}  // namespace datagen
