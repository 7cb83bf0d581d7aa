// Drawing one object with its material in the ambient and light passes, from client arrays or from
// its buffers. The tangent frame reaches the parallax programs as the texture coordinates of units
// 1 and 2.

#include "physics/Object.h"
#include "renderer/GLExtensions.h"
#include "renderer/GLState.h"
#include "renderer/ProgramParameter.h"
#include "renderer/RenderPass.h"
#include "renderer/Renderer.h"

namespace {

// Layers bound for drawing, and layers unbound after it.
constexpr int kBoundLayers = 3;
constexpr int kUnboundLayers = 5;

const GLvoid* BufferOffset(int bytes) { return reinterpret_cast<const GLvoid*>(static_cast<size_t>(bytes)); }

bool HasBuffers(const CObject& object) { return object.vertexBuffer != 0 && object.indexBuffer != 0; }

void BindPrograms(const CObject& object, RenderPass pass) {
  const CMaterial& material = object.material;
  CRenderer* renderer = CRenderer::Instance();
  if (material.programKind == PROGRAM_ASM) {
    auto bindVertex = [&] {
      if (!material.hasVertexProgram) return;
      renderer->EnableVertexProgram();
      GLState().BindProgram(GL_VERTEX_PROGRAM_ARB, material.vertexProgram);
    };
    if (pass == RENDER_PASS_AMBIENT) {
      if (material.hasAmbientProgram) {
        renderer->EnableFragmentProgram();
        GLState().BindProgram(GL_FRAGMENT_PROGRAM_ARB, material.ambientProgram);
      }
      bindVertex();
    } else if (pass == RENDER_PASS_LIGHT) {
      bindVertex();
      if (material.hasLightProgram) {
        renderer->EnableFragmentProgram();
        GLState().BindProgram(GL_FRAGMENT_PROGRAM_ARB, material.lightProgram);
      }
    }
  }
  if (glProgramEnvParameter4fvARB) {
    const GLfloat scale[4] = {object.scale[0], object.scale[1], object.scale[2], 1.0f};
    const float p = material.lightParameter;
    const GLfloat parameter[4] = {p, p, p, 1.0f};
    glProgramEnvParameter4fvARB(GL_VERTEX_PROGRAM_ARB, PP_OBJECT_SCALE, scale);
    glProgramEnvParameter4fvARB(GL_FRAGMENT_PROGRAM_ARB, PP_MATERIAL_PARAMETER, parameter);
  }
}

void UnbindPrograms(const CObject& object, RenderPass pass) {
  const CMaterial& material = object.material;
  if (material.programKind != PROGRAM_ASM) return;
  CRenderer* renderer = CRenderer::Instance();
  auto unbindVertex = [&] {
    if (!material.hasVertexProgram) return;
    renderer->DisableVertexProgram();
    GLState().BindProgram(GL_VERTEX_PROGRAM_ARB, 0);
  };
  auto unbindFragment = [&](bool present) {
    if (!present) return;
    renderer->DisableFragmentProgram();
    GLState().BindProgram(GL_FRAGMENT_PROGRAM_ARB, 0);
  };
  if (pass == RENDER_PASS_AMBIENT) {
    unbindFragment(material.hasAmbientProgram);
    unbindVertex();
  } else if (pass == RENDER_PASS_LIGHT) {
    unbindVertex();
    unbindFragment(material.hasLightProgram);
  }
}

// The black pass draws untextured; other passes feed layers 0..2 to units 0..2.
void BindTextures(const CObject& object, RenderPass pass, bool fromBuffers) {
  if (pass == RENDER_PASS_BLACK) {
    glColor3f(0.0f, 0.0f, 0.0f);
    return;
  }
  CRenderer* renderer = CRenderer::Instance();
  for (int layer = 0; layer < kBoundLayers; ++layer) {
    const CMaterialMap& map = object.material.maps[layer];
    if (!map.used) continue;
    renderer->SetActiveTextureUnit(layer);
    if (glClientActiveTextureARB) glClientActiveTextureARB(GL_TEXTURE0_ARB + layer);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (fromBuffers) {
      const int offsets[kBoundLayers] = {0, 32, 44};
      glTexCoordPointer(layer == 0 ? 2 : 3, GL_FLOAT, CObject::kInterleavedStride,
                        BufferOffset(offsets[layer]));
    } else if (layer == 0) {
      glTexCoordPointer(2, GL_FLOAT, 8, object.texCoords.data());
    } else {
      const std::vector<CVector3>& frame = layer == 1 ? object.tangents : object.binormals;
      glTexCoordPointer(3, GL_FLOAT, 12, frame.data());
    }
    GLState().Enable(map.target);
    GLState().BindTexture(map.target, map.texture);
  }
}

void UnbindTextures(const CObject& object, RenderPass pass) {
  if (pass == RENDER_PASS_BLACK) return;
  CRenderer* renderer = CRenderer::Instance();
  for (int layer = 0; layer < kUnboundLayers; ++layer) {
    const CMaterialMap& map = object.material.maps[layer];
    if (!map.used) continue;
    renderer->SetActiveTextureUnit(layer);
    if (glClientActiveTextureARB) glClientActiveTextureARB(GL_TEXTURE0_ARB + layer);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    GLState().Disable(map.target);
    GLState().BindTexture(map.target, 0);
  }
  renderer->SetActiveTextureUnit(0);
  if (glClientActiveTextureARB) glClientActiveTextureARB(GL_TEXTURE0_ARB);
}

void DrawFromArrays(const CObject& object, RenderPass pass) {
  BindPrograms(object, pass);
  BindTextures(object, pass, false);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glNormalPointer(GL_FLOAT, 12, object.normals.data());
  glVertexPointer(3, GL_FLOAT, 12, object.positions.data());
  glDrawElements(GL_TRIANGLES, object.indexCount, GL_UNSIGNED_INT, object.indices.data());
  UnbindTextures(object, pass);
  UnbindPrograms(object, pass);
  // Left disabled so that the next drawer finds the default array state.
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

void DrawFromBuffers(const CObject& object, RenderPass pass) {
  BindPrograms(object, pass);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, object.vertexBuffer);
  glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, object.indexBuffer);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  BindTextures(object, pass, true);
  glNormalPointer(GL_FLOAT, CObject::kInterleavedStride, BufferOffset(8));
  glVertexPointer(3, GL_FLOAT, CObject::kInterleavedStride, BufferOffset(20));
  glDrawElements(GL_TRIANGLES, object.indexCount, GL_UNSIGNED_INT, BufferOffset(0));
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  UnbindTextures(object, pass);
  UnbindPrograms(object, pass);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}

}  // namespace

void CObject::Draw(RenderPass pass) {
  if (!shape || indexCount == 0) return;
  glPushMatrix();
  glMultMatrixf(shape->matrix.m);
  if (renderMode == RENDER_MODE_CLIENT_ARRAYS || (renderMode == RENDER_MODE_BUFFERS && !HasBuffers(*this))) {
    // An object whose buffers could not be filled still draws, from the same data in memory.
    DrawFromArrays(*this, pass);
  } else if (renderMode == RENDER_MODE_BUFFERS) {
    DrawFromBuffers(*this, pass);
  }
  glPopMatrix();
}

void CObject::DrawBounds() {
  if (!shape) return;
  glPushMatrix();
  glMultMatrixf(shape->matrix.m);
  bounds.Draw(false);
  glPopMatrix();
}
