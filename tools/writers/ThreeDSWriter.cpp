/*
 * Serialises a scene of materials and meshes into the nested chunks of a 3DS file. Each chunk
 * states its own length, so the code works from the inside out: a body is completed in a byte
 * vector, Chunk3DS puts the header in front, and the result is appended to the parent's body.
 * Build3DS gathers materials and objects into the editor chunk and wraps that, after the version,
 * in the primary chunk. The small Append functions fix the byte order for all of it.
 */
#include "writers/ThreeDSWriter.h"

#include <cstring>

#include "writers/WAVWriter.h"

namespace writers {

namespace {

// The nesting is set by the Build functions, not by these values: kColor24 goes inside kDiffuse,
// kMapFile inside kTextureMap, and kFaceMaterial inside kFaceList.
constexpr uint16_t kPrimary = 0x4D4D;
constexpr uint16_t kVersion = 0x0002;
constexpr uint16_t kEditor = 0x3D3D;
constexpr uint16_t kMeshVersion = 0x3D3E;
constexpr uint16_t kObject = 0x4000;
constexpr uint16_t kTriangleMesh = 0x4100;
constexpr uint16_t kVertexList = 0x4110;
constexpr uint16_t kFaceList = 0x4120;
constexpr uint16_t kFaceMaterial = 0x4130;
constexpr uint16_t kTexCoords = 0x4140;
constexpr uint16_t kMaterial = 0xAFFF;
constexpr uint16_t kMaterialName = 0xA000;
constexpr uint16_t kDiffuse = 0xA020;
constexpr uint16_t kColor24 = 0x0011;
constexpr uint16_t kTextureMap = 0xA200;
constexpr uint16_t kMapFile = 0xA300;

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

}  // namespace

// Low byte first, whatever the host's byte order: 0x4130 is written as 30 41.
void Append3DSU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Append3DSU32(std::vector<uint8_t>& out, uint32_t value) {
  Append3DSU16(out, static_cast<uint16_t>(value & 0xFFFF));
  Append3DSU16(out, static_cast<uint16_t>(value >> 16));
}

void Append3DSFloat(std::vector<uint8_t>& out, float value) {
  uint32_t bits = 0;
  // Copying the bit pattern avoids a numeric conversion and the undefined behaviour of a pointer
  // cast. 1.0f is 0x3F800000 and is written as 00 00 80 3F.
  std::memcpy(&bits, &value, sizeof bits);
  Append3DSU32(out, bits);
}

void Append3DSString(std::vector<uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

std::vector<uint8_t> Chunk3DS(uint16_t id, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out;
  Append3DSU16(out, id);
  // The 6 covers the 2-byte identifier and this 4-byte length, so an empty body gives length 6.
  // Readers skip unknown chunks by this number, so the body must be complete before it is wrapped.
  Append3DSU32(out, static_cast<uint32_t>(body.size() + 6));
  Append(out, body);
  return out;
}

std::vector<uint8_t> Build3DSMaterial(const ThreeDSMaterial& material) {
  std::vector<uint8_t> body;
  std::vector<uint8_t> name;
  Append3DSString(name, material.name);
  Append(body, Chunk3DS(kMaterialName, name));
  std::vector<uint8_t> color(material.color, material.color + 3);
  // The colour sits in a chunk of its own: 3 bytes make an inner chunk of 9 and an outer one of
  // 15.
  Append(body, Chunk3DS(kDiffuse, Chunk3DS(kColor24, color)));
  if (!material.textureFile.empty()) {
    std::vector<uint8_t> file;
    Append3DSString(file, material.textureFile);
    Append(body, Chunk3DS(kTextureMap, Chunk3DS(kMapFile, file)));
  }
  return Chunk3DS(kMaterial, body);
}

std::vector<uint8_t> Build3DSObject(const ThreeDSMesh& mesh) {
  std::vector<uint8_t> triangleMesh;

  std::vector<uint8_t> vertices;
  // The count is in vertices while the loop writes single floats, so positions must hold whole
  // triples for the two to agree.
  Append3DSU16(vertices, static_cast<uint16_t>(mesh.positions.size() / 3));
  for (float value : mesh.positions) Append3DSFloat(vertices, value);
  Append(triangleMesh, Chunk3DS(kVertexList, vertices));

  // The material groups live inside the face list, after its triangles.
  std::vector<uint8_t> faces;
  Append3DSU16(faces, static_cast<uint16_t>(mesh.indices.size() / 3));
  // Leftover indices that do not fill a triangle are skipped, which matches the rounded-down count
  // above.
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    Append3DSU16(faces, mesh.indices[i]);
    Append3DSU16(faces, mesh.indices[i + 1]);
    Append3DSU16(faces, mesh.indices[i + 2]);
    Append3DSU16(faces, 7);  // edge visibility flags
  }
  for (const ThreeDSFaceGroup& group : mesh.groups) {
    std::vector<uint8_t> groupBody;
    Append3DSString(groupBody, group.materialName);
    Append3DSU16(groupBody, static_cast<uint16_t>(group.faces.size()));
    // These numbers count triangles in the list just written, starting at 0; they are not vertex
    // indices.
    for (uint16_t face : group.faces) Append3DSU16(groupBody, face);
    Append(faces, Chunk3DS(kFaceMaterial, groupBody));
  }
  Append(triangleMesh, Chunk3DS(kFaceList, faces));

  if (!mesh.texCoords.empty()) {
    std::vector<uint8_t> coords;
    // Counts pairs, so 8 floats are stated as 4 coordinates.
    Append3DSU16(coords, static_cast<uint16_t>(mesh.texCoords.size() / 2));
    for (float value : mesh.texCoords) Append3DSFloat(coords, value);
    Append(triangleMesh, Chunk3DS(kTexCoords, coords));
  }

  std::vector<uint8_t> object;
  // The name comes directly after the object's header, ahead of its child chunk; its terminator is
  // what tells a reader where that child begins.
  Append3DSString(object, mesh.name);
  Append(object, Chunk3DS(kTriangleMesh, triangleMesh));
  return Chunk3DS(kObject, object);
}

std::vector<uint8_t> Build3DS(const ThreeDSScene& scene) {
  std::vector<uint8_t> editor;
  if (scene.meshVersion) {
    std::vector<uint8_t> meshVersion;
    // The mesh version is a fixed 3 and does not follow scene.version, which goes into the primary
    // chunk below.
    Append3DSU32(meshVersion, 3);
    Append(editor, Chunk3DS(kMeshVersion, meshVersion));
  }
  for (const ThreeDSMaterial& material : scene.materials) Append(editor, Build3DSMaterial(material));
  for (const ThreeDSMesh& mesh : scene.meshes) Append(editor, Build3DSObject(mesh));

  std::vector<uint8_t> primary;
  std::vector<uint8_t> version;
  Append3DSU32(version, scene.version);
  Append(primary, Chunk3DS(kVersion, version));
  Append(primary, Chunk3DS(kEditor, editor));
  return Chunk3DS(kPrimary, primary);
}

bool Write3DS(const char* path, const ThreeDSScene& scene) { return WriteFileBytes(path, Build3DS(scene)); }

}  // namespace writers
