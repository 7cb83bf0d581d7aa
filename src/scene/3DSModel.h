#pragma once
// A 3D Studio file in memory: named mesh objects and the materials they name, positions already in
// the engine's Y-up frame (file x, y, z becomes x, z, -y) and one smooth unit normal per vertex.

#include <vector>

#include "math/Vector3.h"

struct C3DSMaterial {
  static constexpr int kNameCapacity = 255;

  char name[kNameCapacity] = {};
  char file[kNameCapacity] = {};  // texture map file name; empty without a map
  unsigned char color[3] = {};    // diffuse red, green, blue
  int textureId = 0;              // the rest is free for the user of the model
  float uTile = 0.0f;
  float vTile = 0.0f;
  float uOffset = 0.0f;
  float vOffset = 0.0f;
};

struct C3DSFace {
  int vertIndex[3] = {};  // into verts, normals and texVerts
  int coordIndex[3] = {};
  // The material of the face's own material group, as the object's materialID is found; a face
  // that no group names takes the object's.
  int materialID = 0;
};

struct C3DSTexCoord {
  float u = 0.0f;
  float v = 0.0f;
};

struct C3DSObject {
  static constexpr int kNameCapacity = 255;

  int numVerts = 0;
  int numFaces = 0;
  // Texture coordinates as stored: one per vertex in a well-formed file, but a file may hold
  // fewer (or none), so users index texVerts only below numTexVertex.
  int numTexVertex = 0;
  // Into materials; -1 when the named material is not in the file. With several face material
  // groups the last one gives it (each face keeps its own group's in C3DSFace::materialID).
  int materialID = 0;
  bool hasTexture = false;
  char name[kNameCapacity] = {};
  std::vector<CVector3> verts;
  std::vector<CVector3> normals;
  std::vector<C3DSTexCoord> texVerts;
  std::vector<C3DSFace> faces;  // every index is below numVerts
  // Faces of the file that named a vertex the object does not have, left out of faces.
  int droppedFaces = 0;
};

struct C3DSModel {
  int numObjects = 0;
  int numMaterials = 0;
  std::vector<C3DSMaterial> materials;
  std::vector<C3DSObject> objects;
};
