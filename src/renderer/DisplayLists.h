#pragma once
// A run of display lists with consecutive names, made together (a font's glyphs): each list is
// recorded once and called by its index, or a whole text calls one list per character code.
// A list holds no state changes: the state layer cannot see into it.

#include "renderer/GLExtensions.h"

class CDisplayLists {
 public:
  // Names `count` new lists; the first name is 0 when GL has none to give.
  static GLuint Make(GLsizei count) { return glGenLists(count); }
  static void Delete(GLuint first, GLsizei count) { glDeleteLists(first, count); }
  static bool Exists(GLuint list) { return glIsList(list) == GL_TRUE; }
  static void Call(GLuint list) { glCallList(list); }
  // One list per code: code c calls list `first + c` (unsigned codes of `type`, GL_UNSIGNED_BYTE
  // or GL_BYTE). Sets the list base, which the caller keeps or restores as it needs.
  static void CallForCodes(GLuint first, GLsizei count, GLenum type, const void* codes) {
    glListBase(first);
    glCallLists(count, type, codes);
  }
};

// Records what is sent while it lives into one list, compiled and not drawn.
class CDisplayListRecording {
 public:
  explicit CDisplayListRecording(GLuint list) { glNewList(list, GL_COMPILE); }
  ~CDisplayListRecording() { glEndList(); }
  CDisplayListRecording(const CDisplayListRecording&) = delete;
  CDisplayListRecording& operator=(const CDisplayListRecording&) = delete;
};
