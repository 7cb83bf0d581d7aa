#include "scene/BSPNodeSet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "scene/Polygon.h"

namespace {

constexpr float kEpsilon = CPolygon::kPlaneEpsilon;

// A plane as a key: equal values make equal keys (-0 and +0 alike, which classify alike).
struct CPlaneKey {
  uint32_t bits[4] = {};
  int polygon = 0;
  bool SamePlane(const CPlaneKey& other) const { return std::memcmp(bits, other.bits, sizeof bits) == 0; }
  bool operator<(const CPlaneKey& other) const {
    const int order = std::memcmp(bits, other.bits, sizeof bits);
    return order != 0 ? order < 0 : polygon < other.polygon;
  }
};
CPlaneKey KeyOf(float a, float b, float c, float d, int polygon) {
  CPlaneKey key;
  const float values[4] = {a + 0.0f, b + 0.0f, c + 0.0f, d + 0.0f};
  std::memcpy(key.bits, values, sizeof values);
  key.polygon = polygon;
  return key;
}

}  // namespace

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
  std::vector<CPlaneKey> keys;
  keys.reserve(count);
  for (const CPolygon* polygon : set) {
    const int index = static_cast<int>(planeD.size());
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
    keys.push_back(KeyOf(polygon->normal.x, polygon->normal.y, polygon->normal.z, polygon->planeD, index));
  }
  firstVertex.push_back(static_cast<int>(x.size()));
  // Sorted, equal planes lie together, each run in set order: its first polygon names the group.
  std::sort(keys.begin(), keys.end());
  planeGroup.resize(count);
  for (size_t k = 0; k < keys.size(); ++k) {
    if (k == 0 || !keys[k].SamePlane(keys[k - 1])) {
      groupPlane.push_back(keys[k].polygon);
      groupSize.push_back(0);
    }
    planeGroup[keys[k].polygon] = static_cast<int>(groupPlane.size()) - 1;
    ++groupSize.back();
  }
  selfBehind.resize(count);
  for (size_t p = 0; p < count; ++p)
    selfBehind[p] = AnyVertexBehind(static_cast<int>(p), static_cast<int>(p));
}

bool CBSPNodeSet::AnyVertexBehind(int plane, int p) const {
  bool behind = false;
  for (int v = firstVertex[p]; v < firstVertex[p + 1]; ++v) behind |= Distance(plane, v) <= -kEpsilon;
  return behind;
}

// A polygon is behind when any vertex is at or beyond -epsilon and in front when any is at or
// beyond +epsilon; both make it spanning, neither coplanar (CPolygon::ClassifyPolygon).
CBSPNodeSet::CCount CBSPNodeSet::Count(int candidate, int splitLimit) const {
  CCount count;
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
    if (front && back && ++count.splits > splitLimit) {
      count.othersBehind = count.back - (p >= candidate ? selfBehind[candidate] : 0);
      return count;
    }
  }
  count.othersBehind = count.back - selfBehind[candidate];
  count.complete = true;
  if (count.front < count.back) {
    count.relation = static_cast<float>(count.front) / static_cast<float>(count.back);
  } else if (count.front > 0) {
    count.relation = static_cast<float>(count.back) / static_cast<float>(count.front);
  }
  return count;
}

// The sides are the plane's; only whether the candidate itself is behind its plane is its own.
CBSPNodeSet::CCount CBSPNodeSet::CountFromGroup(const CCount& groupCount, int candidate) const {
  CCount count = groupCount;
  // A partial count saw an unknown part of the set; the polygons it found split are behind.
  count.othersBehind = (count.complete ? count.back : count.splits) - selfBehind[candidate];
  return count;
}

// Behind or spanning both need a vertex at or beyond -epsilon, so the set is convex exactly when,
// for every polygon's plane, every other polygon's vertices stay above -epsilon. Polygons of one
// plane group share the test of the vertices outside the group; inside it, a polygon with a vertex
// behind the common plane fails the test of every other member.
bool CBSPNodeSet::IsConvex() const {
  const int polygons = Size();
  const int groups = PlaneGroupCount();
  std::vector<int> vertexGroup(x.size());
  for (int p = 0; p < polygons; ++p)
    for (int v = firstVertex[p]; v < firstVertex[p + 1]; ++v) vertexGroup[v] = planeGroup[p];
  std::vector<int> membersBehind(groups, 0);
  for (int p = 0; p < polygons; ++p) membersBehind[planeGroup[p]] += selfBehind[p];

  const int vertices = static_cast<int>(x.size());
  constexpr int kChunk = 256;
  for (int g = 0; g < groups; ++g) {
    if (membersBehind[g] > 0 && groupSize[g] > 1) return false;
    const int plane = groupPlane[g];
    for (int start = 0; start < vertices; start += kChunk) {
      const int end = start + kChunk < vertices ? start + kChunk : vertices;
      bool behind = false;
      for (int v = start; v < end; ++v) behind |= vertexGroup[v] != g && Distance(plane, v) <= -kEpsilon;
      if (behind) return false;
    }
  }
  return true;
}
