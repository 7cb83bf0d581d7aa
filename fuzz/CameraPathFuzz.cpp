// Feeds arbitrary bytes to the camera path reader through a real file, as the program reads it.

#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "renderer/CameraPath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static const std::string path = "/tmp/orvel-path-fuzz-" + std::to_string(getpid()) + ".pth";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  if (size) std::fwrite(bytes, 1, size, file);
  std::fclose(file);

  CCameraPath cameraPath;
  cameraPath.Load(path.c_str());
  // The reader never keeps more records than the file can hold.
  if (cameraPath.records.size() * CCameraPathRecord::kSize + 4 > size && !cameraPath.records.empty())
    __builtin_trap();
  return 0;
}
