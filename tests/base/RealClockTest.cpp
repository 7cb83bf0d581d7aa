// The timer on the machine's own counter, with bounds that hold however long the sleeps or the
// moments between two reads take.

#include "base/Timer.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(RealClockTest, DeltasArePositiveAndAddUpToNoMoreThanTheElapsedTime) {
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
  ASSERT_TRUE(QueryPerformanceCounter(&now));
  // Read after the last Delta, so the elapsed time is never smaller (up to float rounding).
  EXPECT_LE(sum, static_cast<double>(now - timer.startCount) / timer.frequency + 1e-6);
  EXPECT_GE(sum, 0.010) << "five sleeps of 2 ms";
}

}  // namespace
