/*
 * Writes object definition files to disk and builds box meshes in memory, so that tests can load
 * objects without shipped assets. `Definition` composes the text, `WriteDefinition` stores it in
 * the static or the dynamic folder, and `BoxModel` makes the mesh. The two halves meet by name:
 * the material name given to `BoxModel` must equal the file name given to `WriteDefinition`. The
 * file has to be written before the model is loaded.
 */
#pragma once
// Small models and definition files for the object tests, written by the tests themselves.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/FileSystem.h"
#include "scene/3DSModel.h"

namespace fixtures {

// A file that can't be opened is skipped silently, so a missing folder shows up only later, as a
// failed load.
inline void WriteText(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return;
  std::fputs(text.c_str(), file);
  std::fclose(file);
}

// A definition with the given scale line, shape keyword, sizing word and surface keyword.
inline std::string Definition(const char* shape, const char* surface,
                              const char* scale = "1000 1000 1000 1000",
                              const char* sizing = "SIMPLECALCULATION") {
  // Numbers are in thousandths: a scale of 2000 loads as 2.0.
  return std::string("objectmaterial\n0 0 0 1000\n0 0 0 0\n") + scale +
         "\n0 0 0 0\n1000\n0 0 0\n0 0 0\n0 0 0\n" + shape + "\n" + sizing + "\n" + surface + "\n0\n";
}

inline void WriteDefinition(bool isStatic, const char* name, const std::string& text) {
  const char* folder = isStatic ? "Data/StaticObjectInfo" : "Data/DynamicObjectInfo";
  platform::MakeDirectories(folder);
  WriteText(std::string(folder) + "/" + name, text);
}

// One object of a model: a closed box from `low` to `high` with eight corners and twelve faces,
// its material named `materialName`.
inline C3DSModel BoxModel(const char* materialName, float lowX, float lowY, float lowZ, float highX,
                          float highY, float highZ) {
  C3DSModel model;
  C3DSMaterial material;
  std::snprintf(material.name, sizeof(material.name), "%s", materialName);
  model.materials.push_back(material);
  model.numMaterials = 1;
  C3DSObject object;
  std::snprintf(object.name, sizeof(object.name), "box");
  object.materialID = 0;
  // The corner number is a bit mask: bit 0 picks high X, bit 1 high Y, bit 2 high Z. Corner 5 is
  // (highX, lowY, highZ).
  for (int corner = 0; corner < 8; ++corner) {
    const float x = (corner & 1) ? highX : lowX;
    const float y = (corner & 2) ? highY : lowY;
    const float z = (corner & 4) ? highZ : lowZ;
    object.verts.push_back(CVector3(x, y, z));
    CVector3 normal((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
    normal.Normalize();
    object.normals.push_back(normal);
    C3DSTexCoord st;
    st.u = (corner & 1) ? 1.0f : 0.0f;
    st.v = (corner & 2) ? 1.0f : 0.0f;
    object.texVerts.push_back(st);
  }
  // Each row walks round one side, and all six wind the same way, their cross products pointing
  // inward. Row 3 is the high Y side, giving faces 6 and 7.
  const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                           {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& quad : quads) {
    C3DSFace first, second;
    first.vertIndex[0] = quad[0], first.vertIndex[1] = quad[1], first.vertIndex[2] = quad[2];
    second.vertIndex[0] = quad[0], second.vertIndex[1] = quad[2], second.vertIndex[2] = quad[3];
    object.faces.push_back(first);
    object.faces.push_back(second);
  }
  object.numVerts = 8;
  object.numFaces = 12;
  object.numTexVertex = 8;
  model.objects.push_back(object);
  model.numObjects = 1;
  return model;
}

}  // namespace fixtures
