/*
 * Serves the Windows timer calls from one of two sources, SDL's counters or a fixed clock that
 * moves only when told to. g_fixed picks the source at each reading, so UseFixedClock switches the
 * counter, its frequency and the millisecond clocks together.
 */
#include "platform/Clock.h"

#include <SDL.h>

#include <cmath>

namespace {

// The fixed clock counts in microseconds from zero, the millisecond clocks too: a reading must not
// depend on when the run started.
constexpr int64_t kFixedFrequency = 1000000;
bool g_fixed = false;
double g_fixedStepMs = 0.0;
int64_t g_fixedSteps = 0;
int64_t g_extraMicroseconds = 0;  // the moves of AdvanceFixedClockBy

int64_t FixedMicroseconds() {
  // Multiplying the step count and rounding once keeps errors from piling up: three steps of
  // 16.6667 ms give 50000, where adding a rounded 16667 three times would give 50001.
  return std::llround(static_cast<double>(g_fixedSteps) * g_fixedStepMs * 1000.0) + g_extraMicroseconds;
}

uint32_t Ticks() {
  if (!g_fixed) return SDL_GetTicks();
  return static_cast<uint32_t>(FixedMicroseconds() / 1000);
}

}  // namespace

bool QueryPerformanceCounter(int64_t* count) {
  if (!count) return false;
  *count = g_fixed ? FixedMicroseconds() : static_cast<int64_t>(SDL_GetPerformanceCounter());
  return true;
}

bool QueryPerformanceFrequency(int64_t* frequency) {
  if (!frequency) return false;
  *frequency = g_fixed ? kFixedFrequency : static_cast<int64_t>(SDL_GetPerformanceFrequency());
  return *frequency != 0;
}

uint32_t GetTickCount() { return Ticks(); }
uint32_t timeGetTime() { return Ticks(); }

namespace platform {
void InitTimerSubsystem() { SDL_InitSubSystem(SDL_INIT_TIMER); }
uint32_t GetSDLTicks() { return Ticks(); }

void UseFixedClock(double stepMs) {
  g_fixed = true;
  g_fixedStepMs = stepMs;
  g_fixedSteps = 0;
  g_extraMicroseconds = 0;
}

void AdvanceFixedClock() {
  if (g_fixed) ++g_fixedSteps;
}

void AdvanceFixedClockBy(double ms) {
  // Rounded per call, to whole microseconds; zero and negative moves are dropped, so time cannot
  // run backwards.
  if (g_fixed && ms > 0.0) g_extraMicroseconds += std::llround(ms * 1000.0);
}

bool FixedClockInUse() { return g_fixed; }
}  // namespace platform
