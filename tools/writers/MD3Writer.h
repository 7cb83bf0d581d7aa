#pragma once
// MD3 model files ("IDP3" version 15) for the player characters: the header, the frames, the tags of
// every frame (frame-major) and the surfaces, each surface laid out header, shaders, triangles,
// texture coordinates, vertices, with its offsets counted from the surface's own start.
//
// Positions are given in model units and stored as int16 in units of 1/64; normals are given as
// vectors and stored as the two bytes (latitude, longitude) that index the reader's normal table.

#include <cstdint>
#include <string>
#include <vector>

namespace writers {

constexpr int kMD3HeaderSize = 108;
constexpr int kMD3FrameSize = 56;
constexpr int kMD3TagSize = 112;
constexpr int kMD3SurfaceHeaderSize = 108;
constexpr int kMD3ShaderSize = 68;

struct MD3Tag {
  std::string name;                             // e.g. "tag_torso"
  float origin[3] = {0.0f, 0.0f, 0.0f};         // model units
  float axis[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // three rows of three
};

struct MD3Surface {
  std::string name;                  // the name the skin file refers to
  std::vector<std::string> shaders;  // written, not used by the engine
  std::vector<float> texCoords;      // s, t per vertex
  std::vector<int32_t> indices;      // three per triangle
  // One entry per frame: x, y, z per vertex in model units. Every frame has all the vertices.
  std::vector<std::vector<float>> framePositions;
  // One entry per frame: nx, ny, nz per vertex. Empty: every normal points along +Z.
  std::vector<std::vector<float>> frameNormals;
};

struct MD3Model {
  std::string name;
  int frameCount = 1;
  // Other tools order the sections differently; the offsets say where each one is. Reversed writes
  // the surfaces first, then the tags, then the frames, and inside each surface the vertices, the
  // texture coordinates, the triangles and then the shaders.
  bool reversedSections = false;
  // frameTags[f] holds the tags of frame f; every frame names the same tags in the same order.
  std::vector<std::vector<MD3Tag>> frameTags;
  std::vector<MD3Surface> surfaces;
};

// The two stored bytes of a unit normal: a = acos(z) / k, b = atan2(y, x) / k with k = 2 pi / 255.
void EncodeMD3Normal(float nx, float ny, float nz, uint8_t& latitude, uint8_t& longitude);

// The whole file. The header's offsets and every surface's offsets are those of the layout above.
std::vector<uint8_t> BuildMD3(const MD3Model& model);
bool WriteMD3(const char* path, const MD3Model& model);

// Offsets into a built file, so that tests can damage one field and see the reader refuse it.
// The first surface follows the tags in the usual layout and the header in the reversed one.
size_t MD3FirstSurfaceOffset(const MD3Model& model);

}  // namespace writers
