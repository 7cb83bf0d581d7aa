#include "scene/LevelShadowVolume.h"

#include <cstring>

#include "lighting/ShadowVolumes.h"
#include "math/Frustum.h"
#include "renderer/GLExtensions.h"
#include "scene/Polygon.h"
#include "scene/SharedVertices.h"

namespace {

constexpr unsigned kNoIndex = ~0u;

}  // namespace

CLevelShadowVolume::CLevelShadowVolume(const std::vector<const CPolygon*>& levelTriangles) {
  CSharedVertices<3> distinct;
  for (const CPolygon* triangle : levelTriangles) {
    if (triangle == nullptr || triangle->vertexCount != 3) continue;
    triangles.push_back(triangle);
    for (const CVector3& v : triangle->vertices) {
      const float position[3] = {v.x, v.y, v.z};
      triangleCorners.push_back(distinct.Add(position));
    }
  }
  const std::vector<float>& positions = distinct.Values();
  for (size_t first = 0; first < positions.size(); first += 3)
    corners.emplace_back(positions[first], positions[first + 1], positions[first + 2]);
  // Entries are never moved, so that lastBuilt stays valid.
  kept.reserve(kKeptLights);
}

CLevelShadowVolume::~CLevelShadowVolume() {
  for (CKeptPrisms& prisms : kept)
    if (prisms.buffer != 0 && glDeleteBuffersARB) glDeleteBuffersARB(1, &prisms.buffer);
}

// The prisms of a light position met lately are kept as they were built; the one used longest ago
// makes room for a new position.
CLevelShadowVolume::CKeptPrisms& CLevelShadowVolume::PrismsFor(const CVector3& light) {
  ++uses;
  CKeptPrisms* slot = nullptr;
  for (CKeptPrisms& entry : kept) {
    if (std::memcmp(&entry.light, &light, sizeof(CVector3)) == 0) {
      entry.lastUse = uses;
      return entry;
    }
    if (slot == nullptr || entry.lastUse < slot->lastUse) slot = &entry;
  }
  if (static_cast<int>(kept.size()) < kKeptLights) {
    kept.emplace_back();
    slot = &kept.back();
  }
  slot->light = light;
  slot->lastUse = uses;
  BuildPrisms(*slot);
  return *slot;
}

void CLevelShadowVolume::BuildPrisms(CKeptPrisms& prisms) {
  const CVector3& light = prisms.light;
  prisms.vertices.clear();
  prisms.indices.clear();
  prisms.uploaded = false;
  nearIndex.assign(corners.size(), kNoIndex);
  farIndex.assign(corners.size(), kNoIndex);
  auto indexOf = [&prisms](std::vector<unsigned>& known, unsigned corner, const CVector3& v) {
    if (known[corner] == kNoIndex) {
      known[corner] = static_cast<unsigned>(prisms.vertices.size() / 3);
      prisms.vertices.insert(prisms.vertices.end(), {v.x, v.y, v.z});
    }
    return known[corner];
  };
  for (size_t t = 0; t < triangles.size(); ++t) {
    const CPolygon* triangle = triangles[t];
    if (triangle->ClassifyPoint(light) != CPolygon::BEHIND) continue;
    unsigned nearCorner[3] = {0, 0, 0}, farCorner[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
      const unsigned corner = triangleCorners[3 * t + i];
      const CVector3& v = corners[corner];
      nearCorner[i] = indexOf(nearIndex, corner, v);
      // Pushed only once per corner: the same corner gives the same pushed point.
      if (farIndex[corner] == kNoIndex) indexOf(farIndex, corner, CPolygon::ExtrudedVertex(v, light));
      farCorner[i] = farIndex[corner];
    }
    std::vector<unsigned>& to = prisms.indices;
    to.insert(to.end(), {nearCorner[0], nearCorner[1], nearCorner[2]});
    // The strip v0 e0 v1 e1 v2 e2 v0 e0 gives, for edge i -> j, the triangles (vi, ei, vj) and
    // (vj, ei, ej).
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      to.insert(to.end(),
                {nearCorner[i], farCorner[i], nearCorner[j], nearCorner[j], farCorner[i], farCorner[j]});
    }
    to.insert(to.end(), {farCorner[2], farCorner[1], farCorner[0]});
  }
}

int CLevelShadowVolume::Build(const CVector3& light) {
  CKeptPrisms& prisms = PrismsFor(light);
  lastBuilt = &prisms;
  drawIndices = prisms.indices;
  return static_cast<int>(drawIndices.size());
}

namespace {

// The near cap holds the triangle's corners and the far cap the pushed ones: together every corner.
constexpr int kFarCap = CLevelShadowVolume::kPrismVertices - 3;

// Only the four sides: with the far plane ten million units out, the near plane taken from the
// projection is the difference of two nearly equal rows and too rough to cull by. A prism behind
// the eye lies beyond a side plane anyway.
bool BeyondOnePlane(const CFrustum& frustum, const std::vector<float>& vertices, const unsigned* prism) {
  for (int side : {FRUSTUM_RIGHT, FRUSTUM_LEFT, FRUSTUM_TOP, FRUSTUM_BOTTOM}) {
    const CPlane& plane = frustum.planes[side];
    bool allBeyond = true;
    for (int corner = 0; corner < 6 && allBeyond; ++corner) {
      const float* p = &vertices[3 * static_cast<size_t>(prism[corner < 3 ? corner : kFarCap + corner - 3])];
      allBeyond = plane.Distance(CVector3(p[0], p[1], p[2])) < -CLevelShadowVolume::kCullMargin;
    }
    if (allBeyond) return true;
  }
  return false;
}

}  // namespace

int CLevelShadowVolume::BuildInView(const CVector3& light, const CFrustum& frustum) {
  CKeptPrisms& prisms = PrismsFor(light);
  lastBuilt = &prisms;
  drawIndices.clear();
  const std::vector<unsigned>& all = prisms.indices;
  for (size_t first = 0; first + kPrismVertices <= all.size(); first += kPrismVertices) {
    if (BeyondOnePlane(frustum, prisms.vertices, &all[first])) continue;
    drawIndices.insert(drawIndices.end(), all.begin() + first, all.begin() + first + kPrismVertices);
  }
  return static_cast<int>(drawIndices.size());
}

const std::vector<float>& CLevelShadowVolume::SharedVertices() const {
  static const std::vector<float> kNone;
  return lastBuilt ? lastBuilt->vertices : kNone;
}

std::vector<float> CLevelShadowVolume::Vertices() const {
  const std::vector<float>& shared = SharedVertices();
  std::vector<float> expanded;
  expanded.reserve(3 * drawIndices.size());
  for (unsigned index : drawIndices)
    expanded.insert(expanded.end(), shared.begin() + 3 * index, shared.begin() + 3 * index + 3);
  return expanded;
}

// In a buffer object the corners stay with GL from frame to frame. From client memory the driver
// would copy the span of every draw's indices, and in the two-pass mode a prism's corners may lie
// far apart in the array.
void CLevelShadowVolume::UploadOnce(CKeptPrisms& prisms) {
  if (prisms.uploaded) return;
  prisms.uploaded = true;
  if (!glGenBuffersARB || !glBindBufferARB || !glBufferDataARB || prisms.vertices.empty()) return;
  if (prisms.buffer == 0) glGenBuffersARB(1, &prisms.buffer);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, prisms.buffer);
  glBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(prisms.vertices.size() * sizeof(float)),
                  prisms.vertices.data(), GL_STATIC_DRAW_ARB);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

// The caller leaves no array or element array buffer bound, as for any client array.
void CLevelShadowVolume::Draw(const CVector3& lightPosition, CShadowVolumes::StencilMode stencilMode,
                              const CFrustum* frustum) {
  const int cornerCount = frustum ? BuildInView(lightPosition, *frustum) : Build(lightPosition);
  if (cornerCount == 0) return;
  CKeptPrisms& prisms = *lastBuilt;
  UploadOnce(prisms);
  glEnableClientState(GL_VERTEX_ARRAY);
  if (prisms.buffer != 0) {
    // The pointer keeps the buffer it was set with; unbound again at once, the buffer cannot
    // reach the client arrays of whatever is drawn next.
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, prisms.buffer);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  } else {
    glVertexPointer(3, GL_FLOAT, 0, prisms.vertices.data());
  }
  const int passes = CShadowVolumes::PassCount(stencilMode);
  if (passes == 1) {
    CShadowVolumes::SetLevelStencil(stencilMode, 0);
    glDrawElements(GL_TRIANGLES, cornerCount, GL_UNSIGNED_INT, drawIndices.data());
    CShadowVolumes::EndLevelVolume(stencilMode);
  } else {
    for (int first = 0; first < cornerCount; first += kPrismVertices) {
      for (int pass = 0; pass < passes; ++pass) {
        CShadowVolumes::SetLevelStencil(stencilMode, pass);
        glDrawElements(GL_TRIANGLES, kPrismVertices, GL_UNSIGNED_INT, drawIndices.data() + first);
      }
      CShadowVolumes::EndLevelVolume(stencilMode);
    }
  }
  glDisableClientState(GL_VERTEX_ARRAY);
}
