#pragma once
// The demo level and where the demo's fixed placements land in it. The program places these
// things itself; the level is built around them, and the tests check that they fit.

#include "datagen/Mesh.h"
#include "writers/ThreeDSWriter.h"

namespace datagen {

struct LevelLayout {
  Vec3 cameraStart{0.0f, 42.0f, -100.0f};
  Vec3 lampStart{-72.0f, 23.0f, 0.0f};
  // The player's feet (model units -24 below its legs' origin, scaled 0.6, raised by 74 x 0.6).
  Vec3 playerFeet{0.0f, 30.0f, 0.0f};
  Vec3 creatureFeet{-228.0f, 0.0f, 0.0f};
  Vec3 flagPoleFoot{200.0f, 0.0f, 0.0f};
  float flagTop = 272.0f;
  Vec3 sunOffset{-200.0f, 200.0f, 200.0f};
  // The hall is roofed; the courtyard east of the dividing wall is open to the sky.
  float hallRoof = 160.0f;
  float dividerX = -130.0f;
  float courtyardWall = 140.0f;
  Vec3 poolLow{50.0f, -24.0f, 60.0f};
  Vec3 poolHigh{170.0f, 0.0f, 180.0f};
  float waterLevel = -6.0f;
};

writers::ThreeDSScene BuildLevel(const LevelLayout& layout);

// The spawnable primitives, by file name ("cube" ... "capsule"); each mesh's axis of revolution is
// the X axis, so that its collision shape (radius from the Y extent, length from the X extent)
// fits it.
writers::ThreeDSScene BuildPrimitive(const char* name);

}  // namespace datagen
