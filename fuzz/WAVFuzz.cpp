// Feeds arbitrary bytes to the WAVE reader through a real file, as the engine reads them.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzFile.h"
#include "audio/WAVFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string path = fuzz::WriteInputFile(bytes, size, "input.wav");

  ALenum format = 0;
  ALvoid* data = nullptr;
  ALsizei dataSize = 0, frequency = 0;
  bool loop = false;
  if (LoadWAVFile(path.c_str(), &format, &data, &dataSize, &frequency, &loop) && data) {
    // Touch every byte the reader claims to have filled, padding included.
    const volatile uint8_t* samples = static_cast<const uint8_t*>(data);
    uint8_t sum = 0;
    for (ALsizei i = 0; i < dataSize + 31; ++i) sum = static_cast<uint8_t>(sum + samples[i]);
    (void)sum;
  }
  std::free(data);
  return 0;
}
