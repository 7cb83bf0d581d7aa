// CPU time per frame of the characters' animation: CMD3Player::Update with the preparation of all
// three parts' vertex data (blend, normals, tangent frames), and CMD5Model::Animate (pose, skin,
// normals, tangent frames). Run in a folder with the generated Data tree to measure the demo's own
// characters; elsewhere it writes stand-ins of a similar size and measures those.
//
//   models_bench [frames]

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "models/ModelFixtures.h"
#include "models/MD3Player.h"
#include "models/MD5Model.h"
#include "models/ModelTextures.h"
#include "platform/FileSystem.h"

namespace {

// Returns 0 for any name and opens no image; main installs it before the first model is loaded.
unsigned NoTexture(const char*) { return 0; }

// A wavy grid of columns x rows quads, moving a little from frame to frame.
writers::MD3Surface Grid(const std::string& name, int columns, int rows, int frameCount) {
  // The grid has (columns + 1) x (rows + 1) vertices and two triangles per quad, so 20 x 20 gives
  // 441 vertices and 800 triangles.
  writers::MD3Surface surface;
  surface.name = name;
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= columns; ++c) {
      surface.texCoords.push_back(static_cast<float>(c) / columns);
      surface.texCoords.push_back(static_cast<float>(r) / rows);
    }
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // Vertices are stored row by row, columns + 1 to a row. With 20 columns, the quad at r = 1,
      // c = 2 has a = 23, b = 24, d = 44 and e = 45; its two triangles share the diagonal from a
      // to e.
      const int a = r * (columns + 1) + c, b = a + 1, d = a + columns + 1, e = d + 1;
      surface.indices.insert(surface.indices.end(), {a, b, e, a, e, d});
    }
  }
  // Each frame repeats the vertex order of the texture coordinates, so one index list serves them
  // all. The wave moves on by one column per frame, so neighbouring frames differ in position.
  for (int f = 0; f < frameCount; ++f) {
    std::vector<float> positions, normals;
    for (int r = 0; r <= rows; ++r) {
      for (int c = 0; c <= columns; ++c) {
        positions.insert(positions.end(),
                         {static_cast<float>(c), static_cast<float>(r), std::sin(0.3f * (c + f))});
        normals.insert(normals.end(), {0.0f, std::sin(0.1f * f), 1.0f});
      }
    }
    surface.framePositions.push_back(positions);
    surface.frameNormals.push_back(normals);
  }
  return surface;
}

std::string WriteStandInPlayer() {
  fixtures::PlayerFiles files = fixtures::MakePlayer(1);
  const int frameCount = 190;
  files.lower.frameCount = files.upper.frameCount = files.head.frameCount = frameCount;
  // The three grids have 441, 625 and 289 vertices, 1355 together.
  files.lower.surfaces = {Grid("l_legs", 20, 20, frameCount)};
  files.upper.surfaces = {Grid("u_torso", 24, 24, frameCount)};
  files.head.surfaces = {Grid("h_head", 16, 16, frameCount)};
  files.lower.frameTags.assign(frameCount, files.lower.frameTags[0]);
  files.upper.frameTags.assign(frameCount, files.upper.frameTags[0]);
  return fixtures::WritePlayer("benchmark_player", files, fixtures::TwentyFiveAnimations());
}

// A chain of joints and a grid mesh of about 2,500 vertices, each weighted over two joints.
std::string WriteStandInMD5() {
  const std::string folder = fixtures::CleanFolder("benchmark_md5");
  writers::MD5MeshFile mesh;
  const int jointCount = 60;
  for (int j = 0; j < jointCount; ++j) {
    writers::MD5Joint joint;
    joint.name = "joint" + std::to_string(j);
    // The first joint gets parent -1, which makes it the root; each later one hangs from the joint
    // before it, one unit higher.
    joint.parent = j - 1;
    joint.position[1] = static_cast<float>(j);
    mesh.joints.push_back(joint);
  }
  writers::MD5Mesh part;
  part.shader = "skin.tga";
  const int columns = 49, rows = 49;
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= columns; ++c) {
      // Taken before the two weights are appended, so it is the index of this vertex's first
      // weight: 0, 2, 4 and so on.
      const int first = static_cast<int>(part.weights.size());
      part.vertices.push_back({static_cast<float>(c) / columns, static_cast<float>(r) / rows, first, 2});
      // Spreads the 50 rows over the 60 joints in whole numbers: row 0 uses joint 0, row 25 joint
      // 30 and row 49 joint 59. That last joint has no successor, so its second weight falls back
      // on the joint itself. The two weights add up to 1.
      const int joint = r * (jointCount - 1) / rows;
      part.weights.push_back({joint, 0.6f, {static_cast<float>(c), 0.0f, 0.0f}});
      part.weights.push_back(
          {joint < jointCount - 1 ? joint + 1 : joint, 0.4f, {static_cast<float>(c), -1.0f, 0.0f}});
    }
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const int a = r * (columns + 1) + c, b = a + 1, d = a + columns + 1, e = d + 1;
      part.triangles.insert(part.triangles.end(), {a, b, e, a, e, d});
    }
  }
  mesh.meshes = {part};
  writers::WriteMD5Mesh((folder + "/model.md5mesh").c_str(), mesh);
  writers::MD5AnimFile anim;
  for (int j = 0; j < jointCount; ++j) {
    writers::MD5AnimJoint joint;
    joint.name = mesh.joints[j].name;
    joint.parent = j - 1;
    // All six low bits are set, one for each position and orientation component, so a frame must
    // supply six values per joint, in joint order.
    joint.flags = 63;
    anim.joints.push_back(joint);
  }
  for (int f = 0; f < 100; ++f) {
    std::vector<float> values;
    // The position repeats the one-unit spacing of the chain. The small turn is the same for every
    // joint and adds up along the chain, so the whole mesh bends from frame to frame.
    for (int j = 0; j < jointCount; ++j)
      values.insert(values.end(), {0, 1, 0, 0, 0, 0.02f * std::sin(0.1f * f)});
    anim.frames.push_back(values);
  }
  writers::WriteMD5Anim((folder + "/walk.md5anim").c_str(), anim);
  return folder + "\\model.md5mesh";
}

// Reads the clock only before and after the whole loop, so its cost is not added to each frame.
// The result is a plain mean, and frames must be above zero.
template <typename Work>
double MicrosecondsPerFrame(int frames, Work work) {
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < frames; ++frame) work(frame);
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(end - start).count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number is read as 0 and raised to 1, which keeps the division by frames
  // valid.
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  SetModelTextureLoader(NoTexture);

  const bool demoData = platform::FileExists("Data//Models//nrk//lower.md3");
  const std::string playerFolder = demoData ? "Data//Models//nrk" : WriteStandInPlayer();
  static CMD3Player player;
  player.Load(playerFolder.c_str(), "default");
  player.SetAnimation(22);
  player.SetAnimation(11);
  int md3Vertices = 0;
  for (const CMD3Model* part : {&player.lower, &player.upper, &player.head}) {
    for (const CMD3Surface& surface : part->surfaces) md3Vertices += surface.header.numVerts;
  }
  // Update receives the absolute time in seconds, not a step: frame 100 is at 1.6 s.
  const double md3Time = MicrosecondsPerFrame(frames, [&](int frame) {
    player.Update(frame * 0.016f);
    player.PrepareDraw();
  });
  std::printf("MD3 player (%s, %d vertices): Update + preparation %.1f us per frame\n",
              demoData ? "demo data" : "stand-in", md3Vertices, md3Time);

  const char* demoMesh = "data\\Models\\hellknight\\hellknight.md5mesh";
  const bool demoMD5 = platform::FileExists(demoMesh);
  static CMD5Model model;
  if (!model.LoadMesh(demoMD5 ? demoMesh : WriteStandInMD5().c_str())) {
    std::printf("MD5 model could not be loaded\n");
    return 1;
  }
  int md5Vertices = 0;
  for (const CMD5Mesh& mesh : model.meshes) md5Vertices += mesh.vertexCount;
  // Integer division plays 25 animation frames per 60 timed ones, so an index repeats two or three
  // times: 0, 0, 0, 1, 1, 2.
  const double md5Time = MicrosecondsPerFrame(frames, [&](int frame) { model.Animate(frame * 25 / 60); });
  std::printf("MD5 model (%s, %d vertices, %d joints): Animate %.1f us per frame\n",
              demoMD5 ? "demo data" : "stand-in", md5Vertices, model.jointCount, md5Time);
  return 0;
}
