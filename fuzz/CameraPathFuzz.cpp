// Feeds arbitrary bytes to the camera path reader through a real file, as the program reads it.

#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzFile.h"
#include "renderer/CameraPath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string path = fuzz::WriteInputFile(bytes, size, "demoPath.pth");

  CCameraPath cameraPath;
  cameraPath.Load(path.c_str());
  // The reader never keeps more records than the file can hold.
  if (cameraPath.records.size() * CCameraPathRecord::kSize + 4 > size && !cameraPath.records.empty())
    __builtin_trap();
  return 0;
}
