#pragma once
// One node of the level's leafy BSP tree. An interior node splits space by the plane of one of
// its polygons (a copy kept in splitter); a leaf holds a convex set of polygons, which is all the
// order a leaf needs, since no polygon of it can hide another from any point in front of them all.

#include <vector>

#include "math/BoundingBox.h"

class CBSPNodeSet;
class CPolygon;

class CBSPNode {
 public:
  // A candidate that splits this many polygons is taken as soon as it leaves anything on both
  // sides; one that splits more is refused in every sweep.
  static constexpr int kLeastSplits = 200;
  static constexpr float kBestRelation = 0.0f;
  // Sweeps of the splitter choice before the fallback takes over. The threshold 0.8 / 2.5^r is
  // then below 1e-6, under the smallest balance any set of fewer than a million polygons can have,
  // so the fallback only decides sets where every unused candidate splits more than 200 polygons
  // or leaves one side empty, sets for which more sweeps would go on forever.
  static constexpr int kMaxSplitterSweeps = 16;

  // True when no polygon of the set lies behind, or spans, the plane of another.
  static bool IsConvexSet(const std::vector<CPolygon*>& set);

  // The index in set of the splitter for this node, its usedAsSplitter flag set; -1 when no
  // polygon, used or not, leaves polygons on both sides of its plane (the set cannot be split).
  //
  // Sweep r walks the unused candidates in order and takes the first whose balance (the smaller
  // side over the larger, coplanar polygons counted in front and a split polygon on both sides)
  // is above minRelation / minRelationScale^r with fewer than kLeastSplits splits, or that splits
  // exactly kLeastSplits with a balance above kBestRelation. After kMaxSplitterSweeps sweeps
  // without a choice, the candidate with the fewest splits among all those with polygons on both
  // sides wins, whether or not it was used before (the first one on ties). Either way both sides
  // of the node get polygons and the build ends.
  int ChooseSplitter(const std::vector<CPolygon*>& set) const;
  // The same choice from the set's flat copy (built once per node and shared with the convexity
  // test). A candidate's count stops once it splits more than kLeastSplits polygons, since no sweep
  // can take it; the fallback counts such candidates in full.
  int ChooseSplitter(const std::vector<CPolygon*>& set, const CBSPNodeSet& flat) const;

  // The choice for sets too large for the sweeps over every candidate: the same rule over at most
  // candidateBound unused candidates spread evenly through the set, in set order. Sets convex is
  // true when the set turned out to be convex (no splitter, -1). Otherwise, when no candidate of
  // the sample can split the set, the full choice decides.
  int ChooseSplitterAmong(const std::vector<CPolygon*>& set, const CBSPNodeSet& flat, int candidateBound,
                          bool& convex) const;

  unsigned char isLeaf = 0;
  CBSPNode* back = nullptr;
  CBSPNode* front = nullptr;
  float minRelation = 0.8f;
  float minRelationScale = 2.5f;
  CPolygon* splitter = nullptr;
  // A leaf's polygons in build order, then the triangles cut from them.
  std::vector<CPolygon*> polygons;
  CBoundingBox bounds;
};
