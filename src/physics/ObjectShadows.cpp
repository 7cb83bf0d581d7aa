// An object's stencil shadow volume for one light: the silhouette found on the CPU from the face
// planes and edge neighbours, then quads over it closed by two caps, all in object space.

#include <algorithm>

#include "math/Matrix4.h"
#include "physics/Object.h"
#include "renderer/GLExtensions.h"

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
  glPushMatrix();
  glMultMatrixf(shape->matrix.m);
  DrawVolumeGeometry(objectLight, caps);
  glPopMatrix();
}

// The pushed points are (v - l) x 10000 with w = 1, not l plus that vector: the far cap lies a
// little off the exact rays from the light, which the stencil count does not notice as long as
// the sides use the same points.
void CObject::DrawVolumeGeometry(const CVector3& objectLight, int caps) {
  const int faces = ShadowFaceCount(*this);
  const int vertices = ShadowVertexCount(*this);
  auto position = [this](int vertex) {
    return &shadowVertices[kShadowVertexFloats * static_cast<size_t>(vertex)];
  };
  auto pushed = [&](const float* p) {
    glVertex4f((p[0] - objectLight.x) * kVolumeExtrusion, (p[1] - objectLight.y) * kVolumeExtrusion,
               (p[2] - objectLight.z) * kVolumeExtrusion, 1.0f);
  };
  auto faceInRange = [&](int f) {
    for (int c = 0; c < 3; ++c) {
      const int vertex = indices[3 * f + c];
      if (vertex < 0 || vertex >= vertices) return false;
    }
    return true;
  };

  glBegin(GL_QUADS);
  for (int f = 0; f < faces; ++f) {
    if (!faceFlags[f] || !faceInRange(f)) continue;
    for (int j = 0; j < 3; ++j) {
      if (!edgeFlags[3 * f + j]) continue;
      const float* a = position(indices[3 * f + j]);
      const float* b = position(indices[3 * f + (j + 1) % 3]);
      glVertex3fv(b);
      glVertex3fv(a);
      pushed(a);
      pushed(b);
    }
  }
  glEnd();

  if (!caps) return;
  // A closed mesh is capped as it stands: the flagged faces near, the others pushed. A mesh with
  // an open edge (a hole, a plate, a seam whose vertices are not shared) has a quad at every
  // border edge of its flagged faces whose far edge no pushed face meets, so its far cap is the
  // flagged faces pushed, in reverse order: each flagged face then bounds a closed prism of its
  // own, and the walls between flagged neighbours cancel.
  const bool open = HasOpenEdge(*this, faces);
  glBegin(GL_TRIANGLES);
  for (int f = 0; f < faces; ++f) {
    if (!faceInRange(f)) continue;
    for (int c = 0; c < 3; ++c) {
      const float* p = position(indices[3 * f + c]);
      if (faceFlags[f]) {
        glVertex3fv(p);
      } else if (!open) {
        pushed(p);
      }
    }
    if (open && faceFlags[f]) {
      for (int c = 2; c >= 0; --c) pushed(position(indices[3 * f + c]));
    }
  }
  glEnd();
}
