#pragma once
// Six textured faces of a large cube centred on the camera every frame. Drawn first with the depth
// test off, it writes no depth and paints the whole background, so the frame needs no colour clear.

#include <string>

class CDefinitionReader;

class CSkybox {
 public:
  static constexpr int kBasePathSize = 512;
  static constexpr int kFaceCount = 6;

  void Load(const char* path);
  // The reading alone, without GL: true when the keyword and the base path are there.
  bool ReadDefinition(CDefinitionReader& reader);
  // The six face image paths in loading order: +x, -x, +y, -y, +z, -z.
  static void FacePaths(const std::string& basePath, std::string paths[kFaceCount]);

  // x, y, z is the camera position.
  void Draw(float x, float y, float z) const;

  float halfSize = 0.0f;
  unsigned posX = 0, negX = 0, posY = 0, negY = 0, posZ = 0, negZ = 0;
  std::string basePath;
};
