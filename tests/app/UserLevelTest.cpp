// A person's own level and the console commands, run through the program itself: levels written
// with the format writers, run with --level, checked with --check-level and stopped by signal
// while they load; each console command typed as a person types it.

#include "support/PngImage.h"
#include "support/TestNames.h"
#include "support/WholeFile.h"
#include "writers/ThreeDSWriter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fixtures::Image;
using fixtures::ReadPng;

using fixtures::ReadWholeFile;

// A folder whose Data holds every part of the generated tree, with Materials as a real folder so
// that a test can add a material of its own.
fs::path MakeFolder(const std::string& name) {
  const fs::path folder = fs::absolute(name);
  fs::remove_all(folder);
  fs::create_directories(folder / "Data" / "Materials");
  const fs::path data = fs::path(ORVEL_BINARY_DIR) / "Data";
  for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
    if (entry.path().filename() == "Materials") continue;
    fs::create_directory_symlink(entry.path(), folder / "Data" / entry.path().filename());
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(data / "Materials"))
    fs::create_symlink(entry.path(), folder / "Data" / "Materials" / entry.path().filename());
  return folder;
}

struct ProgramRun {
  int exitCode = -1;
  std::string out, err;
};

ProgramRun RunIn(const fs::path& folder, const std::string& arguments) {
  const std::string command =
      "cd " + folder.string() + " && " + ORVEL_BINARY_DIR + "/orvel " + arguments + " > out.txt 2> err.txt";
  ProgramRun run;
  const int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadWholeFile(folder / "out.txt");
  run.err = ReadWholeFile(folder / "err.txt");
  return run;
}

// Positions in the engine's frame (Y up) as the file stores them (Z up): the reader turns (x, y, z)
// of the file into (x, z, -y).
std::vector<float> InFileFrame(const std::vector<float>& engine) {
  std::vector<float> file;
  for (size_t i = 0; i + 2 < engine.size(); i += 3)
    file.insert(file.end(), {engine[i], -engine[i + 2], engine[i + 1]});
  return file;
}

// A flat square of two triangles at height y facing up, or a wall at z facing -z.
void AddFloor(writers::ThreeDSScene& scene, const std::string& name, const std::string& material, float half,
              float y) {
  writers::ThreeDSMesh mesh;
  mesh.name = name;
  mesh.positions = InFileFrame({-half, y, -half, half, y, -half, half, y, half, -half, y, half});
  mesh.texCoords = {0, 0, 4, 0, 4, 4, 0, 4};
  mesh.indices = {0, 2, 1, 0, 3, 2};
  mesh.groups.push_back({material, {0, 1}});
  scene.meshes.push_back(mesh);
}
void AddWall(writers::ThreeDSScene& scene, const std::string& name, const std::string& material, float half,
             float z) {
  writers::ThreeDSMesh mesh;
  mesh.name = name;
  mesh.positions = InFileFrame({-half, 0, z, half, 0, z, half, 2 * half, z, -half, 2 * half, z});
  mesh.texCoords = {0, 0, 4, 0, 4, 4, 0, 4};
  mesh.indices = {0, 2, 1, 0, 3, 2};
  mesh.groups.push_back({material, {0, 1}});
  scene.meshes.push_back(mesh);
}
// A small box marker (a light or an RD object) centred on (x, y, z).
void AddMarker(writers::ThreeDSScene& scene, const std::string& name, const std::string& material, float x,
               float y, float z) {
  writers::ThreeDSMesh mesh;
  mesh.name = name;
  mesh.positions =
      InFileFrame({x - 1, y - 1, z - 1, x + 1, y - 1, z - 1, x + 1, y + 1, z + 1, x - 1, y + 1, z + 1});
  mesh.indices = {0, 1, 2, 0, 2, 3};
  mesh.groups.push_back({material, {0, 1}});
  scene.meshes.push_back(mesh);
}

writers::ThreeDSMaterial Material(const std::string& name) {
  writers::ThreeDSMaterial material;
  material.name = name;
  return material;
}

writers::ThreeDSScene SmallLevel(const std::string& floorMaterial) {
  writers::ThreeDSScene scene;
  for (const char* name : {"stone", "brick", "lamp.lit"}) scene.materials.push_back(Material(name));
  if (floorMaterial != "stone") scene.materials.push_back(Material(floorMaterial));
  AddFloor(scene, "BSPfloor", floorMaterial, 400.0f, 0.0f);
  AddWall(scene, "BSPwall", "brick", 400.0f, 400.0f);
  AddMarker(scene, "Llamp", "lamp.lit", 0.0f, 60.0f, 0.0f);
  AddMarker(scene, "RDnote", "stone", 10.0f, 10.0f, 10.0f);
  return scene;
}

// About `triangles` triangles of bumpy ground, in meshes small enough for 16-bit indices.
writers::ThreeDSScene BigLevel(int triangles) {
  writers::ThreeDSScene scene;
  scene.materials.push_back(Material("ground"));
  const int cells = static_cast<int>(std::sqrt(triangles / 2.0));
  const int rowsPerMesh = 60000 / (6 * cells);
  for (int firstRow = 0; firstRow < cells; firstRow += rowsPerMesh) {
    writers::ThreeDSMesh mesh;
    mesh.name = "BSPground" + std::to_string(firstRow);
    auto height = [](int i, int j) {
      return 10.0f * std::sin(i * 0.13f) * std::cos(j * 0.09f) + ((i * 7 + j * 3) % 5) * 0.3f;
    };
    for (int i = firstRow; i < std::min(cells, firstRow + rowsPerMesh); ++i) {
      for (int j = 0; j < cells; ++j) {
        const int corners[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order) {
          const int ci = corners[k][0], cj = corners[k][1];
          const std::vector<float> p = InFileFrame({ci * 6.0f - 500.0f, height(ci, cj), cj * 6.0f - 500.0f});
          mesh.positions.insert(mesh.positions.end(), p.begin(), p.end());
          mesh.texCoords.insert(mesh.texCoords.end(), {ci * 0.1f, cj * 0.1f});
          mesh.indices.push_back(static_cast<uint16_t>(mesh.indices.size()));
        }
      }
    }
    writers::ThreeDSFaceGroup group{"ground", {}};
    for (size_t f = 0; f < mesh.indices.size() / 3; ++f) group.faces.push_back(static_cast<uint16_t>(f));
    mesh.groups.push_back(group);
    scene.meshes.push_back(mesh);
  }
  return scene;
}

// The bumpy ground of BigLevel under a lamp and a cloud of `shards` large triangles crossing one
// another around the start view: a level whose tree takes a while and whose frames, all shadow
// volumes, take the renderer far longer than the program takes to send them.
writers::ThreeDSScene ShardsOverGround(int shards) {
  writers::ThreeDSScene scene = BigLevel(100000);
  scene.materials.push_back(Material("stone"));
  scene.materials.push_back(Material("lamp.lit"));
  unsigned seed = 7;
  auto next = [&seed](float low, float high) {
    seed = seed * 1664525u + 1013904223u;
    return low + (high - low) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  writers::ThreeDSMesh mesh;
  mesh.name = "BSPshards";
  writers::ThreeDSFaceGroup group{"stone", {}};
  for (int t = 0; t < shards; ++t) {
    const float x = next(-300, 300), y = next(20, 400), z = next(-300, 300);
    std::vector<float> corners;
    for (int k = 0; k < 3; ++k)
      corners.insert(corners.end(), {x + next(-50, 50), y + next(-50, 50), z + next(-50, 50)});
    const std::vector<float> p = InFileFrame(corners);
    mesh.positions.insert(mesh.positions.end(), p.begin(), p.end());
    mesh.texCoords.insert(mesh.texCoords.end(), {0, 0, 1, 0, 0, 1});
    for (int k = 0; k < 3; ++k) mesh.indices.push_back(static_cast<uint16_t>(mesh.indices.size()));
    group.faces.push_back(static_cast<uint16_t>(t));
  }
  mesh.groups.push_back(group);
  scene.meshes.push_back(mesh);
  AddMarker(scene, "Llamp", "lamp.lit", 0.0f, 420.0f, 0.0f);
  return scene;
}

int TriangleCount(const writers::ThreeDSScene& scene) {
  int count = 0;
  for (const writers::ThreeDSMesh& mesh : scene.meshes) count += static_cast<int>(mesh.indices.size() / 3);
  return count;
}

const std::string kWindow = "--hidden --width 320 --height 240 --no-sound --fixed-time 20";
// How soon after a stop signal the program must have ended in a test: above the bound the program
// is held to (0.5 s), for a test machine that runs other tests at the same time.
constexpr int kStopBoundMs = 2000;

TEST(UserLevelTest, ALevelOfItsOwnIsRunAndItsFloorAndWallAreDrawn) {
  const fs::path folder = MakeFolder("ownlevel");
  writers::Write3DS((folder / "mine.3DS").c_str(), SmallLevel("stone"));
  // The same level with its geometry far out of sight: what the picture is without the polygons.
  writers::ThreeDSScene far;
  far.materials.push_back(Material("stone"));
  far.materials.push_back(Material("lamp.lit"));
  AddFloor(far, "BSPfar", "stone", 1.0f, -9000.0f);
  AddMarker(far, "Llamp", "lamp.lit", 0.0f, 60.0f, 0.0f);
  writers::Write3DS((folder / "far.3DS").c_str(), far);

  const ProgramRun mine = RunIn(folder, kWindow + " --frames 4 --screenshot 4:mine.png --level mine.3DS");
  ASSERT_EQ(mine.exitCode, 0) << mine.out << mine.err;
  const ProgramRun empty = RunIn(folder, kWindow + " --frames 4 --screenshot 4:far.png --level far.3DS");
  ASSERT_EQ(empty.exitCode, 0) << empty.out << empty.err;
  Image a, b;
  ASSERT_TRUE(ReadPng(folder / "mine.png", a));
  ASSERT_TRUE(ReadPng(folder / "far.png", b));
  // The lower half looks down at the floor: most of its pixels change when the floor is there.
  int changed = 0, total = 0;
  for (int y = a.height / 2; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x, ++total) {
      const size_t at = (static_cast<size_t>(y) * a.width + x) * 3;
      int difference = 0;
      for (int c = 0; c < 3; ++c) difference += std::abs(a.rgb[at + c] - b.rgb[at + c]);
      changed += difference > 24;
    }
  EXPECT_GT(changed, total / 2) << changed << " of " << total;
}

// The frame moves the first light to the one the keypad controls: in a level of its own that light
// starts where the level put it, not where the demo's first light stands.
TEST(UserLevelTest, TheFirstLightOfALevelStaysWhereTheLevelPutsIt) {
  const fs::path folder = MakeFolder("ownlight");
  writers::Write3DS((folder / "mine.3DS").c_str(), SmallLevel("stone"));
  const ProgramRun run = RunIn(folder, kWindow + " --frames 3 --trace --level mine.3DS");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  for (int frame = 1; frame <= 3; ++frame) {
    const std::string prefix = "demo: frame " + std::to_string(frame) + " camera ";
    const size_t line = run.out.find(prefix);
    ASSERT_NE(line, std::string::npos) << run.out;
    const std::string traced = run.out.substr(line, run.out.find('\n', line) - line);
    EXPECT_NE(traced.find(" light 0.00 60.00 0.00 "), std::string::npos) << traced;
  }
}

TEST(UserLevelTest, CheckLevelListsTheObjectsLightsMaterialsAndTheTree) {
  const fs::path folder = MakeFolder("checklevel");
  writers::Write3DS((folder / "mine.3DS").c_str(), SmallLevel("stone"));
  const ProgramRun run = RunIn(folder, "--check-level mine.3DS");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  for (const char* expected :
       {"Objects: 4\n", "  level geometry: 2\n", "    BSPfloor (material \"stone\", 2 triangles)\n",
        "    BSPwall (material \"brick\", 2 triangles)\n", "  light: 1\n", "  nothing (RD): 1\n",
        "Lights: 1\n", "  Llamp at 0.00 60.00 0.00, definition Data//Lights//lamp.lit\n", "Materials: 2\n",
        "  Data//Materials//stone (2 triangles)\n", "Polygons before the tree: 4 triangles\n",
        // The floor and the wall face each other: one convex leaf.
        "Polygons after the tree: 4 in the leaves (0 cut by splitters), 4 triangles drawn\n",
        "Tree: 1 nodes, 1 leaves, 0 splits, depth 0\n", "Result: the level can run\n", "Tree build time: "})
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
  EXPECT_EQ(run.out.find("missing"), std::string::npos) << run.out;
}

TEST(UserLevelTest, CheckLevelCountsEachFaceUnderTheMaterialOfItsOwnGroup) {
  const fs::path folder = MakeFolder("facegroups");
  writers::ThreeDSScene scene;
  for (const char* name : {"stone", "ground"}) scene.materials.push_back(Material(name));
  AddFloor(scene, "BSPfloor", "stone", 400.0f, 0.0f);
  // The second triangle of the floor is ground, the first stays stone.
  scene.meshes.back().groups = {{"stone", {0}}, {"ground", {1}}};
  writers::Write3DS((folder / "groups.3DS").c_str(), scene);
  const ProgramRun run = RunIn(folder, "--check-level groups.3DS");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  for (const char* expected :
       {"    BSPfloor (material \"stone\", \"ground\", 2 triangles)\n", "Materials: 2\n",
        "  Data//Materials//stone (1 triangles)\n", "  Data//Materials//ground (1 triangles)\n"})
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
}

// The level guide shows the check of its example level; it must be what the program prints.
TEST(UserLevelTest, TheGuidesExampleCheckIsWhatTheProgramPrints) {
  const fs::path folder = MakeFolder("guideexample");
  const ProgramRun run = RunIn(folder, "--check-level Data/Levels/example.3DS");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string guide = ReadWholeFile(fs::path(ORVEL_SOURCE_DIR) / "docs" / "levels.md");
  const std::string opening = "`./orvel --check-level Data/Levels/example.3DS` prints:\n\n```\n";
  const size_t start = guide.find(opening);
  ASSERT_NE(start, std::string::npos);
  const size_t from = start + opening.size();
  std::string shown = guide.substr(from, guide.find("```", from) - from);
  std::string printed = run.out;
  // The build time differs from run to run.
  for (std::string* text : {&shown, &printed}) {
    const size_t time = text->find("Tree build time: ");
    ASSERT_NE(time, std::string::npos) << *text;
    text->erase(time);
  }
  EXPECT_EQ(shown, printed);
}

TEST(UserLevelTest, AMissingTextureIsNamedAndTheLevelStillRuns) {
  const fs::path folder = MakeFolder("missingtexture");
  std::ofstream(folder / "Data" / "Materials" / "painted")
      << "ASM parallax_diffuse_nocaustics.fp parallax.vp parallax_ambient.fp\n"
         "Data//Textures//nothere.tga DECALMAP 100\n"
         "NONE MAPNONE 100\nNONE MAPNONE 100\nNONE MAPNONE 100\nNONE MAPNONE 100\nNONE MAPNONE 100\n"
         "NONE MAPNONE 100\nNONE MAPNONE 100\n100\n0\n0\nCONCRETE\n";
  writers::Write3DS((folder / "mine.3DS").c_str(), SmallLevel("painted"));
  const ProgramRun check = RunIn(folder, "--check-level mine.3DS");
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_NE(check.out.find("  Data//Materials//painted (2 triangles), missing:\n    texture "
                           "Data//Textures//nothere.tga\n"),
            std::string::npos)
      << check.out;
  const ProgramRun run = RunIn(folder, kWindow + " --frames 2 --level mine.3DS");
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Level mine.3DS: material Data//Materials//painted is missing its texture "
                         "Data//Textures//nothere.tga"),
            std::string::npos)
      << run.out;
}

TEST(UserLevelTest, FilesThatAreNoLevelAreNamedAndEndTheProgramWithStatusOne) {
  const fs::path folder = MakeFolder("nolevel");
  std::ofstream(folder / "notes.3DS") << "this is a text file, not a model\n";
  writers::ThreeDSScene markersOnly;
  markersOnly.materials.push_back(Material("lamp.lit"));
  AddMarker(markersOnly, "Llamp", "lamp.lit", 0, 60, 0);
  writers::Write3DS((folder / "markers.3DS").c_str(), markersOnly);
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {{"notes.3DS", "the level file notes.3DS is not a 3DS file"},
                        {"absent.3DS", "the level file absent.3DS does not exist"},
                        {"markers.3DS", "the level file markers.3DS has no level polygons"}};
  for (const Case& c : cases) {
    const ProgramRun check = RunIn(folder, std::string("--check-level ") + c.file);
    EXPECT_EQ(check.exitCode, 1) << c.file;
    EXPECT_NE(check.out.find(c.message), std::string::npos) << check.out;
    const ProgramRun run = RunIn(folder, kWindow + " --frames 2 --level " + c.file);
    EXPECT_EQ(run.exitCode, 1) << c.file;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST(UserLevelTest, SigtermDuringTheLoadOfALargeLevelEndsTheProgramCleanly) {
  const fs::path folder = MakeFolder("stopload");
  const writers::ThreeDSScene big = BigLevel(100000);
  writers::Write3DS((folder / "big.3DS").c_str(), big);
  // Waits for the tree build's progress, then asks the program to stop.
  std::ofstream(folder / "stop.sh")
      << ORVEL_BINARY_DIR << "/orvel " << kWindow
      << " --frames 100000 --level big.3DS > out.txt 2> err.txt &\n"
      << "pid=$!\n"
         "for i in $(seq 1 1200); do grep -q 'Building the level tree' out.txt && break; sleep 0.05; done\n"
         "kill -TERM $pid\n"
         "wait $pid\n"
         "echo $? > status.txt\n"
      // Ctrl-C while --check-level builds the tree.
      << ORVEL_BINARY_DIR << "/orvel --check-level big.3DS > check.txt 2> progress.txt &\n"
      << "pid=$!\n"
         "for i in $(seq 1 1200); do grep -q 'Building the level tree' progress.txt && break; sleep 0.05; "
         "done\n"
         "kill -INT $pid\n"
         "wait $pid\n"
         "echo $? > check-status.txt\n";
  std::system(("cd " + folder.string() + " && sh stop.sh").c_str());
  const std::string out = ReadWholeFile(folder / "out.txt");
  EXPECT_NE(out.find("Building the level tree"), std::string::npos) << out;
  EXPECT_EQ(ReadWholeFile(folder / "status.txt"), "143\n");
  EXPECT_NE(out.find("orvel: stopped by signal 15"), std::string::npos)
      << out << ReadWholeFile(folder / "err.txt");
  EXPECT_EQ(ReadWholeFile(folder / "check-status.txt"), "130\n");
  EXPECT_NE(ReadWholeFile(folder / "check.txt").find("orvel: stopped by signal 2"), std::string::npos);

  const ProgramRun check = RunIn(folder, "--check-level big.3DS");
  EXPECT_EQ(check.exitCode, 0);
  EXPECT_NE(
      check.out.find("Polygons before the tree: " + std::to_string(TriangleCount(big)) + " triangles\n"),
      std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("chose their splitter among"), std::string::npos) << check.out;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEL_HAS_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ORVEL_HAS_ADDRESS_SANITIZER
#define ORVEL_HAS_ADDRESS_SANITIZER 0
#endif

// The program ends soon after a stop signal in each of the last steps of the start-up (the shadow
// data, the level's collision and what follows it), in the first frame and while frames run that
// are all shadow volumes, at several points of a frame and by either signal. A run stopped after
// its frames began still prints its figures. Each case runs in a folder of its own, so that the
// cases can run side by side.
struct StopCase {
  const char* what;
  const char* waitFor;  // a shell test that holds once the moment to stop has come
  const char* thenSleep;
  const char* signal;
  int signalNumber;
  bool framesRan;
};

const StopCase kStopCases[] = {
    {"first", "grep -q 'drawing the first frame' out.txt", "0", "TERM", 15, false},
    {"arrays", "grep -q '(vertex arrays)' out.txt", "0", "TERM", 15, false},
    {"collision", "grep -q '(shadow data)' out.txt", "0", "TERM", 15, false},
    {"running", "[ -s shot.png ]", "2", "TERM", 15, true},
    {"running later", "[ -s shot.png ]", "2.17", "TERM", 15, true},
    {"running interrupted", "[ -s shot.png ]", "2.33", "INT", 2, true},
};

class UserLevelStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(UserLevelStopTest, SigtermDuringTheFirstFrameOrSlowFramesEndsTheProgramSoon) {
#if defined(__SANITIZE_ADDRESS__) || ORVEL_HAS_ADDRESS_SANITIZER
  GTEST_SKIP() << "a time bound: under the sanitizers the renderer runs on the program's own thread "
                  "and one frame of this level takes longer than the bound; the plain build runs it";
#endif
  const StopCase& c = GetParam();
  const fs::path folder = MakeFolder("stopframes-" + TestName(c.what));
  writers::Write3DS((folder / "shards.3DS").c_str(), ShardsOverGround(20000));
  std::ofstream(folder / "stop.sh")
      << "ALSOFT_DRIVERS=null " << ORVEL_BINARY_DIR
      << "/orvel --hidden --width 1024 --height 768 --no-sound --stats"
      << " --frames 100000 --screenshot 3:shot.png --level shards.3DS > out.txt 2> err.txt &\n"
      << "pid=$!\n"
      << "for i in $(seq 1 2400); do " << c.waitFor << " && break; sleep 0.02; done\n"
      << "sleep " << c.thenSleep << "\n"
      << "start=$(date +%s%N)\n"
      << "kill -" << c.signal << " $pid\n"
      << "wait $pid\n"
      << "echo $? > status.txt\n"
      << "echo $(( ($(date +%s%N) - start) / 1000000 )) > ms.txt\n";
  std::system(("cd " + folder.string() + " && sh stop.sh").c_str());
  const std::string out = ReadWholeFile(folder / "out.txt");
  EXPECT_NE(out.find("Loading the level: 88% (vertex arrays)"), std::string::npos) << out;
  EXPECT_EQ(ReadWholeFile(folder / "status.txt"), std::to_string(128 + c.signalNumber) + "\n")
      << ReadWholeFile(folder / "err.txt");
  EXPECT_NE(out.find("orvel: stopped by signal " + std::to_string(c.signalNumber)), std::string::npos) << out;
  const int ms = std::atoi(ReadWholeFile(folder / "ms.txt").c_str());
  EXPECT_LT(ms, kStopBoundMs) << "the program ended " << ms << " ms after the signal";
  if (c.framesRan) {
    EXPECT_TRUE(fs::exists(folder / "shot.png")) << "the frames ran before the signal";
    EXPECT_NE(out.find("Frame time ms: "), std::string::npos) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, UserLevelStopTest, ::testing::ValuesIn(kStopCases), NamedByWhat());

// The light's position in a traced frame's line ("demo: frame N camera ... light X Y Z console ..."),
// or nothing when the trace has no line for that frame.
std::string LightAtFrame(const std::string& out, int frame) {
  const size_t line = out.find("demo: frame " + std::to_string(frame) + " camera ");
  if (line == std::string::npos) return std::string();
  const size_t light = out.find(" light ", line);
  return out.substr(light + 7, out.find(" console", light) - light - 7);
}

TEST(UserLevelTest, EachConsoleCommandHasItsEffect) {
  const fs::path folder = MakeFolder("commands");
  const fs::path screenshots = fs::path(ORVEL_BINARY_DIR) / "screenshots";
  const fs::path typed = screenshots / "typed-by-the-commands-test.png";
  fs::remove(typed);
  fs::remove(folder.parent_path() / "escaped.png");
  // The console opens over 38 frames of 20 ms; each command is typed a character a frame, except
  // \spawn, typed within one frame as at a low frame rate.
  std::ofstream(folder / "input.txt")
      // Pressed during play: not for the console.
      << "1 tap Q\n"
         "2 text `\n"
         // Keys pressed while the console is open do not throw or move anything.
         "40 tap 1\n"
         "42 tap KP8\n"
         // What the 1 typed (the keypad types nothing in a script) is taken back.
         "44 tap Backspace\n"
         "50 tap Backslash\n50 tap S\n50 tap P\n50 tap A\n50 tap W\n50 tap N\n50 tap Space\n"
         "50 tap C\n50 tap U\n50 tap B\n50 tap E\n"
         "65 tap Return\n"
         "70 text \\light 10 20 30\n"
         "90 tap Return\n"
         "95 text \\music off\n"
         "110 tap Return\n"
         "115 text \\screenshot typed-by-the-commands-test\n"
         "155 tap Return\n"
         // The same name again, a name reaching out of the folder, a light at no real place.
         "157 text \\screenshot typed-by-the-commands-test.png\n"
         "200 tap Return\n"
         "202 text \\screenshot ../escaped\n"
         "225 tap Return\n"
         "227 text \\light nan 0 0\n"
         "242 tap Return\n"
         "244 text \\light 1e39 0 0\n"
         "260 tap Return\n"
         "262 text \\nosuch\n"
         "272 tap Return\n"
         "277 tap F12\n";
  // With sound, so that the music's gain is there to change.
  const ProgramRun run =
      RunIn(folder,
            "--hidden --width 320 --height 240 --fixed-time 20 --frames 285 --input input.txt "
            "--trace --stats");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // No object before Enter (the key 1 threw none), a cube after it.
  EXPECT_EQ(run.out.find("demo: frame 64 object 0 "), std::string::npos);
  EXPECT_NE(run.out.find("demo: spawned Data//basicprimitives//cube.3DS"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("demo: frame 284 object 0 "), std::string::npos);
  // The light stands where the command put it once Enter is pressed, not before; the numbers
  // that are no place leave it there.
  auto lightAt = [&run](int frame) { return LightAtFrame(run.out, frame); };
  EXPECT_EQ(lightAt(89), "-72.00 23.00 0.00");
  EXPECT_EQ(lightAt(91), "10.00 20.00 30.00");
  EXPECT_EQ(lightAt(284), "10.00 20.00 30.00");
  EXPECT_NE(run.out.find("demo: music volume 0.0\ndemo: listener gain 0.0\n"), std::string::npos) << run.out;
  // The named picture went into the screenshots folder, once: the second request kept it.
  EXPECT_NE(run.out.find("screenshots: Screenshot: " + typed.string() + "\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("screenshots: Not written: \"" + typed.string() + "\" exists\n"), std::string::npos)
      << run.out;
  EXPECT_TRUE(fs::exists(typed));
  EXPECT_FALSE(fs::exists(folder / "typed-by-the-commands-test.png"));
  EXPECT_FALSE(fs::exists(folder.parent_path() / "escaped.png"));
  EXPECT_FALSE(fs::exists(screenshots.parent_path() / "escaped.png"));
  fs::remove(typed);
  // F12 wrote the next free picture beside the program and kept its frames out of the figures.
  const size_t named = run.out.find("Screenshot: " + screenshots.string() + "/orvel-");
  ASSERT_NE(named, std::string::npos) << run.out;
  const std::string written = run.out.substr(named + 12, run.out.find('\n', named) - named - 12);
  EXPECT_TRUE(fs::exists(written)) << written;
  fs::remove(written);
  EXPECT_NE(run.out.find("Frames left out of the figures for their screenshots: 4"), std::string::npos)
      << run.out;
}

// A held keypad key moves the light 4.5 units a frame until the edge of the reach the console's
// \light keeps to (the level's box grown by 1000 here), and leaves it there; the opposite key brings
// it back at once.
TEST(UserLevelTest, TheKeypadStopsTheLightAtTheEdgeOfItsReach) {
  const fs::path folder = MakeFolder("keypadlight");
  writers::Write3DS((folder / "mine.3DS").c_str(), SmallLevel("stone"));
  std::ofstream(folder / "input.txt") << "1 key KP8 down\n320 key KP8 up\n321 key KP5 down\n323 key KP5 up\n";
  const ProgramRun run = RunIn(folder, kWindow + " --frames 324 --trace --input input.txt --level mine.3DS");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  auto lightAt = [&run](int frame) { return LightAtFrame(run.out, frame); };
  // The floor reaches z = 400: the reach ends at 1400.
  EXPECT_EQ(lightAt(100), "0.00 60.00 450.00");
  EXPECT_EQ(lightAt(311), "0.00 60.00 1399.50");
  EXPECT_EQ(lightAt(312), "0.00 60.00 1400.00");
  EXPECT_EQ(lightAt(320), "0.00 60.00 1400.00");
  EXPECT_EQ(lightAt(322), "0.00 60.00 1391.00");
}

// A room as a person models one: floor, four walls facing in and a pillar, all of material "stone",
// lit by one lamp.
writers::ThreeDSScene StoneRoom() {
  writers::ThreeDSScene scene;
  for (const char* name : {"stone", "lamp.lit"}) scene.materials.push_back(Material(name));
  AddFloor(scene, "BSPfloor", "stone", 300.0f, 0.0f);
  AddWall(scene, "BSPwall", "stone", 300.0f, 300.0f);
  AddWall(scene, "BSPpillar", "stone", 20.0f, 60.0f);
  AddMarker(scene, "Llamp", "lamp.lit", 0.0f, 80.0f, 0.0f);
  return scene;
}

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace

// Without its material file the room is drawn with the grey checker, lit, and the program says so
// once; before, only the sky showed.
TEST(UserLevelTest, AMaterialWithoutItsFileIsDrawnAsALitGreyChecker) {
  const fs::path folder = MakeFolder("nostone");
  fs::remove(folder / "Data" / "Materials" / "stone");
  writers::Write3DS((folder / "room.3DS").c_str(), StoneRoom());
  writers::ThreeDSScene far = StoneRoom();
  for (writers::ThreeDSMesh& mesh : far.meshes)
    if (mesh.name.rfind("BSP", 0) == 0)
      for (size_t i = 2; i < mesh.positions.size(); i += 3) mesh.positions[i] -= 9000.0f;
  writers::Write3DS((folder / "far.3DS").c_str(), far);

  const ProgramRun room = RunIn(folder, kWindow + " --frames 4 --screenshot 4:room.png --level room.3DS");
  ASSERT_EQ(room.exitCode, 0) << room.out << room.err;
  EXPECT_EQ(Occurrences(room.out,
                        "Data//Materials//stone cannot be read; its surfaces are drawn with the "
                        "default grey checker"),
            1)
      << room.out;
  const ProgramRun empty = RunIn(folder, kWindow + " --frames 4 --screenshot 4:far.png --level far.3DS");
  ASSERT_EQ(empty.exitCode, 0) << empty.out << empty.err;
  Image a, b;
  ASSERT_TRUE(ReadPng(folder / "room.png", a));
  ASSERT_TRUE(ReadPng(folder / "far.png", b));
  // The lower half looks down at the floor: it is there, grey (no colour of its own) and patterned.
  int changed = 0, total = 0, darkest = 255, brightest = 0;
  for (int y = a.height / 2; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x, ++total) {
      const size_t at = (static_cast<size_t>(y) * a.width + x) * 3;
      int difference = 0;
      for (int c = 0; c < 3; ++c) difference += std::abs(a.rgb[at + c] - b.rgb[at + c]);
      if (difference <= 24) continue;
      ++changed;
      darkest = std::min<int>(darkest, a.rgb[at + 1]);
      brightest = std::max<int>(brightest, a.rgb[at + 1]);
    }
  EXPECT_GT(changed, total / 2) << changed << " of " << total;
  EXPECT_GT(brightest - darkest, 20) << "no checker: " << darkest << " to " << brightest;
  EXPECT_GT(brightest, 60) << "the floor is not lit";
  // The pillar, seen small enough that its checker is drawn from the smaller mipmap levels, is grey
  // too: left of the player standing before it.
  int pillar = 0, samples = 0;
  for (int y = a.height * 150 / 240; y < a.height * 160 / 240; ++y)
    for (int x = a.width * 141 / 320; x < a.width * 151 / 320; ++x, ++samples)
      pillar += a.rgb[(static_cast<size_t>(y) * a.width + x) * 3 + 1];
  EXPECT_GT(pillar / samples, 40) << "the pillar is black";
}

// Levels that used to run otherwise than written without a word: the check names each problem and
// still says the level can run; --level says each once.
TEST(UserLevelTest, ProblemsOfALevelAreNamedByTheCheckAndOnceByTheRun) {
  const fs::path folder = MakeFolder("problems");
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    void (*damage)(writers::ThreeDSScene&, float);
    const char* problem;
    int problems;  // a light left out also leaves the level without light
  };
  const Case cases[] = {
      {"badface",
       [](writers::ThreeDSScene& scene, float) {
         writers::ThreeDSMesh& wall = scene.meshes[1];
         wall.indices.insert(wall.indices.end(), {0, 1, 999});
         wall.groups[0].faces.push_back(2);
       },
       "object BSPwall: 1 faces name a vertex the object does not have (it has 4 vertices); they are left "
       "out",
       1},
      {"nanwall", [](writers::ThreeDSScene& scene, float n) { scene.meshes[1].positions[0] = n; },
       "object BSPwall: 2 triangles have a corner that is not a number", 1},
      {"farwall", [](writers::ThreeDSScene& scene, float) { scene.meshes[1].positions[4] = 1e30f; },
       "object BSPwall: 1 triangles have a corner that is not a number or lies more than 1000000 units out",
       1},
      {"nanlight", [](writers::ThreeDSScene& scene, float n) { scene.meshes[2].positions[0] = n; },
       "light Llamp: its marker stands at nan", 2},
      {"nolight", [](writers::ThreeDSScene& scene, float) { scene.meshes.erase(scene.meshes.begin() + 2); },
       "the level has no light", 1},
  };
  for (const Case& c : cases) {
    writers::ThreeDSScene scene = SmallLevel("stone");
    c.damage(scene, nan);
    const std::string file = std::string(c.name) + ".3DS";
    writers::Write3DS((folder / file).c_str(), scene);
    const ProgramRun check = RunIn(folder, "--check-level " + file);
    EXPECT_EQ(check.exitCode, 0) << c.name << "\n" << check.out;
    EXPECT_NE(check.out.find("\nProblems: " + std::to_string(c.problems) + "\n  " + c.problem),
              std::string::npos)
        << c.name << "\n"
        << check.out;
    EXPECT_NE(check.out.find("Result: the level can run, with the problems above\n"), std::string::npos)
        << check.out;
    const ProgramRun run = RunIn(folder, kWindow + " --frames 2 --level " + file);
    EXPECT_EQ(run.exitCode, 0) << c.name << "\n" << run.out << run.err;
    EXPECT_EQ(Occurrences(run.out, "Level " + file + ": " + c.problem), 1) << c.name << "\n" << run.out;
  }
}

// Run from another folder, the check finds the level's files where the run does: beside the program.
TEST(UserLevelTest, TheCheckFindsTheFilesWhereTheRunFindsThem) {
  const fs::path folder = fs::absolute("elsewhere");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string example = std::string(ORVEL_BINARY_DIR) + "/Data/Levels/example.3DS";
  const ProgramRun check = RunIn(folder, "--check-level " + example);
  ASSERT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_EQ(check.out.find("missing"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("Result: the level can run\n"), std::string::npos) << check.out;
}

// A level too large for the memory the program may take ends with a line naming it, status 1, not
// an abort.
TEST(UserLevelTest, RunningOutOfMemoryWhileCheckingALevelNamesItAndExitsWithOne) {
#if defined(__SANITIZE_ADDRESS__) || ORVEL_HAS_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer reserves its shadow memory at start, so no address-space limit "
                  "can be set under it; the plain build runs this test";
#endif
  const fs::path folder = MakeFolder("nomemory");
  writers::Write3DS((folder / "big.3DS").c_str(), BigLevel(100000));
  const std::string command = "cd " + folder.string() + " && ulimit -v 160000 && " + ORVEL_BINARY_DIR +
                              "/orvel --check-level big.3DS > out.txt 2> err.txt";
  const int status = std::system(("bash -c '" + command + "'").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << ReadWholeFile(folder / "out.txt") << ReadWholeFile(folder / "err.txt");
  EXPECT_NE(ReadWholeFile(folder / "err.txt").find("out of memory while loading the level big.3DS"),
            std::string::npos)
      << ReadWholeFile(folder / "err.txt");
}
