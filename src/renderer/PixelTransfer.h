#pragma once
// Pixels between the program and GL: the row alignment of what is handed over, bitmaps drawn at
// the raster position, and what is read back from the frame (a screenshot, one depth value).

#include "renderer/GLExtensions.h"

// Rows handed to GL start on multiples of `alignment` bytes while the scope lives; the alignment
// before it is put back at its end.
class CUnpackAlignmentScope {
 public:
  explicit CUnpackAlignmentScope(GLint alignment) {
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previous);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  }
  ~CUnpackAlignmentScope() { glPixelStorei(GL_UNPACK_ALIGNMENT, previous); }
  CUnpackAlignmentScope(const CUnpackAlignmentScope&) = delete;
  CUnpackAlignmentScope& operator=(const CUnpackAlignmentScope&) = delete;

 private:
  GLint previous = 4;
};

// The row alignment of what is handed over from now on, for uploads that set it for each image.
inline void SetUnpackAlignment(GLint alignment) { glPixelStorei(GL_UNPACK_ALIGNMENT, alignment); }

// Where the next bitmap is drawn, in the current matrices' coordinates.
inline void SetRasterPosition(float x, float y) { glRasterPos2f(x, y); }
inline void SetRasterPosition(float x, float y, float z) { glRasterPos3f(x, y, z); }
// A bitmap of 1-bit rows at the raster position, which then moves by `advanceX`.
inline void DrawBitmap(GLsizei width, GLsizei height, float originX, float originY, float advanceX,
                       const GLubyte* bits) {
  glBitmap(width, height, originX, originY, advanceX, 0, bits);
}

// The back buffer's pixels from the lower-left corner, tightly packed RGB rows, bottom row first.
void ReadBackBufferRGB(int width, int height, unsigned char* pixels);
// The depth buffer's value at one window pixel (x from the left, y from the bottom).
float ReadDepthAt(int x, int y);
