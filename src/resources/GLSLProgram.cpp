#include "resources/GLSLProgram.h"

#include "resources/TextFile.h"

bool CGLSLProgram::Load(const char* vertexFile, const char* fragmentFile) {
  vertexPath = vertexFile;
  fragmentPath = fragmentFile;
  vertexSource = ReadTextFile(vertexFile);
  fragmentSource = ReadTextFile(fragmentFile);
  // Without the shader-object extension there is nothing to build.
  if (!glCreateProgramObjectARB || !glCreateShaderObjectARB || !glLinkProgramARB) return false;

  program = glCreateProgramObjectARB();
  if (vertexSource) vertexShader = CompileStage(GL_VERTEX_SHADER_ARB, vertexSource.get());
  if (fragmentSource) fragmentShader = CompileStage(GL_FRAGMENT_SHADER_ARB, fragmentSource.get());
  glLinkProgramARB(program);
  GLint linked = 0;
  glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
  return linked != 0;
}

// The shader object is kept whether or not it compiled; only a compiled one joins the program.
GLhandleARB CGLSLProgram::CompileStage(GLenum stage, const char* text) {
  const GLhandleARB shader = glCreateShaderObjectARB(stage);
  const GLcharARB* sources[] = {text};
  glShaderSourceARB(shader, 1, sources, nullptr);
  glCompileShaderARB(shader);
  GLint compiled = 0;
  glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
  if (compiled) glAttachObjectARB(program, shader);
  return shader;
}
