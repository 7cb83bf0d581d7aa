#pragma once
// GPU programs as the driver takes them: ARB assembly programs given as text, and GLSL programs
// linked from shader objects. Binding stays with the state layer.

#include "renderer/GLExtensions.h"

#include <string>

class CAssemblyProgram {
 public:
  static bool Available() { return glGenProgramsARB && glBindProgramARB && glProgramStringARB; }
  static GLuint Make() {
    GLuint program = 0;
    glGenProgramsARB(1, &program);
    return program;
  }
  // Gives the bound program of `target` its text. Returns the position of the first error, -1 when
  // the text was taken, with the driver's message in `error`.
  static int Load(GLenum target, const char* text, std::string& error);
};

class CShaderProgram {
 public:
  static bool Available() { return glCreateProgramObjectARB && glCreateShaderObjectARB && glLinkProgramARB; }
  static GLhandleARB Make() { return glCreateProgramObjectARB(); }
  // A shader object of `stage` made from the text; `compiled` says whether it compiled.
  static GLhandleARB Compile(GLenum stage, const char* text, bool& compiled);
  static void Attach(GLhandleARB program, GLhandleARB shader) { glAttachObjectARB(program, shader); }
  static bool Link(GLhandleARB program);
};
