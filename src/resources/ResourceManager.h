#pragma once
// The one place where textures, cube maps and GPU programs are made, so that a file named twice
// becomes one GL object. Four fixed tables are filled from the front and never emptied; a request is
// a linear, exact, case-sensitive search of the filled part, and a miss loads into the next slot.
// A slot keeps its resource (GL name 0 when loading failed) and is found again by the next request
// of the same key, which then costs nothing. A texture slot keeps no decoded image once GL has it. A full
// table refuses new keys with a message and 0. Each table reserves its whole capacity at once, so that
// a slot never moves, and the memory of the slots not yet filled is never touched.

#include <cstdint>
#include <vector>

#include "resources/ARBProgram.h"
#include "resources/CubeMapTexture.h"
#include "resources/GLSLProgram.h"
#include "resources/Texture.h"

class CResourceManager {
 public:
  static constexpr int TEXTURE_TABLE_SIZE = 4096;
  static constexpr int CUBEMAP_TABLE_SIZE = 1024;
  static constexpr int PROGRAM_TABLE_SIZE = 512;
  static constexpr int GLSL_TABLE_SIZE = 512;

  static CResourceManager* Instance();

  // Binds the anisotropy setting that textures use. The manager lowers the setting itself, for
  // good, when the driver's maximum is smaller; until bound it uses its own default of 8.
  void UseAnisotropySetting(float* setting);

  // A 2D texture: trilinear mipmaps made by GL, repeat wrap, the configured anisotropy.
  uint32_t LoadTexture(const char* path);
  // A cube map from basePath_posx.tga .. basePath_negz.tga, clamped to the edges.
  uint32_t LoadCubeMap(const char* basePath);
  // An ARB program from "Data//ShadersNV//" when two-sided stencil exists, else "Data//Shaders//";
  // type 1 is a vertex program, 0 a fragment program.
  uint32_t LoadProgram(const char* fileName, CARBProgram::ProgramType type);
  // A GLSL program object from two source paths, keyed by the fragment path.
  GLhandleARB LoadGLSLProgram(const char* vertexPath, const char* fragmentPath);

  std::vector<CTexture> textures;
  std::vector<CCubeMapTexture> cubeMaps;
  std::vector<CARBProgram> programs;
  std::vector<CGLSLProgram> glslPrograms;
  int textureCount = 0;
  int cubeMapCount = 0;
  int programCount = 0;
  int glslCount = 0;

 private:
  CResourceManager();
  // The configured anisotropy, lowered for good to the driver's maximum when it is larger.
  float ClampedAnisotropy();

  float defaultAnisotropy = 8.0f;
  float* anisotropySetting = &defaultAnisotropy;
};
