// Feeds arbitrary bytes to the Ogg Vorbis reader through a real file, as the engine reads them.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzFile.h"
#include "audio/OGGFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string path = fuzz::WriteInputFile(bytes, size, "input.ogg");

  ALenum format = 0;
  ALsizei frequency = 0;
  std::vector<char> samples;
  LoadOGGFile(path.c_str(), &format, &samples, &frequency);
  return 0;
}
