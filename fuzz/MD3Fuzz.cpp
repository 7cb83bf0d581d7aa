// Feeds arbitrary bytes to the MD3 reader through a real file, then blends the first two key
// frames and rebuilds the surfaces, which indexes every triangle and vertex the reader kept.

#include "FuzzFile.h"
#include "ModelFuzz.h"
#include "models/MD3Model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::UseNoTextures();
  const std::string path = fuzz::WriteInputFile(bytes, size, "part.md3");
  static CMD3Model* model = new CMD3Model();  // the normal table is built once
  if (model->Load(path.c_str()) != CMD3Model::kLoaded) return 0;
  const int frames = model->FrameCount();
  model->SetFrame(0, frames > 1 ? 1 : 0, 0.5f);
  model->PrepareSurfaces();
  CMatrix4 placement;
  for (int tag = 0; tag < static_cast<int>(model->links.size()); ++tag) model->InterpolateTag(tag, placement);
  return 0;
}
