// Feeds arbitrary bytes to the md5anim reader as an animation of a small, valid mesh, then poses
// and skins a few of its frames, which uses every joint and frame index the reader kept.

#include "FuzzFile.h"
#include "ModelFuzz.h"
#include "models/MD5Model.h"
#include "writers/MD5Writer.h"

namespace {

std::string SmallMesh() {
  writers::MD5MeshFile file;
  writers::MD5Joint root;
  root.name = "origin";
  writers::MD5Joint body;
  body.name = "body";
  body.parent = 0;
  body.position[2] = 1.0f;
  file.joints = {root, body};
  writers::MD5Mesh mesh;
  mesh.shader = "skin.tga";
  for (int i = 0; i < 3; ++i) {
    writers::MD5Vertex vertex;
    vertex.firstWeight = i;
    vertex.weightCount = 1;
    mesh.vertices.push_back(vertex);
    writers::MD5Weight weight;
    weight.joint = i % 2;
    weight.position[i] = 1.0f;
    mesh.weights.push_back(weight);
  }
  mesh.triangles = {0, 1, 2};
  file.meshes.push_back(mesh);
  return writers::BuildMD5Mesh(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::UseNoTextures();
  static const std::string meshText = SmallMesh();
  CMD5Model model;
  fuzz::Require(model.LoadMeshText(meshText, "/nonexistent-fuzz-folder"), "the fixed mesh loads");
  const std::string path = fuzz::WriteInputFile(bytes, size, "walk.md5anim");
  if (!model.LoadAnimation(path.c_str())) return 0;
  model.currentAnimation = model.animationCount - 1;
  for (int frame : {0, 1, 2, 7, -1, 1000}) model.Animate(frame);
  return 0;
}
