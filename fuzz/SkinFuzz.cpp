// Feeds arbitrary text to the MD3 skin reader as the skin of a small, valid part, so that the
// surface names it gives meet real surfaces.

#include "FuzzFile.h"
#include "ModelFuzz.h"
#include "models/MD3Model.h"
#include "writers/MD3Writer.h"

namespace {

std::vector<uint8_t> SmallPart() {
  writers::MD3Model part;
  part.name = "lower";
  writers::MD3Tag tag;
  tag.name = "tag_torso";
  part.frameTags = {{tag}};
  for (const char* name : {"l_legs", "l_feet"}) {
    writers::MD3Surface surface;
    surface.name = name;
    surface.texCoords = {0, 0, 1, 0, 0, 1};
    surface.indices = {0, 1, 2};
    surface.framePositions = {{0, 0, 0, 1, 0, 0, 0, 1, 0}};
    part.surfaces.push_back(surface);
  }
  return writers::BuildMD3(part);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::UseNoTextures();
  static const std::vector<uint8_t> part = SmallPart();
  // One part for every run: building its normal table takes far longer than reading a skin. The
  // texture records are a table that is never emptied, so each run starts it again by hand.
  static CMD3Model* model = new CMD3Model();
  fuzz::Require(model->LoadFromMemory(part.data(), part.size(), "lower.md3") == CMD3Model::kLoaded,
                "the fixed part loads");
  model->textureCount = 0;
  const std::string path = fuzz::WriteInputFile(bytes, size, "lower_default.skin");
  model->LoadSkin(path.c_str(), "models/players/fuzz");
  fuzz::Require(model->textureCount <= CMD3Model::kTextureCapacity,
                "the texture records stay in their table");
  model->PrepareSurfaces();
  return 0;
}
