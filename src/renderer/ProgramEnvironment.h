#pragma once
// The environment parameters that every ARB program of a stage reads, set by their slot: the
// vertex programs' slots (GL_VERTEX_PROGRAM_ARB) and the fragment programs' are separate.

#include "renderer/GLExtensions.h"
#include "renderer/ProgramParameter.h"

class CProgramEnvironment {
 public:
  // Whether the driver takes environment parameters at all.
  static bool Available() { return glProgramEnvParameter4fARB != nullptr; }
  static void Set(GLenum stage, ProgramParameter slot, float x, float y, float z, float w) {
    glProgramEnvParameter4fARB(stage, static_cast<GLuint>(slot), x, y, z, w);
  }
};
