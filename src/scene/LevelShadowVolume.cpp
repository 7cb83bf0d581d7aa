#include "scene/LevelShadowVolume.h"

#include <cstring>
#include <unordered_map>

#include "lighting/ShadowVolumes.h"
#include "renderer/GLExtensions.h"
#include "scene/Polygon.h"

namespace {

// Vertices are the same only when their coordinates are the same bits: a quad left out must be
// exactly the quad its partner would have drawn.
struct CVertexKey {
  uint32_t bits[3] = {0, 0, 0};
  bool operator==(const CVertexKey& other) const { return std::memcmp(bits, other.bits, sizeof(bits)) == 0; }
};

struct CVertexKeyHash {
  size_t operator()(const CVertexKey& key) const {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t b : key.bits) h = (h ^ b) * 1099511628211ull;
    return static_cast<size_t>(h);
  }
};

CVertexKey KeyOf(const CVector3& v) {
  CVertexKey key;
  std::memcpy(&key.bits[0], &v.x, 4);
  std::memcpy(&key.bits[1], &v.y, 4);
  std::memcpy(&key.bits[2], &v.z, 4);
  return key;
}

}  // namespace

CLevelShadowVolume::CLevelShadowVolume(const std::vector<const CPolygon*>& levelTriangles) {
  std::unordered_map<CVertexKey, int, CVertexKeyHash> vertexIds;
  std::unordered_map<uint64_t, int> edgeIds;
  for (const CPolygon* triangle : levelTriangles) {
    if (triangle == nullptr || triangle->vertexCount != 3) continue;
    triangles.push_back(triangle);
    int ids[3];
    for (int k = 0; k < 3; ++k) {
      const auto found = vertexIds.emplace(KeyOf(triangle->vertices[k]), static_cast<int>(vertexIds.size()));
      ids[k] = found.first->second;
    }
    CTriangleEdges triangleEdges;
    for (int k = 0; k < 3; ++k) {
      const int from = ids[k], to = ids[(k + 1) % 3];
      const bool forward = from < to;
      const uint64_t low = static_cast<uint64_t>(forward ? from : to);
      const uint64_t high = static_cast<uint64_t>(forward ? to : from);
      const auto found = edgeIds.emplace((low << 32) | high, edgeCount);
      if (found.second) ++edgeCount;
      triangleEdges.edge[k] = found.first->second;
      triangleEdges.direction[k] = forward ? 1 : -1;
    }
    edges.push_back(triangleEdges);
  }
  balance.assign(edgeCount, 0);
  casting.assign(triangles.size(), 0);
}

void CLevelShadowVolume::AddVertex(const CVector3& v) {
  vertices.push_back(v.x);
  vertices.push_back(v.y);
  vertices.push_back(v.z);
}

int CLevelShadowVolume::Build(const CVector3& light) {
  vertices.clear();
  const int count = static_cast<int>(triangles.size());
  for (int t = 0; t < count; ++t) {
    casting[t] = triangles[t]->ClassifyPoint(light) == CPolygon::BEHIND;
    if (!casting[t]) continue;
    for (int k = 0; k < 3; ++k) balance[edges[t].edge[k]] += edges[t].direction[k];
  }
  for (int t = 0; t < count; ++t) {
    if (!casting[t]) continue;
    const std::vector<CVector3>& v = triangles[t]->vertices;
    const CVector3 pushed[3] = {CPolygon::ExtrudedVertex(v[0], light), CPolygon::ExtrudedVertex(v[1], light),
                                CPolygon::ExtrudedVertex(v[2], light)};
    AddVertex(v[0]);
    AddVertex(v[1]);
    AddVertex(v[2]);
    // The side of edge i -> j in the two triangles its strip gives: (vi, ei, vj) and (vj, ei, ej).
    // An edge whose uses cancel has balance 0; otherwise as many quads as the balance says are
    // drawn, by the triangles that run the edge the balance's way.
    for (int k = 0; k < 3; ++k) {
      int& remaining = balance[edges[t].edge[k]];
      const int direction = edges[t].direction[k];
      if (remaining * direction <= 0) continue;
      remaining -= direction;
      const int i = k, j = (k + 1) % 3;
      AddVertex(v[i]);
      AddVertex(pushed[i]);
      AddVertex(v[j]);
      AddVertex(v[j]);
      AddVertex(pushed[i]);
      AddVertex(pushed[j]);
    }
    AddVertex(pushed[2]);
    AddVertex(pushed[1]);
    AddVertex(pushed[0]);
  }
  // Every balance is back at 0 for the next light: an edge's uses either cancelled or each drawn
  // quad took one off.
  return static_cast<int>(vertices.size() / 3);
}

void CLevelShadowVolume::Draw(const CVector3& lightPosition, int stencilMode) {
  const int vertexCount = Build(lightPosition);
  if (vertexCount == 0) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, vertices.data());
  for (int pass = 0; pass < CShadowVolumes::PassCount(stencilMode); ++pass) {
    CShadowVolumes::SetLevelStencil(stencilMode, pass);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount);
  }
  CShadowVolumes::EndLevelVolume(stencilMode);
  glDisableClientState(GL_VERTEX_ARRAY);
}
