// Feeds arbitrary text to the material file reader through a real file and checks what it kept.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "scene/MaterialFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static const std::string path = "/tmp/orvel-material-fuzz-" + std::to_string(getpid());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  if (size) std::fwrite(bytes, 1, size, file);
  std::fclose(file);
  file = std::fopen(path.c_str(), "r");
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
