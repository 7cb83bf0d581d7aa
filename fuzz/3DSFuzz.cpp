// Feeds arbitrary bytes to the 3DS reader through a real file and walks the model it returns.

#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzFile.h"
#include "scene/3DSLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string path = fuzz::WriteInputFile(bytes, size, "level.3ds");

  C3DSModel model;
  C3DSLoader loader;
  if (loader.Import3DS(&model, path.c_str())) {
    // Every face index must name a vertex and a normal, as the level loader will use them.
    volatile float sum = 0.0f;
    for (const C3DSObject& object : model.objects) {
      for (const C3DSFace& face : object.faces) {
        for (int corner : face.vertIndex) sum = sum + object.verts.at(corner).x + object.normals.at(corner).y;
      }
      // An index into the materials, -1 for a name not found, or 0 in a file without materials; the
      // same holds for the material of every face.
      const auto known = [&model](int materialID) {
        return (materialID >= -1 && materialID < model.numMaterials) ||
               (model.numMaterials == 0 && materialID == 0);
      };
      if (!known(object.materialID)) __builtin_trap();
      for (const C3DSFace& face : object.faces) {
        if (!known(face.materialID)) __builtin_trap();
      }
    }
  }
  return 0;
}
