/*
 * Turns triangles into indexed vertex arrays with equal corners merged, and draws runs of them
 * during a pass. The constructor packs each corner into one block of floats, gets a vertex index
 * back for it, and then splits the distinct blocks into six arrays. Begin points GL at those
 * arrays, Add and Flush gather and send index runs, and End restores plain state. The constructor,
 * UploadOnce and Source each list the six arrays in the same order; offsets is indexed by that
 * order, so the lists must change together.
 */
#include "scene/LevelVertexArrays.h"

#include "renderer/ImmediateBatch.h"
#include "renderer/RenderPass.h"
#include "scene/Polygon.h"
#include "scene/SharedVertices.h"
#include "scene/TangentSpace.h"

namespace {

// One vertex's attributes side by side, in the order of the arrays: position, texture coordinates,
// tangent, negated binormal, frame normal, face normal.
constexpr int kAttributeFloats = 3 + 2 + 3 + 3 + 3 + 3;

// Returns the position just past what was written, so calls chain through one block. With size 2
// the z component is dropped, as for texture coordinates.
float* Put(float* to, const CVector3& v, int size) {
  to[0] = v.x;
  to[1] = v.y;
  if (size == 3) to[2] = v.z;
  return to + size;
}

}  // namespace

CLevelVertexArrays::CLevelVertexArrays(const std::vector<const CPolygon*>& triangles) {
  CSharedVertices<kAttributeFloats> shared;
  triangleVertices.reserve(3 * triangles.size());
  for (const CPolygon* polygon : triangles) {
    const std::vector<CVector3>& v = polygon->vertices;
    const std::vector<CVector3>& uv = polygon->texCoords;
    CVector3 tangent, binormal, frameNormal;
    // The frame is computed once per polygon, so its three corners share it. Corners of two
    // polygons merge only if both frames and both plane normals match too.
    ComputeTangentSpace(v.data(), uv.data(), polygon->normal, tangent, binormal, frameNormal);
    const CVector3 negatedBinormal(-binormal.x, -binormal.y, -binormal.z);
    for (int i = 0; i < 3; ++i) {
      float attributes[kAttributeFloats] = {};
      float* next = Put(attributes, v[i], 3);
      next = Put(next, uv[i], 2);
      next = Put(next, tangent, 3);
      next = Put(next, negatedBinormal, 3);
      next = Put(next, frameNormal, 3);
      Put(next, polygon->normal, 3);
      triangleVertices.push_back(shared.Add(attributes));
    }
  }
  std::vector<float>* arrays[6] = {&positions, &texCoords,    &tangents,
                                   &binormals, &frameNormals, &faceNormals};
  const int sizes[6] = {3, 2, 3, 3, 3, 3};
  const unsigned count = shared.Count();
  for (int a = 0; a < 6; ++a) arrays[a]->reserve(static_cast<size_t>(count) * sizes[a]);
  const std::vector<float>& values = shared.Values();
  // Each block is 17 floats: position at 0, texture coordinates at 3, tangent at 5, binormal at 8,
  // frame normal at 11, face normal at 14. Blocks are split in index order, so vertex k lands at
  // element k of every array.
  for (size_t first = 0; first < values.size(); first += kAttributeFloats) {
    const float* attribute = &values[first];
    for (int a = 0; a < 6; ++a) {
      arrays[a]->insert(arrays[a]->end(), attribute, attribute + sizes[a]);
      attribute += sizes[a];
    }
  }
}

CLevelVertexArrays::~CLevelVertexArrays() { buffer.Delete(); }

void CLevelVertexArrays::UploadOnce() {
  if (uploaded) return;
  // Set before the checks, so the upload is tried only once; without a buffer, Source keeps
  // handing out client memory.
  uploaded = true;
  if (!CBufferObject::Available() || positions.empty()) return;
  const std::vector<float>* arrays[6] = {&positions, &texCoords,    &tangents,
                                         &binormals, &frameNormals, &faceNormals};
  CBufferObject::CPart parts[6];
  size_t total = 0;
  for (int i = 0; i < 6; ++i) {
    // Offsets are in bytes. With 100 vertices, positions take 1200 bytes, so texture coordinates
    // start at 1200 and tangents at 2000.
    offsets[i] = total;
    parts[i] = {arrays[i]->data(), arrays[i]->size() * sizeof(float)};
    total += parts[i].bytes;
  }
  buffer.FillParts(GL_ARRAY_BUFFER_ARB, parts, 6, GL_STATIC_DRAW_ARB);
}

// Finds the array by its address, so callers must pass the member itself and not a copy. Once the
// buffer is filled, the result is an offset that means something only while that buffer is bound.
const void* CLevelVertexArrays::Source(const std::vector<float>& values) const {
  if (!buffer.Filled()) return values.data();
  const std::vector<float>* arrays[6] = {&positions, &texCoords,    &tangents,
                                         &binormals, &frameNormals, &faceNormals};
  for (int i = 0; i < 6; ++i)
    if (arrays[i] == &values) return reinterpret_cast<const void*>(offsets[i]);
  return values.data();
}

void CLevelVertexArrays::Add(int triangle) {
  // Triangle 5 takes entries 15 to 17. The number is not checked, so it must be one the
  // constructor was given.
  const unsigned* corners = &triangleVertices[3 * static_cast<size_t>(triangle)];
  pending.insert(pending.end(), corners, corners + 3);
}

void CLevelVertexArrays::SetCurrent(const std::vector<float>& values, unsigned vertex, int size, int unit) {
  const float* v = &values[static_cast<size_t>(vertex) * size];
  if (size == 2)
    SetDrawTexCoord(unit, v[0], v[1]);
  else
    SetDrawTexCoord(unit, v[0], v[1], v[2]);
}

// Begin and End both ask here, so End sets current values for exactly the units whose arrays Begin
// enabled.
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
  // Drops anything queued outside a pass. The upload has to come before the Source calls below,
  // because they choose between offset and memory by whether the buffer is filled.
  pending.clear();
  UploadOnce();
  // The pointers keep the buffer they were set with; unbound again at once, it cannot reach the
  // client arrays of whatever is drawn between the runs.
  mesh.UseBuffer(&buffer);
  mesh.Positions(0, Source(positions));
  mesh.Normals(0, Source(Normals(pass)));
  CUnitArray units[3];
  UnitArrays(pass, units);
  for (int unit = 0; unit < 3; ++unit)
    if (units[unit].used) mesh.TexCoords(unit, units[unit].size, 0, Source(*units[unit].values));
  mesh.UseBuffer(0u);
}

void CLevelVertexArrays::Flush() {
  if (pending.empty()) return;
  mesh.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(pending.size()), GL_UNSIGNED_INT, pending.data());
  pending.clear();
}

// The corners are vertex indices, not triangle numbers. Flushing first keeps the queued triangles
// ahead of these in drawing order.
void CLevelVertexArrays::Draw(const std::vector<unsigned>& corners) {
  Flush();
  if (corners.empty()) return;
  mesh.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(corners.size()), GL_UNSIGNED_INT, corners.data());
}

void CLevelVertexArrays::End(int lastTriangle) {
  if (currentPass == RENDER_PASS_NONE) return;
  // The last run must go out while the arrays are still enabled.
  Flush();
  mesh.End();
  CUnitArray units[3];
  UnitArrays(currentPass, units);

  // What immediate drawing leaves current: the last vertex's attributes. Later drawers that send
  // no normal or texture coordinates of their own go on seeing the same values.
  if (lastTriangle >= 0) {
    // The third corner of the triangle: for triangle 4 this is entry 14. The values are read from
    // the vectors, which therefore have to stay filled after the upload.
    const unsigned last = triangleVertices[3 * static_cast<size_t>(lastTriangle) + 2];
    for (int unit = 0; unit < 3; ++unit)
      if (units[unit].used) SetCurrent(*units[unit].values, last, units[unit].size, unit);
    const float* n = &Normals(currentPass)[static_cast<size_t>(last) * 3];
    SetDrawNormal(n[0], n[1], n[2]);
  }
  currentPass = RENDER_PASS_NONE;
}
