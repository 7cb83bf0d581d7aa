#include "resources/GLSLProgram.h"

#include "renderer/ProgramObjects.h"
#include "resources/TextFile.h"

bool CGLSLProgram::Load(const char* vertexFile, const char* fragmentFile) {
  vertexPath = vertexFile;
  fragmentPath = fragmentFile;
  vertexSource = ReadTextFile(vertexFile);
  fragmentSource = ReadTextFile(fragmentFile);
  // Without the shader-object extension there is nothing to build.
  if (!CShaderProgram::Available()) return false;

  program = CShaderProgram::Make();
  if (vertexSource) vertexShader = CompileStage(GL_VERTEX_SHADER_ARB, vertexSource.get());
  if (fragmentSource) fragmentShader = CompileStage(GL_FRAGMENT_SHADER_ARB, fragmentSource.get());
  return CShaderProgram::Link(program);
}

// The shader object is kept whether or not it compiled; only a compiled one joins the program.
GLhandleARB CGLSLProgram::CompileStage(GLenum stage, const char* text) {
  bool compiled = false;
  const GLhandleARB shader = CShaderProgram::Compile(stage, text, compiled);
  if (compiled) CShaderProgram::Attach(program, shader);
  return shader;
}
