/*
 * Measures frame time and frame rate from differences between performance counter readings. Start
 * has to run first, as it supplies the frequency and the count both measurements begin from. Delta
 * and FramesPerSecond keep separate last counts, so calling one does not shorten the other's
 * interval.
 */
#include "base/Timer.h"

#include "platform/Clock.h"

int64_t CTimer::lastDeltaCount = 0;
int64_t CTimer::lastFpsCount = 0;
bool CTimer::deltaStarted = false;
bool CTimer::fpsStarted = false;

void CTimer::ResetHistory() {
  // Clearing the flags is enough, because the next call of each measurement reloads its last count
  // from startCount.
  deltaStarted = false;
  fpsStarted = false;
}

bool CTimer::Start() {
  if (!QueryPerformanceFrequency(&frequency)) {
    frequency = 0;
    return false;
  }
  QueryPerformanceCounter(&startCount);
  return true;
}

// Without a counter frequency the timer falls back to milliseconds, like the clock.
float CTimer::Delta(int) {
  if (!deltaStarted) {
    lastDeltaCount = startCount;
    deltaStarted = true;
  }
  int64_t count = 0;
  QueryPerformanceCounter(&count);
  const double ticksPerSecond = frequency > 0 ? static_cast<double>(frequency) : 1000.0;
  const float seconds = static_cast<float>(static_cast<double>(count - lastDeltaCount) / ticksPerSecond);
  lastDeltaCount = count;
  return seconds;
}

float CTimer::FramesPerSecond(unsigned n) {
  if (!fpsStarted) {
    lastFpsCount = startCount;
    fpsStarted = true;
  }
  int64_t count = 0;
  QueryPerformanceCounter(&count);
  const int64_t elapsed = count - lastFpsCount;
  lastFpsCount = count;
  // Avoids a division by zero when two calls see the same count. Otherwise, 20000 counts at a
  // frequency of 1000000 with n = 1 give 50.
  if (elapsed <= 0) return 0.0f;
  return static_cast<float>(static_cast<double>(frequency) * n / static_cast<double>(elapsed));
}
