#pragma once
// The planes and vertices of one node's polygons laid out flat, for the many classifications a
// node's build makes: the convexity test and the splitter counts classify every polygon against
// many planes, and reading them from a few packed arrays instead of through each polygon's own
// arrays is what makes a large level's build affordable. Every result equals what CPolygon gives.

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
    // polygon proves the set is not convex.
    int othersBehind = 0;
    float relation = 0.0f;  // the smaller side over the larger, 0 when one side is empty
    // False when the count stopped early at its split limit: front, back and relation are then
    // partial, and the candidate splits more than the limit.
    bool complete = false;
  };

  explicit CBSPNodeSet(const std::vector<CPolygon*>& set);

  int Size() const { return static_cast<int>(planeD.size()); }
  // Counts the set against polygon candidate's plane; stops as soon as more than splitLimit
  // polygons are split.
  CCount Count(int candidate, int splitLimit) const;
  // True when no polygon lies behind, or spans, the plane of another (CBSPNode::IsConvexSet).
  bool IsConvex() const;

 private:
  // The signed distance of vertex v from polygon p's plane, rounded exactly as CPolygon::Distance.
  float Distance(int p, int v) const {
    return normalX[p] * x[v] + normalY[p] * y[v] + normalZ[p] * z[v] + planeD[p];
  }

  std::vector<float> normalX, normalY, normalZ, planeD;  // one plane per polygon
  std::vector<float> x, y, z;                            // every polygon's vertices in order
  std::vector<int> firstVertex;  // polygon p's are [firstVertex[p], firstVertex[p + 1])
};
