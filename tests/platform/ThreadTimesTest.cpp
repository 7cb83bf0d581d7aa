#include "platform/ThreadTimes.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

double ThreadCpuSeconds() {
  timespec now = {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// Uses the given processor time on the calling thread, however busy the machine is.
void Spin(std::chrono::milliseconds duration) {
  std::atomic<unsigned> sink{0};
  const double end = ThreadCpuSeconds() + duration.count() * 1e-3;
  while (ThreadCpuSeconds() < end) sink.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// Each thread's time lands in its own share: the test's main thread, a thread named as Mesa names
// its rasterizer threads, and a thread of any other name.
TEST(ThreadTimesTest, EachThreadsTimeLandsInItsOwnShare) {
  platform::ThreadTimes before;
  ASSERT_TRUE(platform::ReadThreadTimes(before));
  std::atomic<bool> read{false};
  std::atomic<int> done{0};
  // Each thread works for about 300 ms of its own processor time and then stays alive until the
  // times are read: a thread that has ended is no longer listed.
  auto work = [&read, &done](const char* name) {
    pthread_setname_np(pthread_self(), name);
    Spin(std::chrono::milliseconds(300));
    ++done;
    while (!read.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  std::thread rasterizer(work, "llvmpipe-0");
  std::thread other(work, "music");
  Spin(std::chrono::milliseconds(400));
  // On a machine with fewer free cores than threads, the others may not have had their time yet.
  while (done.load() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  platform::ThreadTimes after;
  const bool readAfter = platform::ReadThreadTimes(after);
  read = true;
  rasterizer.join();
  other.join();
  ASSERT_TRUE(readAfter);

  EXPECT_GE(after.rasterizerThreads, before.rasterizerThreads + 1);
  // The clock counts in ticks of 10 ms; each share used about 300 ms or more.
  EXPECT_GT(after.mainSeconds - before.mainSeconds, 0.2);
  EXPECT_GT(after.rasterizerSeconds - before.rasterizerSeconds, 0.2);
  EXPECT_GT(after.otherSeconds - before.otherSeconds, 0.2);
  EXPECT_LT(after.rasterizerSeconds - before.rasterizerSeconds, 0.6);
}
