#pragma once
// A GLSL program object built from a vertex and a fragment shader file. A stage whose file cannot
// be read or whose source does not compile is left out; the link status is the result.

#include <memory>
#include <string>

#include "renderer/GLExtensions.h"

class CGLSLProgram {
 public:
  // Reads both files (vertex first), compiles, attaches what compiled and links.
  bool Load(const char* vertexFile, const char* fragmentFile);

  std::unique_ptr<char[]> fragmentSource;
  std::unique_ptr<char[]> vertexSource;
  std::string vertexPath;
  std::string fragmentPath;
  GLhandleARB program = 0;
  GLhandleARB vertexShader = 0;
  GLhandleARB fragmentShader = 0;

 private:
  GLhandleARB CompileStage(GLenum stage, const char* text);
};
