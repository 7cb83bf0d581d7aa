#include "scene/LevelShadowVolume.h"

#include <cstring>

#include "lighting/ShadowVolumes.h"
#include "math/Frustum.h"
#include "renderer/GLExtensions.h"
#include "scene/Polygon.h"

CLevelShadowVolume::CLevelShadowVolume(const std::vector<const CPolygon*>& levelTriangles) {
  for (const CPolygon* triangle : levelTriangles)
    if (triangle != nullptr && triangle->vertexCount == 3) triangles.push_back(triangle);
}

void CLevelShadowVolume::AddVertex(std::vector<float>& to, const CVector3& v) {
  to.push_back(v.x);
  to.push_back(v.y);
  to.push_back(v.z);
}

// The prisms of a light position met lately are kept as they were built; the one used longest ago
// makes room for a new position.
const std::vector<float>& CLevelShadowVolume::PrismsFor(const CVector3& light) {
  ++uses;
  CKeptPrisms* slot = nullptr;
  for (CKeptPrisms& entry : kept) {
    if (std::memcmp(&entry.light, &light, sizeof(CVector3)) == 0) {
      entry.lastUse = uses;
      return entry.vertices;
    }
    if (slot == nullptr || entry.lastUse < slot->lastUse) slot = &entry;
  }
  if (static_cast<int>(kept.size()) < kKeptLights) {
    kept.emplace_back();
    slot = &kept.back();
  }
  slot->light = light;
  slot->lastUse = uses;
  std::vector<float>& prisms = slot->vertices;
  prisms.clear();
  for (const CPolygon* triangle : triangles) {
    if (triangle->ClassifyPoint(light) != CPolygon::BEHIND) continue;
    const std::vector<CVector3>& v = triangle->vertices;
    const CVector3 pushed[3] = {CPolygon::ExtrudedVertex(v[0], light), CPolygon::ExtrudedVertex(v[1], light),
                                CPolygon::ExtrudedVertex(v[2], light)};
    AddVertex(prisms, v[0]);
    AddVertex(prisms, v[1]);
    AddVertex(prisms, v[2]);
    // The strip v0 e0 v1 e1 v2 e2 v0 e0 gives, for edge i -> j, the triangles (vi, ei, vj) and
    // (vj, ei, ej).
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      AddVertex(prisms, v[i]);
      AddVertex(prisms, pushed[i]);
      AddVertex(prisms, v[j]);
      AddVertex(prisms, v[j]);
      AddVertex(prisms, pushed[i]);
      AddVertex(prisms, pushed[j]);
    }
    AddVertex(prisms, pushed[2]);
    AddVertex(prisms, pushed[1]);
    AddVertex(prisms, pushed[0]);
  }
  return prisms;
}

int CLevelShadowVolume::Build(const CVector3& light) {
  vertices = PrismsFor(light);
  return static_cast<int>(vertices.size() / 3);
}

namespace {

// The near cap holds the triangle's corners and the far cap the pushed ones: together every corner.
constexpr int kFarCap = CLevelShadowVolume::kPrismVertices - 3;

// Only the four sides: with the far plane ten million units out, the near plane taken from the
// projection is the difference of two nearly equal rows and too rough to cull by. A prism behind
// the eye lies beyond a side plane anyway.
bool BeyondOnePlane(const CFrustum& frustum, const float* prism) {
  for (int side : {FRUSTUM_RIGHT, FRUSTUM_LEFT, FRUSTUM_TOP, FRUSTUM_BOTTOM}) {
    const CPlane& plane = frustum.planes[side];
    bool allBeyond = true;
    for (int corner = 0; corner < 6 && allBeyond; ++corner) {
      const float* p = prism + 3 * (corner < 3 ? corner : kFarCap + corner - 3);
      allBeyond = plane.Distance(CVector3(p[0], p[1], p[2])) < -CLevelShadowVolume::kCullMargin;
    }
    if (allBeyond) return true;
  }
  return false;
}

}  // namespace

int CLevelShadowVolume::BuildInView(const CVector3& light, const CFrustum& frustum) {
  const std::vector<float>& prisms = PrismsFor(light);
  vertices.clear();
  constexpr size_t kPrismFloats = 3 * kPrismVertices;
  for (size_t first = 0; first + kPrismFloats <= prisms.size(); first += kPrismFloats) {
    if (BeyondOnePlane(frustum, &prisms[first])) continue;
    vertices.insert(vertices.end(), prisms.begin() + first, prisms.begin() + first + kPrismFloats);
  }
  return static_cast<int>(vertices.size() / 3);
}

void CLevelShadowVolume::Draw(const CVector3& lightPosition, CShadowVolumes::StencilMode stencilMode,
                              const CFrustum* frustum) {
  const int vertexCount = frustum ? BuildInView(lightPosition, *frustum) : Build(lightPosition);
  if (vertexCount == 0) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, vertices.data());
  const int passes = CShadowVolumes::PassCount(stencilMode);
  if (passes == 1) {
    CShadowVolumes::SetLevelStencil(stencilMode, 0);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount);
    CShadowVolumes::EndLevelVolume(stencilMode);
  } else {
    for (int first = 0; first < vertexCount; first += kPrismVertices) {
      for (int pass = 0; pass < passes; ++pass) {
        CShadowVolumes::SetLevelStencil(stencilMode, pass);
        glDrawArrays(GL_TRIANGLES, first, kPrismVertices);
      }
      CShadowVolumes::EndLevelVolume(stencilMode);
    }
  }
  glDisableClientState(GL_VERTEX_ARRAY);
}
