#pragma once
// How a surface is shaded and what it is made of: the ARB programs of the ambient and light passes,
// eight texture maps (slot 0 the colour, 1 the light pass's normal map, 2 the third texture of both
// passes), one parameter for the light program and the surface kind that picks physics values.
// Every level polygon and scene object holds its own copy; the GL names inside are shared.

#include <cstdint>

#include "renderer/GLExtensions.h"
#include "resources/ProgramKind.h"
#include "scene/SurfaceKind.h"

// Map kinds, from the keyword of a map line.
enum {
  MAP_NONE = 0,
  MAP_DECAL = 1,
  MAP_NORMAL = 2,
  MAP_HEIGHT = 3,
  MAP_GLOSS = 4,
  MAP_SPHERE = 5,
  MAP_VIDEO = 6,
  MAP_ANIMATED = 7,
  MAP_CUBE = 9,
  MAP_PROJECTIVE_CUBE = 11,
  MAP_ANIMATED_CUBE = 12,
};

struct CMaterialMap {
  uint32_t texture = 0;
  GLenum target = GL_TEXTURE_2D;
  float scale = 1.0f;
  unsigned char used = 0;
  int type = MAP_NONE;
};

class CMaterial {
 public:
  static constexpr int kNameCapacity = 256;
  static constexpr int kMapCount = 8;

  // Every field to its reset value (also what a new material holds).
  void Reset();

  char name[kNameCapacity] = {};
  uint32_t lightProgram = 0;
  unsigned char hasLightProgram = 0;
  uint32_t vertexProgram = 0;
  unsigned char hasVertexProgram = 0;
  uint32_t ambientProgram = 0;
  unsigned char hasAmbientProgram = 0;
  CMaterialMap maps[kMapCount];
  float lightParameter = 0.0f;
  float tiling = 0.0f;
  unsigned char flag = 0;
  ProgramKind programKind = PROGRAM_NONE;
  int surfaceKind = SURFACE_NONE;
};

// The codes of the exact, upper-case keywords; -1 (SURFACE_NONE, or "no kind") for anything else.
int SurfaceKindFromName(const char* keyword);
int MapKindFromName(const char* keyword);
int ProgramKindFromName(const char* keyword);
