#pragma once
// Reads a 3D Studio file into a C3DSModel. The file is a tree of chunks (identifier, length with
// the header, body); the reader follows the few chunks the engine uses and skips every other one.
// Each chunk must lie inside its parent and every count inside its chunk: a file that breaks either
// rule ends the import with a message box and leaves the model empty.

#include <cstdint>
#include <string>
#include <vector>

#include "scene/3DSModel.h"

// The chunk being read: bytesRead counts its header and everything taken from it so far.
struct C3DSChunk {
  uint16_t id = 0;
  uint32_t length = 0;
  uint32_t bytesRead = 0;
};

class C3DSLoader {
 public:
  // Nested chunks deeper than this are taken for a damaged file rather than followed.
  static constexpr int kMaxChunkDepth = 32;

  // Resets the model's counts, reads the whole file and computes the vertex normals. False with a
  // message box when the file is missing, does not start with the primary chunk, or is damaged.
  bool Import3DS(C3DSModel* model, const char* fileName);

 private:
  bool ReadChunk(C3DSChunk& chunk, const C3DSChunk& parent);
  bool ReadBytes(C3DSChunk& chunk, void* out, size_t count);
  bool ReadString(C3DSChunk& chunk, char* out, size_t capacity);
  bool SkipRest(C3DSChunk& chunk);
  bool Fail(const char* what);

  bool ProcessNextChunk(C3DSModel& model, C3DSChunk& parent, int depth);
  bool ProcessNextObjectChunk(C3DSModel& model, C3DSObject& object, C3DSChunk& parent, int depth);
  bool ProcessNextMaterialChunk(C3DSMaterial& material, C3DSChunk& parent, int depth);
  bool ReadColorChunk(C3DSMaterial& material, C3DSChunk& chunk);
  bool ReadVertices(C3DSObject& object, C3DSChunk& chunk);
  bool ReadVertexIndices(C3DSObject& object, C3DSChunk& chunk);
  bool ReadUVCoordinates(C3DSObject& object, C3DSChunk& chunk);
  bool ReadObjectMaterial(const C3DSModel& model, C3DSObject& object, C3DSChunk& chunk);
  static void ComputeNormals(C3DSModel& model);

  std::vector<uint8_t> bytes;
  size_t position = 0;
  std::string fileName;
  bool failed = false;
};
