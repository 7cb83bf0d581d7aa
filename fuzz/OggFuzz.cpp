// Feeds arbitrary bytes to the Ogg Vorbis reader through a real file, as the engine reads them.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/OGGFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static const std::string path = "/tmp/orvel-ogg-fuzz-" + std::to_string(getpid()) + ".ogg";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  if (size) std::fwrite(bytes, 1, size, file);
  std::fclose(file);

  ALenum format = 0;
  ALsizei frequency = 0;
  std::vector<char> samples;
  LoadOGGFile(path.c_str(), &format, &samples, &frequency);
  return 0;
}
