// The frame timer and the clock on the fixed clock, which moves only when told to: every value is
// known exactly, whatever the machine's load. The fixed clock stays on for the rest of the
// process, so this program holds no test that reads the real clocks.

#include "base/SystemClock.h"
#include "base/Timer.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

constexpr double kStepMs = 12.5;

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::UseFixedClock(kStepMs);
    CTimer::ResetHistory();
  }
  static void Advance(int steps) {
    for (int i = 0; i < steps; ++i) platform::AdvanceFixedClock();
  }
};

TEST_F(TimerTest, EachDeltaIsTheTimeSinceThePreviousOneAndTheyAddUpToTheElapsedTime) {
  CTimer timer;
  ASSERT_TRUE(timer.Start());
  Advance(3);
  EXPECT_FLOAT_EQ(timer.Delta(1), 0.0375f) << "the first one: since Start";
  const int steps[] = {1, 4, 0, 2};
  double sum = 0.0375;
  for (int n : steps) {
    Advance(n);
    const float delta = timer.Delta(1);
    EXPECT_FLOAT_EQ(delta, static_cast<float>(n * kStepMs / 1000.0)) << n << " steps";
    sum += delta;
  }
  int64_t now = 0;
  ASSERT_TRUE(QueryPerformanceCounter(&now));
  EXPECT_NEAR(sum, static_cast<double>(now - timer.startCount) / timer.frequency, 1e-6);
  EXPECT_NEAR(sum, 10 * kStepMs / 1000.0, 1e-6);
}

// Delta and FramesPerSecond keep a count each: neither moves the other's.
TEST_F(TimerTest, FramesPerSecondMeasuresFromItsOwnPreviousCall) {
  CTimer timer;
  ASSERT_TRUE(timer.Start());
  Advance(8);  // 100 ms
  EXPECT_FLOAT_EQ(timer.FramesPerSecond(1), 10.0f) << "the first call: since Start";
  Advance(4);
  EXPECT_FLOAT_EQ(timer.Delta(1), 0.15f) << "Delta's first call is since Start as well";
  Advance(4);
  EXPECT_FLOAT_EQ(timer.FramesPerSecond(1), 10.0f) << "100 ms since its own call, 50 since Delta's";
  Advance(2);
  EXPECT_FLOAT_EQ(timer.FramesPerSecond(5), 200.0f) << "n frames in 25 ms";
  EXPECT_EQ(timer.FramesPerSecond(1), 0.0f) << "no time since the previous call";
}

using SystemClockTest = TimerTest;

TEST_F(SystemClockTest, TickModeIsAbsoluteAndIgnoresReset) {
  Advance(4);
  CSystemClock clock;
  clock.UseSDLTicks();
  Advance(4);
  clock.Reset();
  EXPECT_FLOAT_EQ(clock.Now(), 0.1f);
  Advance(2);
  EXPECT_FLOAT_EQ(clock.Now(), 0.125f);
}

TEST_F(SystemClockTest, CounterModeCountsFromTheReset) {
  Advance(4);
  CSystemClock clock;
  clock.UsePerformanceCounter();
  clock.Reset();
  EXPECT_NEAR(clock.Now(), 0.0f, 1e-6f);
  Advance(2);
  EXPECT_NEAR(clock.Now(), 0.025f, 1e-6f);
}

}  // namespace
