// Feeds arbitrary text to the object definition reader: the object either loads with a mesh of the
// model's size or is left empty, and never holds a shape without a mesh.

#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "physics/Object.h"
#include "platform/FileSystem.h"

namespace {

C3DSModel TriangleModel() {
  C3DSModel model;
  model.materials.resize(1);
  std::snprintf(model.materials[0].name, sizeof(model.materials[0].name), "fuzzdef");
  C3DSObject object;
  object.verts = {CVector3(0, 0, 0), CVector3(1, 0, 0), CVector3(0, 1, 0), CVector3(0, 0, 1)};
  object.normals.assign(4, CVector3(0, 0, 1));
  object.texVerts.resize(2);  // fewer than the vertices, as a file may hold
  object.faces.resize(2);
  const int faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (int f = 0; f < 2; ++f) {
    for (int c = 0; c < 3; ++c) object.faces[f].vertIndex[c] = faces[f][c];
  }
  object.numVerts = 4;
  object.numFaces = 2;
  object.numTexVertex = 2;
  model.objects.push_back(object);
  model.numObjects = 1;
  return model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static const std::string folder = "/tmp/orvel-object-fuzz-" + std::to_string(getpid());
  static const bool ready =
      platform::MakeDirectories((folder + "/Data/DynamicObjectInfo").c_str()) && chdir(folder.c_str()) == 0;
  if (!ready) return 0;
  static const C3DSModel model = TriangleModel();
  FILE* file = std::fopen("Data/DynamicObjectInfo/fuzzdef", "wb");
  if (!file) return 0;
  if (size) std::fwrite(bytes, 1, size, file);
  std::fclose(file);
  CObject object;
  const bool loaded = object.LoadFromModel(model, 0, false);
  if (loaded && object.vertexCount != 4) __builtin_trap();
  if (!loaded && (object.shape || object.vertexCount != 0)) __builtin_trap();
  if (object.neighbours.size() != 3 * static_cast<size_t>(object.faceCount)) __builtin_trap();
  return 0;
}
