#include "scene/MaterialFile.h"

#include <cstring>

namespace {

// One word of at most kTokenCapacity - 1 characters; the rest of a longer word is dropped so that
// it cannot be taken for the next entry.
bool ReadWord(FILE* file, char* out) {
  if (fscanf(file, "%255s", out) != 1) return false;
  int next = fgetc(file);
  while (next != EOF && !std::strchr(" \t\r\n\v\f", next)) next = fgetc(file);
  return true;
}

}  // namespace

int ReadMaterialFile(FILE* file, CMaterialFile& parsed) {
  if (!ReadWord(file, parsed.programKind) || !ReadWord(file, parsed.lightProgram) ||
      !ReadWord(file, parsed.vertexProgram) || !ReadWord(file, parsed.ambientProgram)) {
    return 0;
  }
  int entries = 1;
  for (int slot = 0; slot < CMaterial::kMapCount; ++slot) {
    if (!ReadWord(file, parsed.mapFiles[slot]) || !ReadWord(file, parsed.mapKinds[slot]) ||
        fscanf(file, "%d", &parsed.mapScales[slot]) != 1) {
      return entries;
    }
    ++entries;
  }
  if (fscanf(file, "%d", &parsed.tiling) != 1) return entries;
  if (fscanf(file, "%d", &parsed.flag) != 1) return entries + 1;
  if (fscanf(file, "%d", &parsed.lightParameter) != 1) return entries + 2;
  if (!ReadWord(file, parsed.surface)) return entries + 3;
  return entries + 4;
}

bool NamesAFile(const char* token) { return token[0] != '\0' && std::strcmp(token, "NONE") != 0; }
