#pragma once
// Points of four floats (x, y, z, w) drawn from memory: runs of quads, and triangles given by
// indices. For as long as the object lives the vertex array is on and no array buffer is bound;
// its end switches the array off and binds again the array buffer that was bound before.

#include "renderer/GLExtensions.h"

class CHomogeneousArrays {
 public:
  CHomogeneousArrays();
  ~CHomogeneousArrays();
  CHomogeneousArrays(const CHomogeneousArrays&) = delete;
  CHomogeneousArrays& operator=(const CHomogeneousArrays&) = delete;

  // Quads in the order given, four corners each.
  void DrawQuads(const float* points, int corners) const;
  // Triangles of three indices each into the points.
  void DrawTriangles(const float* points, const unsigned* indices, int corners) const;

 private:
  GLint arrayBuffer = 0;  // bound when the object was made
};
