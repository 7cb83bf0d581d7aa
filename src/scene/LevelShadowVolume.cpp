#include "scene/LevelShadowVolume.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <unordered_map>

#include "lighting/ShadowVolumes.h"
#include "math/Frustum.h"
#include "platform/StopSignals.h"
#include "renderer/ImmediateBatch.h"
#include "renderer/MeshDraw.h"
#include "scene/Polygon.h"
#include "scene/SharedVertices.h"

namespace {

constexpr unsigned kNoIndex = ~0u;

}  // namespace

template <class Visit>
void CLevelShadowVolume::ForEachCastingTriangle(const CVector3& light, Visit visit) const {
  const CPolygon* classified = nullptr;
  bool casts = false;
  for (const CTriangle& triangle : triangles) {
    if (triangle.polygon != classified) {
      classified = triangle.polygon;
      casts = classified->ClassifyPoint(light) == CPolygon::BEHIND;
    }
    if (casts) visit(triangle);
  }
}

CLevelShadowVolume::CLevelShadowVolume(const std::vector<const CPolygon*>& polygons) {
  std::unordered_map<std::uint64_t, unsigned> edgeOf;
  auto edgeBetween = [&](unsigned from, unsigned to, bool& along) {
    along = from < to;
    const unsigned first = along ? from : to, second = along ? to : from;
    const std::uint64_t key = (static_cast<std::uint64_t>(first) << 32) | second;
    const auto [entry, added] = edgeOf.try_emplace(key, static_cast<unsigned>(edges.size()));
    if (added) edges.push_back({first, second});
    return entry->second;
  };
  for (const CPolygon* polygon : polygons) {
    if (polygon == nullptr || polygon->vertexCount < 3) continue;
    std::vector<unsigned> ring;
    for (const CVector3& v : polygon->vertices) {
      const float position[3] = {v.x, v.y, v.z};
      ring.push_back(distinct.Add(position));
    }
    for (int k = 1; k + 1 < polygon->vertexCount; ++k) {
      CTriangle triangle;
      triangle.polygon = polygon;
      triangle.corners[0] = ring[0];
      triangle.corners[1] = ring[k];
      triangle.corners[2] = ring[k + 1];
      triangles.push_back(triangle);
    }
  }
  // An edge from a corner to itself has no side. A fan's inner diagonals are paired edges of one
  // polygon, which casts from both or neither.
  std::vector<int> uses, usesAlong;
  for (CTriangle& triangle : triangles) {
    for (int k = 0; k < 3; ++k) {
      const unsigned from = triangle.corners[k], to = triangle.corners[(k + 1) % 3];
      if (from == to) {
        triangle.edges[k] = kNoIndex;
        continue;
      }
      const unsigned e = edgeBetween(from, to, triangle.along[k]);
      triangle.edges[k] = e;
      uses.resize(edges.size(), 0);
      usesAlong.resize(edges.size(), 0);
      ++uses[e];
      if (triangle.along[k]) ++usesAlong[e];
    }
  }
  for (size_t e = 0; e < edges.size(); ++e) edges[e].paired = uses[e] == 2 && usesAlong[e] == 1;
  const std::vector<float>& positions = distinct.Values();
  for (size_t first = 0; first < positions.size(); first += 3)
    corners.emplace_back(positions[first], positions[first + 1], positions[first + 2]);
  for (size_t c = 0; c < corners.size(); ++c) {
    const float p[3] = {corners[c].x, corners[c].y, corners[c].z};
    for (int axis = 0; axis < 3; ++axis) {
      if (c == 0 || p[axis] < boxLow[axis]) boxLow[axis] = p[axis];
      if (c == 0 || p[axis] > boxHigh[axis]) boxHigh[axis] = p[axis];
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    boxLow[axis] -= kReceiverMargin;
    boxHigh[axis] += kReceiverMargin;
  }
  // Entries are never moved, so that lastBuilt stays valid.
  kept.reserve(kKeptLights);
}

CLevelShadowVolume::~CLevelShadowVolume() {
  for (CKeptVolume& volume : kept) volume.buffer.Delete();
}

// The volumes of a light position met lately are kept as they were built; the one used longest ago
// makes room for a new position.
CLevelShadowVolume::CKeptVolume& CLevelShadowVolume::VolumeFor(const CVector3& light) {
  ++uses;
  CKeptVolume* slot = nullptr;
  for (CKeptVolume& entry : kept) {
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
  BuildVolume(*slot);
  return *slot;
}

void CLevelShadowVolume::BuildVolume(CKeptVolume& volume) {
  const CVector3& light = volume.light;
  volume.vertices.clear();
  volume.indices.clear();
  volume.sides = 0;
  volume.uploaded = false;
  nearIndex.assign(corners.size(), kNoIndex);
  farIndex.assign(corners.size(), kNoIndex);
  balance.assign(edges.size(), 0);
  castsOn.assign(edges.size(), 0);
  auto nearOf = [&](unsigned corner) {
    if (nearIndex[corner] == kNoIndex) {
      nearIndex[corner] = static_cast<unsigned>(volume.vertices.size() / 3);
      const CVector3& v = corners[corner];
      volume.vertices.insert(volume.vertices.end(), {v.x, v.y, v.z});
    }
    return nearIndex[corner];
  };
  FindReaches(light);
  // Pushed only once per corner: the same corner gives the same pushed point.
  auto farOf = [&](unsigned corner) {
    if (farIndex[corner] == kNoIndex) {
      farIndex[corner] = static_cast<unsigned>(volume.vertices.size() / 3);
      const CVector3 v = PushedCorner(corner, light);
      volume.vertices.insert(volume.vertices.end(), {v.x, v.y, v.z});
    }
    return farIndex[corner];
  };
  std::vector<unsigned>& to = volume.indices;
  auto addSide = [&](unsigned from, unsigned onto) {
    int order[6] = {0, 0, 0, 0, 0, 0};
    CPolygon::SideTriangles(corners[from], corners[onto], order);
    const unsigned quad[4] = {nearOf(from), farOf(from), nearOf(onto), farOf(onto)};
    for (int k : order) to.push_back(quad[k]);
    ++volume.sides;
  };
  ForEachCastingTriangle(light, [&](const CTriangle& triangle) {
    const unsigned* c = triangle.corners;
    to.insert(to.end(), {nearOf(c[0]), nearOf(c[1]), nearOf(c[2])});
    to.insert(to.end(), {farOf(c[2]), farOf(c[1]), farOf(c[0])});
    for (int k = 0; k < 3; ++k) {
      const unsigned e = triangle.edges[k];
      if (e == kNoIndex) continue;
      if (edges[e].paired) {
        balance[e] += triangle.along[k] ? 1 : -1;
        castsOn[e] += 1;
      } else {
        addSide(c[k], c[(k + 1) % 3]);
      }
    }
  });
  for (size_t e = 0; e < edges.size(); ++e) {
    if (castsOn[e] != 1) continue;
    if (balance[e] > 0) {
      addSide(edges[e].first, edges[e].second);
    } else {
      addSide(edges[e].second, edges[e].first);
    }
  }
}

// The far cap of a casting triangle is the flat triangle of its pushed corners, and every point of
// it is a mix of the corners: with all three pushed beyond the plane of one face of the receivers'
// box, the whole cap lies beyond it, and so do the far edges of the triangle's sides. Inside the box
// the volume is then the same as pushed the full kShadowExtrusion, and nothing outside the box takes
// its shadow. Each triangle takes the face its corners reach soonest; a corner is pushed as far as
// the farthest of its triangles asks, so that corners stay shared. A triangle whose corners do not
// all head towards one face is pushed in full.
void CLevelShadowVolume::FindReaches(const CVector3& light) {
  reachLight = light;
  reachFound = true;
  reach.assign(corners.size(), 0.0f);
  ForEachCastingTriangle(light, [&](const CTriangle& triangle) {
    float away[3][3] = {}, from[3][3] = {};
    for (int k = 0; k < 3; ++k) {
      CVector3 direction;
      direction.SetDifference(corners[triangle.corners[k]], light);
      direction.Normalize();
      const CVector3& p = corners[triangle.corners[k]];
      const float d[3] = {direction.x, direction.y, direction.z}, at[3] = {p.x, p.y, p.z};
      for (int axis = 0; axis < 3; ++axis) {
        away[k][axis] = d[axis];
        from[k][axis] = at[axis];
      }
    }
    float best[3] = {kPushedInFull, kPushedInFull, kPushedInFull};
    float bestFarthest = kPushedInFull;
    for (int axis = 0; axis < 3; ++axis) {
      for (int side = -1; side <= 1; side += 2) {
        // A unit past the face, so that rounding cannot leave a corner of the cap on its inside.
        const float plane = side > 0 ? boxHigh[axis] + 1.0f : boxLow[axis] - 1.0f;
        float needed[3] = {0, 0, 0}, farthest = 0.0f;
        bool heads = true;
        for (int k = 0; k < 3 && heads; ++k) {
          heads = side * away[k][axis] > kLeastHeading;
          if (heads) needed[k] = (plane - from[k][axis]) / away[k][axis];
          farthest = std::max(farthest, needed[k]);
        }
        if (!heads || farthest >= bestFarthest) continue;
        bestFarthest = farthest;
        std::copy(needed, needed + 3, best);
      }
    }
    for (int k = 0; k < 3; ++k) reach[triangle.corners[k]] = std::max(reach[triangle.corners[k]], best[k]);
  });
}

CVector3 CLevelShadowVolume::PushedCorner(unsigned corner, const CVector3& light) const {
  const CVector3& v = corners[corner];
  const float push = reach[corner];
  if (push >= CPolygon::kShadowExtrusion) return CPolygon::ExtrudedVertex(v, light);
  CVector3 away;
  away.SetDifference(v, light);
  away.Normalize();
  return CVector3(v.x + push * away.x, v.y + push * away.y, v.z + push * away.z);
}

CVector3 CLevelShadowVolume::FarCopy(const CVector3& corner, const CVector3& light) {
  const float position[3] = {corner.x, corner.y, corner.z};
  unsigned number = 0;
  if (!distinct.Find(position, number)) return CPolygon::ExtrudedVertex(corner, light);
  if (!reachFound || std::memcmp(&reachLight, &light, sizeof(CVector3)) != 0) FindReaches(light);
  return PushedCorner(number, light);
}

int CLevelShadowVolume::Build(const CVector3& light) {
  CKeptVolume& volume = VolumeFor(light);
  lastBuilt = &volume;
  drawIndices = volume.indices;
  return static_cast<int>(drawIndices.size());
}

namespace {

// Only the four sides: with the far plane ten million units out, the near plane taken from the
// projection is the difference of two nearly equal rows and too rough to cull by. A triangle
// behind the eye lies beyond a side plane anyway.
bool BeyondOnePlane(const CFrustum& frustum, const std::vector<float>& vertices, const unsigned* triangle) {
  for (int side : {FRUSTUM_RIGHT, FRUSTUM_LEFT, FRUSTUM_TOP, FRUSTUM_BOTTOM}) {
    const CPlane& plane = frustum.planes[side];
    bool allBeyond = true;
    for (int corner = 0; corner < 3 && allBeyond; ++corner) {
      const float* p = &vertices[3 * static_cast<size_t>(triangle[corner])];
      allBeyond = plane.Distance(CVector3(p[0], p[1], p[2])) < -CLevelShadowVolume::kCullMargin;
    }
    if (allBeyond) return true;
  }
  return false;
}

}  // namespace

int CLevelShadowVolume::BuildInView(const CVector3& light, const CFrustum& frustum) {
  CKeptVolume& volume = VolumeFor(light);
  lastBuilt = &volume;
  drawIndices.clear();
  const std::vector<unsigned>& all = volume.indices;
  for (size_t first = 0; first + 3 <= all.size(); first += 3) {
    if (BeyondOnePlane(frustum, volume.vertices, &all[first])) continue;
    drawIndices.insert(drawIndices.end(), all.begin() + first, all.begin() + first + 3);
  }
  return static_cast<int>(drawIndices.size());
}

const std::vector<float>& CLevelShadowVolume::SharedVertices() const {
  static const std::vector<float> kNone;
  return lastBuilt ? lastBuilt->vertices : kNone;
}

int CLevelShadowVolume::SideCount() const { return lastBuilt ? lastBuilt->sides : 0; }

std::vector<float> CLevelShadowVolume::Vertices() const {
  const std::vector<float>& shared = SharedVertices();
  std::vector<float> expanded;
  expanded.reserve(3 * drawIndices.size());
  for (unsigned index : drawIndices)
    expanded.insert(expanded.end(), shared.begin() + 3 * index, shared.begin() + 3 * index + 3);
  return expanded;
}

// In a buffer object the corners stay with GL from frame to frame. From client memory the driver
// would copy the span of every draw's indices.
void CLevelShadowVolume::UploadOnce(CKeptVolume& volume) {
  if (volume.uploaded) return;
  volume.uploaded = true;
  if (!CBufferObject::Available() || volume.vertices.empty()) return;
  volume.buffer.Fill(GL_ARRAY_BUFFER_ARB, volume.vertices.data(), volume.vertices.size() * sizeof(float),
                     GL_STATIC_DRAW_ARB);
}

// The caller leaves no array or element array buffer bound, as for any client array.
void CLevelShadowVolume::Draw(const CVector3& lightPosition, CShadowVolumes::StencilMode stencilMode,
                              const CFrustum* frustum) {
  // After a stop signal the frame is never shown: its heaviest draw is left out.
  if (platform::StopRequested()) return;
  const int cornerCount = frustum ? BuildInView(lightPosition, *frustum) : Build(lightPosition);
  if (cornerCount == 0) return;
  CKeptVolume& volume = *lastBuilt;
  UploadOnce(volume);
  // The draw unbinds the buffer at its end, so that it cannot reach the client arrays of whatever
  // is drawn next.
  CMeshDraw draw;
  draw.UseBuffer(volume.buffer.Filled() ? &volume.buffer : nullptr);
  draw.Positions(0, draw.At(volume.vertices.data(), 0));
  for (int pass = 0; pass < CShadowVolumes::PassCount(stencilMode); ++pass) {
    CShadowVolumes::SetLevelStencil(stencilMode, pass);
    draw.DrawElements(GL_TRIANGLES, cornerCount, GL_UNSIGNED_INT, drawIndices.data());
  }
  draw.End();
  CShadowVolumes::EndLevelVolume(stencilMode);
}

namespace {

// A polygon edge by the bits of its two corners, the lower first, for the plain drawing's pairing.
using CEdgeKey = std::array<std::uint32_t, 6>;

CEdgeKey KeyOf(const CVector3& a, const CVector3& b, bool& along) {
  std::array<std::uint32_t, 3> ka{}, kb{};
  const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
  std::memcpy(ka.data(), pa, sizeof pa);
  std::memcpy(kb.data(), pb, sizeof pb);
  along = ka < kb;
  const std::array<std::uint32_t, 3>& first = along ? ka : kb;
  const std::array<std::uint32_t, 3>& second = along ? kb : ka;
  return {first[0], first[1], first[2], second[0], second[1], second[2]};
}

}  // namespace

// As CPolygon::DrawShadowVolume draws it, with the given far corners.
void CLevelShadowVolume::DrawPrism(const CPolygon& polygon, const std::vector<CVector3>& far,
                                   const std::vector<bool>& sides) {
  const std::vector<CVector3>& near = polygon.vertices;
  const int count = polygon.vertexCount;
  CImmediateBatch batch(BATCH_TRIANGLES);
  auto emit = [&batch](const CVector3& v) { batch.Vertex(v.x, v.y, v.z); };
  for (int k = 1; k + 1 < count; ++k) {
    emit(near[0]);
    emit(near[k]);
    emit(near[k + 1]);
  }
  for (int k = 1; k + 1 < count; ++k) {
    emit(far[k + 1]);
    emit(far[k]);
    emit(far[0]);
  }
  for (int i = 0; i < count; ++i) {
    if (!sides[i]) continue;
    const int j = (i + 1) % count;
    const CVector3* quad[4] = {&near[i], &far[i], &near[j], &far[j]};
    int order[6] = {0, 0, 0, 0, 0, 0};
    CPolygon::SideTriangles(near[i], near[j], order);
    for (int pick : order) emit(*quad[pick]);
  }
}

void CLevelShadowVolume::DrawPrisms(const std::vector<const CPolygon*>& polygons, const CVector3& light,
                                    CShadowVolumes::StencilMode mode) {
  struct CUse {
    int uses = 0, along = 0, casting = 0;
  };
  std::map<CEdgeKey, CUse> edgeUses;
  std::vector<bool> casts(polygons.size(), false);
  for (size_t p = 0; p < polygons.size(); ++p) {
    const CPolygon& polygon = *polygons[p];
    if (polygon.vertexCount < 3) continue;
    casts[p] = polygon.ClassifyPoint(light) == CPolygon::BEHIND;
    for (int i = 0; i < polygon.vertexCount; ++i) {
      bool along = false;
      CUse& use =
          edgeUses[KeyOf(polygon.vertices[i], polygon.vertices[(i + 1) % polygon.vertexCount], along)];
      ++use.uses;
      use.along += along ? 1 : 0;
      use.casting += casts[p] ? 1 : 0;
    }
  }
  // The prisms end where the one volume ends (FarCopy).
  CLevelShadowVolume shape(polygons);
  // Without its shared sides a prism is open, and counted on its own it may come out below 0; the
  // clamping mode therefore counts every prism's front faces up before any back face counts down.
  std::vector<bool> sides;
  std::vector<CVector3> far;
  for (int pass = 0; pass < CShadowVolumes::PassCount(mode); ++pass) {
    for (size_t p = 0; p < polygons.size(); ++p) {
      if (!casts[p]) continue;
      const CPolygon& polygon = *polygons[p];
      sides.assign(polygon.vertexCount, true);
      far.clear();
      for (int i = 0; i < polygon.vertexCount; ++i) {
        bool along = false;
        const CUse& use =
            edgeUses[KeyOf(polygon.vertices[i], polygon.vertices[(i + 1) % polygon.vertexCount], along)];
        if (use.uses == 2 && use.along == 1 && use.casting == 2) sides[i] = false;
        far.push_back(shape.FarCopy(polygon.vertices[i], light));
      }
      CShadowVolumes::SetLevelStencil(mode, pass);
      DrawPrism(polygon, far, sides);
    }
  }
  CShadowVolumes::EndLevelVolume(mode);
}
