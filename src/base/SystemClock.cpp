/*
 * Gives the time in seconds from SDL's ticks or the performance counter, as mode selects. After a
 * switch to mode 1, Reset has to run to fetch the frequency and set the start.
 */
#include "base/SystemClock.h"

#include "platform/Clock.h"

CSystemClock::CSystemClock() {
  mode = 0;
  start = Now();
}

void CSystemClock::Reset() {
  // Now subtracts start in mode 1, so it must be zero while the new start is taken.
  start = 0.0f;
  frequency = 0;
  if (mode == 1 && !QueryPerformanceFrequency(&frequency)) frequency = 1000;
  start = Now();
}

float CSystemClock::Now() const {
  if (mode == 0) return static_cast<float>(platform::GetSDLTicks()) * 0.001f;
  if (mode == 1) {
    int64_t count = 0;
    int64_t ticksPerSecond = frequency;
    if (!QueryPerformanceCounter(&count)) {
      count = timeGetTime();
      ticksPerSecond = 1000;
    }
    if (ticksPerSecond <= 0) ticksPerSecond = 1000;
    return static_cast<float>(static_cast<double>(count) / static_cast<double>(ticksPerSecond)) - start;
  }
  return 0.0f;
}
