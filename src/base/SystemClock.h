#pragma once
// The program-wide clock that drives the model animations. In mode 0 it reads SDL's tick count
// and is absolute (seconds since SDL started); in mode 1 it reads the performance counter and
// counts from the last reset.

#include <cstdint>

class CSystemClock {
 public:
  CSystemClock();
  void UseSDLTicks() { mode = 0; }
  void UsePerformanceCounter() { mode = 1; }
  void Reset();
  float Now() const;

  float start = 0.0f;
  int64_t frequency = 0;
  int mode = 0;
};
