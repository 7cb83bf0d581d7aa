/*
 * Checks a scripted run from its command line to its verdict. Command-line words become a
 * CRunOptions, script text becomes a list of CScriptEvent ordered by frame, and a CScriptedRun
 * that is fed frame times prints its figures and returns whether the output asked for was
 * produced. The frame times are invented numbers and nothing is drawn, so the expected figures can
 * be worked out by hand. ReportAfter shows the full order of calls: Load, then BeforeFrame and
 * AfterFrame for each frame counted from 1, then Report.
 */
#include "app/ScriptedRun.h"

#include "platform/InputDevices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

bool Parse(std::vector<const char*> words, CRunOptions& options, std::string& error) {
  // The program's name takes the place of argv[0]. Unlike the argv of main, this array has no null
  // pointer after its last word, so the parser must stop by the count. The words are string
  // literals, so it must not write to them either, although the cast would let it.
  words.insert(words.begin(), "orvel");
  return ParseRunOptions(static_cast<int>(words.size()), const_cast<char**>(words.data()), options, error);
}

TEST(ScriptedRunTest, ParsesEveryOption) {
  CRunOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--width",
                     "640",
                     "--height",
                     "480",
                     "--windowed",
                     "--hidden",
                     "--frames",
                     "30",
                     "--screenshot",
                     "10:a.png",
                     "--screenshot",
                     "30:b.png",
                     "--input",
                     "s.txt",
                     "--stats-csv",
                     "f.csv",
                     "--no-sound",
                     "--fixed-time",
                     "12.5",
                     "--reference-drawing",
                     "--profile",
                     "p.csv",
                     "--profile-finish",
                     "--level",
                     "my.3DS",
                     "--check-level",
                     "other.3DS"},
                    options, error))
      << error;
  EXPECT_EQ(options.width, 640);
  EXPECT_EQ(options.height, 480);
  // No --stats is among the words, yet stats must be set: another option given here turns it on.
  EXPECT_TRUE(options.windowed && options.hidden && options.noSound && options.stats);
  EXPECT_EQ(options.frames, 30);
  ASSERT_EQ(options.screenshots.size(), 2u);
  // A repeated --screenshot adds an entry rather than replacing the last one, and the entries keep
  // the order of the command line. "30:b.png" splits at the colon into frame 30 and path "b.png".
  EXPECT_EQ(options.screenshots[1].frame, 30);
  EXPECT_EQ(options.screenshots[1].path, "b.png");
  EXPECT_EQ(options.inputScript, "s.txt");
  EXPECT_EQ(options.statsCsv, "f.csv");
  EXPECT_DOUBLE_EQ(options.fixedStepMs, 12.5);
  EXPECT_TRUE(options.referenceDrawing && options.profileFinish);
  EXPECT_EQ(options.profile, "p.csv");
  EXPECT_EQ(options.level, "my.3DS");
  EXPECT_EQ(options.checkLevel, "other.3DS");
}

TEST(ScriptedRunTest, RejectsBadOptionsWithAMessage) {
  // The cases cover a missing value, zero, a negative number, text that is no number, a number
  // with text after it ("25ms"), values too large, a screenshot lacking its frame or its path, and
  // unknown names.
  const std::vector<std::vector<const char*>> bad = {
      {"--frames"},
      {"--frames", "0"},
      {"--width", "wide"},
      {"--width", "8193"},
      {"--height", "1000000000"},
      {"--screenshot", "a.png"},
      {"--screenshot", "5:"},
      {"--bogus"},
      {"--fixed-time"},
      {"--fixed-time", "0"},
      {"--fixed-time", "-5"},
      {"--fixed-time", "25ms"},
      {"--fixed-time", "5000"},
      {"--stencil-mode"},
      {"--stencil-mode", "two_pass"},
      {"--level"},
      {"--check-level"},
  };
  for (const auto& words : bad) {
    // Both are new for each case, so a message left by an earlier one cannot pass for this one's.
    CRunOptions options;
    std::string error;
    EXPECT_FALSE(Parse(words, options, error)) << words[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST(ScriptedRunTest, NamesEachStencilModeAndLeavesTheChoiceToTheDriverByDefault) {
  const struct {
    const char* name;
    CShadowVolumes::StencilMode mode;
  } modes[] = {{"separate", CShadowVolumes::SEPARATE},
               {"two-sided", CShadowVolumes::TWO_SIDED},
               {"two-pass", CShadowVolumes::TWO_PASS}};
  for (const auto& mode : modes) {
    CRunOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--stencil-mode", mode.name}, options, error)) << error;
    EXPECT_EQ(options.stencilMode, mode.mode) << mode.name;
  }
  CRunOptions defaults;
  std::string error;
  ASSERT_TRUE(Parse({"--frames", "3"}, defaults, error)) << error;
  EXPECT_EQ(defaults.stencilMode, CShadowVolumes::kChosenByDriver);
}

TEST(ScriptedRunTest, ParsesInputScriptsSortedByFrame) {
  std::vector<CScriptEvent> events;
  std::string error;
  const char* script =
      "# flight\n"
      "20 key W up\n"
      "5 key W down   # hold W\n"
      "7 tap Escape\n"
      "8 text hello world\n"
      "9 mouse 100 -5\n"
      "10 click 0\n"
      "11 wheel -120\n"
      "12 focus lost\n";
  ASSERT_TRUE(ParseInputScript(script, "s", events, error)) << error;
  // Eight lines make ten events, because the tap and the click each become a press and a release.
  ASSERT_EQ(events.size(), 10u);
  EXPECT_EQ(events[0].frame, 5);
  EXPECT_TRUE(events[0].down);
  EXPECT_EQ(events[1].name, "Escape");
  EXPECT_TRUE(events[1].down);
  // The tap of frame 7 is released in frame 8, where the text event falls too. Events of one frame
  // keep the order of their lines, so the release comes before the text.
  EXPECT_EQ(events[2].frame, 8);  // the tap's release
  EXPECT_FALSE(events[2].down);
  EXPECT_EQ(events[3].name, "hello world");
  EXPECT_EQ(events[4].kind, CScriptEvent::MOUSE);
  EXPECT_EQ(events[4].y, -5);
  EXPECT_EQ(events[9].frame, 20);
}

// The help names every key a script may use, each one the script reader takes, in lines of at
// most 80 characters.
TEST(ScriptedRunTest, TheHelpListsEveryKeyNameAScriptTakes) {
  const std::string help = RunOptionsHelp();
  const size_t keys = help.find("Key names");
  ASSERT_NE(keys, std::string::npos) << help;
  // Reading starts on the line after the heading, so the heading's own words are not taken for
  // names. It runs to the end of the help, so the key names must stay its last section: any word
  // added below them would fail the lookup.
  std::istringstream listed(help.substr(help.find('\n', keys)));
  std::set<std::string> names;
  for (std::string name; listed >> name;) {
    EXPECT_NE(platform::DIKFromName(name.c_str()), 0) << name;
    names.insert(name);
  }
  for (const char* name : {"Grave", "KP8", "Return", "Backspace", "Escape", "F12", "Left", "Space", "A", "1"})
    EXPECT_EQ(names.count(name), 1u) << name;
  std::istringstream all{std::string(platform::KeyNameList())};
  size_t count = 0;
  for (std::string name; all >> name;) ++count;
  // The set holds a repeated name once while the count takes every word of the list, so a key
  // dropped from the help makes the two differ.
  EXPECT_EQ(names.size(), count);
  EXPECT_NE(help.find("one character a frame"), std::string::npos);
  // The width is checked from the key section on, not for the options above it.
  std::istringstream lines(help.substr(keys));
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST(ScriptedRunTest, NamesTheLineOfABadScriptEvent) {
  const char* bad[] = {"x key W down",     "0 key W down",       "3 key NoSuchKey down",
                       "3 key W sideways", "3 mouse 1",          "3 button 7 down",
                       "3 dance",          "3 key W down extra", "3 text"};
  for (const char* line : bad) {
    std::vector<CScriptEvent> events;
    std::string error;
    EXPECT_FALSE(ParseInputScript(std::string("1 key A down\n") + line + "\n", "run.txt", events, error))
        << line;
    EXPECT_EQ(error.rfind("run.txt:2: ", 0), 0u) << error;
  }
}

TEST(ScriptedRunTest, AScreenshotFrameAndTheNextStayOutOfTheFigures) {
  CRunOptions options;
  options.stats = true;
  CScriptedRun run(options);
  // The first frame is always left out; frames 4 and 5 hold a screenshot's time.
  const float seconds[] = {0.9f, 0.010f, 0.010f, 0.500f, 0.300f, 0.010f, 0.010f};
  for (int frame = 1; frame <= 7; ++frame) run.AfterFrame(frame, seconds[frame - 1], 0);
  // Called after the frames have been handed over, so the choice of frames must still be open when
  // Report runs. Frames 2, 3, 6 and 7 remain, at 10 ms each; with frame 5 kept, the mean would be
  // (40 + 300) / 5 = 68 ms.
  run.LeaveOutOfStatistics(4);
  testing::internal::CaptureStdout();
  run.Report();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Frames: 7 (first frame 900.00 ms)"), std::string::npos) << out;
  EXPECT_NE(out.find("Frames left out of the figures for their screenshots: 2"), std::string::npos) << out;
  EXPECT_NE(out.find("mean 10.00, median 10.00, p95 10.00, max 10.00"), std::string::npos) << out;
}

// Runs `frames` frames of a scripted run with nothing drawn and returns what Report says.
bool ReportAfter(CRunOptions options, int frames, const std::string& script = "") {
  if (!script.empty()) {
    options.inputScript = "report-script.txt";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Load reads it.
    std::ofstream(options.inputScript) << script;
  }
  CScriptedRun run(options);
  std::string error;
  // An ASSERT cannot stand here, since it returns without a value and this function returns a
  // bool.
  EXPECT_TRUE(run.Load(error)) << error;
  for (int frame = 1; frame <= frames; ++frame) {
    run.BeforeFrame(frame);
    run.AfterFrame(frame, 0.01f, 0);
  }
  return run.Report();
}

TEST(ScriptedRunTest, AReportFailsWhenAskedForOutputIsMissing) {
  CRunOptions options;
  options.frames = 5;
  // An event in the very last frame still counts as played.
  EXPECT_TRUE(ReportAfter(options, 5, "5 mouse 1 1\n"));

  CRunOptions lateShot = options;
  lateShot.screenshots.push_back({6, "late.png"});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ReportAfter(lateShot, 5));
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "The screenshot \"late.png\" of frame 6 was not taken: the run ended after frame 5"),
            std::string::npos);

  testing::internal::CaptureStderr();
  // The message gives the first event not played, frame 7, and not the later one of frame 9.
  EXPECT_FALSE(ReportAfter(options, 5, "2 mouse 1 1\n7 mouse 2 2\n9 mouse 3 3\n"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "The input script's events from frame 7 on were not played: the run ended after frame 5"),
            std::string::npos);

  CRunOptions csv = options;
  // Set by hand, as these options do not come from the parser.
  csv.stats = true;
  csv.statsCsv = "no-such-folder/frames.csv";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ReportAfter(csv, 5));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Cannot write \"no-such-folder/frames.csv\""),
            std::string::npos);
  // The text is not checked, but the capture must end: GoogleTest allows one capture of a stream
  // at a time.
  testing::internal::GetCapturedStdout();
}

TEST(ScriptedRunTest, FrameStatistics) {
  // Seconds go in and milliseconds come out. The median of an even count is the mean of the middle
  // two, (20 + 30) / 2 = 25. The 95th percentile is a time from the list, here the largest, 40;
  // interpolating between neighbours would give 38.5.
  const CFrameStats stats = ComputeFrameStats({0.010f, 0.020f, 0.030f, 0.040f});
  EXPECT_EQ(stats.frames, 4);
  EXPECT_NEAR(stats.meanMs, 25.0, 1e-3);
  EXPECT_NEAR(stats.medianMs, 25.0, 1e-3);
  EXPECT_NEAR(stats.p95Ms, 40.0, 1e-3);
  EXPECT_NEAR(stats.maxMs, 40.0, 1e-3);
  EXPECT_EQ(ComputeFrameStats({}).frames, 0);
}

}  // namespace
