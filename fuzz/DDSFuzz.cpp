// Feeds arbitrary bytes to the DDS reader through a real file, as the texture loader reads them.

#include "ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::FuzzImage(bytes, size, "input.dds");
  return 0;
}
