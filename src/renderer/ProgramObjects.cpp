/*
 * Hands program text to the driver and reports the outcome, as an error position for assembly
 * programs and as a status flag for GLSL compiling and linking.
 */
#include "renderer/ProgramObjects.h"

#include <cstring>

int CAssemblyProgram::Load(GLenum target, const char* text, std::string& error) {
  glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(std::strlen(text)), text);
  GLint errorPosition = -1;
  glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorPosition);
  // Position 0 is already an error, at the first character; `error` is written only on failure and
  // otherwise keeps its old content.
  if (errorPosition != -1) {
    const GLubyte* errorString = glGetString(GL_PROGRAM_ERROR_STRING_ARB);
    error = errorString ? reinterpret_cast<const char*>(errorString) : "";
  }
  return errorPosition;
}

GLhandleARB CShaderProgram::Compile(GLenum stage, const char* text, bool& compiled) {
  const GLhandleARB shader = glCreateShaderObjectARB(stage);
  const GLcharARB* sources[] = {text};
  glShaderSourceARB(shader, 1, sources, nullptr);
  glCompileShaderARB(shader);
  GLint status = 0;
  glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &status);
  compiled = status != 0;
  // Returned even when compiling failed, so the handle is still the caller's to deal with.
  return shader;
}

bool CShaderProgram::Link(GLhandleARB program) {
  glLinkProgramARB(program);
  GLint linked = 0;
  glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
  return linked != 0;
}
