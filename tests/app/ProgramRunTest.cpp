// Runs the program itself, headless, the way the README's demo command does.

#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Program() { return std::string(ORVEL_BINARY_DIR) + "/orvel"; }

std::string Read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

int RunProgram(const std::string& folder, const std::string& arguments, const std::string& environment = "") {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string command =
      "cd " + folder + " && " + environment + " " + Program() + " " + arguments + " > out.txt 2> err.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Width and height from a PNG file's header.
bool PngSize(const std::string& path, int& width, int& height) {
  const std::string bytes = Read(path);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return false;
  auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  width = static_cast<int>(be32(16));
  height = static_cast<int>(be32(20));
  return true;
}

TEST(ProgramRunTest, RunsScriptedFramesWritesTheLogsAndAScreenshotAndQuitsCleanly) {
  ASSERT_EQ(
      RunProgram("plain",
                 "--hidden --width 320 --height 240 --frames 4 --screenshot 3:shot.png --stats --no-sound"),
      0)
      << Read("plain/err.txt");
  int width = 0, height = 0;
  ASSERT_TRUE(PngSize("plain/shot.png", width, height));
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  const std::string renderer = Read("plain/Renderer_out.log");
  EXPECT_EQ(renderer.rfind("Renderer Output Log File", 0), 0u);
  EXPECT_NE(renderer.find("\nStarting Orvel Engine Renderer..."), std::string::npos);
  EXPECT_NE(renderer.find("Supported Extensions:\n"), std::string::npos);
  EXPECT_NE(renderer.find("All Required OpenGL Extensions Loaded Successfully!"), std::string::npos);
  EXPECT_EQ(Read("plain/Engine.log").rfind("Engine", 0), 0u);
  const std::string out = Read("plain/out.txt");
  EXPECT_NE(out.find("Frames: 4"), std::string::npos) << out;
  EXPECT_NE(out.find("median"), std::string::npos);
  // The frames' processor time, split between the drawing thread and the rasterizer's threads.
  EXPECT_NE(out.find("\nFrame CPU ms: main thread "), std::string::npos) << out;
  EXPECT_NE(out.find("\nMemory MiB: peak "), std::string::npos) << out;
  // The start-up's account names its steps, from the window to the first frame.
  const size_t startup = out.find("\nStart-up ms: ");
  ASSERT_NE(startup, std::string::npos) << out;
  const std::string steps = out.substr(startup, out.find('\n', startup + 1) - startup);
  for (const char* step :
       {"(settings and display check ", ", window ", ", level ", ", menu ", ", first frame "})
    EXPECT_NE(steps.find(step), std::string::npos) << step << " in " << steps;
}

TEST(ProgramRunTest, AMissingRequiredExtensionEndsTheProgramBeforeTheFirstFrame) {
  const int code =
      RunProgram("noext", "--hidden --width 64 --height 64 --frames 3 --screenshot 1:shot.png --no-sound",
                 "MESA_EXTENSION_OVERRIDE=-GL_ARB_multitexture");
  EXPECT_NE(code, 0);
  EXPECT_FALSE(std::filesystem::exists("noext/shot.png"));
  const std::string renderer = Read("noext/Renderer_out.log");
  EXPECT_NE(renderer.find("Error!!!GL_ARB_multitexture Extension Not Supported!The Program Is Unable To Run "
                          "Without This Extension!\n\nError!!!Unable To Load OpenGL Extensions!"),
            std::string::npos)
      << renderer;
  EXPECT_NE(Read("noext/Engine.log").find("Error While Loading OpenGL... Program Will Exit Now!"),
            std::string::npos);
  // The person who started it learns why, not only the log.
  EXPECT_NE(Read("noext/err.txt").find("Error!!!GL_ARB_multitexture Extension Not Supported!"),
            std::string::npos)
      << Read("noext/err.txt");
}

// Output that was asked for and cannot be written makes the run a failure that says so.
TEST(ProgramRunTest, OutputThatCannotBeWrittenIsAMessageAndExitCodeOne) {
  const char* base = "--hidden --width 64 --height 64 --frames 2 --no-sound ";
  struct Case {
    const char* options;
    const char* message;
  };
  const Case cases[] = {
      {"--screenshot 1:no-such-folder/shot.png", "Cannot write the screenshot \"no-such-folder/shot.png\""},
      {"--screenshot 5:late.png", "The screenshot \"late.png\" of frame 5 was not taken"},
      {"--stats-csv no-such-folder/frames.csv", "Cannot write \"no-such-folder/frames.csv\""},
      {"--profile no-such-folder/profile.csv", "no-such-folder/profile.csv"},
      // A full disk: the file opens, and only its close says that the rows were not written.
      {"--profile /dev/full", "profile: cannot write /dev/full"},
      {"--stats-csv /dev/full", "Cannot write \"/dev/full\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(RunProgram("unwritable", std::string(base) + c.options), 1);
    EXPECT_NE(Read("unwritable/err.txt").find(c.message), std::string::npos) << Read("unwritable/err.txt");
  }
  EXPECT_EQ(RunProgram("writable", std::string(base) + "--screenshot 2:shot.png --stats-csv frames.csv"), 0)
      << Read("writable/err.txt");
}

// A figures file that cannot be written is said before the run, not after all its frames.
TEST(ProgramRunTest, AnUnwritableStatisticsFileEndsTheRunBeforeItsFirstFrame) {
  EXPECT_EQ(RunProgram("earlycsv",
                       "--hidden --width 64 --height 64 --frames 2 --no-sound --screenshot 1:shot.png "
                       "--stats-csv no-such-folder/frames.csv"),
            1);
  EXPECT_NE(Read("earlycsv/err.txt").find("Cannot write \"no-such-folder/frames.csv\""), std::string::npos)
      << Read("earlycsv/err.txt");
  EXPECT_FALSE(std::filesystem::exists("earlycsv/shot.png"));
  EXPECT_FALSE(std::filesystem::exists("earlycsv/Engine.log"));
}

// Each frame's figure is that frame's own time: the first frame draws the scene and uploads what it
// needs, so it is never nothing. The figures start on a line of their own after the sound's last
// message.
TEST(ProgramRunTest, FrameStatisticsTimeEachFrameItself) {
  ASSERT_EQ(RunProgram("frametimes", "--hidden --width 320 --height 240 --frames 4 --stats-csv frames.csv",
                       "ALSOFT_DRIVERS=null"),
            0)
      << Read("frametimes/err.txt");
  std::istringstream rows(Read("frametimes/frames.csv"));
  std::string header;
  std::getline(rows, header);
  int frame = 0;
  double ms = 0.0;
  char comma = 0;
  ASSERT_TRUE(rows >> frame >> comma >> ms) << Read("frametimes/frames.csv");
  EXPECT_EQ(frame, 1);
  EXPECT_GT(ms, 1.0) << Read("frametimes/frames.csv");
  const std::string out = Read("frametimes/out.txt");
  EXPECT_NE(out.find("\nFrames: 4 (first frame "), std::string::npos) << out;
  EXPECT_EQ(out.find("...Frames"), std::string::npos) << out;
}

// Ctrl-C, SIGTERM and SIGHUP (the terminal closed) while the frames run end the program as a close
// does, with the signal's exit status and a line of its own that says so.
TEST(ProgramRunTest, AStopSignalDuringTheRunEndsItCleanly) {
  struct Case {
    const char* signal;
    int status;
    const char* line;
  } cases[] = {{"INT", 130, "\norvel: stopped by signal 2\n"},
               {"TERM", 143, "\norvel: stopped by signal 15\n"},
               {"HUP", 129, "\norvel: stopped by signal 1\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    const std::string folder = std::string("stoprun-") + c.signal;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The screenshot of frame 3 says that the frames are running.
    std::ofstream(folder + "/stop.sh")
        << "ALSOFT_DRIVERS=null " << Program()
        << " --hidden --width 160 --height 120 --frames 100000 --screenshot 3:running.png > out.txt 2> "
           "err.txt &\n"
        << "pid=$!\n"
           "for i in $(seq 1 1200); do [ -s running.png ] && break; sleep 0.05; done\n"
           "sleep 0.5\n"
        << "kill -" << c.signal << " $pid\n"
        << "wait $pid\n"
           "echo $? > status.txt\n";
    std::system(("cd " + folder + " && sh stop.sh").c_str());
    ASSERT_TRUE(std::filesystem::exists(folder + "/running.png")) << Read(folder + "/err.txt");
    EXPECT_EQ(Read(folder + "/status.txt"), std::to_string(c.status) + "\n") << Read(folder + "/err.txt");
    const std::string out = Read(folder + "/out.txt");
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    EXPECT_EQ(Read(folder + "/err.txt").find("device not closed"), std::string::npos)
        << Read(folder + "/err.txt");
  }
}

// scripts/demo.sh opens a window when the display answers, whether or not the X tools that would
// ask it are installed on the machine.
TEST(ProgramRunTest, TheDemoScriptFindsADisplayWithoutTheXTools) {
  const std::string check =
      std::string("source ") + ORVEL_SOURCE_DIR + "/scripts/display.sh && display_answers";
  auto answers = [&](const std::string& environment) {
    const std::string command = "env " + environment + " /bin/bash -c '" + check + "' > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  };
  ASSERT_TRUE(platform::HasDisplay()) << "needs the test's X display";
  EXPECT_TRUE(answers("PATH=/nonexistent"));
  EXPECT_TRUE(answers(""));
  EXPECT_FALSE(answers("PATH=/nonexistent DISPLAY=:9876"));
  EXPECT_FALSE(answers("DISPLAY=:9876"));
  EXPECT_FALSE(answers("-u DISPLAY PATH=/nonexistent"));
}

// The test display, like most X servers today, does not allow indirect GL contexts: the program says
// so in its own words instead of dying in Xlib's default error handler.
TEST(ProgramRunTest, AnIndirectContextTheServerRefusesIsALineAndExitCodeOne) {
  EXPECT_EQ(RunProgram("indirect", "--hidden --width 64 --height 64 --frames 2 --no-sound",
                       "LIBGL_ALWAYS_INDIRECT=1"),
            1);
  const std::string err = Read("indirect/err.txt");
  EXPECT_NE(err.find("platform: the X server refused the GL context (X_GLXCreateContext: BadValue"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("LIBGL_ALWAYS_INDIRECT asks for an indirect context, which this server does not allow"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("X Error of failed request"), std::string::npos) << err;
}

// On a machine without a sound card, ALSA's probing prints a screen of its own errors; the program's
// one line says what happens instead. With a card the device opens and nothing is printed either.
TEST(ProgramRunTest, ProbingForASoundDevicePrintsNoAlsaErrors) {
  ASSERT_EQ(RunProgram("alsaprobe", "--hidden --width 64 --height 64 --frames 2", "ALSOFT_DRIVERS=alsa"), 0)
      << Read("alsaprobe/err.txt");
  const std::string all = Read("alsaprobe/out.txt") + Read("alsaprobe/err.txt");
  EXPECT_EQ(all.find("ALSA lib"), std::string::npos) << all;
}

TEST(ProgramRunTest, ABadOptionOrScriptLineIsAMessageAndExitCodeTwo) {
  EXPECT_EQ(RunProgram("badopt", "--frames none"), 2);
  EXPECT_NE(Read("badopt/err.txt").find("--frames"), std::string::npos);
  std::filesystem::create_directories("badscript");
  EXPECT_EQ(RunProgram("badscript", "--input ../script.txt"), 2);
  EXPECT_NE(Read("badscript/err.txt").find("cannot read the input script"), std::string::npos);
  // A folder given for a file is reported like a missing file, not read as one of endless size.
  EXPECT_EQ(RunProgram("folderscript", "--input ."), 2);
  EXPECT_NE(Read("folderscript/err.txt").find("cannot read the input script \".\""), std::string::npos)
      << Read("folderscript/err.txt");
}

// Without a display server SDL would draw off screen for ever; only a hidden scripted run wants that.
TEST(ProgramRunTest, WithoutADisplayAPlainRunSaysSoAndAHiddenScriptedRunStillDraws) {
  for (const char* environment : {"env -u DISPLAY", "env DISPLAY=:9876"}) {
    SCOPED_TRACE(environment);
    EXPECT_EQ(RunProgram("nodisplay", "--windowed --no-sound", std::string("timeout 120 ") + environment), 1);
    EXPECT_NE(Read("nodisplay/err.txt").find("no display"), std::string::npos) << Read("nodisplay/err.txt");
  }
  // SDL's off-screen driver unloads the EGL libraries it opened before the process ends, so a leak
  // checker sees their allocations with no library to suppress them by: it is off for this run.
  EXPECT_EQ(RunProgram("nodisplayhidden", "--hidden --width 64 --height 64 --frames 2 --no-sound",
                       "timeout 120 env -u DISPLAY ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\""),
            0)
      << Read("nodisplayhidden/err.txt");
}

// Started from another folder, the program reads the Data folder next to it.
TEST(ProgramRunTest, FindsTheDataBesideTheProgramOrSaysItIsMissing) {
  ASSERT_TRUE(std::filesystem::is_directory(std::string(ORVEL_BINARY_DIR) + "/Data"));
  ASSERT_EQ(RunProgram("elsewhere", "--hidden --width 64 --height 64 --frames 2 --no-sound"), 0)
      << Read("elsewhere/err.txt");
  EXPECT_FALSE(std::filesystem::exists("elsewhere/Data"));
  const std::string errors = Read("elsewhere/err.txt");
  EXPECT_EQ(errors.find("Cannot open shader file!"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("Data not found"), std::string::npos) << errors;

  // A copy of the program in a folder without Data, started where there is none either.
  std::filesystem::remove_all("lonely");
  std::filesystem::create_directories("lonely/bin");
  std::filesystem::create_directories("lonely/run");
  std::filesystem::copy_file(Program(), "lonely/bin/orvel");
  const int status =
      std::system("cd lonely/run && ../bin/orvel --hidden --frames 2 --no-sound > out.txt 2> err.txt");
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
  EXPECT_NE(Read("lonely/run/err.txt").find("Data not found"), std::string::npos)
      << Read("lonely/run/err.txt");
}

// Xvfb offers one display mode: full screen at 1024 x 768 takes the closest one, and the menu is
// laid out for the size that is really drawn.
TEST(ProgramRunTest, FullScreenTakesTheClosestDisplayModeAndCentresTheMenuInIt) {
  int screenWidth = 0, screenHeight = 0;
  ASSERT_TRUE(platform::LargestDisplayMode(screenWidth, screenHeight));
  std::filesystem::remove_all("fullscreen");
  std::filesystem::create_directories("fullscreen");
  std::ofstream("fullscreen/config.cfg") << "1024 768 32 1 8 0 0\n";
  std::ofstream("fullscreen/input.txt") << "1 tap Escape\n";
  const std::string command =
      "cd fullscreen && timeout 300 " + Program() +
      " --frames 4 --screenshot 3:shot.png --trace --input input.txt > out.txt 2> err.txt";
  const int status = std::system(command.c_str());
  ASSERT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << Read("fullscreen/err.txt");
  int width = 0, height = 0;
  ASSERT_TRUE(PngSize("fullscreen/shot.png", width, height));
  EXPECT_EQ(width, screenWidth);
  EXPECT_EQ(height, screenHeight);
  const std::string out = Read("fullscreen/out.txt");
  const size_t at = out.find("demo: button \"Quit  \" at ");
  ASSERT_NE(at, std::string::npos) << out;
  float left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_EQ(sscanf(out.c_str() + at, "demo: button \"Quit  \" at %f %f %f %f", &left, &top, &right, &bottom),
            4);
  EXPECT_NEAR((left + right) / 2, screenWidth / 2.0f, 2.0f);
  EXPECT_LT(bottom, screenHeight);
}

// A size of 0 is the desktop's, given on the command line or in config.cfg.
TEST(ProgramRunTest, ASizeOfZeroTakesTheDesktopsSize) {
  int desktopWidth = 0, desktopHeight = 0;
  ASSERT_TRUE(platform::DesktopSize(desktopWidth, desktopHeight));
  const struct {
    const char* folder;
    const char* config;  // null: none
    const char* options;
  } cases[] = {{"desktopsize-options", nullptr, "--windowed --width 0 --height 0"},
               {"desktopsize-config", "0 0 32 0 8 0 0\n", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    std::filesystem::remove_all(c.folder);
    std::filesystem::create_directories(c.folder);
    if (c.config) std::ofstream(std::string(c.folder) + "/config.cfg") << c.config;
    const std::string command = std::string("cd ") + c.folder + " && timeout 300 " + Program() + " " +
                                c.options +
                                " --no-sound --frames 2 --screenshot 2:shot.png > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    ASSERT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << Read(std::string(c.folder) + "/err.txt");
    if (c.config) {
      EXPECT_EQ(Read(std::string(c.folder) + "/err.txt").find("settings:"), std::string::npos);
    }
    int width = 0, height = 0;
    ASSERT_TRUE(PngSize(std::string(c.folder) + "/shot.png", width, height));
    EXPECT_EQ(width, desktopWidth);
    EXPECT_EQ(height, desktopHeight);
  }
}

}  // namespace
