#include "scene/BSPNodeSet.h"

#include "scene/Polygon.h"

CBSPNodeSet::CBSPNodeSet(const std::vector<CPolygon*>& set) {
  const size_t count = set.size();
  normalX.reserve(count);
  normalY.reserve(count);
  normalZ.reserve(count);
  planeD.reserve(count);
  firstVertex.reserve(count + 1);
  x.reserve(count * 3);
  y.reserve(count * 3);
  z.reserve(count * 3);
  for (const CPolygon* polygon : set) {
    normalX.push_back(polygon->normal.x);
    normalY.push_back(polygon->normal.y);
    normalZ.push_back(polygon->normal.z);
    planeD.push_back(polygon->planeD);
    firstVertex.push_back(static_cast<int>(x.size()));
    for (int i = 0; i < polygon->vertexCount; ++i) {
      const CVector3& v = polygon->vertices[i];
      x.push_back(v.x);
      y.push_back(v.y);
      z.push_back(v.z);
    }
  }
  firstVertex.push_back(static_cast<int>(x.size()));
}

// A polygon is behind when any vertex is at or beyond -epsilon and in front when any is at or
// beyond +epsilon; both make it spanning, neither coplanar (CPolygon::ClassifyPolygon).
CBSPNodeSet::CCount CBSPNodeSet::Count(int candidate, int splitLimit) const {
  constexpr float kEpsilon = CPolygon::kPlaneEpsilon;
  CCount count;
  int selfBehind = 0;
  const int polygons = Size();
  for (int p = 0; p < polygons; ++p) {
    bool front = false, back = false;
    for (int v = firstVertex[p]; v < firstVertex[p + 1]; ++v) {
      const float distance = Distance(candidate, v);
      front |= distance >= kEpsilon;
      back |= distance <= -kEpsilon;
    }
    count.front += (front || !back) ? 1 : 0;
    count.back += back ? 1 : 0;
    if (p == candidate) selfBehind = back ? 1 : 0;
    if (front && back && ++count.splits > splitLimit) {
      count.othersBehind = count.back - selfBehind;
      return count;
    }
  }
  count.othersBehind = count.back - selfBehind;
  count.complete = true;
  if (count.front < count.back) {
    count.relation = static_cast<float>(count.front) / static_cast<float>(count.back);
  } else if (count.front > 0) {
    count.relation = static_cast<float>(count.back) / static_cast<float>(count.front);
  }
  return count;
}

// Behind or spanning both need a vertex at or beyond -epsilon, so the set is convex exactly when
// every other polygon's vertices stay above -epsilon of each plane.
bool CBSPNodeSet::IsConvex() const {
  constexpr float kEpsilon = CPolygon::kPlaneEpsilon;
  const int polygons = Size();
  const int vertices = static_cast<int>(x.size());
  for (int p = 0; p < polygons; ++p) {
    bool behind = false;
    for (int v = 0; v < firstVertex[p]; ++v) behind |= Distance(p, v) <= -kEpsilon;
    for (int v = firstVertex[p + 1]; v < vertices; ++v) behind |= Distance(p, v) <= -kEpsilon;
    if (behind) return false;
  }
  return true;
}
