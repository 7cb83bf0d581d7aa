#pragma once
// The level's stencil shadow volume for one light, drawn as one vertex array.
//
// Every level triangle the light is behind casts the closed prism CPolygon::DrawShadowVolume
// draws: the triangle, its sides pushed away from the light, and the pushed triangle reversed.
// Where two casting triangles share an edge (the same two vertices, in opposite directions), their
// side quads are the same quad wound both ways: at every pixel one counts up where the other
// counts down, so both are left out, and the count is the one the separate prisms give. Only the
// quads of the casting region's outline are drawn; on the demo level that removes most of the
// side area, which is where a stencil pass spends its time.
//
// The edge table is built once from the triangles; each Draw classifies them against the light,
// fills the array and draws it with the stencil operations of the level's volumes.

#include <cstdint>
#include <vector>

#include "math/Vector3.h"

class CPolygon;

class CLevelShadowVolume {
 public:
  // The triangles (three-vertex polygons, not owned) as the level draws them.
  explicit CLevelShadowVolume(const std::vector<const CPolygon*>& triangles);

  // Fills the array for a light at lightPosition; returns the number of vertices (three per
  // triangle of the volume).
  int Build(const CVector3& lightPosition);
  // Builds and draws the volume in the given stencil mode (see CShadowVolumes).
  void Draw(const CVector3& lightPosition, int stencilMode);

  // The last Build's vertices, x y z each.
  const std::vector<float>& Vertices() const { return vertices; }

 private:
  struct CTriangleEdges {
    int edge[3] = {0, 0, 0};          // undirected edge of vertex k to vertex k + 1
    int8_t direction[3] = {0, 0, 0};  // +1 when it runs from the edge's first vertex to its second
  };

  void AddVertex(const CVector3& v);

  std::vector<const CPolygon*> triangles;
  std::vector<CTriangleEdges> edges;
  int edgeCount = 0;
  std::vector<int> balance;  // per edge: casting uses one way minus uses the other way
  std::vector<unsigned char> casting;
  std::vector<float> vertices;
};
