#pragma once
// The material text format: thirteen whitespace-separated entries in a fixed order (program kind
// and three program files; eight map lines of file, keyword and scale; tiling, flag, light
// parameter; surface keyword). Line breaks do not matter.

#include <cstdio>

#include "scene/Material.h"

struct CMaterialFile {
  static constexpr int kTokenCapacity = 256;

  // Every field starts from its reset value, so a file that is short or uses an unknown word never
  // inherits anything from the one read before.
  char programKind[kTokenCapacity] = {};
  char lightProgram[kTokenCapacity] = {};
  char vertexProgram[kTokenCapacity] = {};
  char ambientProgram[kTokenCapacity] = {};
  char mapFiles[CMaterial::kMapCount][kTokenCapacity] = {};
  char mapKinds[CMaterial::kMapCount][kTokenCapacity] = {};
  int mapScales[CMaterial::kMapCount] = {100, 100, 100, 100, 100, 100, 100, 100};
  int tiling = 0;
  int flag = 0;
  int lightParameter = 0;
  char surface[kTokenCapacity] = {};
};

// Reads the entries in order and stops at the first one that is missing; longer words are cut to
// the token capacity. Returns how many of the thirteen entries were read completely.
int ReadMaterialFile(FILE* file, CMaterialFile& parsed);

// A name that was read and is not "NONE".
bool NamesAFile(const char* token);
