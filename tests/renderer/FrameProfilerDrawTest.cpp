/*
 * Draws real GL work under the profiler and checks two things: that the GPU times in the CSV
 * follow the work done in each section, and that profiling changes no pixel. Both tests draw
 * through DrawFrames, which wraps a heavy and an empty section in each frame, or draws the same
 * layers unmarked when given no profiler. The timing test stops the profiler before it reads the
 * rows back from the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "renderer/FrameProfiler.h"
#include "renderer/ProfileCsv.h"
#include "support/GLTestContext.h"

namespace {

// Many blended full-window quads: enough fill for the timestamps to see.
void DrawLayers(int layers) {
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  // On an eight-bit target 0.002 is 0.51 of a step, so with rounding to nearest each layer adds
  // one step of red, and a few hundred additive layers are plainly visible.
  glColor3f(0.002f, 0.001f, 0.0005f);
  for (int i = 0; i < layers; ++i) {
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
  }
  glDisable(GL_BLEND);
  glColor3f(1, 1, 1);
}

// A null profiler draws the same frames without markers, which gives the comparison image.
void DrawFrames(CFrameProfiler* profiler, int frames) {
  for (int frame = 1; frame <= frames; ++frame) {
    GLTestContext::Reset();
    if (profiler) profiler->BeginFrame(frame);
    if (profiler) profiler->Begin("heavy");
    DrawLayers(400);
    if (profiler) profiler->End();
    if (profiler) profiler->Begin("empty");
    if (profiler) profiler->End();
    if (profiler) profiler->EndFrame();
    glFinish();
  }
}

// Takes its own copy, so sorting leaves the caller's order alone. An even count gives the upper of
// the two middle values, and an empty list gives 0.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

}  // namespace

TEST(FrameProfilerDrawTest, TimestampsSeeTheWorkOfEachSection) {
  ASSERT_GL_CONTEXT();
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  ASSERT_NE(extensions, nullptr);
  const bool driverHasTimers = std::strstr(extensions, "GL_ARB_timer_query") != nullptr;

  CFrameProfiler profiler;
  ASSERT_TRUE(profiler.Start("profile.csv", true));
  EXPECT_EQ(profiler.UsesGPUTimers(), driverHasTimers);
  if (!driverHasTimers) GTEST_SKIP() << "the driver has no GL_ARB_timer_query";
  // More than twice the frames that may be in flight, so results are collected while later frames
  // are still being recorded.
  const int frames = CFrameProfiler::kFramesInFlight * 2 + 1;
  DrawFrames(&profiler, frames);
  profiler.Stop();

  const std::vector<ProfileRow> rows = ReadProfileRows("profile.csv");
  // Three rows a frame: the frame itself, "heavy" and "empty".
  ASSERT_EQ(rows.size(), static_cast<size_t>(3 * frames));
  std::vector<double> heavy, empty, whole;
  for (const ProfileRow& row : rows) {
    ASSERT_TRUE(row.hasGPU) << row.pass;
    ASSERT_GE(row.gpuMs, 0.0);
    if (row.pass == "heavy") heavy.push_back(row.gpuMs);
    if (row.pass == "empty") empty.push_back(row.gpuMs);
    if (row.pass == "frame") whole.push_back(row.gpuMs);
  }
  ASSERT_EQ(heavy.size(), static_cast<size_t>(frames));
  EXPECT_GT(Median(heavy), 0.0);
  // Medians are compared so that a single slow frame cannot decide the result.
  EXPECT_GT(Median(heavy), 4 * Median(empty));
  EXPECT_GE(Median(whole), Median(heavy));
}

// The markers only observe: the same drawing gives the same pixels with and without them.
TEST(FrameProfilerDrawTest, ProfilingLeavesThePixelsAlone) {
  ASSERT_GL_CONTEXT();
  DrawFrames(nullptr, 2);
  const std::vector<unsigned char> plain = GLTestContext::ReadPixels();
  CFrameProfiler profiler;
  ASSERT_TRUE(profiler.Start("profile.csv", true));
  DrawFrames(&profiler, 2);
  const std::vector<unsigned char> profiled = GLTestContext::ReadPixels();
  profiler.Stop();
  unsigned char centre[4] = {};
  GLTestContext::Pixel(GLTestContext::Width() / 2, GLTestContext::Height() / 2, centre);
  EXPECT_GT(centre[0], 100);  // the layers really drew
  EXPECT_EQ(plain, profiled);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
