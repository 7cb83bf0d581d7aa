#pragma once
// One convex planar polygon of the level with its own copy of its material: the level's triangles
// as loaded, the pieces the tree cuts them into, and the splitter planes of the tree's nodes. The
// plane is normal . p + planeD = 0, its front the side the normal points to.

#include <memory>
#include <vector>

#include "math/Vector3.h"
#include "scene/Material.h"

class CPolygon {
 public:
  // Points closer to the plane than this lie on it. Shared vertices and the cut points of splits
  // land within it despite rounding, so they classify the same way from both sides.
  static constexpr float kPlaneEpsilon = 0.01f;
  // How far the level's shadow volumes reach away from the light.
  static constexpr float kShadowExtrusion = 5000.0f;

  // Results of ClassifyPoint and ClassifyPolygon.
  enum { BEHIND = -1, ON_PLANE = 0, IN_FRONT = 1, SPANNING = 2 };

  // Each constructor leaves usedAsSplitter 0 and planeD = -(normal . vertex 0); texture
  // coordinates start at zero.
  // normal = normalise((p0 - p1) x (p2 - p0)).
  CPolygon(const CVector3& p0, const CVector3& p1, const CVector3& p2);
  // normal = normalise((p0 - p1) x (p3 - p0)).
  CPolygon(const CVector3& p0, const CVector3& p1, const CVector3& p2, const CVector3& p3);
  // normal by the n-vertex rule of ComputePlane. Fewer than three points give a zero normal.
  CPolygon(const CVector3* points, int count);
  // count zero vertices and texture coordinates, to be filled in.
  explicit CPolygon(int count);

  // normal = normalise((P1 - P0) x (P(n-1) - P0)), planeD through vertex 0.
  void ComputePlane();

  void SetMaterial(const CMaterial& newMaterial) { material = newMaterial; }
  // (u, v, 0) per vertex, as many as the polygon has vertices.
  void SetTexCoords(const CVector3* newTexCoords);
  // Replaces the plane normal and puts the plane through vertex 0 again.
  void SetNormal(const CVector3& newNormal);

  float Distance(const CVector3& p) const { return normal.Dot(p) + planeD; }
  int ClassifyPoint(const CVector3& p) const;
  // The other polygon's vertices against this plane: IN_FRONT, BEHIND, ON_PLANE or SPANNING.
  int ClassifyPolygon(const CPolygon& other) const;

  // Cuts this polygon by the plane of splitter (Sutherland-Hodgman, texture coordinates carried
  // along). The two pieces are new polygons with a copy of the material; either is null when
  // nothing lies on its side. This polygon is left as it is.
  void Split(const CPolygon& splitter, std::unique_ptr<CPolygon>& frontOut,
             std::unique_ptr<CPolygon>& backOut) const;

  // The closed prism of this polygon's shadow for a light behind its plane, as triangles: the
  // polygon as a fan from vertex 0, a side quad over each edge reaching kShadowExtrusion away from
  // the light (SideTriangles), and the pushed fan reversed. The caller sets up the stencil
  // operations. With sides given, edge i (vertex i to i + 1) has its side only where sides[i] is set.
  void DrawShadowVolume(const CVector3& lightPosition, const std::vector<bool>* sides = nullptr) const;
  // The two triangles of the side quad over the edge from -> to, as six picks of its corners: 0
  // from, 1 from pushed, 2 to, 3 to pushed. The quad is cut along the diagonal from the pushed
  // copy of the edge's corner that comes first in bit order to the other corner, so that the two
  // polygons of a shared edge cut it alike and its two sides cover the same pixels at the same
  // depths, each way round.
  static void SideTriangles(const CVector3& from, const CVector3& to, int order[6]);
  // A vertex of the volume's far end: vertex pushed kShadowExtrusion straight away from the light.
  static CVector3 ExtrudedVertex(const CVector3& vertex, const CVector3& lightPosition);

  CMaterial material;
  std::vector<CVector3> vertices;
  std::vector<CVector3> texCoords;
  int vertexCount = 0;
  float planeD = 0.0f;
  CVector3 normal;
  unsigned char usedAsSplitter = 0;
};
