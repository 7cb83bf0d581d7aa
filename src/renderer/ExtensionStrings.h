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

  // A name matches a token when its characters occur in the token in order, not necessarily
  // adjacent ("ARB_vertex_buffer_object" matches GL_ARB_vertex_buffer_object). The check's list of
  // names relies on this looseness, so it is kept; a name never matches across two tokens.
  static bool Matches(const std::string& tokens, const char* name);

 private:
  std::string gl;
  std::string wgl;
};
