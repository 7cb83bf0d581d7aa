// The whole demo, run headless with the generated Data tree and scripted input, the way a person
// would fly it: the tests read the screenshots and the demo's trace of events and positions.

#include "support/LevelFixtures.h"
#include "support/PngImage.h"
#include "writers/ThreeDSWriter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fixtures::Box;
using fixtures::Image;
using fixtures::ReadPng;

struct DemoRun {
  int exitCode = -1;
  std::vector<std::string> trace;  // the demo's lines, without the "demo: " prefix
  std::string output;
};

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Runs the program in a folder of its own that sees the generated Data tree.
// With a level of its own, the folder sees every other part of the generated tree.
DemoRun RunDemo(const std::string& name, const std::string& script, int frames, const std::string& extra = "",
                const writers::ThreeDSScene* level = nullptr) {
  const fs::path folder = fs::absolute(name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path data = fs::path(ORVEL_BINARY_DIR) / "Data";
  if (!level) {
    fs::create_directory_symlink(data, folder / "Data");
  } else {
    fs::create_directories(folder / "Data" / "Levels");
    for (const fs::directory_entry& entry : fs::directory_iterator(data))
      if (entry.path().filename() != "Levels")
        fs::create_directory_symlink(entry.path(), folder / "Data" / entry.path().filename());
    writers::Write3DS((folder / "Data" / "Levels" / "level.3DS").c_str(), *level);
  }
  std::ofstream(folder / "input.txt") << script;
  const std::string command = "cd " + folder.string() + " && " + ORVEL_BINARY_DIR +
                              "/orvel --hidden --width " + std::to_string(kWidth) + " --height " +
                              std::to_string(kHeight) + " --frames " + std::to_string(frames) +
                              " --input input.txt --trace " + extra + " > out.txt 2> err.txt";
  DemoRun run;
  const int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream out(folder / "out.txt");
  std::string line;
  while (std::getline(out, line)) {
    run.output += line + "\n";
    if (line.rfind("demo: ", 0) == 0) run.trace.push_back(line.substr(6));
  }
  return run;
}

std::vector<std::string> Matching(const DemoRun& run, const std::string& start) {
  std::vector<std::string> lines;
  for (const std::string& line : run.trace)
    if (line.rfind(start, 0) == 0) lines.push_back(line);
  return lines;
}

// "frame N object 0 NAME at X Y Z" of one frame.
bool ObjectAt(const DemoRun& run, int frame, int index, float position[3]) {
  const std::string prefix = "frame " + std::to_string(frame) + " object " + std::to_string(index) + " ";
  for (const std::string& line : Matching(run, prefix)) {
    const size_t at = line.find(" at ");
    if (at != std::string::npos &&
        sscanf(line.c_str() + at, " at %f %f %f", &position[0], &position[1], &position[2]) == 3)
      return true;
  }
  return false;
}

// "frame N camera X Y Z light X Y Z console C menu M".
struct FrameState {
  float camera[3] = {}, light[3] = {};
  int console = 0, menu = 0;
};

bool StateAt(const DemoRun& run, int frame, FrameState& state) {
  for (const std::string& line : Matching(run, "frame " + std::to_string(frame) + " camera ")) {
    if (sscanf(line.c_str(), "frame %*d camera %f %f %f light %f %f %f console %d menu %d", &state.camera[0],
               &state.camera[1], &state.camera[2], &state.light[0], &state.light[1], &state.light[2],
               &state.console, &state.menu) == 8)
      return true;
  }
  return false;
}

float Distance(const float a[3], const float b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

class DemoRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(fs::path(ORVEL_BINARY_DIR) / "Data" / "Levels" / "level.3DS"))
        << "the build generates the Data tree next to the program";
  }
};

TEST_F(DemoRunTest, ShowsTheLitLevelAndASpawnedCubeFallsAndRests) {
  const DemoRun run = RunDemo("flight",
                              "5 tap 1\n"
                              "110 tap I\n",
                              130, "--no-sound --screenshot 100:before.png --screenshot 130:after.png");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  Image before;
  ASSERT_TRUE(ReadPng("flight/before.png", before));
  ASSERT_EQ(before.width, kWidth);
  ASSERT_EQ(before.height, kHeight);
  // A lit, textured level: many distinct colours and a real range of brightness, not a flat fill.
  std::set<int> colours;
  int darkest = 255 * 3, brightest = 0;
  for (int y = 0; y < kHeight; y += 4)
    for (int x = 0; x < kWidth; x += 4) {
      const unsigned char* p = before.At(x, y);
      colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
      darkest = std::min(darkest, p[0] + p[1] + p[2]);
      brightest = std::max(brightest, p[0] + p[1] + p[2]);
    }
  EXPECT_GT(colours.size(), 200u);
  EXPECT_GT(brightest - darkest, 300);

  // The cube starts at the camera and ends up resting on something below it.
  ASSERT_EQ(Matching(run, "spawned Data//basicprimitives//cube.3DS").size(), 1u);
  float start[3], late[3], later[3];
  ASSERT_TRUE(ObjectAt(run, 6, 0, start));
  ASSERT_TRUE(ObjectAt(run, 115, 0, late));
  ASSERT_TRUE(ObjectAt(run, 130, 0, later));
  EXPECT_NEAR(start[1], 42.0f, 5.0f);
  EXPECT_LT(late[1], start[1] - 5.0f);
  // Resting: no more falling, and at most a slow slide across the floor.
  EXPECT_NEAR(late[1], later[1], 0.2f) << "the cube should have come to rest";
  EXPECT_LT(Distance(late, later), 1.5f) << "the cube should have come to rest";
  EXPECT_GT(later[1], -50.0f) << "the cube fell through the floor";

  // After I, the information text shows in the lower left corner.
  Image after;
  ASSERT_TRUE(ReadPng("flight/after.png", after));
  int changed = 0;
  for (int y = kHeight - 60; y < kHeight; ++y)
    for (int x = 0; x < 160; ++x) {
      const unsigned char* a = before.At(x, y);
      const unsigned char* b = after.At(x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 90) ++changed;
    }
  EXPECT_GT(changed, 60);
}

TEST_F(DemoRunTest, HoldingASpawnKeySpawnsOnceAndReleasingAllKeysRearms) {
  const DemoRun run = RunDemo("spawns",
                              "3 key 1 down\n"
                              "12 key 2 down\n"
                              "16 key 2 up\n"
                              "20 key 1 up\n"
                              "24 tap 2\n",
                              30, "--no-sound");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> spawns = Matching(run, "spawned ");
  ASSERT_EQ(spawns.size(), 2u) << run.output;
  EXPECT_NE(spawns[0].find("cube.3DS"), std::string::npos);
  EXPECT_NE(spawns[1].find("sphere.3DS"), std::string::npos);
}

TEST_F(DemoRunTest, WFliesTheCameraForwardAndTheMouseTurnsIt) {
  const DemoRun run = RunDemo("fly",
                              "5 key W down\n"
                              "25 key W up\n"
                              "30 mouse 785 0\n"  // a quarter turn at 0.002 radians a count
                              "35 key W down\n"
                              "55 key W up\n",
                              60, "--no-sound");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  FrameState start, afterFirst, turned, afterSecond;
  ASSERT_TRUE(StateAt(run, 4, start));
  ASSERT_TRUE(StateAt(run, 28, afterFirst));
  ASSERT_TRUE(StateAt(run, 33, turned));
  ASSERT_TRUE(StateAt(run, 58, afterSecond));
  // The camera starts looking along +z: W moves it that way and nowhere else.
  EXPECT_GT(afterFirst.camera[2] - start.camera[2], 1.0f);
  EXPECT_NEAR(afterFirst.camera[0], start.camera[0], 0.01f);
  EXPECT_NEAR(afterFirst.camera[1], start.camera[1], 0.01f);
  // After a quarter turn W moves it sideways instead.
  const float along = afterSecond.camera[2] - turned.camera[2];
  const float across = afterSecond.camera[0] - turned.camera[0];
  EXPECT_GT(std::fabs(across), 1.0f);
  EXPECT_LT(std::fabs(along), std::fabs(across) * 0.1f);
}

TEST_F(DemoRunTest, KeypadMovesTheLightWithTheMenuOpenAndTheConsoleStopsTheCamera) {
  const DemoRun run = RunDemo("controls",
                              "3 tap Escape\n"
                              "6 key KP8 down\n"
                              "8 key W down\n"
                              "10 key KP8 up\n"
                              "12 key W up\n"
                              "14 tap Escape\n"
                              "16 text `\n"
                              "20 key W down\n"
                              "30 key W up\n",
                              34, "--no-sound");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  FrameState opened, moved, consoleStart, consoleEnd;
  ASSERT_TRUE(StateAt(run, 5, opened));
  ASSERT_TRUE(StateAt(run, 13, moved));
  EXPECT_EQ(opened.menu, 1);
  EXPECT_NEAR(moved.light[2] - opened.light[2], 4 * 4.5f, 0.01f);  // four frames of KP8 at 4.5 each
  EXPECT_LT(Distance(opened.camera, moved.camera), 0.01f) << "W moved the camera behind the menu";
  ASSERT_TRUE(StateAt(run, 19, consoleStart));
  ASSERT_TRUE(StateAt(run, 32, consoleEnd));
  EXPECT_EQ(consoleStart.console, 1);
  EXPECT_LT(Distance(consoleStart.camera, consoleEnd.camera), 0.01f)
      << "W moved the camera behind the console";
}

TEST_F(DemoRunTest, ClickingQuitInTheMenuDeletesTheMusicThenEndsTheProgram) {
  // First find where the menu puts its Quit button.
  const DemoRun probe = RunDemo("menuprobe", "3 tap Escape\n", 5, "--no-sound");
  ASSERT_EQ(probe.exitCode, 0) << probe.output;
  float left = 0, top = 0, right = 0, bottom = 0;
  bool found = false;
  for (const std::string& line : Matching(probe, "button \"Quit  \" at "))
    found = sscanf(line.c_str(), "button \"Quit  \" at %f %f %f %f", &left, &top, &right, &bottom) == 4;
  ASSERT_TRUE(found) << probe.output;

  // The cursor starts at the screen's centre when the menu opens.
  const int dx = static_cast<int>((left + right) / 2) - kWidth / 2;
  const int dy = static_cast<int>((top + bottom) / 2) - kHeight / 2;
  const DemoRun run = RunDemo("quit",
                              "3 tap Escape\n"
                              "6 mouse " +
                                  std::to_string(dx) + " " + std::to_string(dy) +
                                  "\n"
                                  "9 click 0\n",
                              60);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> events;
  for (const std::string& line : run.trace)
    if (line == "music source deleted" || line == "sound system shut down" || line == "quit")
      events.push_back(line);
  ASSERT_EQ(events.size(), 3u) << run.output;
  EXPECT_EQ(events[0], "music source deleted");
  EXPECT_EQ(events[1], "sound system shut down");
  EXPECT_EQ(events[2], "quit");
  EXPECT_TRUE(Matching(run, "frame 30 ").empty()) << "the program went on after Quit";
}

// The credits image is read only when the menu's Credits button is clicked; it then fills the
// centred 400 x 400 square with the picture (not a flat quad, as an unread image would give).
TEST_F(DemoRunTest, ClickingCreditsShowsTheCreditsImage) {
  const DemoRun probe = RunDemo("creditsprobe", "3 tap Escape\n", 5, "--no-sound");
  ASSERT_EQ(probe.exitCode, 0) << probe.output;
  float left = 0, top = 0, right = 0, bottom = 0;
  bool found = false;
  for (const std::string& line : Matching(probe, "button \"Credits  \" at "))
    found = sscanf(line.c_str(), "button \"Credits  \" at %f %f %f %f", &left, &top, &right, &bottom) == 4;
  ASSERT_TRUE(found) << probe.output;

  const int dx = static_cast<int>((left + right) / 2) - kWidth / 2;
  const int dy = static_cast<int>((top + bottom) / 2) - kHeight / 2;
  const std::string script =
      "3 tap Escape\n6 mouse " + std::to_string(dx) + " " + std::to_string(dy) + "\n9 click 0\n";
  const DemoRun run = RunDemo("credits", script, 14, "--no-sound --screenshot 14:shot.png");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Matching(run, "credits shown").size(), 1u) << run.output;
  Image shot;
  ASSERT_TRUE(ReadPng("credits/shot.png", shot));
  std::set<int> colours;
  for (int y = kHeight / 2 - 190; y < kHeight / 2 + 190; y += 5)
    for (int x = kWidth / 2 - 190; x < kWidth / 2 + 190; x += 5) {
      const unsigned char* p = shot.At(x, y);
      colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
    }
  EXPECT_GT(colours.size(), 20u) << "the square shows no picture";
}

// The end of a scripted run closes the window, as a person closing it does: the sound system must
// be shut down as Quit does, or OpenAL Soft's wave capture is left without its sizes.
TEST_F(DemoRunTest, ClosingTheWindowShutsTheSoundDownAsQuitDoes) {
  const fs::path wave = fs::absolute("closing-openal.wav");
  const fs::path config = fs::absolute("closing-alsoft.conf");
  fs::remove(wave);
  std::ofstream(config) << "[general]\ndrivers=wave\n[wave]\nfile=" << wave.string() << "\n";
  setenv("ALSOFT_CONF", config.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
  const DemoRun run = RunDemo("closing", "", 4);
  unsetenv("ALSOFT_CONF");
  unsetenv("ALSOFT_DRIVERS");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The sound system's own diagnostics end without a newline, so the trace is searched in the output.
  const size_t deleted = run.output.find("demo: music source deleted");
  const size_t shutDown = run.output.find("demo: sound system shut down");
  ASSERT_NE(deleted, std::string::npos) << run.output;
  ASSERT_NE(shutDown, std::string::npos) << run.output;
  EXPECT_LT(deleted, shutDown);
  std::ifstream err(fs::absolute("closing") / "err.txt");
  const std::string errors((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_EQ(errors.find("device not closed"), std::string::npos) << errors;

  // The RIFF size is written when the device closes.
  std::ifstream file(wave, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 44u);
  ASSERT_EQ(bytes.compare(0, 4, "RIFF"), 0);
  const uint32_t riffSize = static_cast<unsigned char>(bytes[4]) | static_cast<unsigned char>(bytes[5]) << 8 |
                            static_cast<unsigned char>(bytes[6]) << 16 |
                            static_cast<uint32_t>(static_cast<unsigned char>(bytes[7])) << 24;
  EXPECT_EQ(riffSize, bytes.size() - 8);
}

// A copy of the generated Data tree made of links to its files, in which single files can then be
// replaced or removed without touching the tree itself.
void LinkDataTree(const fs::path& folder) {
  const fs::path data = fs::path(ORVEL_BINARY_DIR) / "Data";
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data)) {
    const fs::path target = folder / "Data" / fs::relative(entry.path(), data);
    if (entry.is_directory())
      fs::create_directories(target);
    else
      fs::create_symlink(entry.path(), target);
  }
}

void Replace(const fs::path& file, const std::string& content) {
  fs::remove(file);
  std::ofstream(file, std::ios::binary) << content;
}

// Every data file that cannot be used is named, with what the program does instead, and the
// program goes on.
TEST_F(DemoRunTest, MissingOrDamagedDataFilesAreNamedAndTheProgramGoesOn) {
  const fs::path folder = fs::absolute("brokendata");
  fs::remove_all(folder);
  LinkDataTree(folder);
  const fs::path data = folder / "Data";
  Replace(data / "Lights" / "courtyard.lit", "USERDEFINE\n1400 1350");
  fs::remove(data / "Lights" / "lamp.lit");
  fs::remove(data / "Materials" / "brick");
  Replace(data / "Materials" / "stone", "ASM parallax_diffuse.fp parallax.vp parallax_ambient.fp\n");
  fs::remove(data / "Skyboxes" / "stars_skybox.bsb");
  fs::remove(data / "CollisionMaterialInformation" / "General" / "concrete_wood.mce");
  Replace(data / "CollisionMaterialInformation" / "General" / "metal_metal.mce", "50 400");
  fs::remove(data / "ParticleSystems" / "fire.par");
  fs::remove(data / "Models" / "nrk" / "head.md3");
  fs::remove(data / "Models" / "nrk" / "upper_default.skin");
  Replace(data / "Models" / "nrk" / "animation.cfg", "0 30 0 20\n");
  fs::remove(data / "Shaders" / "pole.vp");
  fs::remove(data / "ShadersNV" / "pole.vp");

  const std::string command =
      "cd " + folder.string() + " && " + ORVEL_BINARY_DIR +
      "/orvel --hidden --width 320 --height 240 --frames 3 --no-sound > out.txt 2> err.txt";
  const int status = std::system(command.c_str());
  ASSERT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
  std::ifstream outFile(folder / "out.txt"), errFile(folder / "err.txt");
  const std::string out((std::istreambuf_iterator<char>(outFile)), std::istreambuf_iterator<char>());
  const std::string err((std::istreambuf_iterator<char>(errFile)), std::istreambuf_iterator<char>());
  const std::string all = out + err;
  // Each line names the file and, where the message is a fixed text, the file follows it.
  const char* expected[] = {
      "Light file Data//Lights//courtyard.lit is damaged at its colour; the entries from there on keep their "
      "defaults.",
      "Light file Data//Lights//lamp.lit cannot be read; the light stays black with no corona.",
      "Material file Data//Materials//brick cannot be read; its surfaces are drawn with the default grey "
      "checker.",
      "Material file Data//Materials//stone is damaged (it ends after 1 of 13 entries); the rest keep their "
      "defaults.",
      "cannot be read; no skybox is drawn.",
      "\n CAN NOT OPEN COLLISION INFO MATERIAL "
      "FILE!!!!\nData//CollisionMaterialInformation//General\\concrete_wood.mce"
      "\n",
      "metal_metal.mce is damaged (2 of 5 numbers); the missing values are 0.",
      "\nError While Opening file!!!\nData//ParticleSystems//fire.par\n",
      "head.md3\" cannot be read; the character is drawn without its head.",
      "upper_default.skin\" cannot be read; the upper part is drawn without its skin.",
      "animation.cfg\" holds 1 of 25 animations; the others keep their defaults.",
      "Cannot open shader file!\n",
  };
  for (const char* text : expected) EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;
  EXPECT_NE(err.find("pole.vp\n"), std::string::npos) << err;
}

// The program's output and error lines of a run in a folder whose Data tree was damaged.
std::string RunOnDamagedData(const fs::path& folder, const std::string& environment,
                             const std::string& options) {
  const std::string command = "cd " + folder.string() + " && " + environment + " " + ORVEL_BINARY_DIR +
                              "/orvel --hidden --width 320 --height 240 --frames 3 " + options +
                              " > out.txt 2> err.txt";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
  std::ifstream outFile(folder / "out.txt"), errFile(folder / "err.txt");
  return std::string((std::istreambuf_iterator<char>(outFile)), std::istreambuf_iterator<char>()) +
         std::string((std::istreambuf_iterator<char>(errFile)), std::istreambuf_iterator<char>());
}

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Damage that once changed the picture or the sound without a word: each file is named with what
// is done instead.
TEST_F(DemoRunTest, DamageThatChangesWhatIsShownOrHeardIsNamed) {
  const fs::path folder = fs::absolute("quietdamage");
  fs::remove_all(folder);
  LinkDataTree(folder);
  const fs::path data = folder / "Data";
  const fs::path player = data / "Models" / "nrk";
  fs::remove(data / "Flags" / "flag1.bfi");
  fs::remove(data / "Models" / "hellknight" / "hellknight.md5mesh");
  fs::remove(data / "ParticleSystems" / "snow.prc");
  fs::remove(data / "Waters" / "pool.wat");
  Replace(player / "head.md3", "");
  Replace(player / "lower.md3", "");
  // Sixteen bytes flipped in the middle of the torso, where its vertices are.
  std::string upper = ReadWhole(player / "upper.md3");
  for (size_t i = upper.size() / 2; i < upper.size() / 2 + 16; ++i) upper[i] = static_cast<char>(~upper[i]);
  Replace(player / "upper.md3", upper);
  const std::string music = ReadWhole(data / "Music" / "Music.ogg");
  Replace(data / "Music" / "Music.ogg", music.substr(0, music.size() / 2));

  const std::string all = RunOnDamagedData(folder, "ALSOFT_DRIVERS=null", "");
  const char* expected[] = {
      "effects: Flag file Data//Flags//flag1.bfi cannot be read; the flag and its pole are not drawn.\n",
      "hellknight.md5mesh\" cannot be read; the model is not drawn.\n",
      "effects: Precipitation file Data//ParticleSystems//snow.prc cannot be read; nothing falls there.\n",
      "effects: Water file Data//Waters//pool.wat cannot be read; no water surface is drawn there.\n",
      "head.md3\" is empty; the character is drawn without its head.\n",
      "lower.md3\" is empty; the character is not drawn, as its other parts hang from it.\n",
      // One message, on two lines.
      ("upper.md3\": surface \"u_torso\" has a vertex out of place in 1 of its 141 frames "
       "(the first is frame 66); those frames show the nearest whole frame.\n"),
      "sound: \"Data//Music//Music.ogg\" is cut short: it ends before the last page of its stream; the ",
  };
  for (const char* text : expected) EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;
}

// Damage that the first run's could hide: the mesh whose animation is gone, the head whose skin is.
TEST_F(DemoRunTest, AStillCreatureAndAHeadSkinCutShortAreNamed) {
  const fs::path folder = fs::absolute("stillcreature");
  fs::remove_all(folder);
  LinkDataTree(folder);
  fs::remove(folder / "Data" / "Models" / "hellknight" / "idle.md5anim");
  const fs::path skin = folder / "Data" / "Models" / "nrk" / "head_default.skin";
  Replace(skin, ReadWhole(skin).substr(0, 17));
  const std::string all = RunOnDamagedData(folder, "", "--no-sound");
  const char* expected[] = {
      "hellknight.md5mesh\": no animation beside it (*.md5anim) can be read; the model stands in its bind "
      "pose.\n",
      "head_default.skin\" gives surface \"h_head\" of \"Data//Models//nrk\\head.md3\" no image; it is drawn "
      "untextured.\n",
  };
  for (const char* text : expected) EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;
}

TEST_F(DemoRunTest, ALevelWithoutLightsStillDrawsItsAmbientPassWaterAndPrecipitation) {
  writers::ThreeDSScene level;
  for (const char* name : {"ground", "pool.wat", "snow.prc"}) {
    writers::ThreeDSMaterial material;
    material.name = name;
    level.materials.push_back(material);
  }
  level.meshes.push_back(Box("BSPfloor", "ground", -600, -10, -600, 600, 0, 600));
  level.meshes.push_back(Box("OWwater", "pool.wat", -60, -20, 20, 60, 2, 140));
  level.meshes.push_back(Box("SNsnow", "snow.prc", -150, 0, -120, 150, 120, 200));
  const DemoRun run = RunDemo("nolights", "", 40, "--no-sound --screenshot 40:shot.png", &level);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  Image shot;
  ASSERT_TRUE(ReadPng("nolights/shot.png", shot));
  // The floor in the lower part of the picture shows at the ambient level: not black, not flat.
  long floorSum = 0;
  std::set<int> floorColours;
  int brightPoints = 0, waterPixels = 0;
  for (int y = 0; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2) {
      const unsigned char* p = shot.At(x, y);
      if (y > kHeight * 3 / 4) {
        floorSum += p[0] + p[1] + p[2];
        floorColours.insert(p[0] << 16 | p[1] << 8 | p[2]);
      }
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++brightPoints;
      if (p[2] > p[0] + 20 && p[1] > p[0] + 15) ++waterPixels;  // the water's blue-green
    }
  EXPECT_GT(floorSum, 0);
  EXPECT_GT(floorColours.size(), 20u);
  EXPECT_GT(waterPixels, 200) << "no water surface in view";
  EXPECT_GT(brightPoints, 20) << "no snow in view";
}

// A wall closer to the camera than the 2D overlays' depth: the console still shows over it.
TEST_F(DemoRunTest, TheConsoleIsDrawnOverSceneGeometryRightAtTheCamera) {
  writers::ThreeDSScene level;
  writers::ThreeDSMaterial material;
  material.name = "ground";
  level.materials.push_back(material);
  level.meshes.push_back(Box("BSPfloor", "ground", -600, -10, -600, 600, 0, 600));
  // The camera starts at (0, 42, -100) with its near plane at 1: a wall 1.5 in front of it is
  // nearer than the overlays' depth of 0.5.
  level.meshes.push_back(Box("BSPwall", "ground", -60, 0, -98.5f, 60, 100, -98.0f));
  const DemoRun run =
      RunDemo("consoleoverwall", "3 tap Grave\n", 20,
              "--no-sound --fixed-time 16 --screenshot 2:closed.png --screenshot 20:open.png", &level);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  Image closed, open;
  ASSERT_TRUE(ReadPng("consoleoverwall/closed.png", closed));
  ASSERT_TRUE(ReadPng("consoleoverwall/open.png", open));
  // The console slides down from the top: its first rows must show it, not the unchanged wall.
  int changed = 0, total = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < kWidth; x += 2) {
      const unsigned char* a = closed.At(x, y);
      const unsigned char* b = open.At(x, y);
      ++total;
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30) ++changed;
    }
  EXPECT_GT(changed, total / 2) << changed << " of " << total << " pixels show the console";
}

// The first frame is drawn as every later one: the sky, the coronas and the billboards are there,
// and only what moves between two frames (the characters, the water) differs from the second.
TEST_F(DemoRunTest, TheFirstFrameDrawsWhatTheSecondDraws) {
  const DemoRun run = RunDemo(
      "firstframe", "", 2, "--no-sound --fixed-time 16 --screenshot 1:first.png --screenshot 2:second.png");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  Image first, second;
  ASSERT_TRUE(ReadPng("firstframe/first.png", first));
  ASSERT_TRUE(ReadPng("firstframe/second.png", second));
  ASSERT_EQ(first.rgb.size(), second.rgb.size());
  int differing = 0, skyStars = 0, skyDiffering = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const unsigned char* a = first.At(x, y);
      const unsigned char* b = second.At(x, y);
      const bool same = a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
      differing += !same;
      // Above the courtyard's far wall, right of the near one, only the sky is drawn.
      if (y < kHeight / 4 && x >= kWidth * 3 / 8) {
        skyDiffering += !same;
        skyStars += a[0] + a[1] + a[2] > 300;
      }
    }
  EXPECT_GT(skyStars, 20) << "the first frame's sky shows its stars";
  EXPECT_EQ(skyDiffering, 0);
  EXPECT_LT(differing, kWidth * kHeight / 20) << differing << " pixels differ";
}

// The batched drawing (the level's shadows as one volume, runs of one material from vertex
// arrays, ...) against the plain per-polygon drawing, along the benchmark's fixed flight on the
// fixed clock: the pictures are the same to the byte. The same run twice gives the same bytes: the
// fixed clock makes the comparison fair.
TEST_F(DemoRunTest, TheBatchedDrawingShowsWhatThePlainDrawingShowsAlongTheFixedFlight) {
  std::ifstream flightFile(std::string(ORVEL_SOURCE_DIR) + "/bench/demo-flight.txt");
  ASSERT_TRUE(flightFile.good());
  std::stringstream flight;
  flight << flightFile.rdbuf();
  const int shots[] = {60, 140, 220, 300, 400};
  std::string screenshots;
  for (int frame : shots)
    screenshots += " --screenshot " + std::to_string(frame) + ":shot" + std::to_string(frame) + ".png";
  const std::string fixed = "--no-sound --fixed-time 25" + screenshots;
  // The repeat stops after the second picture: enough to show that the clock fixes the pictures.
  // It is given only the pictures and the part of the flight it reaches, since asking for more
  // than a run reaches is a failed run; one frame more lets a tap on its last frame end.
  constexpr int kRepeatedFrames = 140;
  std::string repeatedScreenshots;
  for (int frame : shots)
    if (frame <= kRepeatedFrames)
      repeatedScreenshots +=
          " --screenshot " + std::to_string(frame) + ":shot" + std::to_string(frame) + ".png";
  std::string repeatedFlight, line;
  for (std::istringstream lines(flight.str()); std::getline(lines, line);) {
    int frame = 0;
    if (sscanf(line.c_str(), "%d", &frame) != 1 || frame <= kRepeatedFrames) repeatedFlight += line + "\n";
  }
  const char* names[] = {"batched", "batched-again", "plain"};
  const std::string scripts[] = {flight.str(), repeatedFlight, flight.str()};
  const std::string extras[] = {fixed, "--no-sound --fixed-time 25" + repeatedScreenshots,
                                fixed + " --reference-drawing"};
  for (int run = 0; run < 3; ++run)
    ASSERT_EQ(RunDemo(names[run], scripts[run], run == 1 ? kRepeatedFrames + 1 : 400, extras[run]).exitCode,
              0)
        << names[run];

  for (int frame : shots) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    Image images[3];
    for (int run = 0; run < 3; ++run) {
      if (run == 1 && frame > kRepeatedFrames) continue;
      ASSERT_TRUE(ReadPng(std::string(names[run]) + "/shot" + std::to_string(frame) + ".png", images[run]));
    }
    if (frame <= kRepeatedFrames) {
      EXPECT_EQ(images[0].rgb, images[1].rgb) << "two runs on the fixed clock drew different pictures";
    }
    int differing = 0, darkPixels = 0;
    for (size_t i = 0; i < images[0].rgb.size(); i += 3) {
      if (images[0].rgb[i] != images[2].rgb[i] || images[0].rgb[i + 1] != images[2].rgb[i + 1] ||
          images[0].rgb[i + 2] != images[2].rgb[i + 2])
        ++differing;
      if (images[0].rgb[i] + images[0].rgb[i + 1] + images[0].rgb[i + 2] < 30) ++darkPixels;
    }
    const int pixels = images[0].width * images[0].height;
    std::printf("frame %d: %d of %d pixels differ from the plain drawing\n", frame, differing, pixels);
    EXPECT_EQ(differing, 0) << differing << " of " << pixels << " pixels differ";
    EXPECT_LT(darkPixels, pixels / 2) << "the picture should show the lit level";
  }
}

// The four fixed views of the scene, drawn on the fixed clock by the batched paths and by the
// plain per-polygon paths, in each stencil mode: every pixel the same. Thin lines of pixels along
// the edges shared by two shadow-casting level triangles are where the two drawings can part.
TEST_F(DemoRunTest, TheFourViewsAreTheReferenceDrawingsPixelForPixelInEveryStencilMode) {
  std::ifstream viewsFile(std::string(ORVEL_SOURCE_DIR) + "/tools/datagen/views.txt");
  ASSERT_TRUE(viewsFile.good());
  std::stringstream views;
  views << viewsFile.rdbuf();
  const int shots[] = {15, 35, 55, 75};
  std::string options = "--windowed --width 1024 --height 768 --no-sound --fixed-time 16";
  for (int frame : shots)
    options += " --screenshot " + std::to_string(frame) + ":view" + std::to_string(frame) + ".png";
  for (const char* mode : {"separate", "two-sided", "two-pass"}) {
    SCOPED_TRACE(mode);
    const std::string batched = std::string("views-batched-") + mode,
                      plain = std::string("views-plain-") + mode;
    const std::string modeOption = std::string(" --stencil-mode ") + mode;
    ASSERT_EQ(RunDemo(batched, views.str(), 80, options + modeOption).exitCode, 0);
    ASSERT_EQ(RunDemo(plain, views.str(), 80, options + modeOption + " --reference-drawing").exitCode, 0);
    for (int frame : shots) {
      SCOPED_TRACE("view at frame " + std::to_string(frame));
      Image fast, reference;
      const std::string file = "/view" + std::to_string(frame) + ".png";
      ASSERT_TRUE(ReadPng(batched + file, fast));
      ASSERT_TRUE(ReadPng(plain + file, reference));
      ASSERT_EQ(fast.width, 1024);
      ASSERT_EQ(fast.height, 768);
      ASSERT_EQ(reference.width, fast.width);
      ASSERT_EQ(reference.height, fast.height);
      int differing = 0;
      std::string firstDifferences;
      std::set<int> colours;
      for (int y = 0; y < fast.height; ++y)
        for (int x = 0; x < fast.width; ++x) {
          const unsigned char* a = fast.At(x, y);
          const unsigned char* b = reference.At(x, y);
          colours.insert(a[0] << 16 | a[1] << 8 | a[2]);
          if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
          if (++differing <= 5) {
            char text[96];
            std::snprintf(text, sizeof(text), " (%d, %d): %d %d %d, reference %d %d %d", x, y, a[0], a[1],
                          a[2], b[0], b[1], b[2]);
            firstDifferences += text;
          }
        }
      EXPECT_EQ(differing, 0) << differing << " pixels differ, first at" << firstDifferences;
      EXPECT_GT(colours.size(), 1000u) << "the view should show the lit, textured scene";
    }
  }
}

}  // namespace
