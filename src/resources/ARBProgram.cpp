#include "resources/ARBProgram.h"

#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "renderer/GLState.h"
#include "renderer/Renderer.h"
#include "resources/TextFile.h"

namespace {

GLenum TargetOf(int type) {
  return type == CARBProgram::VERTEX_PROGRAM ? GL_VERTEX_PROGRAM_ARB : GL_FRAGMENT_PROGRAM_ARB;
}

CLog* RendererLog() {
  CLog* log = CRenderer::Instance()->log;
  if (log) return log;
  static CLog fallback("Renderer_out.log", "Renderer Output Log File");
  return &fallback;
}

}  // namespace

bool CARBProgram::Load(ProgramType programType, const char* fileName) {
  type = programType;
  snprintf(path, sizeof path, "%s", fileName);
  source = ReadTextFile(fileName);
  if (!source) return false;
  Create();
  return true;
}

void CARBProgram::Create() {
  if (type != VERTEX_PROGRAM && type != FRAGMENT_PROGRAM) return;
  if (!glGenProgramsARB || !glBindProgramARB || !glProgramStringARB) return;
  const GLenum target = TargetOf(type);
  glGenProgramsARB(1, &programId);
  GLState().BindProgram(target, programId);
  glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(std::strlen(source.get())),
                     source.get());
  GLint errorPosition = -1;
  glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorPosition);
  if (errorPosition != -1) {
    const GLubyte* errorString = glGetString(GL_PROGRAM_ERROR_STRING_ARB);
    LogMessage(RendererLog(), false, "Program %s has an error at position %d: %s", path, errorPosition,
               errorString ? reinterpret_cast<const char*>(errorString) : "");
  }
}

void CARBProgram::Bind() const {
  if (type != VERTEX_PROGRAM && type != FRAGMENT_PROGRAM) return;
  if (!glBindProgramARB) return;
  GLState().BindProgram(TargetOf(type), programId);
}
