#pragma once
// 3D Studio files as the engine reads them: a primary chunk with the version, then the editor data
// with the materials first (a face material group can only name a material written before it) and
// the mesh objects after. Everything is in the file's own frame (Z up); the reader converts.

#include <cstdint>
#include <string>
#include <vector>

namespace writers {

struct ThreeDSMaterial {
  std::string name;
  uint8_t color[3] = {255, 255, 255};  // diffuse red, green, blue
  std::string textureFile;             // empty: no texture map chunk
};

// The faces of a mesh drawn with one material.
struct ThreeDSFaceGroup {
  std::string materialName;
  std::vector<uint16_t> faces;  // indices into the mesh's triangles
};

struct ThreeDSMesh {
  std::string name;
  std::vector<float> positions;   // x, y, z per vertex
  std::vector<float> texCoords;   // u, v per vertex; empty writes no texture-coordinate chunk
  std::vector<uint16_t> indices;  // three vertex indices per triangle
  std::vector<ThreeDSFaceGroup> groups;
};

struct ThreeDSScene {
  uint32_t version = 3;
  // Some tools leave the editor's mesh version chunk out; the materials then come first.
  bool meshVersion = true;
  std::vector<ThreeDSMaterial> materials;
  std::vector<ThreeDSMesh> meshes;
};

// One chunk: identifier, length including the 6-byte header, body. Tests build odd files from it.
std::vector<uint8_t> Chunk3DS(uint16_t id, const std::vector<uint8_t>& body);

// Little-endian pieces for hand-built chunk bodies.
void Append3DSU16(std::vector<uint8_t>& out, uint16_t value);
void Append3DSU32(std::vector<uint8_t>& out, uint32_t value);
void Append3DSFloat(std::vector<uint8_t>& out, float value);
void Append3DSString(std::vector<uint8_t>& out, const std::string& text);  // with its terminator

// The chunks of one material (0xAFFF) and one object (0x4000), as Build3DS writes them.
std::vector<uint8_t> Build3DSMaterial(const ThreeDSMaterial& material);
std::vector<uint8_t> Build3DSObject(const ThreeDSMesh& mesh);

std::vector<uint8_t> Build3DS(const ThreeDSScene& scene);
bool Write3DS(const char* path, const ThreeDSScene& scene);

}  // namespace writers
