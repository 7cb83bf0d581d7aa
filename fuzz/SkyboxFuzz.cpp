// Feeds arbitrary bytes to the skybox definition reader and builds the face paths it names.

#include <cstddef>
#include <cstdint>
#include <string>

#include "effects/DefinitionReader.h"
#include "effects/Skybox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  CSkybox sky;
  CDefinitionReader reader;
  reader.OpenMemory(bytes, size);
  if (sky.ReadDefinition(reader)) {
    std::string paths[CSkybox::kFaceCount];
    CSkybox::FacePaths(sky.basePath, paths);
  }
  return 0;
}
