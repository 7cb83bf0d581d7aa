#pragma once
// Small characters written by the tests: a three-part MD3 player whose parts are flat squares in
// the XY plane, and a two-joint MD5 model, both in a clean folder of the test's working directory.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "writers/MD3Writer.h"
#include "writers/MD5Writer.h"

namespace fixtures {

inline std::string CleanFolder(const std::string& name) {
  const std::string command = "rm -rf '" + name + "'";
  if (std::system(command.c_str()) != 0) return name;
  platform::MakeDirectories(name.c_str());
  return name;
}

inline void WriteText(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

// A square of side 2 * halfSize centred at (centreX, centreY), z 0, in every frame shifted along x
// by frame * frameShift; texture coordinates follow x and y, normals point along +Z.
inline writers::MD3Surface Square(const std::string& name, int frameCount, float halfSize, float centreX,
                                  float centreY, float frameShift = 0.0f) {
  writers::MD3Surface surface;
  surface.name = name;
  surface.shaders = {"shader"};
  surface.texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
  surface.indices = {0, 1, 2, 0, 2, 3};
  for (int frame = 0; frame < frameCount; ++frame) {
    const float x = centreX + frame * frameShift;
    surface.framePositions.push_back({x - halfSize, centreY - halfSize, 0, x + halfSize, centreY - halfSize,
                                      0, x + halfSize, centreY + halfSize, 0, x - halfSize,
                                      centreY + halfSize, 0});
    surface.frameNormals.push_back({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
  }
  return surface;
}

inline writers::MD3Tag Tag(const std::string& name, float x, float y, float z, float angleAboutZ = 0.0f) {
  writers::MD3Tag tag;
  tag.name = name;
  tag.origin[0] = x;
  tag.origin[1] = y;
  tag.origin[2] = z;
  const float c = std::cos(angleAboutZ), s = std::sin(angleAboutZ);
  const float axis[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) tag.axis[i] = axis[i];
  return tag;
}

// Legs (surface l_legs) carry tag_torso 10 units up; the torso (u_torso) carries tag_head 10 units
// further up, turned a quarter turn about Z in its second frame; the head is h_head.
struct PlayerFiles {
  writers::MD3Model lower, upper, head;
};

inline PlayerFiles MakePlayer(int frameCount) {
  PlayerFiles files;
  files.lower.name = "lower";
  files.lower.frameCount = frameCount;
  files.lower.surfaces = {Square("l_legs", frameCount, 4, 0, 0)};
  files.upper.name = "upper";
  files.upper.frameCount = frameCount;
  files.upper.surfaces = {Square("u_torso", frameCount, 4, 0, 0)};
  files.head.name = "head";
  files.head.frameCount = frameCount;
  files.head.surfaces = {Square("h_head", frameCount, 4, 0, 0)};
  for (int frame = 0; frame < frameCount; ++frame) {
    files.lower.frameTags.push_back({Tag("tag_torso", 0, 10, 0), Tag("tag_weapon", 5, 0, 0)});
    files.upper.frameTags.push_back({Tag("tag_head", 0, 10, 0, frame == 1 ? 1.5707963f : 0.0f)});
  }
  return files;
}

inline std::string WritePlayer(const std::string& folderName, const PlayerFiles& files,
                               const std::string& animationConfig) {
  const std::string folder = CleanFolder(folderName);
  writers::WriteMD3((folder + "/lower.md3").c_str(), files.lower);
  writers::WriteMD3((folder + "/upper.md3").c_str(), files.upper);
  writers::WriteMD3((folder + "/head.md3").c_str(), files.head);
  WriteText(folder + "/lower_default.skin", "tag_torso,\nl_legs,models/players/x/legs.tga\n");
  WriteText(folder + "/upper_default.skin", "tag_head,\nu_torso,models/players/x/torso.tga\n");
  WriteText(folder + "/head_default.skin", "h_head,models/players/x/head.tga\n");
  if (!animationConfig.empty()) WriteText(folder + "/animation.cfg", animationConfig);
  return folder;
}

// 25 animation lines: entry i starts at frame 10 * i, runs 5 frames at 25 fps; entry 6 and entry
// 13 are the ones the legs' rebase uses.
inline std::string TwentyFiveAnimations() {
  std::string text = "// made by the tests\nsex m\nheadoffset 0 0 0\nfootsteps normal\n";
  for (int i = 0; i < 25; ++i) {
    text += std::to_string(10 * i) + "\t5\t0\t25\t\t// animation " + std::to_string(i) + "\n";
  }
  return text;
}

// Joint 0 "root" at the origin; joint 1 "arm" child of root at (10, 0, 0). The one mesh is a square
// whose vertex 0 and 1 hang on the root, 2 on the arm, and 3 half on each.
inline writers::MD5MeshFile TwoJointMesh() {
  writers::MD5MeshFile file;
  writers::MD5Joint root;
  root.name = "root";
  writers::MD5Joint arm;
  arm.name = "arm";
  arm.parent = 0;
  arm.position[0] = 10;
  file.joints = {root, arm};
  writers::MD5Mesh mesh;
  mesh.shader = "skin.tga";
  mesh.vertices = {{0.0f, 0.0f, 0, 1}, {1.0f, 0.0f, 1, 1}, {1.0f, 1.0f, 2, 1}, {0.0f, 1.0f, 3, 2}};
  mesh.triangles = {0, 2, 1, 0, 3, 2};
  writers::MD5Weight w0{0, 1.0f, {0, 0, 0}};
  writers::MD5Weight w1{0, 1.0f, {10, 0, 0}};
  writers::MD5Weight w2{1, 1.0f, {0, 10, 0}};
  writers::MD5Weight w3a{0, 0.5f, {0, 10, 0}};
  writers::MD5Weight w3b{1, 0.5f, {-10, 10, 0}};
  mesh.weights = {w0, w1, w2, w3a, w3b};
  file.meshes = {mesh};
  return file;
}

}  // namespace fixtures
