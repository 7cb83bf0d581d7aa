#include "scene/LevelShadowVolume.h"

#include "lighting/ShadowVolumes.h"
#include "renderer/GLExtensions.h"
#include "scene/Polygon.h"

CLevelShadowVolume::CLevelShadowVolume(const std::vector<const CPolygon*>& levelTriangles) {
  for (const CPolygon* triangle : levelTriangles)
    if (triangle != nullptr && triangle->vertexCount == 3) triangles.push_back(triangle);
}

void CLevelShadowVolume::AddVertex(const CVector3& v) {
  vertices.push_back(v.x);
  vertices.push_back(v.y);
  vertices.push_back(v.z);
}

int CLevelShadowVolume::Build(const CVector3& light) {
  vertices.clear();
  for (const CPolygon* triangle : triangles) {
    if (triangle->ClassifyPoint(light) != CPolygon::BEHIND) continue;
    const std::vector<CVector3>& v = triangle->vertices;
    const CVector3 pushed[3] = {CPolygon::ExtrudedVertex(v[0], light), CPolygon::ExtrudedVertex(v[1], light),
                                CPolygon::ExtrudedVertex(v[2], light)};
    AddVertex(v[0]);
    AddVertex(v[1]);
    AddVertex(v[2]);
    // The strip v0 e0 v1 e1 v2 e2 v0 e0 gives, for edge i -> j, the triangles (vi, ei, vj) and
    // (vj, ei, ej).
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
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
  return static_cast<int>(vertices.size() / 3);
}

void CLevelShadowVolume::Draw(const CVector3& lightPosition, int stencilMode) {
  const int vertexCount = Build(lightPosition);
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
