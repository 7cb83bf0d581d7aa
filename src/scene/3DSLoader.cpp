#include "scene/3DSLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/MessageBox.h"
#include "resources/ByteReader.h"

namespace {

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
constexpr uint16_t kTextureMap = 0xA200;
constexpr uint16_t kMapFile = 0xA300;
constexpr uint16_t kColorFloat = 0x0010;
constexpr uint16_t kColor24 = 0x0011;
constexpr uint16_t kLinearColor24 = 0x0012;
constexpr uint16_t kLinearColorFloat = 0x0013;
constexpr uint32_t kHeaderSize = 6;
// The material of a face that no material group has named yet; such faces take the object's.
constexpr int kNoFaceGroup = -2;

uint32_t Remaining(const C3DSChunk& chunk) { return chunk.length - chunk.bytesRead; }

}  // namespace

bool C3DSLoader::Fail(const char* what) {
  if (!failed) {
    char text[512];
    snprintf(text, sizeof text, "The 3DS file %s is damaged: %s at byte %zu.", fileName.c_str(), what,
             position);
    MessageBoxA(nullptr, text, "Error", MB_OK);
  }
  failed = true;
  return false;
}

// All reads go through the chunk they belong to, so no read can pass the chunk's end, and chunk
// ends were checked against the parent (and so against the file) when the header was read.
bool C3DSLoader::ReadBytes(C3DSChunk& chunk, void* out, size_t count) {
  if (count > Remaining(chunk)) return Fail("a record runs past the end of its chunk");
  if (count > 0) std::memcpy(out, bytes.data() + position, count);
  position += count;
  chunk.bytesRead += static_cast<uint32_t>(count);
  return true;
}

bool C3DSLoader::SkipRest(C3DSChunk& chunk) {
  position += Remaining(chunk);
  chunk.bytesRead = chunk.length;
  return true;
}

// A zero-terminated string inside the chunk; longer names are cut to the field, and the whole
// string is consumed either way.
bool C3DSLoader::ReadString(C3DSChunk& chunk, char* out, size_t capacity) {
  const uint8_t* start = bytes.data() + position;
  const uint8_t* end = static_cast<const uint8_t*>(std::memchr(start, 0, Remaining(chunk)));
  if (!end) return Fail("a name has no terminator inside its chunk");
  const size_t length = static_cast<size_t>(end - start);
  const size_t kept = std::min(length, capacity - 1);
  std::memcpy(out, start, kept);
  out[kept] = '\0';
  position += length + 1;
  chunk.bytesRead += static_cast<uint32_t>(length + 1);
  return true;
}

bool C3DSLoader::ReadChunk(C3DSChunk& chunk, const C3DSChunk& parent) {
  chunk = C3DSChunk();
  if (Remaining(parent) < kHeaderSize) return Fail("a chunk header is cut off");
  chunk.id = CByteReader::U16At(bytes.data() + position);
  chunk.length = CByteReader::U32At(bytes.data() + position + 2);
  if (chunk.length < kHeaderSize || chunk.length > Remaining(parent)) {
    return Fail("a chunk claims more bytes than its parent holds");
  }
  position += kHeaderSize;
  chunk.bytesRead = kHeaderSize;
  return true;
}

bool C3DSLoader::Import3DS(C3DSModel* model, const char* name) {
  model->numObjects = 0;
  model->numMaterials = 0;
  model->objects.clear();
  model->materials.clear();
  fileName = name;
  position = 0;
  failed = false;
  char text[512];
  if (!ReadFileBytes(name, bytes)) {
    snprintf(text, sizeof text, "Unable to find the file: %s!", name);
    MessageBoxA(nullptr, text, "Erroneous call to filename", MB_OK);
    return false;
  }
  // The whole file acts as the parent of the primary chunk.
  C3DSChunk file;
  file.length = static_cast<uint32_t>(std::min<size_t>(bytes.size(), UINT32_MAX));
  C3DSChunk primary;
  const bool headerFits = file.length >= kHeaderSize;
  if (!headerFits || CByteReader::U16At(bytes.data()) != kPrimary) {
    snprintf(text, sizeof text, "Unable to load PRIMARY chuck from file: %s!", name);
    MessageBoxA(nullptr, text, "Error", MB_OK);
    return false;
  }
  const bool read = ReadChunk(primary, file) && ProcessNextChunk(*model, primary, 1);
  bytes.clear();
  bytes.shrink_to_fit();
  if (!read) {
    *model = C3DSModel();
    return false;
  }
  ComputeNormals(*model);
  return true;
}

bool C3DSLoader::ProcessNextChunk(C3DSModel& model, C3DSChunk& parent, int depth) {
  if (depth > kMaxChunkDepth) return Fail("chunks are nested too deeply");
  while (parent.bytesRead < parent.length) {
    C3DSChunk current;
    if (!ReadChunk(current, parent)) return false;
    switch (current.id) {
      case kVersion: {
        uint32_t version = 0;
        if (!ReadBytes(current, &version, 4)) return false;
        if (CByteReader::U32At(reinterpret_cast<uint8_t*>(&version)) > 3) {
          MessageBoxA(nullptr, "This 3DS file is over version 3 so it may load incorrectly", "Warning",
                      MB_OK);
        }
        break;
      }
      case kEditor:
        // The mesh version chunk usually comes first; it is skipped like every chunk not listed
        // here. Some tools leave it out, and then the first child is already a material or object.
        if (!ProcessNextChunk(model, current, depth + 1)) return false;
        break;
      case kMeshVersion:
        break;
      case kMaterial:
        model.numMaterials++;
        model.materials.emplace_back();
        if (!ProcessNextMaterialChunk(model.materials.back(), current, depth + 1)) return false;
        break;
      case kObject:
        model.numObjects++;
        model.objects.emplace_back();
        if (!ReadString(current, model.objects.back().name, C3DSObject::kNameCapacity)) return false;
        if (!ProcessNextObjectChunk(model, model.objects.back(), current, depth + 1)) return false;
        for (C3DSFace& face : model.objects.back().faces) {
          if (face.materialID == kNoFaceGroup) face.materialID = model.objects.back().materialID;
        }
        break;
      default:
        break;
    }
    SkipRest(current);
    parent.bytesRead += current.bytesRead;
  }
  return true;
}

// The children of an object and of its triangle mesh. The face list is the one chunk not skipped
// to its end: its material groups follow the triangles inside it and are met here as children.
bool C3DSLoader::ProcessNextObjectChunk(C3DSModel& model, C3DSObject& object, C3DSChunk& parent, int depth) {
  if (depth > kMaxChunkDepth) return Fail("chunks are nested too deeply");
  while (parent.bytesRead < parent.length) {
    C3DSChunk current;
    if (!ReadChunk(current, parent)) return false;
    bool skipRest = true;
    switch (current.id) {
      case kTriangleMesh:
        if (!ProcessNextObjectChunk(model, object, current, depth + 1)) return false;
        break;
      case kVertexList:
        if (!ReadVertices(object, current)) return false;
        break;
      case kFaceList:
        if (!ReadVertexIndices(object, current)) return false;
        skipRest = false;
        break;
      case kFaceMaterial:
        if (!ReadObjectMaterial(model, object, current)) return false;
        break;
      case kTexCoords:
        if (!ReadUVCoordinates(object, current)) return false;
        break;
      default:
        break;
    }
    if (skipRest) SkipRest(current);
    parent.bytesRead += current.bytesRead;
  }
  return true;
}

bool C3DSLoader::ProcessNextMaterialChunk(C3DSMaterial& material, C3DSChunk& parent, int depth) {
  if (depth > kMaxChunkDepth) return Fail("chunks are nested too deeply");
  while (parent.bytesRead < parent.length) {
    C3DSChunk current;
    if (!ReadChunk(current, parent)) return false;
    switch (current.id) {
      case kMaterialName: {
        const size_t kept = std::min<size_t>(Remaining(current), C3DSMaterial::kNameCapacity - 1);
        if (!ReadBytes(current, material.name, kept)) return false;
        material.name[kept] = '\0';
        break;
      }
      case kDiffuse:
        if (!ReadColorChunk(material, current)) return false;
        break;
      case kTextureMap:
        if (!ProcessNextMaterialChunk(material, current, depth + 1)) return false;
        break;
      case kMapFile: {
        const size_t kept = std::min<size_t>(Remaining(current), C3DSMaterial::kNameCapacity - 1);
        if (!ReadBytes(current, material.file, kept)) return false;
        material.file[kept] = '\0';
        break;
      }
      default:
        break;
    }
    SkipRest(current);
    parent.bytesRead += current.bytesRead;
  }
  return true;
}

// The first colour sub-chunk: three bytes for the 24-bit forms, three floats (0..1) for the float
// forms; any other sub-chunk leaves the colour as it was.
bool C3DSLoader::ReadColorChunk(C3DSMaterial& material, C3DSChunk& chunk) {
  if (chunk.bytesRead >= chunk.length) return true;
  C3DSChunk color;
  if (!ReadChunk(color, chunk)) return false;
  if ((color.id == kColor24 || color.id == kLinearColor24) && Remaining(color) >= 3) {
    if (!ReadBytes(color, material.color, 3)) return false;
  } else if ((color.id == kColorFloat || color.id == kLinearColorFloat) && Remaining(color) >= 12) {
    for (unsigned char& channel : material.color) {
      uint8_t raw[4] = {};
      if (!ReadBytes(color, raw, 4)) return false;
      const uint32_t bits = CByteReader::U32At(raw);
      float value = 0.0f;
      std::memcpy(&value, &bits, sizeof value);
      if (!(value > 0.0f)) value = 0.0f;
      channel = static_cast<unsigned char>(std::min(value, 1.0f) * 255.0f + 0.5f);
    }
  }
  SkipRest(color);
  chunk.bytesRead += color.bytesRead;
  return true;
}

bool C3DSLoader::ReadVertices(C3DSObject& object, C3DSChunk& chunk) {
  uint8_t raw[2] = {};
  if (!ReadBytes(chunk, raw, 2)) return false;
  const size_t count = CByteReader::U16At(raw);
  if (count * 12 > Remaining(chunk)) return Fail("the vertex count is larger than its chunk");
  object.numVerts = static_cast<int>(count);
  object.verts.assign(count, CVector3(0.0f, 0.0f, 0.0f));
  CByteReader reader(bytes.data() + position, count * 12);
  for (CVector3& vertex : object.verts) {
    float x = 0, y = 0, z = 0;
    reader.ReadFloat(x);
    reader.ReadFloat(y);
    reader.ReadFloat(z);
    // 3D Studio is Z up; the engine is Y up.
    vertex.Set(x, z, -y);
  }
  position += count * 12;
  chunk.bytesRead += static_cast<uint32_t>(count * 12);
  return true;
}

bool C3DSLoader::ReadVertexIndices(C3DSObject& object, C3DSChunk& chunk) {
  uint8_t raw[8] = {};
  if (!ReadBytes(chunk, raw, 2)) return false;
  const size_t count = CByteReader::U16At(raw);
  if (count * 8 > Remaining(chunk)) return Fail("the face count is larger than its chunk");
  object.numFaces = static_cast<int>(count);
  C3DSFace ungrouped;
  ungrouped.materialID = kNoFaceGroup;
  object.faces.assign(count, ungrouped);
  for (C3DSFace& face : object.faces) {
    ReadBytes(chunk, raw, 8);
    for (int corner = 0; corner < 3; ++corner) face.vertIndex[corner] = CByteReader::U16At(raw + corner * 2);
  }
  return true;
}

bool C3DSLoader::ReadUVCoordinates(C3DSObject& object, C3DSChunk& chunk) {
  uint8_t raw[2] = {};
  if (!ReadBytes(chunk, raw, 2)) return false;
  const size_t count = CByteReader::U16At(raw);
  if (count * 8 > Remaining(chunk)) return Fail("the texture coordinate count is larger than its chunk");
  object.numTexVertex = static_cast<int>(count);
  object.texVerts.assign(count, C3DSTexCoord());
  CByteReader reader(bytes.data() + position, count * 8);
  for (C3DSTexCoord& coord : object.texVerts) {
    reader.ReadFloat(coord.u);
    reader.ReadFloat(coord.v);
  }
  position += count * 8;
  chunk.bytesRead += static_cast<uint32_t>(count * 8);
  return true;
}

// Only materials read before the object can be found. A later group replaces an earlier one as the
// object's material, while each face named in a group's face list keeps that group's. The face list
// is read only as far as its chunk holds it, and indices past the object's faces are passed over.
bool C3DSLoader::ReadObjectMaterial(const C3DSModel& model, C3DSObject& object, C3DSChunk& chunk) {
  char name[C3DSMaterial::kNameCapacity];
  if (!ReadString(chunk, name, sizeof name)) return false;
  if (model.numMaterials == 0) return true;
  object.materialID = -1;
  object.hasTexture = false;
  for (int i = 0; i < model.numMaterials; ++i) {
    if (std::strcmp(name, model.materials[i].name) == 0) {
      object.materialID = i;
      object.hasTexture = model.materials[i].file[0] != '\0';
      break;
    }
  }
  uint8_t raw[2] = {};
  if (Remaining(chunk) < 2) return true;
  ReadBytes(chunk, raw, 2);
  const size_t count = std::min<size_t>(CByteReader::U16At(raw), Remaining(chunk) / 2);
  for (size_t i = 0; i < count; ++i) {
    ReadBytes(chunk, raw, 2);
    const size_t face = CByteReader::U16At(raw);
    if (face < object.faces.size()) object.faces[face].materialID = object.materialID;
  }
  return true;
}

// Smooth normals: each vertex takes the mean of the (unnormalised) normals of the triangles that use
// it. Faces naming a vertex that does not exist are dropped first, so every later user may index
// verts with them. A vertex that no triangle uses gets the up direction.
void C3DSLoader::ComputeNormals(C3DSModel& model) {
  for (C3DSObject& object : model.objects) {
    const int vertexCount = object.numVerts;
    const size_t read = object.faces.size();
    object.faces.erase(std::remove_if(object.faces.begin(), object.faces.end(),
                                      [vertexCount](const C3DSFace& face) {
                                        return face.vertIndex[0] >= vertexCount ||
                                               face.vertIndex[1] >= vertexCount ||
                                               face.vertIndex[2] >= vertexCount;
                                      }),
                       object.faces.end());
    object.numFaces = static_cast<int>(object.faces.size());
    object.droppedFaces = static_cast<int>(read - object.faces.size());

    std::vector<CVector3> sums(object.verts.size(), CVector3(0.0f, 0.0f, 0.0f));
    std::vector<int> shared(object.verts.size(), 0);
    for (const C3DSFace& face : object.faces) {
      const CVector3& p0 = object.verts[face.vertIndex[0]];
      const CVector3& p1 = object.verts[face.vertIndex[1]];
      const CVector3& p2 = object.verts[face.vertIndex[2]];
      const CVector3 a(p0.x - p2.x, p0.y - p2.y, p0.z - p2.z);
      const CVector3 b(p2.x - p1.x, p2.y - p1.y, p2.z - p1.z);
      CVector3 normal;
      a.Cross(normal, b);
      for (int corner = 0; corner < 3; ++corner) {
        const int vertex = face.vertIndex[corner];
        // A triangle counts once for each distinct vertex it has.
        if ((corner > 0 && vertex == face.vertIndex[0]) || (corner > 1 && vertex == face.vertIndex[1]))
          continue;
        sums[vertex] += normal;
        shared[vertex]++;
      }
    }
    object.normals.assign(object.verts.size(), CVector3(0.0f, 1.0f, 0.0f));
    for (size_t vertex = 0; vertex < object.verts.size(); ++vertex) {
      if (shared[vertex] == 0) continue;
      CVector3 normal = sums[vertex];
      normal *= -1.0f / static_cast<float>(shared[vertex]);
      normal.Normalize();
      object.normals[vertex] = normal;
    }
  }
}
