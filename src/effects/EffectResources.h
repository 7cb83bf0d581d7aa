#pragma once
// The effects' door to the resource manager: every texture, cube map and GPU program that an
// effect definition names is requested through these, so a file asked for twice is one GL object.

#include "resources/ARBProgram.h"

// A 2D texture from a path as written in the definition; what the manager returns on failure.
unsigned LoadEffectTexture(const char* path);
// A cube map from its base path (six faces).
unsigned LoadEffectCubeMap(const char* basePath);
// An ARB program from a plain file name under the shader folder.
unsigned LoadEffectProgram(const char* fileName, CARBProgram::ProgramType type);
// A GLSL program object from two source paths.
unsigned LoadEffectGLSLProgram(const char* vertexPath, const char* fragmentPath);
