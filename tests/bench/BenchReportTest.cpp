/*
 * Checks the benchmark report from raw text to finished page. Small hand-written samples of
 * program output go through the readers, whose parsed figures and counts of damaged lines are
 * compared with values worked out by hand. The results are then placed in run records and handed
 * to WriteMarkdown or DrawChart, and the tests look for exact table rows, sentences or pixel
 * colours in what comes back. Tests share no state in memory, so each builds its own records. Row
 * checks search for a piece of the page, so a change in wording or rounding fails them even when
 * the figures are right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "report/BenchReport.h"
#include "report/Chart.h"

using namespace bench;

namespace {

// A demo run that ran, with its frame times.
DemoRun RanDemo(const std::string& label, int width, int height, const std::vector<double>& frameMs) {
  // Load, start-up time, memory, profile and exit code stay at their defaults, so a test that
  // needs one of them in the report sets it on the returned run.
  DemoRun demo;
  demo.label = label;
  demo.width = width;
  demo.height = height;
  demo.ran = true;
  demo.frames = Summarize(frameMs);
  return demo;
}

}  // namespace

// The nearest-rank percentile is a value from the sample, never an interpolated one: for 20 values
// the rank is 0.95 x 20 = 19, giving 19, and for 4 values 3.8 rounds up to 4, giving the largest.
// The median does average the two middle values of an even count, so 1, 2, 3, 4 gives 2.5.
TEST(BenchReportTest, SummaryTakesTheMedianAndTheNearestRankPercentile) {
  struct Case {
    std::vector<double> values;
    double mean, median, p95, max;
  };
  std::vector<double> oneToTwenty, oneToHundred;
  for (int i = 20; i >= 1; --i) oneToTwenty.push_back(i);  // unsorted on purpose
  for (int i = 1; i <= 100; ++i) oneToHundred.push_back(i);
  const std::vector<Case> cases = {
      {{5}, 5, 5, 5, 5},
      {{3, 1, 2}, 2, 2, 3, 3},
      {{4, 1, 3, 2}, 2.5, 2.5, 4, 4},
      {oneToTwenty, 10.5, 10.5, 19, 20},
      {oneToHundred, 50.5, 50.5, 95, 100},
  };
  for (const Case& c : cases) {
    const FrameSummary s = Summarize(c.values);
    EXPECT_EQ(s.frames, static_cast<int>(c.values.size()));
    EXPECT_DOUBLE_EQ(s.meanMs, c.mean);
    EXPECT_DOUBLE_EQ(s.medianMs, c.median);
    EXPECT_DOUBLE_EQ(s.p95Ms, c.p95);
    EXPECT_DOUBLE_EQ(s.maxMs, c.max);
  }
  // An empty sample must give zero frames rather than divide by the count or index into nothing.
  EXPECT_EQ(Summarize({}).frames, 0);
}

// Good lines have two or three fields, and a trailing carriage return is tolerated, as is a last
// line without a newline. Neither the header nor the empty line counts as damaged.
TEST(BenchReportTest, FrameTimesSkipTheWarmUpAndCountDamagedLines) {
  const std::string csv =
      "frame,ms,objects\n1,900.0,0\n2,40.0\n3,30.5\r\n4,abc\n5\n6,-2\n7,1e999\nx,3\n8,31.5,4\n9,32.0,7,1\n11,"
      "33.0,"
      "many\n\n10,29.0";
  int bad = 0;
  // The warm-up of 2 drops frames 1 and 2 by number. The seven damaged lines are 4 (text), 5 (no
  // time), 6 (negative), 7 (overflows a double), x (no frame number), 9 (a field too many) and 11
  // (object count is text).
  const std::vector<double> times = ReadFrameTimes(csv, 2, bad);
  EXPECT_EQ(times, (std::vector<double>{30.5, 31.5, 29.0}));
  EXPECT_EQ(bad, 7);
  // The reader starts its count afresh, so the 7 left in bad by the call before must become 0.
  EXPECT_TRUE(ReadFrameTimes("", 0, bad).empty());
  EXPECT_EQ(bad, 0);
}

// The row named frame at depth -1 is the whole frame and is kept out of the list of passes. With a
// warm-up of 1, frame 1 and its 500 ms drop out, leaving (10 + 14) / 2 = 12 ms of CPU and (20 +
// 24) / 2 = 22 ms of GPU time.
TEST(BenchReportTest, ProfileAveragesEachPassOverTheFramesAfterTheWarmUp) {
  const std::string csv =
      "frame,pass,depth,cpu_ms,gpu_ms\n"
      "1,frame,-1,500,500\n1,skybox,0,100,100\n"
      "2,frame,-1,10,20\n2,skybox,0,1,2\n2,light 0 shadow volumes,0,3,4\n2,level,1,2,3\n"
      "3,frame,-1,14,24\n3,skybox,0,3,4\n3,light 0 shadow volumes,0,5,6\n3,level,1,4,5\n3,light 1 lit "
      "pass,0,6,\n"
      "3,broken,zero,1,1\n3,short,0,1\n3,negative,0,-1,1\n";
  int bad = 0;
  const ProfileSummary p = ReadProfile(csv, 1, bad);
  // The three are the depth that is a word, the line with too few fields and the negative time. An
  // empty GPU field, as light 1 has, is not damage.
  EXPECT_EQ(bad, 3);
  EXPECT_EQ(p.frames, 2);
  EXPECT_DOUBLE_EQ(p.whole.cpuMs, 12);
  EXPECT_DOUBLE_EQ(p.whole.gpuMs, 22);
  // Passes keep the order in which they first appear, so light 1, first seen in frame 3, comes
  // last.
  ASSERT_EQ(p.passes.size(), 4u);
  EXPECT_EQ(p.passes[0].pass, "skybox");
  EXPECT_DOUBLE_EQ(p.passes[0].cpuMs, 2);
  EXPECT_DOUBLE_EQ(p.passes[0].gpuMs, 3);
  EXPECT_EQ(p.passes[1].pass, "light 0 shadow volumes");
  EXPECT_EQ(p.passes[2].pass, "level");
  EXPECT_EQ(p.passes[2].depth, 1);
  EXPECT_DOUBLE_EQ(p.passes[2].cpuMs, 3);
  EXPECT_EQ(p.passes[3].pass, "light 1 lit pass");
  // This pass ran in one of the two frames and has no GPU time. hasGPU tells that apart from a
  // measured zero.
  EXPECT_EQ(p.passes[3].frames, 1);
  EXPECT_FALSE(p.passes[3].hasGPU);
  EXPECT_TRUE(p.passes[0].hasGPU);
}

// "level" inside the ambient pass and "level" inside a light's pass are different rows.
TEST(BenchReportTest, NestedSectionsOfTheSameNameAreKeptApartByTheSectionTheyAreIn) {
  const std::string csv =
      "1,frame,-1,20,\n1,ambient,0,8,\n1,level,1,5,\n1,light 0 lit pass,0,9,\n1,level,1,7,\n"
      "2,frame,-1,20,\n2,ambient,0,8,\n2,level,1,3,\n2,light 0 lit pass,0,9,\n2,level,1,9,\n"
      "2,too deep,1000000,1,\n";
  int bad = 0;
  // A section's parent follows from the order of the lines: a line at depth 1 belongs to the
  // nearest line above it at depth 0. Reordering the sample's lines would therefore move times
  // between rows.
  const ProfileSummary p = ReadProfile(csv, 0, bad);
  // The depth of 1000000 has no chain of sections above it, and is counted as damaged instead of
  // being taken as a nesting level.
  EXPECT_EQ(bad, 1);
  ASSERT_EQ(p.passes.size(), 4u);
  EXPECT_EQ(p.passes[1].pass, "level");
  EXPECT_EQ(p.passes[1].parent, "ambient");
  // Kept apart, the rows average (5 + 3) / 2 = 4 and (7 + 9) / 2 = 8; merged by name they would
  // mix the two passes' costs.
  EXPECT_DOUBLE_EQ(p.passes[1].cpuMs, 4);
  EXPECT_EQ(p.passes[3].pass, "level");
  EXPECT_EQ(p.passes[3].parent, "light 0 lit pass");
  EXPECT_DOUBLE_EQ(p.passes[3].cpuMs, 8);
}

// A result line is the word result, a quoted name, a number, a time and a unit. The name may hold
// commas and spaces, which is why the quotes are required.
TEST(BenchReportTest, ResultLinesGiveSeriesInInputOrderWithTheirGrowth) {
  const std::string output =
      "bodies | engine fall\n"
      "result \"step, resting\" 1000 4.0 ms\n"
      "result \"step, resting\" 100 0.4 ms\n"
      "result \"step, resting\" 500 2.0 ms\n"
      "result \"grid update\" 16 1 us\n"
      "result \"grid update\" 64 16 us\n"
      "result \"single\" 1 7 us\n"
      "result no quotes 1 2 ms\n"
      "result \"extra\" 1 2 ms more\n"
      "result \"word\" one 2 ms\n"
      "result \"\" 1 2 ms\n"
      "resultative line that is text\n";
  int bad = 0;
  const std::vector<Series> series = GroupSeries(ReadBenchResults(output, bad));
  // Damaged are the name without quotes, the extra word, the input that is a word and the empty
  // name. The table heading and the line beginning with resultative are plain text and do not
  // count.
  EXPECT_EQ(bad, 4);
  ASSERT_EQ(series.size(), 3u);
  EXPECT_EQ(series[0].name, "step, resting");
  EXPECT_EQ(series[0].unit, "ms");
  ASSERT_EQ(series[0].points.size(), 3u);
  // The sample gives 1000, 100, 500; points are sorted by input within a series, while the series
  // themselves stay in order of first appearance.
  EXPECT_EQ(series[0].points[0].input, 100);
  EXPECT_EQ(series[0].points[2].input, 1000);
  double exponent = 0;
  // The exponent is the slope of time against input on logarithmic scales. Ten times the bodies
  // take ten times as long here, so it is 1; the grid takes 16 times as long for 4 times the
  // input, so it is 2. A single point has no slope, hence the false for the third series.
  ASSERT_TRUE(GrowthExponent(series[0], exponent));
  EXPECT_NEAR(exponent, 1.0, 1e-9);
  ASSERT_TRUE(GrowthExponent(series[1], exponent));
  EXPECT_NEAR(exponent, 2.0, 1e-9);
  EXPECT_FALSE(GrowthExponent(series[2], exponent));
}

// One run misses its targets and one never ran, so the page must show a figure with a verdict for
// the first and an exit code for the second.
TEST(BenchReportTest, ReportStatesEachTargetAndWhetherItIsMet) {
  DemoRun large;
  large.label = "1024x768";
  large.width = 1024;
  large.height = 768;
  large.ran = true;
  large.frames = Summarize({40, 41, 42});
  large.startupMs = 900;
  large.peakRssMiB = 230;
  large.load = "12.5 11.0 9.8";
  large.hasProfile = true;
  large.profile = ReadProfile("1,frame,-1,40,\n1,light 0 lit pass,0,25,\n", 0, large.badLines);
  DemoRun small;
  // ran and frames are left at their defaults, so this stands for a demo that ended before it gave
  // any frame times.
  small.label = "640x480";
  small.exitCode = 134;
  BenchRun physics;
  physics.name = "physics_bench";
  physics.output = "result \"step\" 100 1 ms\nresult \"step\" 200 2 ms\n";
  physics.points = ReadBenchResults(physics.output, physics.badLines);
  const std::string md = WriteMarkdown({large, small}, {physics}, "test machine", "chart.png", Targets());

  EXPECT_NE(md.find("| 1024x768: median frame <= 16.7 ms | 41.0 ms (load 12.5 11.0 9.8) | no |"),
            std::string::npos)
      << md;
  EXPECT_NE(md.find("| 1024x768: start-up <= 600 ms | 900 ms (load 12.5 11.0 9.8) | no |"), std::string::npos)
      << md;
  EXPECT_NE(md.find("| 1024x768: peak resident memory <= 180 MiB | 230 MiB | no |"), std::string::npos) << md;
  EXPECT_NE(md.find("| 640x480: the demo runs | exit code 134 | no |"), std::string::npos) << md;
  // The share is of the whole profiled frame: 25 of 40 ms is 62.5 %, which the page prints as 62
  // %.
  EXPECT_NE(md.find("| light 0 lit pass | 25.0 | 62 % |"), std::string::npos) << md;
  // Without processor times for the run, the explanation of the missed target rests on the
  // profile. The profile's 40.0 ms is a separate figure from the 41.0 ms median in the target row.
  EXPECT_NE(
      md.find("1024x768 misses the frame target. In the finished profile of 1024x768 (40.0 ms a frame with "
              "nothing overlapping) the costliest passes are light 0 lit pass 25.0 ms"),
      std::string::npos)
      << md;
  // Double the input and double the time give an exponent of 1, shown with two decimals.
  EXPECT_NE(md.find("| step (ms) | 100: 1, 200: 2 | ~ input^1.00 |"), std::string::npos) << md;
  EXPECT_NE(md.find("![chart](chart.png)"), std::string::npos);
}

// A missed frame is put down to filling pixels unless the drawing thread is the busier one.
TEST(BenchReportTest, MissedFrameIsPutDownToTheBusierThread) {
  // The drawing thread is weighed against the time of one rasterizer thread, not their sum: 23.7 /
  // 15 is 1.6 ms, less than 10.9, while 339.6 / 15 is 22.6 ms, more than 13.1. The last row has no
  // rasterizer threads at all, so the division must be guarded.
  struct Case {
    double mainMs, rasterizerMs;
    int threads;
    const char* says;
  };
  const Case cases[] = {
      {10.9, 23.7, 15,
       "mostly the time to issue them, since the drawing thread takes 10.9 ms of processor "
       "time a frame and each rasterizer thread 1.6 ms"},
      {13.1, 339.6, 15, "mostly the time to fill their pixels"},
      {-1, 0, 0, "mostly the time to fill their pixels"},  // no thread times in the output
      {5.0, 0, 0, "mostly the time to issue them"},
  };
  for (const Case& c : cases) {
    FrameCpu cpu;
    cpu.mainMs = c.mainMs;
    cpu.rasterizerMs = c.rasterizerMs;
    cpu.rasterizerThreads = c.threads;
    EXPECT_NE(WhatTheMissedFrameIsSpentOn(cpu).find(c.says), std::string::npos)
        << c.mainMs << ": " << WhatTheMissedFrameIsSpentOn(cpu);
  }
}

// The thrown-objects target compares the two frame ranges' medians; frames outside them, damaged
// lines and a run without frames in a range do not count.
TEST(BenchReportTest, ThrownObjectsTargetComparesTheMedianFramesOfItsTwoRanges) {
  int first = 0, last = 0;
  EXPECT_TRUE(ParseFrameRange("40-99", first, last));
  EXPECT_EQ(first, 40);
  EXPECT_EQ(last, 99);
  // A range is two frame numbers starting at 1 and in rising order, with nothing before or after
  // them; 0-5 and 99-40 break the first two rules.
  for (const char* bad : {"", "40", "99-40", "0-5", "a-9", "4-9x", "-3-4"})
    EXPECT_FALSE(ParseFrameRange(bad, first, last)) << bad;

  struct Case {
    double restMs;
    const char* met;
  };
  // The limit is 1.5 times the 10 ms frame before the throws, that is 15 ms, so 14.5 and 15.5 fall
  // just either side of it.
  for (const Case& c : {Case{14.5, "yes"}, Case{15.5, "no"}}) {
    ThrowRun run;
    run.label = "1024x768";
    run.load = "3.0";
    run.beforeFirst = 2;
    run.beforeLast = 4;
    run.restFirst = 6;
    run.restLast = 8;
    // Frame 1 (start-up) and frame 5 (mid-throw) lie outside both ranges.
    std::string csv = "frame,ms,objects\n1,900,0\n2,10,0\n3,9,0\n4,11,0\n5,80,150\nbroken\n";
    // Frames 6 and 8 take 40 - 24 = 16 and 40 - 32 = 8 ms. Both case values lie between them, so
    // the median of the range is exactly restMs; a mean would give something else.
    for (int frame = 6; frame <= 8; ++frame)
      csv +=
          std::to_string(frame) + "," + std::to_string(frame == 7 ? c.restMs : 40.0 - frame * 4) + ",300\n";
    SummarizeThrows(csv, run);
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.badLines, 1);
    // The count comes from the frames at rest, not from frame 5, which has 150 objects.
    EXPECT_EQ(run.objects, 300);
    EXPECT_DOUBLE_EQ(run.beforeMs, 10);
    EXPECT_DOUBLE_EQ(run.restMs, c.restMs);
    const std::string md = WriteMarkdown({}, {}, "m", "", Targets(), {run});
    const std::string row =
        "| 1024x768: frame with 300 thrown objects at rest <= 1.5 x the frame before the first "
        "throw | " +
        std::string(c.restMs < 15 ? "14.5" : "15.5") +
        " ms / 10.0 ms = " + (c.restMs < 15 ? "1.45" : "1.55") + " x (load 3.0) | " + c.met + " |";
    EXPECT_NE(md.find(row), std::string::npos) << md;
    // A missed target says what the run's frames spent, when the run reported it.
    run.cpu.mainMs = 50;
    run.cpu.rasterizerMs = 900;
    run.cpu.rasterizerThreads = 15;
    const bool said =
        WriteMarkdown({}, {}, "m", "", Targets(), {run})
            .find(
                "misses the thrown-objects target. Averaged over the run, a frame spends 50.0 ms "
                "of CPU on the drawing thread and 900.0 ms on the rasterizer's 15 threads") !=
        std::string::npos;
    // The spending sentence belongs to a missed target, so the 14.5 ms run must not carry it even
    // though its processor times are filled in.
    EXPECT_EQ(said, c.restMs > 15);
  }

  ThrowRun empty;
  empty.label = "1024x768";
  empty.exitCode = 1;
  empty.beforeFirst = 2;
  empty.beforeLast = 4;
  empty.restFirst = 600;
  empty.restLast = 700;
  // Frame 2 falls in the first range but nothing falls in 600-700. Without a median on both sides
  // there is no ratio, so the run counts as not run and the report shows its exit code.
  SummarizeThrows("frame,ms,objects\n2,10,0\n", empty);
  EXPECT_FALSE(empty.ran);
  EXPECT_NE(WriteMarkdown({}, {}, "m", "", Targets(), {empty}).find("did not run (exit code 1) | no |"),
            std::string::npos);
}

// Each size has its own frame target: 25 ms at 1024x768, 70 ms there on two cores, 8 ms at 160x120
// (the frame's fixed cost); 640x480 has none. The load the run began under is shown beside it.
TEST(BenchReportTest, EachSizeIsHeldToItsOwnFrameTargetWithTheLoadBesideIt) {
  // The rows expect limits of 16.7 ms at 1024x768, 45 ms for the label ending in on-2-cores and 4
  // ms at 160x120. The first two rows have the same width and height, so the label has to tell
  // their targets apart.
  struct Case {
    const char* label;
    int width, height;
    double medianMs;
    const char* line;  // null: no frame target
  } cases[] = {
      {"1024x768", 1024, 768, 16.5,
       "| 1024x768: median frame <= 16.7 ms | 16.5 ms (load 3.1 2.0 1.5) | yes |"},
      {"1024x768-on-2-cores", 1024, 768, 46,
       "| 1024x768-on-2-cores: median frame <= 45 ms | 46.0 ms (load 3.1 2.0 1.5) | no |"},
      {"160x120", 160, 120, 3.5, "| 160x120: median frame <= 4 ms | 3.50 ms (load 3.1 2.0 1.5) | yes |"},
      {"640x480", 640, 480, 30, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // With a single frame time the median is that time, so medianMs reaches the target row
    // unchanged.
    DemoRun demo = RanDemo(c.label, c.width, c.height, {c.medianMs});
    demo.load = "3.1 2.0 1.5";
    const std::string md = WriteMarkdown({demo}, {}, "m", "", Targets());
    if (c.line)
      EXPECT_NE(md.find(c.line), std::string::npos) << md;
    else
      EXPECT_EQ(md.find(": median frame <="), std::string::npos) << md;
  }
}

TEST(BenchReportTest, GLCountsAreShownPerFrameAndDamagedCountFilesAreLeftOut) {
  // Totals are divided by the frame count: 100000 draws over 400 frames are 250 a frame, and 4000
  // flushes are 10.
  const GLCounts counts =
      ReadGLCounts(ReadInfo("frames=400\ndraws=100000\nvertices=20000000\nstates=4000000\nflushes=4000\n"));
  ASSERT_TRUE(counts.present);
  EXPECT_DOUBLE_EQ(counts.draws, 250);
  EXPECT_DOUBLE_EQ(counts.vertices, 50000);
  EXPECT_DOUBLE_EQ(counts.states, 10000);
  EXPECT_DOUBLE_EQ(counts.flushes, 10);
  // One bad figure makes the whole set absent, because a partly read set would print misleading
  // zeros. Zero frames must be refused as well, since everything is divided by them.
  const char* damaged[] = {
      "",
      "frames=0\ndraws=1\nvertices=1\nstates=1\nflushes=1\n",
      "frames=10\ndraws=1\nvertices=1\nstates=1\n",
      "frames=10\ndraws=many\nvertices=1\nstates=1\nflushes=1\n",
      "frames=10\ndraws=-5\nvertices=1\nstates=1\nflushes=1\n",
      "frames=10\ndraws=5x\nvertices=1\nstates=1\nflushes=1\n",
  };
  for (const char* text : damaged) EXPECT_FALSE(ReadGLCounts(ReadInfo(text)).present) << text;

  DemoRun demo = RanDemo("160x120", 160, 120, {10});
  demo.counts = counts;
  const std::string md = WriteMarkdown({demo}, {}, "m", "", Targets());
  EXPECT_NE(md.find("| 160x120 | 400 | 250 | 50000 | 10000 | 10.0 |"), std::string::npos) << md;
  demo.counts = GLCounts();
  // Without counts the section's heading goes too, not just its row.
  EXPECT_EQ(WriteMarkdown({demo}, {}, "m", "", Targets()).find("What a frame hands the GL driver"),
            std::string::npos);
}

TEST(BenchReportTest, StartUpStepsComeFromTheRunsOutputLongestFirst) {
  const StartupSteps steps = ReadStartupSteps(
      "textures: one line\nFrame time ms: mean 1\nStart-up ms: 900.7 (window 200.0, level 300.6, first frame "
      "400.0)\n");
  ASSERT_DOUBLE_EQ(steps.totalMs, 900.7);
  // The reader keeps the order of the line: window, level, first frame. Sorting by length happens
  // in the report, where the same steps appear as first frame, level, window.
  ASSERT_EQ(steps.steps.size(), 3u);
  EXPECT_EQ(steps.steps[1].first, "level");
  EXPECT_DOUBLE_EQ(steps.steps[1].second, 300.6);
  EXPECT_EQ(steps.steps[2].first, "first frame");

  // A negative total marks a line that could not be read. One bad step spoils the whole line, and
  // the text must begin at the start of its line, which the indented last case does not.
  const char* damaged[] = {
      "",
      "Start-up ms: (window 1.0)\n",
      "Start-up ms: 10 window 1.0\n",
      "Start-up ms: 10 (window)\n",
      "Start-up ms: 10 (window 1.0, level many)\n",
      "Start-up ms: -3 (window 1.0)\n",
      "  Start-up ms: 10 (window 1.0)\n",
  };
  for (const char* text : damaged) EXPECT_LT(ReadStartupSteps(text).totalMs, 0) << text;

  DemoRun demo = RanDemo("1024x768", 1024, 768, {10});
  demo.startup = steps;
  const std::string md = WriteMarkdown({demo}, {}, "m", "", Targets());
  // The page rounds to whole milliseconds: 900.7 becomes 901 and 300.6 becomes 301.
  EXPECT_NE(md.find("| 1024x768 | 901 | first frame 400, level 301, window 200 |"), std::string::npos) << md;
  demo.startup = StartupSteps();
  EXPECT_EQ(WriteMarkdown({demo}, {}, "m", "", Targets()).find("Where the start-up goes"), std::string::npos);
}

TEST(BenchReportTest, TheFramesProcessorTimeNamesWhatTheFrameWaitsFor) {
  const FrameCpu cpu = ReadFrameCpu(
      "Frame time ms: x\nFrame CPU ms: main thread 12.50, rasterizer 300.00 over 15 threads, other "
      "threads 0.20\n");
  ASSERT_DOUBLE_EQ(cpu.mainMs, 12.5);
  EXPECT_DOUBLE_EQ(cpu.rasterizerMs, 300);
  EXPECT_EQ(cpu.rasterizerThreads, 15);
  EXPECT_DOUBLE_EQ(cpu.otherMs, 0.2);
  // As with the start-up line, a negative main thread time means nothing usable was read. Missing
  // parts, negative figures and trailing words all reject the line.
  const char* damaged[] = {
      "",
      "Frame CPU ms: main thread 12.50\n",
      "Frame CPU ms: main thread -1, rasterizer 3 over 2 threads, other threads 0\n",
      "Frame CPU ms: main thread 1, rasterizer 3 over 2 threads, other threads 0 and more\n",
  };
  for (const char* text : damaged) EXPECT_LT(ReadFrameCpu(text).mainMs, 0) << text;

  struct Case {
    double mainMs, rasterizerMs, medianMs;
    const char* startsWith;
  };
  const Case cases[] = {
      {12, 30, 14, "the drawing thread"},  // 160x120: the drawing thread is busy all frame
      {12, 300, 22, "the rasterizer"},     // 20 ms per thread of a 22 ms frame
      {12, 200, 34, "each in turn"},       // neither is busy most of the frame
  };
  // Each side is compared with the median frame. The drawing thread fills 12 of 14 ms in the first
  // case; a rasterizer thread fills 300 / 15 = 20 of 22 ms in the second; in the third they fill
  // 12 and 13.3 of 34 ms, so neither explains the frame alone.
  for (const Case& c : cases) {
    FrameCpu frame;
    frame.mainMs = c.mainMs;
    frame.rasterizerMs = c.rasterizerMs;
    frame.rasterizerThreads = 15;
    // rfind with position 0 can match at the very beginning and nowhere else, so this is a
    // starts-with check.
    EXPECT_EQ(FrameHeldBackBy(frame, c.medianMs).rfind(c.startsWith, 0), 0u) << c.medianMs;
  }

  DemoRun demo = RanDemo("1024x768", 1024, 768, {22});
  demo.cpu = cpu;
  const std::string md = WriteMarkdown({demo}, {}, "m", "", Targets());
  // The bracket holds the thread count and the time per thread, 300 / 15 = 20.0 ms.
  EXPECT_NE(md.find("| 1024x768 | 22.0 | 12.5 | 300.0 (15, 20.0) | the rasterizer"), std::string::npos) << md;
}

TEST(BenchReportTest, TheMemorySplitComesFromTheRunsOutput) {
  const MemorySplit memory = ReadMemorySplit(
      "x\nMemory MiB: peak 241.0, after the last frame 239.6: driver libraries 66.7, allocated 153.4, other "
      "19.6\n");
  // The parts add up to 239.7 against the stated 239.6, so the reader must accept sums that differ
  // by rounding.
  ASSERT_DOUBLE_EQ(memory.peakMiB, 241);
  EXPECT_DOUBLE_EQ(memory.residentMiB, 239.6);
  EXPECT_DOUBLE_EQ(memory.driverLibrariesMiB, 66.7);
  EXPECT_DOUBLE_EQ(memory.allocatedMiB, 153.4);
  EXPECT_DOUBLE_EQ(memory.otherMiB, 19.6);
  const char* damaged[] = {
      "",
      "Memory MiB: peak 241.0\n",
      "Memory MiB: peak 241.0, after the last frame 239.5: driver libraries -1, allocated 1, other 1\n",
      "Memory MiB: peak 241.0, after the last frame 239.5: driver libraries 1, allocated 1, other 1 more\n",
  };
  for (const char* text : damaged) EXPECT_LT(ReadMemorySplit(text).peakMiB, 0) << text;

  DemoRun demo = RanDemo("1024x768", 1024, 768, {22});
  demo.memory = memory;
  const std::string md = WriteMarkdown({demo}, {}, "m", "", Targets());
  EXPECT_NE(md.find("| 1024x768 | 241 | 240 | 67 | 153 | 20 |"), std::string::npos) << md;
  // The target is judged by peakRssMiB, not by the peak inside the memory split: the split stays
  // at 241 throughout, yet the sentence disappears once peakRssMiB is 175, below the limit of 180.
  demo.peakRssMiB = 241;
  EXPECT_NE(
      WriteMarkdown({demo}, {}, "m", "", Targets())
          .find(
              "1024x768 misses the memory target. Of the 240 MiB held after the last frame, the GL driver's "
              "libraries hold 67 MiB, allocations 153 MiB"),
      std::string::npos);
  demo.peakRssMiB = 175;
  EXPECT_EQ(WriteMarkdown({demo}, {}, "m", "", Targets()).find("misses the memory target"),
            std::string::npos);
}

// Engine and bullet results are paired by phase and body count. The overheads are 5 % and -10 % at
// 100 bodies and 20 % for falling at 1000; resting at 1000 has no bullet result and gives no pair.
TEST(BenchReportTest, ThePhysicsTargetTakesTheLargestOverheadOfEveryPhaseAndCount) {
  BenchRun physics;
  physics.name = "physics_bench";
  physics.output =
      "result \"engine step, falling\" 100 1.05 ms\nresult \"bullet step, falling\" 100 1.00 ms\n"
      "result \"engine step, resting\" 100 0.90 ms\nresult \"bullet step, resting\" 100 1.00 ms\n"
      "result \"engine step, falling\" 1000 12.0 ms\nresult \"bullet step, falling\" 1000 10.0 ms\n"
      "result \"engine step, resting\" 1000 11.0 ms\n";
  physics.points = ReadBenchResults(physics.output, physics.badLines);
  Overhead largest;
  ASSERT_TRUE(LargestOverhead(physics.points, largest));
  EXPECT_NEAR(largest.percent, 20.0, 1e-9);
  EXPECT_EQ(largest.input, 1000);
  EXPECT_EQ(largest.phase, "falling");
  const std::string md = WriteMarkdown({}, {physics}, "m", "", Targets());
  EXPECT_NE(md.find("| physics layer over plain Bullet (physics_bench): overhead < 10 % | largest +20.0 % "
                    "(1000 bodies, falling) | no |"),
            std::string::npos)
      << md;
  // A benchmark without both sides of a phase states no physics target.
  BenchRun other;
  other.name = "effects_bench";
  other.points = ReadBenchResults("result \"engine step, resting\" 100 1 ms\n", other.badLines);
  EXPECT_FALSE(LargestOverhead(other.points, largest));
  EXPECT_EQ(WriteMarkdown({}, {other}, "m", "", Targets()).find("physics layer"), std::string::npos);
}

// Steps are 1, 2 or 5 times a power of ten, the smallest that covers the top in at most five: 33 /
// 5 = 6.6 becomes 10, and 1200 / 5 = 240 becomes 500. A top that is zero, negative or not a number
// gives 1, so a chart without data still has an axis.
TEST(BenchReportTest, AxisStepsAreRound) {
  const struct {
    double top;
    double step;
  } cases[] = {{33, 10}, {100, 20}, {7, 2}, {0.9, 0.2}, {1200, 500}, {1000, 200}, {0, 1}, {-5, 1}, {NAN, 1}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(AxisStep(c.top, 5), c.step) << c.top;
}

TEST(BenchReportTest, CanvasClipsEverythingDrawnOutsideIt) {
  CChartCanvas canvas(20, 10, {255, 255, 255});
  // The last two coordinates are the far corner, not a size: read as a size of 5 by 5, this
  // rectangle would miss the canvas and leave the corner white.
  canvas.FillRect(-100, -100, 5, 5, {255, 0, 0});
  canvas.FillRect(15, 8, 1000000, 1000000, {0, 0, 255});
  canvas.Line(-50, 5, 500, 5, {0, 255, 0});
  canvas.Line(1000000, -999990, -1000000, 1000010, {0, 0, 0});  // through x + y = 10
  EXPECT_EQ(canvas.At(0, 0).r, 255);
  EXPECT_EQ(canvas.At(0, 0).g, 0);
  EXPECT_EQ(canvas.At(19, 9).b, 255);
  EXPECT_EQ(canvas.At(19, 9).r, 0);
  EXPECT_EQ(canvas.At(10, 5).g, 255);
  EXPECT_EQ(canvas.At(10, 2).g, 255);  // untouched white
  EXPECT_EQ(canvas.At(6, 4).r, 0);     // on the long diagonal
  EXPECT_EQ(canvas.At(6, 4).g, 0);
  // Sizes below 1 are raised, so a canvas has at least one pixel column.
  EXPECT_EQ(CChartCanvas(0, -4, {}).Width(), 1);
}

// The chart shows the frame-time bars, the target line and the pass split in their colours.
TEST(BenchReportTest, ChartDrawsBarsTargetAndPassesAndWritesAPNG) {
  // Mean and median differ here, 36.7 and 30 ms, so their two bars have different heights, and
  // both pass the 16.7 ms target line.
  DemoRun demo = RanDemo("1024x768", 1024, 768, {20, 30, 60});
  demo.hasProfile = true;
  demo.profile = ReadProfile("1,frame,-1,30,\n1,skybox,0,10,\n1,ambient,0,20,\n", 0, demo.badLines);
  BenchRun run;
  run.name = "effects_bench";
  run.points = ReadBenchResults("result \"water\" 1 1 us\nresult \"water\" 4 8 us\n", run.badLines);
  const CChartCanvas canvas = DrawChart({demo}, {run}, Targets());
  int blue = 0, orange = 0, red = 0;
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      const Colour c = canvas.At(x, y);
      // Each comparison adds 0 or 1. The numbers repeat the colours DrawChart uses and must change
      // together with them.
      blue += c.r == 31 && c.g == 119 && c.b == 180;
      orange += c.r == 255 && c.g == 127 && c.b == 14;
      red += c.r == 200 && c.g == 30 && c.b == 30;
    }
  EXPECT_GT(blue, 1000);    // the mean bar and the first pass
  EXPECT_GT(orange, 1000);  // the median bar and the second pass
  EXPECT_GT(red, 50);       // the target line
  ASSERT_TRUE(canvas.WritePNG("chart.png"));
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(platform::ReadWholeFile("chart.png", bytes));
  ASSERT_GT(bytes.size(), 8u);
  // A PNG file starts with an eight-byte signature whose second to fourth bytes are these letters.
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
  // WritePNG reports a missing folder by returning false and does not create it.
  EXPECT_FALSE(canvas.WritePNG("no/such/folder/chart.png"));
}

namespace {

// The peer script's header and one line a run.
const char* const kPeerHeader =
    "tag\trep\tsize\tview\tengine\tload1\tmedian_ms\tmean_ms\tp95_ms\tframes\tstartup_ms\tpeak_rss_"
    "kb\texit\n";

std::string PeerLine(int rep, const char* size, int view, const char* engine, const char* medianMs,
                     const char* startupMs = "500", const char* rssKb = "153600", int exitCode = 0) {
  // The same figure fills the median, mean and 95th percentile columns. The times are strings so
  // that a test can pass NA; the fields must keep the order of kPeerHeader.
  return std::string("default\t") + std::to_string(rep) + "\t" + size + "\t" + std::to_string(view) + "\t" +
         engine + "\t12.3\t" + medianMs + "\t" + medianMs + "\t" + medianMs + "\t95\t" + startupMs + "\t" +
         rssKb + "\t" + std::to_string(exitCode) + "\n";
}

}  // namespace

TEST(BenchReportTest, PeerLinesAreReadWithTheirMissingFiguresAndDamagedOnesCounted) {
  const std::string tsv = std::string(kPeerHeader) + PeerLine(1, "1024x768", 2, "project", "30.5") +
                          PeerLine(1, "1024x768", 2, "peer", "NA", "NA", "NA", 139) +
                          "default\t1\t1024x768\t2\tother\t1\t2\t3\t4\t5\t6\t7\t0\n" +
                          "default\t1\t1024\t2\tpeer\t1\t2\t3\t4\t5\t6\t7\t0\n" +
                          "default\t1\t1024x768\t2\tpeer\t1\t-2\t3\t4\t5\t6\t7\t0\n" + "short\tline\n";
  int bad = 0;
  const std::vector<PeerRunLine> lines = ReadPeerResults(tsv, bad);
  // Damaged are the unknown engine, the size without a height, the negative median and the short
  // line. NA is a missing figure, not damage, so the peer's failed run is kept with negative
  // values.
  EXPECT_EQ(bad, 4);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].demo);
  EXPECT_EQ(lines[0].size, "1024x768");
  EXPECT_EQ(lines[0].view, 2);
  EXPECT_DOUBLE_EQ(lines[0].medianMs, 30.5);
  EXPECT_DOUBLE_EQ(lines[0].startupMs, 500);
  // The column is in kilobytes: 153600 / 1024 = 150 MiB.
  EXPECT_DOUBLE_EQ(lines[0].peakRssMiB, 150);
  EXPECT_FALSE(lines[1].demo);
  EXPECT_LT(lines[1].medianMs, 0);
  EXPECT_LT(lines[1].peakRssMiB, 0);
  EXPECT_EQ(lines[1].exitCode, 139);
}

// Medians of the run medians, their ratio and the range of the ratios of runs of the same number;
// a failed run counts in neither, and a size with one engine only is no comparison.
TEST(BenchReportTest, PeerComparisonTakesMediansAndPairsRunsOfTheSameNumber) {
  const std::string tsv =
      std::string(kPeerHeader) + PeerLine(1, "160x120", 1, "project", "6.0") +
      PeerLine(1, "160x120", 1, "peer", "1.5") + PeerLine(1, "1024x768", 1, "project", "30") +
      PeerLine(1, "1024x768", 1, "peer", "10") + PeerLine(2, "1024x768", 1, "project", "24") +
      PeerLine(2, "1024x768", 1, "peer", "12") + PeerLine(3, "1024x768", 1, "project", "27") +
      PeerLine(3, "1024x768", 1, "peer", "99", "500", "153600", 1) +
      PeerLine(1, "1024x768", 2, "project", "20") + PeerLine(1, "640x480", 1, "project", "9");
  int bad = 0;
  const std::vector<PeerComparison> comparisons = ComparePeer(ReadPeerResults(tsv, bad));
  ASSERT_EQ(bad, 0);
  // View 2 at 1024x768 and the 640x480 size have project runs alone, so they drop out. The larger
  // size comes first although the sample lists 160x120 before it.
  ASSERT_EQ(comparisons.size(), 2u);
  const PeerComparison& large = comparisons[0];
  EXPECT_EQ(large.size, "1024x768");
  EXPECT_EQ(large.view, 1);
  EXPECT_EQ(large.demoRuns, 3);
  // The peer's third run exited with 1, so its 99 ms is left out and the median is that of 10 and
  // 12.
  EXPECT_EQ(large.peerRuns, 2);
  EXPECT_DOUBLE_EQ(large.demoMs, 27);
  EXPECT_DOUBLE_EQ(large.peerMs, 11);
  // The ratio is taken between the two medians, 27 / 11, or about 2.45. It is not the median of
  // the pair ratios, which are 30 / 10 = 3 and 24 / 12 = 2; run 3 has no partner.
  EXPECT_DOUBLE_EQ(large.ratio, 27.0 / 11.0);
  EXPECT_DOUBLE_EQ(large.lowestPairRatio, 2.0);
  EXPECT_DOUBLE_EQ(large.highestPairRatio, 3.0);
  EXPECT_EQ(comparisons[1].size, "160x120");
  EXPECT_DOUBLE_EQ(comparisons[1].ratio, 4.0);
}

TEST(BenchReportTest, PeerRatiosAreHeldToTheirTargetsAndTheirAbsenceIsSaid) {
  const std::string tsv =
      std::string(kPeerHeader) + PeerLine(1, "1024x768", 1, "project", "15", "550", "184320") +
      PeerLine(1, "1024x768", 1, "peer", "11", "460", "133120") +
      PeerLine(1, "160x120", 2, "project", "4.4") + PeerLine(1, "160x120", 2, "peer", "1.1");
  PeerSideBySide peer;
  peer.status = "ran";
  peer.cores = "2-7";
  const std::vector<PeerRunLine> lines = ReadPeerResults(tsv, peer.badLines);
  peer.comparisons = ComparePeer(lines);
  // The footprints come from the same lines as the comparisons, so both must be filled before the
  // report is written.
  peer.footprints = PeerFootprints(lines);
  const std::string md = WriteMarkdown({}, {}, "m", "", Targets(), {}, peer);
  EXPECT_NE(
      md.find(
          "| 1024x768, view 1: median frame <= 1.5 x the peer engine's | 1.36 x (15.0 / 11.0 ms) | yes |"),
      std::string::npos)
      << md;
  EXPECT_NE(
      md.find("| 160x120, view 2: median frame <= 3 x the peer engine's | 4.00 x (4.40 / 1.10 ms) | no |"),
      std::string::npos)
      << md;
  // The bracketed number is how many runs stand behind the median. With one pair, the lowest and
  // highest ratio are the same.
  EXPECT_NE(md.find("| 1024x768 | 1 | 15.0 [1] | 11.0 [1] | 1.36 | 1.36-1.36 |"), std::string::npos) << md;
  EXPECT_NE(md.find("| 1024x768 | demo | 1 | 550 | 180 |"), std::string::npos) << md;
  EXPECT_NE(md.find("| 1024x768 | peer | 1 | 460 | 130 |"), std::string::npos) << md;
  EXPECT_NE(md.find("on the cores 2-7"), std::string::npos) << md;

  PeerSideBySide absent;
  absent.status = "absent";
  absent.folder = "/somewhere/shared/peer";
  const std::string without = WriteMarkdown({}, {}, "m", "", Targets(), {}, absent);
  EXPECT_NE(without.find("Not measured: there is no peer engine at /somewhere/shared/peer."),
            std::string::npos)
      << without;
  // Without a peer engine the page says why there is no measurement and shows no target rows, so
  // an absent engine does not read as a missed target.
  EXPECT_EQ(without.find("the peer engine's |"), std::string::npos);
  // Here the script ran but left no comparisons, which calls for a different sentence from the
  // absent case, one that gives the exit code.
  PeerSideBySide failed;
  failed.status = "ran";
  failed.exitCode = 2;
  EXPECT_NE(WriteMarkdown({}, {}, "m", "", Targets(), {}, failed)
                .find("no frame times of both engines (exit code 2)"),
            std::string::npos);
}
