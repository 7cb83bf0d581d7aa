#pragma once
// The GL and WGL extension strings, kept as private copies in which every blank has become a
// newline, and the matcher that the extension check uses on them.

#include <string>

class CExtensionStrings {
 public:
  void SetGL(const char* extensions);
  void SetWGL(const char* extensions);
  const std::string& GL() const { return gl; }
  const std::string& WGL() const { return wgl; }

  bool HasGL(const char* name) const { return Matches(gl, name); }
  bool HasWGL(const char* name) const { return Matches(wgl, name); }

  // A name matches a token that is exactly the name, or the name behind a "GL_" or "WGL_" prefix
  // (the check's list names "ARB_vertex_buffer_object" for GL_ARB_vertex_buffer_object). A name
  // never matches a longer extension (GL_ARB_fragment_program is not found in
  // GL_ARB_fragment_program_shadow) nor across two tokens.
  static bool Matches(const std::string& tokens, const char* name);

 private:
  std::string gl;
  std::string wgl;
};
