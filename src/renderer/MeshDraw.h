#pragma once
// A mesh handed to GL: its positions, normals and per-unit texture coordinates as vertex arrays,
// read from memory or from a buffer object, and the indexed draw of its triangles. What a draw
// switches on it switches off at End (or when it goes out of scope): afterwards no array is on, no
// buffer is bound and the client's unit 0 is selected, the state every drawer starts from.

#include <cstddef>

#include "renderer/BufferObject.h"
#include "renderer/GLExtensions.h"

class CMeshDraw {
 public:
  static constexpr int kUnitCount = 8;

  CMeshDraw() = default;
  CMeshDraw(const CMeshDraw&) = delete;
  CMeshDraw& operator=(const CMeshDraw&) = delete;
  ~CMeshDraw() { End(); }

  // The arrays given after this are read from the buffer, at byte offsets (At); null or the name 0
  // goes back to memory. The buffer is bound only when it is not bound already.
  void UseBuffer(const CBufferObject* buffer) { UseBuffer(buffer ? buffer->Name() : 0u); }
  void UseBuffer(GLuint buffer);
  // A place in the arrays' source: a byte offset into the buffer in use, else the address itself.
  const void* At(const void* base, size_t offset) const;

  void Positions(GLsizei stride, const void* data);  // three floats a vertex
  void Normals(GLsizei stride, const void* data);
  void TexCoords(int unit, GLint size, GLsizei stride, const void* data);
  // The unit's coordinates off, so that a draw never reads through an array meant for another.
  void NoTexCoords(int unit);

  // Draws count indices from memory, or from the index buffer at a byte offset.
  void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
  void DrawElements(GLenum mode, GLsizei count, GLenum type, const CBufferObject& indexBuffer,
                    size_t offset) {
    DrawElementsFromBuffer(mode, count, type, indexBuffer.Name(), offset);
  }
  void DrawElementsFromBuffer(GLenum mode, GLsizei count, GLenum type, GLuint indexBuffer, size_t offset);

  // Switches off what the draw switched on and unbinds its buffers; called again, does nothing.
  void End();

 private:
  void SelectClientUnit(int unit);

  bool touched = false;  // a GL call made since the last End
  bool positions = false;
  bool normals = false;
  unsigned texCoordUnits = 0;  // bit per unit whose coordinate array is on
  int clientUnit = -1;         // unknown until the first selection
  GLuint arrayBuffer = 0;      // the buffer the arrays come from, 0 for memory
  GLuint boundArrayBuffer = 0;
  bool indexBufferBound = false;
};
