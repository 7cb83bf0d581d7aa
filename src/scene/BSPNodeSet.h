#pragma once
// The planes and vertices of one node's polygons laid out flat, for the many classifications a
// node's build makes: the convexity test and the splitter counts classify every polygon against
// many planes, and reading them from a few packed arrays instead of through each polygon's own
// arrays is what makes a large level's build affordable. Polygons whose planes are equal (the
// tiles of one floor, the two triangles of a wall) see the set alike, so each plane is tested and
// counted once. Every result equals what CPolygon gives.

#include <vector>

class CPolygon;

class CBSPNodeSet {
 public:
  // The sides of the set as one candidate's plane sees them, by the splitter choice's rule:
  // coplanar polygons count in front, a spanning one on both sides and as a split.
  struct CCount {
    int front = 0;
    int back = 0;
    int splits = 0;
    // Polygons other than the candidate itself that lie behind its plane or span it: any such
    // polygon proves the set is not convex. A count stopped early gives a lower bound.
    int othersBehind = 0;
    float relation = 0.0f;  // the smaller side over the larger, 0 when one side is empty
    // False when the count stopped early at its split limit: front, back and relation are then
    // partial, and the candidate splits more than the limit.
    bool complete = false;
  };

  explicit CBSPNodeSet(const std::vector<CPolygon*>& set);

  int Size() const { return static_cast<int>(planeD.size()); }
  // Polygons of one plane group have equal planes and so equal counts.
  int PlaneGroup(int polygon) const { return planeGroup[polygon]; }
  int PlaneGroupCount() const { return static_cast<int>(groupPlane.size()); }
  // Counts the set against polygon candidate's plane; stops as soon as more than splitLimit
  // polygons are split.
  CCount Count(int candidate, int splitLimit) const;
  // The count of another polygon of the same plane group, made the candidate's own.
  CCount CountFromGroup(const CCount& groupCount, int candidate) const;
  // True when no polygon lies behind, or spans, the plane of another (CBSPNode::IsConvexSet).
  bool IsConvex() const;

 private:
  // The signed distance of vertex v from polygon p's plane, rounded exactly as CPolygon::Distance.
  float Distance(int p, int v) const {
    return normalX[p] * x[v] + normalY[p] * y[v] + normalZ[p] * z[v] + planeD[p];
  }
  // Whether any vertex of polygon p lies at or beyond -epsilon of the plane of polygon plane.
  bool AnyVertexBehind(int plane, int p) const;

  std::vector<float> normalX, normalY, normalZ, planeD;  // one plane per polygon
  std::vector<float> x, y, z;                            // every polygon's vertices in order
  std::vector<int> firstVertex;           // polygon p's are [firstVertex[p], firstVertex[p + 1])
  std::vector<int> planeGroup;            // per polygon
  std::vector<int> groupPlane;            // per group: its first polygon, whose plane it is
  std::vector<int> groupSize;             // per group
  std::vector<unsigned char> selfBehind;  // per polygon: a vertex behind its own plane
};
