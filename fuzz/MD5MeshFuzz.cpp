// Feeds arbitrary bytes to the md5mesh reader through a real file in a folder without animations,
// which skins the mesh in its bind pose as the program does on loading.

#include "FuzzFile.h"
#include "ModelFuzz.h"
#include "models/MD5Model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::UseNoTextures();
  const std::string path = fuzz::WriteInputFile(bytes, size, "model.md5mesh");
  CMD5Model model;
  if (!model.LoadMesh(path.c_str())) return 0;
  model.Skin();
  return 0;
}
