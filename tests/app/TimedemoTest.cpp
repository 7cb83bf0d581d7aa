// Recording a session and replaying it as a benchmark: the recording is an input script with each
// frame's duration, two replays draw the same pictures (thrown objects included), and a replay on
// another level says so and goes on.

#include "support/PngImage.h"
#include "support/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using fixtures::Image;
using fixtures::ReadPng;

using fixtures::ReadWholeFile;

// Runs the program hidden at 320 x 240 in `folder`, which sees the generated Data tree.
int RunOrvel(const fs::path& folder, const std::string& arguments) {
  fs::create_directories(folder);
  if (!fs::exists(folder / "Data"))
    fs::create_directory_symlink(fs::path(ORVEL_BINARY_DIR) / "Data", folder / "Data");
  const std::string command = "cd " + folder.string() + " && " + ORVEL_BINARY_DIR +
                              "/orvel --hidden --width 320 --height 240 --no-sound --trace " + arguments +
                              " > out.txt 2> err.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

class TimedemoTest : public ::testing::Test {
 protected:
  // A session that turns, throws a cube and a sphere and types into the console, recorded.
  void SetUp() override {
    session = fs::absolute("timedemo-session");
    fs::remove_all(session);
    fs::create_directories(session);
    std::ofstream(session / "flight.txt")
        << "2 mouse 40 0\n5 tap 1\n8 mouse -25 10\n12 tap 2\n14 mouse 30 -5\n"
           "20 tap Grave\n22 text ab\n";
    ASSERT_EQ(RunOrvel(session, "--frames 30 --input flight.txt --record flight.rec"), 0)
        << ReadWholeFile(session / "err.txt");
    recording = ReadWholeFile(session / "flight.rec");
  }
  fs::path session;
  std::string recording;
};

TEST_F(TimedemoTest, TheRecordingIsAnInputScriptWithEachFramesDuration) {
  EXPECT_EQ(recording.rfind("# orvel recording: level \"level.3DS\" ", 0), 0u) << recording;
  for (const char* line : {"\n2 mouse 40 0\n", "\n5 key 1 down\n", "\n6 key 1 up\n", "\n8 mouse -25 10\n",
                           "\n12 key 2 down\n", "\n20 key Grave down\n", "\n22 text a\n", "\n23 text b\n"})
    EXPECT_NE(recording.find(line), std::string::npos) << line << " is missing from\n" << recording;
  // A key types its own character: the recording does not type it a second time.
  EXPECT_EQ(recording.find(" text 1"), std::string::npos) << recording;
  EXPECT_EQ(recording.find(" text `"), std::string::npos) << recording;
  const std::regex duration("# frame ([0-9]+): [0-9]+\\.[0-9]{3} ms\n");
  int durations = 0;
  for (std::sregex_iterator it(recording.begin(), recording.end(), duration), end; it != end; ++it)
    ++durations;
  EXPECT_EQ(durations, 30);
  EXPECT_NE(ReadWholeFile(session / "out.txt").find("record: 30 frames recorded in \"flight.rec\""),
            std::string::npos);
}

TEST_F(TimedemoTest, TwoReplaysDrawTheSamePicturesAndPrintTheStatistics) {
  const std::string shots = " --screenshot 7:a.png --screenshot 18:b.png --screenshot 30:c.png";
  const fs::path replays[2] = {fs::absolute("timedemo-replay-1"), fs::absolute("timedemo-replay-2")};
  for (const fs::path& replay : replays) {
    fs::remove_all(replay);
    fs::create_directories(replay);
    fs::copy_file(session / "flight.rec", replay / "flight.rec");
    ASSERT_EQ(RunOrvel(replay, "--timedemo flight.rec" + shots), 0) << ReadWholeFile(replay / "err.txt");
    const std::string out = ReadWholeFile(replay / "out.txt");
    // The recording's length, the two throws and the statistics of a scripted run.
    EXPECT_NE(out.find("Frames: 30 "), std::string::npos) << out;
    EXPECT_EQ(Count(out, "demo: spawned Data//basicprimitives//"), 2) << out;
    EXPECT_NE(out.find("Frame time ms: mean "), std::string::npos) << out;
    EXPECT_NE(out.find(", p95 "), std::string::npos) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("Slowest frame: [0-9]+ \\([0-9.]+ ms\\)"))) << out;
    EXPECT_EQ(out.find("was recorded on the level"), std::string::npos) << out;
  }
  for (const char* shot : {"a.png", "b.png", "c.png"}) {
    SCOPED_TRACE(shot);
    Image first, second;
    ASSERT_TRUE(ReadPng((replays[0] / shot).string(), first));
    ASSERT_TRUE(ReadPng((replays[1] / shot).string(), second));
    EXPECT_EQ(first.rgb, second.rgb) << "two replays of one recording drew different pictures";
  }
  // Both objects are still in the scene the last picture shows.
  const std::string trace = ReadWholeFile(replays[0] / "out.txt");
  EXPECT_NE(trace.find("frame 30 object 1 "), std::string::npos) << "the sphere is in the scene at the end";
}

TEST_F(TimedemoTest, AReplayOnAnotherLevelSaysSoAndGoesOn) {
  const fs::path replay = fs::absolute("timedemo-other-level");
  fs::remove_all(replay);
  fs::create_directories(replay);
  // The same flight, as if recorded on a level of another size.
  const std::string other = std::regex_replace(recording, std::regex("level \"level.3DS\" [0-9]+ bytes"),
                                               "level \"mine.3DS\" 17 bytes");
  std::ofstream(replay / "flight.rec") << other;
  ASSERT_EQ(RunOrvel(replay, "--timedemo flight.rec"), 0) << ReadWholeFile(replay / "err.txt");
  const std::string out = ReadWholeFile(replay / "out.txt");
  EXPECT_NE(out.find("timedemo: flight.rec was recorded on the level \"mine.3DS\" (17 bytes), this run is on "
                     "\"level.3DS\""),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Frames: 30 "), std::string::npos) << out;
}

// A replay recorded again: each frame, the first too, was drawn with the duration it was recorded
// with, which is what the new recording says it took.
TEST(TimedemoClockTest, EveryFrameOfAReplayTakesItsRecordedDurationTheFirstToo) {
  const fs::path folder = fs::absolute("timedemo-durations");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string durations =
      "# frame 1: 50.000 ms\n# frame 2: 12.500 ms\n# frame 3: 0.000 ms\n# frame 4: 33.333 ms\n";
  std::ofstream(folder / "walk.rec") << durations << "1 key W down\n";
  ASSERT_EQ(RunOrvel(folder, "--timedemo walk.rec --record again.rec"), 0)
      << ReadWholeFile(folder / "err.txt");
  const std::string again = ReadWholeFile(folder / "again.rec");
  std::string replayed;
  std::istringstream lines(again);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("# frame ", 0) == 0) replayed += line + "\n";
  EXPECT_EQ(replayed, durations) << again;
}

// A capital typed with Shift into the console is recorded and replayed as that capital alone: the
// session names a screenshot, and its replay asks for the same name (which it then keeps).
TEST(TimedemoTypingTest, TextTypedWithShiftIsReplayedAsTyped) {
  const fs::path folder = fs::absolute("timedemo-shift");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path screenshots = fs::path(ORVEL_BINARY_DIR) / "screenshots";
  const fs::path picture = screenshots / "typed-with-shift-Ab.png";
  // Names are found in any case, as on Windows: no picture of this name in another case either.
  auto removePictures = [&screenshots] {
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(screenshots, ignored))
      if (entry.path().filename().string().rfind("typed-with-shift-", 0) == 0)
        fs::remove(entry.path(), ignored);
  };
  removePictures();
  std::ofstream(folder / "typing.txt") << "2 tap Grave\n"
                                          "40 text \\screenshot typed-with-shift-\n"
                                          "70 key LeftShift down\n71 tap A\n73 key LeftShift up\n"
                                          "74 tap B\n76 tap Return\n";
  ASSERT_EQ(RunOrvel(folder, "--fixed-time 20 --frames 80 --input typing.txt --record typing.rec"), 0)
      << ReadWholeFile(folder / "err.txt");
  const std::string recorded = ReadWholeFile(folder / "out.txt");
  EXPECT_NE(recorded.find("screenshots: Screenshot: " + picture.string() + "\n"), std::string::npos)
      << recorded;
  EXPECT_TRUE(fs::exists(picture));
  const std::string recording = ReadWholeFile(folder / "typing.rec");
  EXPECT_EQ(recording.find(" text A"), std::string::npos) << recording;
  ASSERT_EQ(RunOrvel(folder, "--timedemo typing.rec"), 0) << ReadWholeFile(folder / "err.txt");
  const std::string replayed = ReadWholeFile(folder / "out.txt");
  EXPECT_NE(replayed.find("screenshots: Not written: \"" + picture.string() + "\" exists\n"),
            std::string::npos)
      << replayed;
  removePictures();
}

TEST(TimedemoOptionsTest, ARecordingThatCannotBeWrittenStopsTheRunBeforeItStarts) {
  const fs::path folder = fs::absolute("timedemo-unwritable");
  fs::remove_all(folder);
  ASSERT_EQ(RunOrvel(folder, "--frames 3 --record no-such-folder/flight.rec"), 2);
  EXPECT_NE(
      ReadWholeFile(folder / "err.txt").find("cannot write the recording \"no-such-folder/flight.rec\""),
      std::string::npos)
      << ReadWholeFile(folder / "err.txt");
}

}  // namespace
