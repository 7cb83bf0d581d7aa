/*
 * Feeds vertex arrays and indices to GL while remembering which arrays, client unit and buffers it
 * has set, so that repeated calls skip needless switches and End undoes just what was done. A
 * source is chosen with UseBuffer first, then the arrays are given, then the elements are drawn.
 * The tracking starts from the state End leaves, with no buffer bound.
 */
#include "renderer/MeshDraw.h"

void CMeshDraw::UseBuffer(GLuint buffer) {
  touched = true;
  arrayBuffer = buffer;
  // With a buffer bound GL would read a memory address as an offset into it, so going back to
  // memory unbinds it.
  if (buffer == boundArrayBuffer) return;
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
  boundArrayBuffer = buffer;
}

const void* CMeshDraw::At(const void* base, size_t offset) const {
  // With a buffer in use the base is ignored: offset 12 becomes a bare 12, while from memory it is
  // the address 12 bytes past base.
  if (arrayBuffer != 0) return CBufferObject::Offset(offset);
  return static_cast<const char*>(base) + offset;
}

void CMeshDraw::Positions(GLsizei stride, const void* data) {
  touched = true;
  if (!positions) glEnableClientState(GL_VERTEX_ARRAY);
  positions = true;
  glVertexPointer(3, GL_FLOAT, stride, data);
}

void CMeshDraw::Normals(GLsizei stride, const void* data) {
  touched = true;
  if (!normals) glEnableClientState(GL_NORMAL_ARRAY);
  normals = true;
  glNormalPointer(GL_FLOAT, stride, data);
}

void CMeshDraw::SelectClientUnit(int unit) {
  touched = true;
  // Without the extension entry point there is no unit to select, so clientUnit stays -1 and the
  // coordinate calls act on GL's current one.
  if (unit == clientUnit || glClientActiveTextureARB == nullptr) return;
  glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
  clientUnit = unit;
}

void CMeshDraw::TexCoords(int unit, GLint size, GLsizei stride, const void* data) {
  if (unit < 0 || unit >= kUnitCount) return;
  SelectClientUnit(unit);
  // One bit a unit: with units 0 and 2 on, texCoordUnits is 5, and End visits 2 and then 0.
  const unsigned bit = 1u << unit;
  if ((texCoordUnits & bit) == 0) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  texCoordUnits |= bit;
  glTexCoordPointer(size, GL_FLOAT, stride, data);
}

void CMeshDraw::NoTexCoords(int unit) {
  if (unit < 0 || unit >= kUnitCount) return;
  SelectClientUnit(unit);
  // Sent even when the bit is clear, so an array switched on outside this object goes off too.
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  texCoordUnits &= ~(1u << unit);
}

void CMeshDraw::DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  touched = true;
  // While an index buffer is bound GL would read the indices pointer as an offset into it.
  if (indexBufferBound) {
    CBufferObject::Unbind(GL_ELEMENT_ARRAY_BUFFER_ARB);
    indexBufferBound = false;
  }
  glDrawElements(mode, count, type, indices);
}

void CMeshDraw::DrawElementsFromBuffer(GLenum mode, GLsizei count, GLenum type, GLuint indexBuffer,
                                       size_t offset) {
  touched = true;
  glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, indexBuffer);
  indexBufferBound = true;
  glDrawElements(mode, count, type, CBufferObject::Offset(offset));
}

void CMeshDraw::End() {
  if (!touched) return;
  touched = false;
  // Client state belongs to the selected unit, so each one must be selected before its array is
  // switched off.
  for (int unit = kUnitCount - 1; unit >= 0; --unit) {
    if ((texCoordUnits & (1u << unit)) == 0) continue;
    SelectClientUnit(unit);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  texCoordUnits = 0;
  SelectClientUnit(0);
  if (normals) glDisableClientState(GL_NORMAL_ARRAY);
  if (positions) glDisableClientState(GL_VERTEX_ARRAY);
  normals = positions = false;
  if (indexBufferBound) CBufferObject::Unbind(GL_ELEMENT_ARRAY_BUFFER_ARB);
  if (boundArrayBuffer != 0) CBufferObject::Unbind(GL_ARRAY_BUFFER_ARB);
  indexBufferBound = false;
  boundArrayBuffer = 0;
  arrayBuffer = 0;
  // Unit 0 is selected now, but what is drawn before the next use may select another.
  clientUnit = -1;
}
