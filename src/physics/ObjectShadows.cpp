// An object's stencil shadow volume for one light: the silhouette found on the CPU from the face
// planes and edge neighbours, then quads over it closed by two caps, all in object space.

#include <algorithm>
#include <cmath>
#include <cstring>

#include <optional>

#include "math/Matrix4.h"
#include "physics/Object.h"
#include "renderer/HomogeneousArrays.h"
#include "renderer/ImmediateBatch.h"
#include "renderer/TransformScope.h"
#include "scene/SharedVertices.h"

namespace {

// Far cap and silhouette quads reach this many times the light-to-vertex vector: a finite point,
// so the volume stays closed under the camera's ordinary far plane.
constexpr float kVolumeExtrusion = 10000.0f;
constexpr int kShadowVertexFloats = 6;

// The faces that every shadow array really covers. The arrays are built together, but the volume
// is drawn from what they hold, never from faceCount alone.
int ShadowFaceCount(const CObject& object) {
  size_t faces = object.faceCount > 0 ? static_cast<size_t>(object.faceCount) : 0;
  faces = std::min({faces, object.facePlanes.size(), object.faceFlags.size(), object.indices.size() / 3,
                    object.neighbours.size() / 3, object.edgeFlags.size() / 3});
  return static_cast<int>(faces);
}

int ShadowVertexCount(const CObject& object) {
  return static_cast<int>(object.shadowVertices.size() / kShadowVertexFloats);
}

// The world light in object space: the inverse of the shape's rotation applied to the light's
// offset from the shape's origin.
void ObjectSpaceLight(const CObject& object, const CVector3& lightPosition, CVector3& objectLight) {
  const CMatrix4& matrix = object.shape->matrix;
  CMatrix4 inverse;
  CMatrix4::Inverse(inverse, matrix);
  const CVector3 offset(lightPosition.x - matrix.m[12], lightPosition.y - matrix.m[13],
                        lightPosition.z - matrix.m[14]);
  CMatrix4::RotateVector(objectLight, inverse, offset);
}

bool HasOpenEdge(const CObject& object, int faces) {
  for (int edge = 0; edge < 3 * faces; ++edge) {
    const int across = object.neighbours[edge];
    if (across < 0 || across >= faces) return true;
  }
  return false;
}

}  // namespace

void CObject::ComputeSilhouette(const CVector3& lightPosition) {
  if (!shape) return;
  CVector3 objectLight;
  ObjectSpaceLight(*this, lightPosition, objectLight);
  const int faces = ShadowFaceCount(*this);
  for (int f = 0; f < faces; ++f) {
    faceFlags[f] = facePlanes[f].Classify(objectLight) == PLANE_FRONT ? 1 : 0;
  }
  // An edge without a neighbour borders nothing that could close the volume, so it is a
  // silhouette edge: an open mesh still gives a closed volume along its border. A neighbour index
  // the arrays do not hold counts as none.
  for (int f = 0; f < faces; ++f) {
    for (int j = 0; j < 3; ++j) {
      const int edge = 3 * f + j;
      const int across = neighbours[edge];
      const bool open = across < 0 || across >= faces;
      edgeFlags[edge] = faceFlags[f] && (open || !faceFlags[across]) ? 1 : 0;
    }
  }
}

void CObject::DrawShadowVolume(const CVector3& lightPosition, int caps) {
  if (!shape) return;
  CVector3 objectLight;
  ObjectSpaceLight(*this, lightPosition, objectLight);
  CTransformScope scope;
  CModelView::Multiply(shape->matrix.m);
  DrawVolumeGeometry(objectLight, caps);
}

namespace {

// (v - l) x 10000 with w = 1, not l plus that vector: the far cap lies a little off the exact rays
// from the light, which the stencil count does not notice as long as the sides use the same points.
void PushedVertex(const float* p, const CVector3& objectLight, float (&pushed)[4]) {
  pushed[0] = (p[0] - objectLight.x) * kVolumeExtrusion;
  pushed[1] = (p[1] - objectLight.y) * kVolumeExtrusion;
  pushed[2] = (p[2] - objectLight.z) * kVolumeExtrusion;
  pushed[3] = 1.0f;
}

// Immediate-mode output of the volume geometry: what the reference drawing sends. A pushed point
// has w = 1, which a three-float vertex gives.
struct ImmediateVolume {
  const CVector3& objectLight;
  std::optional<CImmediateBatch> batch;
  void Begin(BatchPrimitive mode) { batch.emplace(mode); }
  void End() { batch.reset(); }
  void Near(int, const float* p) { batch->Vertex(p[0], p[1], p[2]); }
  void Far(int, const float* p) {
    float pushed[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    PushedVertex(p, objectLight, pushed);
    batch->Vertex(pushed[0], pushed[1], pushed[2]);
  }
};

constexpr unsigned kNoIndex = ~0u;

// The same vertices, written into a cached volume: four floats each, w = 1 where glVertex3fv would
// have supplied it, so that GL sees exactly the points of the immediate-mode drawing.
//
// The caps go in as indices into shared vertices: a mesh vertex, and every other one at the same
// position to the bit, is stored once as it is and once pushed, so that the indexed draw shades it
// once. The side quads stay an unindexed array: the driver splits the quads of an indexed draw, and
// those it clips, along other diagonals than those of an unindexed one, which moves pixels, and no
// split into triangles matches them all.
struct RecordedVolume {
  CObject::CachedShadowVolume& volume;
  const CVector3& objectLight;
  const std::vector<unsigned>& cornerOf;  // each mesh vertex's distinct position
  std::vector<unsigned>& slots;           // per distinct position: its index near, then pushed
  BatchPrimitive mode = BATCH_TRIANGLES;
  void Begin(BatchPrimitive newMode) { mode = newMode; }
  void End() {
    volume.sideVertices = static_cast<int>(volume.sides.size() / 4);
    volume.capIndices = static_cast<int>(volume.indices.size());
  }
  void Near(int vertex, const float* p) {
    const float point[4] = {p[0], p[1], p[2], 1.0f};
    Put(2 * static_cast<size_t>(cornerOf[vertex]), point);
  }
  void Far(int vertex, const float* p) {
    const size_t slot = 2 * static_cast<size_t>(cornerOf[vertex]) + 1;
    // Pushed the first time only: the same position gives the same pushed point.
    float pushed[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (mode == BATCH_QUADS || slots[slot] == kNoIndex) PushedVertex(p, objectLight, pushed);
    Put(slot, pushed);
  }
  void Put(size_t slotIndex, const float* point) {
    if (mode == BATCH_QUADS) {
      volume.sides.insert(volume.sides.end(), point, point + 4);
      return;
    }
    unsigned& slot = slots[slotIndex];
    if (slot == kNoIndex) {
      slot = static_cast<unsigned>(volume.vertices.size() / 4);
      volume.vertices.insert(volume.vertices.end(), point, point + 4);
    }
    volume.indices.push_back(slot);
  }
};

template <typename Output>
void EmitVolumeGeometry(const CObject& object, int caps, Output& out) {
  const int faces = ShadowFaceCount(object);
  const int vertices = ShadowVertexCount(object);
  const std::vector<int>& indices = object.indices;
  const std::vector<unsigned char>& faceFlags = object.faceFlags;
  const std::vector<unsigned char>& edgeFlags = object.edgeFlags;
  auto position = [&object](int vertex) {
    return &object.shadowVertices[kShadowVertexFloats * static_cast<size_t>(vertex)];
  };
  auto faceInRange = [&](int f) {
    for (int c = 0; c < 3; ++c) {
      const int vertex = indices[3 * f + c];
      if (vertex < 0 || vertex >= vertices) return false;
    }
    return true;
  };

  out.Begin(BATCH_QUADS);
  for (int f = 0; f < faces; ++f) {
    if (!faceFlags[f] || !faceInRange(f)) continue;
    for (int j = 0; j < 3; ++j) {
      if (!edgeFlags[3 * f + j]) continue;
      const int a = indices[3 * f + j];
      const int b = indices[3 * f + (j + 1) % 3];
      out.Near(b, position(b));
      out.Near(a, position(a));
      out.Far(a, position(a));
      out.Far(b, position(b));
    }
  }
  out.End();

  if (!caps) return;
  // A closed mesh is capped as it stands: the flagged faces near, the others pushed. A mesh with
  // an open edge (a hole, a plate, a seam whose vertices are not shared) has a quad at every
  // border edge of its flagged faces whose far edge no pushed face meets, so its far cap is the
  // flagged faces pushed, in reverse order: each flagged face then bounds a closed prism of its
  // own, and the walls between flagged neighbours cancel.
  const bool open = HasOpenEdge(object, faces);
  out.Begin(BATCH_TRIANGLES);
  for (int f = 0; f < faces; ++f) {
    if (!faceInRange(f)) continue;
    for (int c = 0; c < 3; ++c) {
      const int vertex = indices[3 * f + c];
      if (faceFlags[f]) {
        out.Near(vertex, position(vertex));
      } else if (!open) {
        out.Far(vertex, position(vertex));
      }
    }
    if (open && faceFlags[f]) {
      for (int c = 2; c >= 0; --c) out.Far(indices[3 * f + c], position(indices[3 * f + c]));
    }
  }
  out.End();
}

bool SameMatrix(const float* a, const float* b) { return std::memcmp(a, b, 16 * sizeof(float)) == 0; }

bool SamePoint(const CVector3& a, const CVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

void CObject::DrawVolumeGeometry(const CVector3& objectLight, int caps) {
  ImmediateVolume out{objectLight, std::nullopt};
  EmitVolumeGeometry(*this, caps, out);
}

bool CObject::FindShadowBounds() {
  if (!shadowBoundsFound) {
    for (int v = 0; v < ShadowVertexCount(*this); ++v) {
      const float* p = &shadowVertices[static_cast<size_t>(v) * kShadowVertexFloats];
      shadowBounds.Enclose(CVector3(p[0], p[1], p[2]), shadowBoundsFound);
    }
  }
  return shadowBoundsFound;
}

bool CObject::ShadowVolumeOutOfView(const CVector3& lightPosition, const CFrustum& frustum) {
  if (shape == nullptr) return false;
  if (!FindShadowBounds()) return false;
  CVector3 objectLight;
  ObjectSpaceLight(*this, lightPosition, objectLight);
  CVector3 corners[16];
  for (int c = 0; c < 8; ++c) {
    const CVector3 corner(c & 1 ? shadowBounds.maxX : shadowBounds.minX,
                          c & 2 ? shadowBounds.maxY : shadowBounds.minY,
                          c & 4 ? shadowBounds.maxZ : shadowBounds.minZ);
    const float nearCorner[3] = {corner.x, corner.y, corner.z};
    float pushed[4];
    PushedVertex(nearCorner, objectLight, pushed);
    CMatrix4::TransformPoint(corners[c], shape->matrix, corner);
    CMatrix4::TransformPoint(corners[8 + c], shape->matrix, CVector3(pushed[0], pushed[1], pushed[2]));
  }
  // The far plane is left out: the pushed corners may lie beyond it, and the near cap before it.
  const int planes[] = {FRUSTUM_RIGHT, FRUSTUM_LEFT, FRUSTUM_TOP, FRUSTUM_BOTTOM, FRUSTUM_NEAR};
  for (int plane : planes) {
    const CPlane& p = frustum.planes[plane];
    bool allBeyond = true;
    for (const CVector3& corner : corners) {
      const float size = std::max({std::fabs(corner.x), std::fabs(corner.y), std::fabs(corner.z)});
      const float margin = 1.0f + 1e-4f * size;
      if (p.Distance(corner) > -margin) {
        allBeyond = false;
        break;
      }
    }
    if (allBeyond) return true;
  }
  return false;
}

void CObject::InvalidateShadowVolumes() {
  shadowBoundsFound = false;
  shadowVolumes.clear();
  shadowVolumes.shrink_to_fit();
  shadowCornerOf.clear();
  shadowCornerCount = 0;
}

// Numbers the distinct positions of the shadow vertices, to the bit, once for the mesh.
void CObject::FindShadowCorners() {
  const int vertices = ShadowVertexCount(*this);
  if (shadowCornerOf.size() == static_cast<size_t>(vertices)) return;
  CSharedVertices<3> distinct;
  shadowCornerOf.resize(static_cast<size_t>(vertices));
  for (int v = 0; v < vertices; ++v)
    shadowCornerOf[v] = distinct.Add(&shadowVertices[kShadowVertexFloats * static_cast<size_t>(v)]);
  shadowCornerCount = distinct.Count();
}

// The volume depends on nothing but the mesh, the shape's matrix and the light's world position,
// so a volume built for the same matrix and light, to the bit, is the one the silhouette would
// give again. A light the cache has no entry for takes the entry used longest ago.
const CObject::CachedShadowVolume* CObject::CachedShadowVolumeFor(const CVector3& lightPosition) {
  if (!shape) return nullptr;
  ++shadowVolumeUses;
  CachedShadowVolume* entry = nullptr;
  for (CachedShadowVolume& volume : shadowVolumes) {
    if (SamePoint(volume.light, lightPosition)) {
      entry = &volume;
      break;
    }
  }
  if (entry != nullptr && SameMatrix(entry->matrix, shape->matrix.m)) {
    entry->lastUse = shadowVolumeUses;
    return entry;
  }
  if (entry == nullptr) {
    if (shadowVolumes.size() < kCachedShadowLights) {
      shadowVolumes.emplace_back();
      entry = &shadowVolumes.back();
    } else {
      entry = &*std::min_element(
          shadowVolumes.begin(), shadowVolumes.end(),
          [](const CachedShadowVolume& a, const CachedShadowVolume& b) { return a.lastUse < b.lastUse; });
    }
  }
  entry->light = lightPosition;
  std::memcpy(entry->matrix, shape->matrix.m, sizeof entry->matrix);
  entry->lastUse = shadowVolumeUses;
  entry->sides.clear();
  entry->vertices.clear();
  entry->indices.clear();
  entry->sideVertices = entry->capIndices = 0;
  ComputeSilhouette(lightPosition);
  CVector3 objectLight;
  ObjectSpaceLight(*this, lightPosition, objectLight);
  FindShadowCorners();
  shadowCornerSlots.assign(2 * static_cast<size_t>(shadowCornerCount), kNoIndex);
  RecordedVolume out{*entry, objectLight, shadowCornerOf, shadowCornerSlots};
  EmitVolumeGeometry(*this, 1, out);
  ++shadowVolumeBuilds;
  return entry;
}

void CObject::DrawCachedShadowVolume(const CVector3& lightPosition, const CHomogeneousArrays& arrays,
                                     bool sidesOnly) {
  const CachedShadowVolume* volume = CachedShadowVolumeFor(lightPosition);
  if (volume == nullptr || (volume->sideVertices == 0 && volume->capIndices == 0)) return;
  CTransformScope scope;
  CModelView::Multiply(shape->matrix.m);
  arrays.DrawQuads(volume->sides.data(), volume->sideVertices);
  if (!sidesOnly) arrays.DrawTriangles(volume->vertices.data(), volume->indices.data(), volume->capIndices);
}

bool CObject::ShadowSphere(CVector3& centre, float& radius) {
  if (shape == nullptr) return false;
  if (!FindShadowBounds()) return false;
  const CVector3 middle(0.5f * (shadowBounds.minX + shadowBounds.maxX),
                        0.5f * (shadowBounds.minY + shadowBounds.maxY),
                        0.5f * (shadowBounds.minZ + shadowBounds.maxZ));
  const float dx = shadowBounds.maxX - middle.x, dy = shadowBounds.maxY - middle.y;
  const float dz = shadowBounds.maxZ - middle.z;
  CMatrix4::TransformPoint(centre, shape->matrix, middle);
  // The half diagonal under the matrix's largest stretch, and a little more for rounding.
  const float* m = shape->matrix.m;
  float stretch = 0.0f;
  for (int column = 0; column < 3; ++column) {
    const float* c = m + 4 * column;
    stretch = std::max(stretch, std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]));
  }
  radius = std::sqrt(dx * dx + dy * dy + dz * dz) * stretch * 1.001f + 1e-4f;
  return true;
}
