#pragma once
// Axis-aligned box record of the spatial tree's nodes, the level bounds and the objects' and
// waters' debug boxes. Only the six extents are used; the points and planes ahead of them are
// kept because the record is copied whole and its layout is shared.

#include <vector>

#include "math/Plane.h"
#include "math/Vector3.h"

// What the box builder needs of a mesh: its vertex array of x, y, z floats and the vertex count.
// Meshes of any subsystem are passed in through this view, so the math knows no mesh type.
struct CMeshVertices {
  const float* vertices = nullptr;
  int vertexCount = 0;
};

class CBoundingBox {
 public:
  // Note the argument order: the three minima, then the three maxima.
  void Set(float newMinX, float newMinY, float newMinZ, float newMaxX, float newMaxY, float newMaxZ);
  void Copy(const CBoundingBox& source) { *this = source; }

  // Grows the box to hold the point; while `started` is false the box becomes that point alone,
  // and `started` turns true.
  void Enclose(const CVector3& point, bool& started);

  // The box of every vertex of every mesh, starting from the first vertex found. A list without
  // any vertex (empty, or only empty meshes) leaves the box unchanged and returns false.
  bool FromMeshes(std::vector<CMeshVertices> meshes);

  // Draws the six faces in green as one quad batch, in the caller's coordinates; wireframe
  // switches both polygon modes to lines for the batch. Ends with the front face at GL_CW and
  // the colour white. Defined by the renderer, which owns the GL state.
  void Draw(bool wireframe) const;

  CVector3 points[6];
  CPlane planes[6];
  float minX = 0.0f, maxX = 0.0f;
  float minY = 0.0f, maxY = 0.0f;
  float minZ = 0.0f, maxZ = 0.0f;
};
