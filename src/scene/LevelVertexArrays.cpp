#include "scene/LevelVertexArrays.h"

#include "renderer/GLExtensions.h"
#include "renderer/RenderPass.h"
#include "scene/Polygon.h"
#include "scene/TangentSpace.h"

namespace {

void Append(std::vector<float>& values, const CVector3& v, int size) {
  values.push_back(v.x);
  values.push_back(v.y);
  if (size == 3) values.push_back(v.z);
}

}  // namespace

CLevelVertexArrays::CLevelVertexArrays(const std::vector<const CPolygon*>& triangles) {
  for (const CPolygon* polygon : triangles) {
    const std::vector<CVector3>& v = polygon->vertices;
    const std::vector<CVector3>& uv = polygon->texCoords;
    CVector3 tangent, binormal, frameNormal;
    ComputeTangentSpace(v.data(), uv.data(), polygon->normal, tangent, binormal, frameNormal);
    const CVector3 negatedBinormal(-binormal.x, -binormal.y, -binormal.z);
    for (int i = 0; i < 3; ++i) {
      Append(positions, v[i], 3);
      Append(texCoords, uv[i], 2);
      Append(tangents, tangent, 3);
      Append(binormals, negatedBinormal, 3);
      Append(frameNormals, frameNormal, 3);
      Append(faceNormals, polygon->normal, 3);
    }
  }
}

CLevelVertexArrays::~CLevelVertexArrays() {
  if (buffer != 0 && glDeleteBuffersARB) glDeleteBuffersARB(1, &buffer);
}

void CLevelVertexArrays::UploadOnce() {
  if (uploaded) return;
  uploaded = true;
  if (!glGenBuffersARB || !glBindBufferARB || !glBufferDataARB || !glBufferSubDataARB || positions.empty())
    return;
  const std::vector<float>* arrays[6] = {&positions, &texCoords,    &tangents,
                                         &binormals, &frameNormals, &faceNormals};
  size_t total = 0;
  for (int i = 0; i < 6; ++i) {
    offsets[i] = total;
    total += arrays[i]->size() * sizeof(float);
  }
  glGenBuffersARB(1, &buffer);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
  glBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(total), nullptr, GL_STATIC_DRAW_ARB);
  for (int i = 0; i < 6; ++i)
    glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLintptrARB>(offsets[i]),
                       static_cast<GLsizeiptrARB>(arrays[i]->size() * sizeof(float)), arrays[i]->data());
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

const void* CLevelVertexArrays::Source(const std::vector<float>& values) const {
  if (buffer == 0) return values.data();
  const std::vector<float>* arrays[6] = {&positions, &texCoords,    &tangents,
                                         &binormals, &frameNormals, &faceNormals};
  for (int i = 0; i < 6; ++i)
    if (arrays[i] == &values) return reinterpret_cast<const void*>(offsets[i]);
  return values.data();
}

void CLevelVertexArrays::Add(int triangle) {
  const unsigned first = 3u * static_cast<unsigned>(triangle);
  pending.push_back(first);
  pending.push_back(first + 1);
  pending.push_back(first + 2);
}

void CLevelVertexArrays::SetCurrent(const std::vector<float>& values, unsigned vertex, int size, int unit) {
  const float* v = &values[static_cast<size_t>(vertex) * size];
  if (size == 2)
    glMultiTexCoord2fARB(GL_TEXTURE0_ARB + unit, v[0], v[1]);
  else
    glMultiTexCoord3fARB(GL_TEXTURE0_ARB + unit, v[0], v[1], v[2]);
}

void CLevelVertexArrays::UnitArrays(RenderPass pass, CUnitArray (&units)[3]) const {
  const bool textured = pass != RENDER_PASS_BLACK;
  const bool tangentFrame = pass == RENDER_PASS_AMBIENT || pass == RENDER_PASS_LIGHT;
  units[0] = {&texCoords, 2, textured};
  units[1] = {&tangents, 3, tangentFrame};
  units[2] = {&binormals, 3, tangentFrame};
}

const std::vector<float>& CLevelVertexArrays::Normals(RenderPass pass) const {
  return pass == RENDER_PASS_AMBIENT ? frameNormals : faceNormals;
}

void CLevelVertexArrays::Begin(RenderPass pass) {
  currentPass = pass;
  pending.clear();
  UploadOnce();
  // The pointers keep the buffer they were set with; unbound again at once, it cannot reach the
  // client arrays of whatever is drawn between the runs.
  if (buffer != 0) glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, Source(positions));
  glEnableClientState(GL_NORMAL_ARRAY);
  glNormalPointer(GL_FLOAT, 0, Source(Normals(pass)));
  CUnitArray units[3];
  UnitArrays(pass, units);
  for (int unit = 0; unit < 3; ++unit) {
    if (!units[unit].used) continue;
    glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(units[unit].size, GL_FLOAT, 0, Source(*units[unit].values));
  }
  glClientActiveTextureARB(GL_TEXTURE0_ARB);
  if (buffer != 0) glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void CLevelVertexArrays::Flush() {
  if (pending.empty()) return;
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(pending.size()), GL_UNSIGNED_INT, pending.data());
  pending.clear();
}

void CLevelVertexArrays::End(int lastTriangle) {
  if (currentPass == RENDER_PASS_NONE) return;
  Flush();
  CUnitArray units[3];
  UnitArrays(currentPass, units);
  for (int unit = 2; unit >= 0; --unit) {
    if (!units[unit].used) continue;
    glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  glClientActiveTextureARB(GL_TEXTURE0_ARB);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);

  // What immediate drawing leaves current: the last vertex's attributes. Later drawers that send
  // no normal or texture coordinates of their own go on seeing the same values.
  if (lastTriangle >= 0) {
    const unsigned last = 3u * static_cast<unsigned>(lastTriangle) + 2u;
    for (int unit = 0; unit < 3; ++unit)
      if (units[unit].used) SetCurrent(*units[unit].values, last, units[unit].size, unit);
    const float* n = &Normals(currentPass)[static_cast<size_t>(last) * 3];
    glNormal3f(n[0], n[1], n[2]);
  }
  currentPass = RENDER_PASS_NONE;
}
