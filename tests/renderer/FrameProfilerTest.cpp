/*
 * Checks the profiler's CPU side by recording sections, stopping, and reading the CSV back as
 * rows. The tests cover row order, depth and time, the limits on sections and nesting, the
 * cleaning of names, and sections or frames left open. Stop comes before each read of the file,
 * since the rows are judged only once profiling has ended. Most of the tests use a profiler of
 * their own, while the last one uses the shared instance that CProfileScope reports to.
 */
#include "renderer/FrameProfiler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "renderer/ProfileCsv.h"

namespace {

// Spins on the steady clock instead of sleeping, so the wait is never shorter than asked and the
// tests can use it as a lower bound for a section's time.
void BusyWait(double milliseconds) {
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(milliseconds);
  while (std::chrono::steady_clock::now() < until) {
  }
}

// Keeps the rows in file order, so callers can index them by the order in which the sections
// began.
std::vector<ProfileRow> RowsOfFrame(const std::vector<ProfileRow>& rows, int frame) {
  std::vector<ProfileRow> out;
  for (const ProfileRow& row : rows)
    if (row.frame == frame) out.push_back(row);
  return out;
}

}  // namespace

TEST(FrameProfilerTest, WritesEverySectionOfEveryFrameInOrderWithItsDepthAndTime) {
  CFrameProfiler profiler;
  ASSERT_TRUE(profiler.Start("profile.csv", false));
  EXPECT_FALSE(profiler.UsesGPUTimers());  // asked for none
  for (int frame = 1; frame <= 3; ++frame) {
    profiler.BeginFrame(frame);
    ASSERT_TRUE(profiler.Begin("skybox"));
    BusyWait(2.0);
    profiler.End();
    // The index fills the %d, so frame 1 writes "light 0 shadow volumes".
    ASSERT_TRUE(profiler.Begin("light %d shadow volumes", frame - 1));
    ASSERT_TRUE(profiler.Begin("level"));
    BusyWait(1.0);
    profiler.End();
    profiler.End();
    profiler.EndFrame();
  }
  profiler.Stop();

  std::string header;
  const std::vector<ProfileRow> rows = ReadProfileRows("profile.csv", &header);
  EXPECT_EQ(header, "frame,pass,depth,cpu_ms,gpu_ms");
  // Three frames of four rows each: the frame row, "skybox", the light section and "level".
  ASSERT_EQ(rows.size(), 12u);
  for (int frame = 1; frame <= 3; ++frame) {
    const std::vector<ProfileRow> own = RowsOfFrame(rows, frame);
    ASSERT_EQ(own.size(), 4u) << "frame " << frame;
    EXPECT_EQ(own[0].pass, "frame");
    // The frame row sits one level above the outermost sections, which have depth 0.
    EXPECT_EQ(own[0].depth, -1);
    EXPECT_EQ(own[1].pass, "skybox");
    EXPECT_EQ(own[1].depth, 0);
    EXPECT_EQ(own[2].pass, "light " + std::to_string(frame - 1) + " shadow volumes");
    EXPECT_EQ(own[2].depth, 0);
    EXPECT_EQ(own[3].pass, "level");
    // "level" began inside the light section, so it is one deeper, and its row follows its
    // parent's although it ended first.
    EXPECT_EQ(own[3].depth, 1);
    EXPECT_GE(own[1].cpuMs, 2.0);
    EXPECT_GE(own[3].cpuMs, 1.0);
    EXPECT_GE(own[2].cpuMs, own[3].cpuMs);  // the outer section holds the inner one
    // Only the two outer sections are added up. The time of "level" is already inside the light
    // section and would count twice.
    EXPECT_GE(own[0].cpuMs, own[1].cpuMs + own[2].cpuMs);
    EXPECT_LT(own[0].cpuMs, 100.0);
    for (const ProfileRow& row : own) EXPECT_FALSE(row.hasGPU) << row.pass;
  }
}

// Past the fixed table, past the nesting limit and outside a frame, sections are refused and the
// sections that were accepted still end in their own rows.
TEST(FrameProfilerTest, RefusesSectionsPastItsTablesAndKeepsTheRestBalanced) {
  CFrameProfiler profiler;
  ASSERT_TRUE(profiler.Start("profile.csv", false));
  EXPECT_FALSE(profiler.Begin("outside"));
  profiler.End();  // nothing open: ignored

  profiler.BeginFrame(7);
  // Each accepted section is ended at once, so the nesting stays at one and only the table size
  // can cause a refusal.
  for (int i = 0; i < CFrameProfiler::kMaxSections + 5; ++i) {
    const bool accepted = profiler.Begin("pass %d", i);
    EXPECT_EQ(accepted, i < CFrameProfiler::kMaxSections) << i;
    if (accepted) profiler.End();
  }
  profiler.EndFrame();

  profiler.BeginFrame(8);
  int accepted = 0;
  // Nothing is ended inside this loop, so here the nesting limit is what refuses the last three.
  for (int i = 0; i < CFrameProfiler::kMaxDepth + 3; ++i) accepted += profiler.Begin("nested %d", i) ? 1 : 0;
  EXPECT_EQ(accepted, CFrameProfiler::kMaxDepth);
  // One End for each accepted Begin. A refused Begin opens nothing and must not be paired with an
  // End.
  for (int i = 0; i < accepted; ++i) profiler.End();
  profiler.End();  // one too many: ignored
  // Works only if the extra End did not push the depth below zero. The row is checked for depth 0
  // further down.
  EXPECT_TRUE(profiler.Begin("after"));
  profiler.End();
  profiler.EndFrame();
  profiler.Stop();

  const std::vector<ProfileRow> rows = ReadProfileRows("profile.csv");
  const std::vector<ProfileRow> first = RowsOfFrame(rows, 7);
  // The frame row plus a full table. The five refused sections leave no row.
  ASSERT_EQ(first.size(), 1u + CFrameProfiler::kMaxSections);
  EXPECT_EQ(first.back().pass, "pass " + std::to_string(CFrameProfiler::kMaxSections - 1));
  const std::vector<ProfileRow> second = RowsOfFrame(rows, 8);
  // The frame row, the nested sections and "after".
  ASSERT_EQ(second.size(), 2u + CFrameProfiler::kMaxDepth);
  for (int i = 0; i < CFrameProfiler::kMaxDepth; ++i) {
    EXPECT_EQ(second[1 + i].pass, "nested " + std::to_string(i));
    EXPECT_EQ(second[1 + i].depth, i);
  }
  EXPECT_EQ(second.back().pass, "after");
  EXPECT_EQ(second.back().depth, 0);
  // No row belongs to another frame, so "outside" was not written.
  EXPECT_EQ(rows.size(), first.size() + second.size());
}

// A name becomes one CSV field: commas and line breaks turn into spaces, and the text is cut at
// kMaxNameLength. Only %d is replaced, and only when the index is not -1, so "%s %n %d" with 3 is
// written as "%s %n 3".
TEST(FrameProfilerTest, NamesStayOneFieldAndAreNeverUsedAsFormats) {
  struct Case {
    const char* name;
    int index;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"light %d lit pass", 12, "light 12 lit pass"},
      {"console, GUI", -1, "console  GUI"},
      {"line\nbreak", -1, "line break"},
      {"%s %n %d", 3, "%s %n 3"},
      {"no index %d", -1, "no index %d"},
      {"", -1, ""},
      {"a very long section name that runs well past the limit of one field", -1,
       std::string("a very long section name that runs well past the limit of one field")
           .substr(0, CFrameProfiler::kMaxNameLength)},
  };
  CFrameProfiler profiler;
  ASSERT_TRUE(profiler.Start("profile.csv", false));
  profiler.BeginFrame(1);
  for (const Case& c : cases) {
    ASSERT_TRUE(profiler.Begin(c.name, c.index));
    profiler.End();
  }
  profiler.EndFrame();
  profiler.Stop();
  const std::vector<ProfileRow> rows = ReadProfileRows("profile.csv");
  // One more row than cases, because the frame row comes first. That is also why the names are
  // compared from rows[i + 1].
  ASSERT_EQ(rows.size(), cases.size() + 1);
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(rows[i + 1].pass, cases[i].written) << cases[i].name;
}

// A section left open ends with its frame; a frame left open ends when the next begins or when
// profiling stops, so no row is lost.
TEST(FrameProfilerTest, OpenSectionsAndFramesAreClosedNotLost) {
  CFrameProfiler profiler;
  ASSERT_TRUE(profiler.Start("profile.csv", false));
  profiler.BeginFrame(1);
  ASSERT_TRUE(profiler.Begin("left open"));
  BusyWait(1.0);
  // Begins frame 2 without ending the section or frame 1, which has to close both.
  profiler.BeginFrame(2);
  ASSERT_TRUE(profiler.Begin("also open"));
  profiler.Stop();
  EXPECT_FALSE(profiler.Enabled());
  profiler.BeginFrame(3);  // stopped: nothing more is written
  EXPECT_FALSE(profiler.Begin("after stop"));

  const std::vector<ProfileRow> rows = ReadProfileRows("profile.csv");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].frame, 1);
  EXPECT_EQ(rows[1].pass, "left open");
  // The section was closed with its real duration, not with a zero.
  EXPECT_GE(rows[1].cpuMs, 1.0);
  EXPECT_EQ(rows[2].frame, 2);
  EXPECT_EQ(rows[3].pass, "also open");
}

TEST(FrameProfilerTest, OffByDefaultAndAnUnwritableFileLeavesItOff) {
  // The shared instance outlives this test, so it has to be stopped again before the test ends.
  CFrameProfiler* profiler = CFrameProfiler::Instance();
  EXPECT_FALSE(profiler->Enabled());
  {
    CProfileScope scope("skybox");  // harmless while off
  }
  EXPECT_FALSE(profiler->Start("no/such/folder/profile.csv", false));
  EXPECT_FALSE(profiler->Enabled());

  ASSERT_TRUE(profiler->Start("scoped.csv", false));
  profiler->BeginFrame(1);
  {
    CProfileScope outer("ambient");
    // Scopes are destroyed in reverse order, so "objects" ends before "ambient" and the sections
    // stay nested.
    CProfileScope inner("objects");
  }
  profiler->EndFrame();
  profiler->Stop();
  const std::vector<ProfileRow> rows = ReadProfileRows("scoped.csv");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].pass, "ambient");
  EXPECT_EQ(rows[2].pass, "objects");
  EXPECT_EQ(rows[2].depth, 1);
}
