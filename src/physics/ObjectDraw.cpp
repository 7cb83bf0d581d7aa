// Drawing one object with its material in the ambient and light passes, from client arrays or from
// its buffers. The tangent frame reaches the parallax programs as the texture coordinates of units
// 1 and 2.

#include "physics/Object.h"
#include "renderer/GLExtensions.h"
#include "renderer/ImmediateBatch.h"
#include "renderer/MeshDraw.h"
#include "renderer/RenderPass.h"
#include "renderer/TransformScope.h"
#include "scene/MaterialPass.h"

namespace {

// The tangent frame's layers: the colour's coordinates, the tangents and the binormals.
constexpr int kFrameLayers = 3;

// Both are needed: with only one of them filled, Draw falls back to client arrays.
bool HasBuffers(const CObject& object) { return object.vertexBuffer != 0 && object.indexBuffer != 0; }

// The material's state for the pass, then the arrays: the black pass draws untextured, the others
// feed the frame's layers 0..2 to units 0..2 for the parallax programs.
void DrawMesh(const CObject& object, RenderPass pass, bool fromBuffers) {
  CMaterialPass material(pass, CVector3(object.scale[0], object.scale[1], object.scale[2]));
  material.Apply(object.material);
  if (pass == RENDER_PASS_BLACK) SetDrawColor(0.0f, 0.0f, 0.0f);
  CMeshDraw mesh;
  if (fromBuffers) {
    mesh.UseBuffer(object.vertexBuffer);
    mesh.Normals(CObject::kInterleavedStride, mesh.At(nullptr, 8));
    mesh.Positions(CObject::kInterleavedStride, mesh.At(nullptr, 20));
  } else {
    mesh.Normals(12, object.normals.data());
    mesh.Positions(12, object.positions.data());
  }
  if (pass != RENDER_PASS_BLACK) {
    for (int layer = 0; layer < kFrameLayers; ++layer) {
      if (!object.material.maps[layer].used) continue;
      if (fromBuffers) {
        const size_t offsets[kFrameLayers] = {0, 32, 44};
        mesh.TexCoords(layer, layer == 0 ? 2 : 3, CObject::kInterleavedStride,
                       mesh.At(nullptr, offsets[layer]));
      } else if (layer == 0) {
        mesh.TexCoords(layer, 2, 8, object.texCoords.data());
      } else {
        const std::vector<CVector3>& frame = layer == 1 ? object.tangents : object.binormals;
        mesh.TexCoords(layer, 3, 12, frame.data());
      }
    }
  }
  if (fromBuffers)
    mesh.DrawElementsFromBuffer(GL_TRIANGLES, object.indexCount, GL_UNSIGNED_INT, object.indexBuffer, 0);
  else
    mesh.DrawElements(GL_TRIANGLES, object.indexCount, GL_UNSIGNED_INT, object.indices.data());
}

}  // namespace

void CObject::Draw(RenderPass pass) {
  if (!shape || indexCount == 0) return;
  CTransformScope transform;
  CModelView::Multiply(shape->matrix.m);
  if (renderMode == RENDER_MODE_CLIENT_ARRAYS || (renderMode == RENDER_MODE_BUFFERS && !HasBuffers(*this))) {
    // An object whose buffers could not be filled still draws, from the same data in memory.
    DrawMesh(*this, pass, false);
  } else if (renderMode == RENDER_MODE_BUFFERS) {
    DrawMesh(*this, pass, true);
  }
}

void CObject::DrawBounds() {
  if (!shape) return;
  CTransformScope transform;
  CModelView::Multiply(shape->matrix.m);
  bounds.Draw(false);
}
