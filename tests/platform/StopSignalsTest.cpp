// Stopping from outside: a stop signal gives the program a grace to end by itself, after which the
// leave function runs on a thread of its own, however the program's thread is held. Each case runs
// in a child process of its own, which the signal is sent to.

#include "platform/StopSignals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

constexpr int kGraceMs = 150;
constexpr int kLeftByWatch = 77;
constexpr int kLeftByItself = 5;

[[noreturn]] void LeaveAtOnce() { _exit(kLeftByWatch); }

enum class Child {
  HELD_AFTER_SIGNAL,    // the signal comes, then the thread sleeps far past the grace
  SIGNAL_BEFORE_WATCH,  // the signal comes before the watch is set up, then the thread is held
  ENDS_WITHIN_GRACE,    // the signal comes and the thread leaves by itself at once
  NO_SIGNAL,            // no signal: the thread runs past the grace and ends by itself
};

[[noreturn]] void RunChild(Child kind) {
  platform::InstallStopSignals();
  if (kind == Child::SIGNAL_BEFORE_WATCH) kill(getpid(), SIGTERM);
  platform::LeaveSoonAfterStop(kGraceMs, &LeaveAtOnce);
  if (kind == Child::HELD_AFTER_SIGNAL || kind == Child::ENDS_WITHIN_GRACE) kill(getpid(), SIGTERM);
  if (kind == Child::ENDS_WITHIN_GRACE) _exit(platform::StopRequested() ? kLeftByItself : 1);
  const int heldMs = kind == Child::NO_SIGNAL ? 3 * kGraceMs : 20 * kGraceMs;
  std::this_thread::sleep_for(std::chrono::milliseconds(heldMs));
  _exit(kind == Child::NO_SIGNAL && !platform::StopRequested() ? 0 : 1);
}

struct Case {
  const char* name;
  Child kind;
  int exitCode;
  int atLeastMs;  // the child ends no sooner than this after its start
  int atMostMs;   // nor later, with room for a busy machine
};

TEST(StopSignalsTest, AfterTheGraceTheLeaveRunsWhateverHoldsTheProgram) {
  const Case cases[] = {
      {"held after the signal", Child::HELD_AFTER_SIGNAL, kLeftByWatch, kGraceMs, 10 * kGraceMs},
      {"signal before the watch", Child::SIGNAL_BEFORE_WATCH, kLeftByWatch, kGraceMs, 10 * kGraceMs},
      {"ends within the grace", Child::ENDS_WITHIN_GRACE, kLeftByItself, 0, 10 * kGraceMs},
      {"no signal", Child::NO_SIGNAL, 0, 3 * kGraceMs, 20 * kGraceMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunChild(c.kind);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    EXPECT_GE(ms, c.atLeastMs);
    EXPECT_LE(ms, c.atMostMs);
  }
}

}  // namespace
