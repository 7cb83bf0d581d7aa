// Feeds arbitrary text to the material file reader through a real file and checks what it kept.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "FuzzFile.h"
#include "scene/MaterialFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string path = fuzz::WriteInputFile(bytes, size, "material");
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return 0;
  CMaterialFile parsed;
  const int entries = ReadMaterialFile(file, parsed);
  std::fclose(file);
  if (entries < 0 || entries > 13) __builtin_trap();
  // Every kept word must end inside its field.
  if (std::strlen(parsed.surface) >= CMaterialFile::kTokenCapacity) __builtin_trap();
  for (const auto& word : parsed.mapFiles) {
    if (std::strlen(word) >= CMaterialFile::kTokenCapacity) __builtin_trap();
  }
  return 0;
}
