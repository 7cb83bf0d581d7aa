#include "base/SystemClock.h"
#include "base/Timer.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(TimerTest, DeltasAddUpToTheElapsedCounterTime) {
  CTimer::ResetHistory();
  CTimer timer;
  ASSERT_TRUE(timer.Start());
  double sum = 0;
  for (int i = 0; i < 5; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const float delta = timer.Delta(1);
    EXPECT_GT(delta, 0.0f);
    sum += delta;
  }
  int64_t now = 0;
  QueryPerformanceCounter(&now);
  const double elapsed = static_cast<double>(now - timer.startCount) / timer.frequency;
  EXPECT_NEAR(sum, elapsed, 0.005);  // only the moment between the last Delta and this read
  EXPECT_GE(sum, 0.010);
}

TEST(TimerTest, FramesPerSecondMeasuresFromItsOwnPreviousCall) {
  CTimer::ResetHistory();
  CTimer timer;
  ASSERT_TRUE(timer.Start());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const float first = timer.FramesPerSecond(1);  // first call: since Start
  EXPECT_LE(first, 10.1f);
  EXPECT_GT(first, 1.0f);
  // Delta keeps a count of its own: FramesPerSecond still measures from its previous call, at least
  // 100 ms ago (at most 10 per second), not from Delta's, 50 ms ago (20 per second). Sleeping can
  // only take longer, so the bounds hold on a busy machine.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  timer.Delta(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const float second = timer.FramesPerSecond(1);
  EXPECT_LE(second, 10.1f);
  EXPECT_GT(second, 1.0f);
}

TEST(SystemClockTest, TickModeIsAbsoluteAndIgnoresReset) {
  platform::InitTimerSubsystem();
  CSystemClock clock;
  clock.UseSDLTicks();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  clock.Reset();
  const float afterReset = clock.Now();
  EXPECT_NEAR(afterReset, platform::GetSDLTicks() * 0.001f, 0.005f);
  EXPECT_GE(afterReset, 0.015f);
}

TEST(SystemClockTest, CounterModeCountsFromTheReset) {
  CSystemClock clock;
  clock.UsePerformanceCounter();
  clock.Reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const float now = clock.Now();
  EXPECT_GT(now, 0.025f);
  EXPECT_LT(now, 0.5f);
}

}  // namespace
