#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

// The fixed clock is switched on for the rest of the process, so this is the only test of this
// program that reads the clocks.
TEST(FixedClockTest, EveryClockMovesOnlyWhenAdvancedAndByTheStep) {
  platform::UseFixedClock(12.5);
  ASSERT_TRUE(platform::FixedClockInUse());
  int64_t frequency = 0, start = -1;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  ASSERT_TRUE(QueryPerformanceCounter(&start));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(GetTickCount(), 0u);
  for (int i = 0; i < 4; ++i) platform::AdvanceFixedClock();
  int64_t now = 0;
  ASSERT_TRUE(QueryPerformanceCounter(&now));
  EXPECT_DOUBLE_EQ(static_cast<double>(now - start) / frequency, 0.05);
  EXPECT_EQ(GetTickCount(), 50u);
  EXPECT_EQ(timeGetTime(), 50u);
  EXPECT_EQ(platform::GetSDLTicks(), 50u);
  // Reading does not move it.
  ASSERT_TRUE(QueryPerformanceCounter(&now));
  EXPECT_DOUBLE_EQ(static_cast<double>(now - start) / frequency, 0.05);
}

}  // namespace
