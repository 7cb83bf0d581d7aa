#pragma once
// The frame timer on the performance counter. The last-count values belong to the class, one for
// each measuring operation, so the program has exactly one timer.

#include <cstdint>

class CTimer {
 public:
  // Reads the counter frequency and the start count; false without a performance counter.
  bool Start();
  // Seconds since the previous call (the first call: since Start). The argument is ignored.
  float Delta(int unused);
  // frequency * n / counts since the previous call (the first call: since Start).
  float FramesPerSecond(unsigned n);

  int64_t startCount = 0;
  int64_t frequency = 0;

  // Test hook: forget the previous calls, as in a new process.
  static void ResetHistory();

 private:
  static int64_t lastDeltaCount;
  static int64_t lastFpsCount;
  static bool deltaStarted;
  static bool fpsStarted;
};
