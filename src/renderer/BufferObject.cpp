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

void CBufferObject::Bind(GLenum target) const { glBindBufferARB(target, id); }

void CBufferObject::Unbind(GLenum target) { glBindBufferARB(target, 0); }

void CBufferObject::Delete() {
  if (id != 0 && glDeleteBuffersARB) glDeleteBuffersARB(1, &id);
  id = 0;
}
