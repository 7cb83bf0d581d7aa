/*
 * Divides the start-up into named steps, charging each Mark with the time since the previous one
 * or since Start.
 */
#include "base/StartupTimeline.h"

CStartupTimeline& CStartupTimeline::Instance() {
  static CStartupTimeline timeline;
  return timeline;
}

void CStartupTimeline::Start() {
  start = Clock::now();
  last = start;
  steps.clear();
}

void CStartupTimeline::Mark(const char* step) {
  const Clock::time_point now = Clock::now();
  const double ms = std::chrono::duration<double, std::milli>(now - last).count();
  // Moved on for repeated names too: marks at 10, 30 and 35 ms measure 10, 20 and 5.
  last = now;
  for (CStartupStep& known : steps) {
    if (known.name == step) {
      known.ms += ms;
      return;
    }
  }
  steps.push_back({step, ms});
}

double CStartupTimeline::TotalMs() const {
  return std::chrono::duration<double, std::milli>(last - start).count();
}
