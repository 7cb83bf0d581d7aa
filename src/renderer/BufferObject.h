#pragma once
// A GL buffer object holding vertex or index data, filled once or again whenever its data change,
// so that the passes that draw the same data in one frame hand it to GL only once.

#include "renderer/GLExtensions.h"

#include <cstddef>

class CBufferObject {
 public:
  CBufferObject() = default;
  CBufferObject(const CBufferObject&) = delete;
  CBufferObject& operator=(const CBufferObject&) = delete;
  CBufferObject(CBufferObject&& other) noexcept : id(other.id) { other.id = 0; }
  CBufferObject& operator=(CBufferObject&& other) noexcept {
    if (this != &other) {
      id = other.id;
      other.id = 0;
    }
    return *this;
  }
  // Never deleted by a destructor: the program's buffers live until its context goes.

  // Whether the driver has buffer objects at all.
  static bool Available();

  // Makes the buffer on first use and replaces its whole content; GL_STATIC_DRAW_ARB for data
  // given once, GL_STREAM_DRAW_ARB for data given again every frame. Leaves the target unbound.
  void Fill(GLenum target, const void* data, size_t bytes, GLenum usage);
  // Fill, then whether GL kept the content: a driver out of memory keeps none of it. Without the
  // driver's size query nothing is made and the answer is no.
  bool FillAndCheck(GLenum target, const void* data, size_t bytes, GLenum usage);
  // Several arrays end to end in one buffer, each part starting where the one before it ends. A
  // driver without partial uploads leaves the buffer unfilled.
  struct CPart {
    const void* data = nullptr;
    size_t bytes = 0;
  };
  void FillParts(GLenum target, const CPart* parts, int count, GLenum usage);
  void Bind(GLenum target) const;
  static void Unbind(GLenum target);
  void Delete();

  bool Filled() const { return id != 0; }
  GLuint Name() const { return id; }

  // With a buffer bound, GL takes an offset into it where it would take a pointer. The offset is
  // made from the integer: adding to a null pointer is undefined behaviour.
  static const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

 private:
  GLuint id = 0;
};
