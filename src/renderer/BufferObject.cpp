/*
 * Uploads vertex or index data into GL buffer objects through the ARB entry points. A fill that
 * goes ahead generates the name on first use, binds it, hands over the data and binds 0 again,
 * because GL reads pointers as offsets while a buffer stays bound. Drawing code then brackets its
 * pointer calls with Bind and Unbind.
 */
#include "renderer/BufferObject.h"

bool CBufferObject::Available() {
  return glGenBuffersARB != nullptr && glBindBufferARB != nullptr && glBufferDataARB != nullptr;
}

void CBufferObject::Fill(GLenum target, const void* data, size_t bytes, GLenum usage) {
  if (id == 0) glGenBuffersARB(1, &id);
  glBindBufferARB(target, id);
  glBufferDataARB(target, static_cast<GLsizeiptrARB>(bytes), data, usage);
  glBindBufferARB(target, 0);
}

bool CBufferObject::FillAndCheck(GLenum target, const void* data, size_t bytes, GLenum usage) {
  if (glGetBufferParameterivARB == nullptr) return false;
  if (id == 0) glGenBuffersARB(1, &id);
  glBindBufferARB(target, id);
  glBufferDataARB(target, static_cast<GLsizeiptrARB>(bytes), data, usage);
  GLint stored = 0;
  glGetBufferParameterivARB(target, GL_BUFFER_SIZE_ARB, &stored);
  glBindBufferARB(target, 0);
  // An upload of 0 bytes also reports false.
  return stored >= 1;
}

void CBufferObject::FillParts(GLenum target, const CPart* parts, int count, GLenum usage) {
  if (glBufferSubDataARB == nullptr) return;
  size_t total = 0;
  for (int i = 0; i < count; ++i) total += parts[i].bytes;
  if (id == 0) glGenBuffersARB(1, &id);
  glBindBufferARB(target, id);
  // Storage for the total is reserved first, without data: parts of 12 and 8 bytes reserve 20 and
  // land at offsets 0 and 12.
  glBufferDataARB(target, static_cast<GLsizeiptrARB>(total), nullptr, usage);
  size_t offset = 0;
  for (int i = 0; i < count; ++i) {
    glBufferSubDataARB(target, static_cast<GLintptrARB>(offset), static_cast<GLsizeiptrARB>(parts[i].bytes),
                       parts[i].data);
    offset += parts[i].bytes;
  }
  glBindBufferARB(target, 0);
}

void CBufferObject::Bind(GLenum target) const { glBindBufferARB(target, id); }

void CBufferObject::Unbind(GLenum target) { glBindBufferARB(target, 0); }

void CBufferObject::Delete() {
  if (id != 0 && glDeleteBuffersARB) glDeleteBuffersARB(1, &id);
  // With the name back at 0, a later fill generates a new one.
  id = 0;
}
