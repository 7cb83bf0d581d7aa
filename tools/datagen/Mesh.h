#pragma once
// Meshes built in the engine's frame (Y up, visible faces counter-clockwise when seen from the
// side their normal points to) and handed to the 3DS writer in the file's frame (Z up).

#include <cmath>
#include <string>
#include <vector>

#include "writers/ThreeDSWriter.h"

namespace datagen {

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 Normalised(Vec3 a) {
  const float length = std::sqrt(Dot(a, a));
  return length > 0.0f ? a * (1.0f / length) : a;
}

class CMesh {
 public:
  // A planar quad, corners counter-clockwise seen from the front. Texture coordinates follow the
  // world position at one repeat per `texelScale` units, oriented so that u, v and the normal form
  // a right-handed frame (u along the tangent, v along the binormal), which is what the normal maps
  // assume.
  void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float texelScale);
  // An axis-aligned box of the given faces (bit 0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z), outward.
  void AddBox(Vec3 low, Vec3 high, float texelScale, int faces = 63);
  // The same box seen from inside (a room), faces pointing inwards.
  void AddRoom(Vec3 low, Vec3 high, float texelScale, int faces = 63);
  int AddVertex(Vec3 position, float u, float v);
  void AddTriangle(int a, int b, int c);

  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
  bool Empty() const { return indices.empty(); }

  // The mesh in the file's frame: engine (x, y, z) is file (x, -z, y).
  writers::ThreeDSMesh ToThreeDS(const std::string& name, const std::string& material) const;

  std::vector<Vec3> positions;
  std::vector<float> texCoords;
  std::vector<int> indices;
};

}  // namespace datagen
