#pragma once
// Surface codes shared by materials, object definitions and collision faces.
enum SurfaceKind {
  SURFACE_NONE = -1,
  // What an object whose definition names no known kind carries: no group of its own.
  SURFACE_DEFAULT = 0,
  CONCRETE = 1,
  METAL = 2,
  WOOD = 3,
  GROUND = 4,
  ROCK = 5,
  THINMETAL = 6,
  PLASTIC = 7,
  GLASS = 8,
  GRASS = 9,
  ICE = 10,
};
