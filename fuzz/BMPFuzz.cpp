// Feeds arbitrary bytes to the BMP reader through a real file, as the texture loader reads them.

#include "ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::FuzzImage(bytes, size, "input.bmp");
  return 0;
}
