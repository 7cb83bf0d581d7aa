/*
 * Reads an assembly program's text, hands it to GL under a new name and later binds that name.
 * Load must come before Bind, as it sets the type that picks the target and, through Create, the
 * name.
 */
#include "resources/ARBProgram.h"

#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "renderer/ProgramObjects.h"
#include "renderer/GLState.h"
#include "renderer/Renderer.h"
#include "resources/TextFile.h"

namespace {

// Any type but VERTEX_PROGRAM gives the fragment target, so callers reject unknown types first.
GLenum TargetOf(int type) {
  return type == CARBProgram::VERTEX_PROGRAM ? GL_VERTEX_PROGRAM_ARB : GL_FRAGMENT_PROGRAM_ARB;
}

CLog* RendererLog() {
  CLog* log = CRenderer::Instance()->log;
  if (log) return log;
  // Constructed only when a message first finds the renderer without a log, then reused.
  static CLog fallback("Renderer_out.log", "Renderer Output Log File");
  return &fallback;
}

}  // namespace

bool CARBProgram::Load(ProgramType programType, const char* fileName) {
  type = programType;
  snprintf(path, sizeof path, "%s", fileName);
  source = ReadTextFile(fileName);
  if (!source) return false;
  // Needs source already set; its outcome does not change the result, so true only means the text
  // was read.
  Create();
  return true;
}

void CARBProgram::Create() {
  if (type != VERTEX_PROGRAM && type != FRAGMENT_PROGRAM) return;
  if (!CAssemblyProgram::Available()) return;
  const GLenum target = TargetOf(type);
  programId = CAssemblyProgram::Make();
  GLState().BindProgram(target, programId);
  std::string error;
  const int errorPosition = CAssemblyProgram::Load(target, source.get(), error);
  if (errorPosition != -1)
    LogMessage(RendererLog(), false, "Program %s has an error at position %d: %s", path, errorPosition,
               error.c_str());
}

void CARBProgram::Bind() const {
  if (type != VERTEX_PROGRAM && type != FRAGMENT_PROGRAM) return;
  if (!glBindProgramARB) return;
  GLState().BindProgram(TargetOf(type), programId);
}
