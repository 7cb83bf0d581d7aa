#include "datagen/Level.h"

#include <cmath>
#include <cstring>
#include <string>

#include "datagen/Generator.h"
#include "datagen/Materials.h"

namespace datagen {

namespace {

constexpr float kTexel = 128.0f;  // world units per texture repeat
constexpr float kPi = 3.14159265f;

// A tiny closed box marking a point for the level loader (lights, fire).
CMesh Marker(Vec3 centre, float half) {
  CMesh mesh;
  mesh.AddBox(centre - Vec3{half, half, half}, centre + Vec3{half, half, half}, kTexel);
  return mesh;
}

CMesh FlatQuad(float x0, float z0, float x1, float z1, float y) {
  CMesh mesh;
  mesh.AddQuad({x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {x0, y, z0}, kTexel);
  return mesh;
}

}  // namespace

writers::ThreeDSScene BuildLevel(const LevelLayout& layout) {
  const float west = -400.0f, east = 400.0f, south = -240.0f, north = 360.0f;
  const float dividerInner = layout.dividerX - 10.0f, dividerOuter = layout.dividerX;
  const float doorSouth = -110.0f, doorNorth = 150.0f, doorTop = 110.0f;
  const float roof = layout.hallRoof, wallTop = layout.courtyardWall;
  const Vec3& pl = layout.poolLow;
  const Vec3& ph = layout.poolHigh;

  CMesh ground, tiles, pool, stone, brick, wood, metal;

  // Courtyard ground around the pool.
  ground.AddQuad({dividerOuter, 0, pl.z}, {east, 0, pl.z}, {east, 0, south}, {dividerOuter, 0, south},
                 kTexel);
  ground.AddQuad({dividerOuter, 0, north}, {east, 0, north}, {east, 0, ph.z}, {dividerOuter, 0, ph.z},
                 kTexel);
  ground.AddQuad({dividerOuter, 0, ph.z}, {pl.x, 0, ph.z}, {pl.x, 0, pl.z}, {dividerOuter, 0, pl.z}, kTexel);
  ground.AddQuad({ph.x, 0, ph.z}, {east, 0, ph.z}, {east, 0, pl.z}, {ph.x, 0, pl.z}, kTexel);

  // Pool: tiled floor and inner walls, where the caustics play.
  pool.AddRoom(pl, ph, 64.0f, 1 | 2 | 4 | 16 | 32);

  // Hall: tiled floor, stone walls, timber ceiling and beams, a roof seen from the courtyard.
  tiles.AddQuad({west, 0, north}, {dividerInner, 0, north}, {dividerInner, 0, south}, {west, 0, south},
                kTexel);
  // The floor strip under the doorway between the two faces of the dividing wall.
  tiles.AddQuad({dividerInner, 0, doorNorth}, {dividerOuter, 0, doorNorth}, {dividerOuter, 0, doorSouth},
                {dividerInner, 0, doorSouth}, kTexel);
  stone.AddRoom({west, 0, south}, {dividerInner, roof, north}, kTexel, 1 | 16 | 32);
  wood.AddQuad({west, roof, south}, {dividerInner, roof, south}, {dividerInner, roof, north},
               {west, roof, north}, kTexel);
  // The roof's top lies a unit above the ceiling, as a roof has some thickness; the courtyard face
  // of the dividing wall rises to meet it.
  const float roofTop = roof + 1.0f;
  wood.AddQuad({west, roofTop, north}, {dividerOuter, roofTop, north}, {dividerOuter, roofTop, south},
               {west, roofTop, south}, kTexel);
  // The beams' ends and tops lie against the walls and the ceiling, so only three sides are drawn.
  for (float z : {-120.0f, 60.0f, 240.0f})
    wood.AddBox({west, roof - 12, z - 8}, {dividerInner, roof, z + 8}, 64.0f, 4 | 16 | 32);

  // The dividing wall with its doorway: stone facing the hall (-X), brick facing the courtyard (+X),
  // door jambs facing into the doorway and the lintel facing down.
  stone.AddQuad({dividerInner, 0, south}, {dividerInner, 0, doorSouth}, {dividerInner, roof, doorSouth},
                {dividerInner, roof, south}, kTexel);
  stone.AddQuad({dividerInner, 0, doorNorth}, {dividerInner, 0, north}, {dividerInner, roof, north},
                {dividerInner, roof, doorNorth}, kTexel);
  stone.AddQuad({dividerInner, doorTop, doorSouth}, {dividerInner, doorTop, doorNorth},
                {dividerInner, roof, doorNorth}, {dividerInner, roof, doorSouth}, kTexel);
  brick.AddQuad({dividerOuter, 0, doorSouth}, {dividerOuter, 0, south}, {dividerOuter, roofTop, south},
                {dividerOuter, roofTop, doorSouth}, kTexel);
  brick.AddQuad({dividerOuter, 0, north}, {dividerOuter, 0, doorNorth}, {dividerOuter, roofTop, doorNorth},
                {dividerOuter, roofTop, north}, kTexel);
  brick.AddQuad({dividerOuter, doorTop, doorNorth}, {dividerOuter, doorTop, doorSouth},
                {dividerOuter, roofTop, doorSouth}, {dividerOuter, roofTop, doorNorth}, kTexel);
  stone.AddQuad({dividerInner, 0, doorSouth}, {dividerOuter, 0, doorSouth},
                {dividerOuter, doorTop, doorSouth}, {dividerInner, doorTop, doorSouth}, 64.0f);
  stone.AddQuad({dividerOuter, 0, doorNorth}, {dividerInner, 0, doorNorth},
                {dividerInner, doorTop, doorNorth}, {dividerOuter, doorTop, doorNorth}, 64.0f);
  stone.AddQuad({dividerOuter, doorTop, doorSouth}, {dividerOuter, doorTop, doorNorth},
                {dividerInner, doorTop, doorNorth}, {dividerInner, doorTop, doorSouth}, 64.0f);

  // Courtyard walls (brick, facing in) with their tops, and a row of stone columns.
  brick.AddRoom({dividerOuter, 0, south}, {east, wallTop, north}, kTexel, 2 | 16 | 32);
  brick.AddQuad({dividerOuter, wallTop, south - 10}, {dividerOuter, wallTop, south},
                {east + 10, wallTop, south}, {east + 10, wallTop, south - 10}, 64.0f);
  brick.AddQuad({dividerOuter, wallTop, north}, {dividerOuter, wallTop, north + 10},
                {east + 10, wallTop, north + 10}, {east + 10, wallTop, north}, 64.0f);
  brick.AddQuad({east, wallTop, south}, {east, wallTop, north}, {east + 10, wallTop, north},
                {east + 10, wallTop, south}, 64.0f);
  for (float x : {-40.0f, 70.0f, 180.0f, 290.0f})
    stone.AddBox({x - 9, 0, 300}, {x + 9, 120, 318}, 64.0f, 1 | 2 | 8 | 16 | 32);

  // A stone rim around the pool; the side strips stop at the end strips so no two faces overlap.
  const float rim = 8.0f, rimHeight = 4.0f;
  stone.AddBox({pl.x - rim, 0, ph.z}, {ph.x + rim, rimHeight, ph.z + rim}, 32.0f, 1 | 2 | 8 | 16 | 32);
  stone.AddBox({pl.x - rim, 0, pl.z - rim}, {ph.x + rim, rimHeight, pl.z}, 32.0f, 1 | 2 | 8 | 16 | 32);
  stone.AddBox({pl.x - rim, 0, pl.z}, {pl.x, rimHeight, ph.z}, 32.0f, 1 | 2 | 8);
  stone.AddBox({ph.x, 0, pl.z}, {ph.x + rim, rimHeight, ph.z}, 32.0f, 1 | 2 | 8);

  // Pillars holding the hall's roof, clear of the beams, the fire, the door and the creature.
  for (float x : {-330.0f, -190.0f})
    for (float z : {-150.0f, 290.0f})
      stone.AddBox({x - 8, 0, z - 8}, {x + 8, roof, z + 8}, 64.0f, 1 | 2 | 16 | 32);

  // A low plinth under the player's pedestal.
  stone.AddBox({layout.playerFeet.x - 20, 0, layout.playerFeet.z - 20},
               {layout.playerFeet.x + 20, 5, layout.playerFeet.z + 20}, 32.0f, 1 | 2 | 8 | 16 | 32);

  // The player's pedestal, with its top exactly where the player's feet land: a slender column,
  // so that from the start the courtyard behind it stays in view.
  stone.AddBox({layout.playerFeet.x - 12, 0, layout.playerFeet.z - 12},
               {layout.playerFeet.x + 12, layout.playerFeet.y, layout.playerFeet.z + 12}, 32.0f,
               1 | 2 | 8 | 16 | 32);

  // A brazier for the fire in the hall, and a metal door in the hall's west wall.
  const Vec3 fire = {-330.0f, 14.0f, 200.0f};
  metal.AddBox({fire.x - 12, 0, fire.z - 12}, {fire.x + 12, fire.y, fire.z + 12}, 32.0f, 1 | 2 | 8 | 16 | 32);
  metal.AddQuad({west + 0.5f, 0, 110}, {west + 0.5f, 0, 40}, {west + 0.5f, 100, 40}, {west + 0.5f, 100, 110},
                64.0f);

  writers::ThreeDSScene scene;
  const auto material = [&](const std::string& name) {
    writers::ThreeDSMaterial m;
    m.name = name;
    scene.materials.push_back(m);
  };
  for (const MaterialInfo& info : Materials()) material(info.name);
  for (const char* marker : {"lamp.lit", "courtyard.lit", "fire.par", "snow.prc", "pool.wat", "crate"})
    material(marker);
  material("Data//Levels//marker.mr");

  scene.meshes.push_back(ground.ToThreeDS("BSPground", "ground"));
  scene.meshes.push_back(tiles.ToThreeDS("BSPtiles", "tiles"));
  scene.meshes.push_back(pool.ToThreeDS("BSPpool", "pool"));
  scene.meshes.push_back(stone.ToThreeDS("BSPstone", "stone"));
  scene.meshes.push_back(brick.ToThreeDS("BSPbrick", "brick"));
  scene.meshes.push_back(wood.ToThreeDS("BSPwood", "wood"));
  scene.meshes.push_back(metal.ToThreeDS("BSPmetal", "metal"));
  // The first light is the lamp the keypad moves: the program puts it at its start position.
  scene.meshes.push_back(Marker(layout.lampStart, 2.0f).ToThreeDS("Llamp", "lamp.lit"));
  scene.meshes.push_back(Marker({120.0f, 210.0f, 90.0f}, 2.0f).ToThreeDS("Lcourtyard", "courtyard.lit"));
  scene.meshes.push_back(Marker({fire.x, fire.y + 4.0f, fire.z}, 4.0f).ToThreeDS("GPfire", "fire.par"));
  // Snow starts at the box's top and spreads over twice its width and depth.
  scene.meshes.push_back(FlatQuad(40.0f, 40.0f, 260.0f, 240.0f, 280.0f).ToThreeDS("SNsnow", "snow.prc"));
  scene.meshes.push_back(FlatQuad(pl.x, pl.z, ph.x, ph.z, layout.waterLevel).ToThreeDS("OWpool", "pool.wat"));
  CMesh crate1, crate2;
  crate1.AddBox({290, 0, -60}, {314, 24, -36}, 24.0f);
  crate2.AddBox({295, 24, -56}, {311, 40, -40}, 16.0f);
  scene.meshes.push_back(crate1.ToThreeDS("SGcrate1", "crate"));
  scene.meshes.push_back(crate2.ToThreeDS("SGcrate2", "crate"));
  scene.meshes.push_back(FlatQuad(300.0f, 330.0f, 320.0f, 350.0f, 0.5f).ToThreeDS("RDmarker", "stone"));
  scene.meshes.push_back(
      FlatQuad(-20.0f, 330.0f, 20.0f, 350.0f, 0.5f).ToThreeDS("MRmarker", "Data//Levels//marker.mr"));
  return scene;
}

namespace {

// A surface of revolution about the X axis: profile points (x, radius) from one end to the other,
// `slices` around. Texture u runs around, v along the profile.
void AddRevolution(CMesh& mesh, const std::vector<std::pair<float, float>>& profile, int slices) {
  const int rings = static_cast<int>(profile.size());
  const int first = static_cast<int>(mesh.positions.size());
  for (int ring = 0; ring < rings; ++ring) {
    for (int slice = 0; slice <= slices; ++slice) {
      const float angle = 2.0f * kPi * slice / slices;
      // A pole computed as the sine of pi is a hair off the axis; it must be exactly on it.
      const float r = profile[ring].second < 1e-4f ? 0.0f : profile[ring].second;
      mesh.AddVertex({profile[ring].first, r * std::cos(angle), r * std::sin(angle)},
                     static_cast<float>(slice) / slices, static_cast<float>(ring) / (rings - 1));
    }
  }
  for (int ring = 0; ring + 1 < rings; ++ring) {
    for (int slice = 0; slice < slices; ++slice) {
      const int a = first + ring * (slices + 1) + slice, b = a + 1;
      const int c = a + slices + 1, d = c + 1;
      // Counter-clockwise seen from outside: the profile runs along +X and the angle turns from +Y
      // towards +Z.
      if (profile[ring].second >= 1e-4f) mesh.AddTriangle(a, b, c);
      if (profile[ring + 1].second >= 1e-4f) mesh.AddTriangle(b, d, c);
    }
  }
}

}  // namespace

writers::ThreeDSScene BuildPrimitive(const char* name) {
  CMesh mesh;
  std::vector<std::pair<float, float>> profile;
  const int slices = 16;  // a multiple of four, so the mesh is as deep as it is high
  if (std::strcmp(name, "cube") == 0) {
    mesh.AddBox({-6, -6, -6}, {6, 6, 6}, 12.0f);
  } else if (std::strcmp(name, "sphere") == 0) {
    for (int i = 0; i <= 10; ++i) {
      const float a = kPi * i / 10;
      profile.push_back({-6.0f * std::cos(a), 6.0f * std::sin(a)});
    }
  } else if (std::strcmp(name, "cylinder") == 0) {
    profile = {{-8, 0}, {-8, 4}, {8, 4}, {8, 0}};
  } else if (std::strcmp(name, "chamfer") == 0) {
    // A thick disc with rounded rims, 4 long and 14 across.
    profile.push_back({-2.0f, 0.0f});
    for (int i = 0; i <= 6; ++i) {
      const float a = kPi * i / 6;
      profile.push_back({-2.0f * std::cos(a), 5.0f + 2.0f * std::sin(a)});
    }
    profile.push_back({2.0f, 0.0f});
  } else if (std::strcmp(name, "cone") == 0) {
    profile = {{-7, 0}, {-7, 6}, {7, 0}};
  } else {
    // Capsule: 18 long with hemispherical ends of radius 4.
    for (int i = 0; i <= 5; ++i) {
      const float a = kPi * 0.5f * i / 5;
      profile.push_back({-5.0f - 4.0f * std::cos(a), 4.0f * std::sin(a)});
    }
    for (int i = 0; i <= 5; ++i) {
      const float a = kPi * 0.5f * i / 5;
      profile.push_back({5.0f + 4.0f * std::sin(a), 4.0f * std::cos(a)});
    }
  }
  if (!profile.empty()) AddRevolution(mesh, profile, slices);
  writers::ThreeDSScene scene;
  writers::ThreeDSMaterial material;
  material.name = name;
  scene.materials.push_back(material);
  scene.meshes.push_back(mesh.ToThreeDS(name, name));
  return scene;
}

void WriteLevel(CDataTree& tree) {
  tree.WriteBytes("Data/Levels/level.3DS", writers::Build3DS(BuildLevel(LevelLayout())));
}

void WritePrimitives(CDataTree& tree) {
  for (const char* name : {"cube", "sphere", "cylinder", "chamfer", "cone", "capsule"})
    tree.WriteBytes(std::string("Data/basicprimitives/") + name + ".3DS",
                    writers::Build3DS(BuildPrimitive(name)));
}

}  // namespace datagen
