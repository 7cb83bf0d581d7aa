#pragma once
// How long each step of the start-up took, from the program's first moment to its first frame,
// for the scripted run's statistics and the benchmark report. Each Mark ends the step that ran
// since the one before; a step marked twice adds up.

#include <chrono>
#include <string>
#include <vector>

struct CStartupStep {
  std::string name;
  double ms = 0.0;
};

class CStartupTimeline {
 public:
  static CStartupTimeline& Instance();

  // The moment the steps count from.
  void Start();
  // The step that ends now, named after what it did ("level", "menu").
  void Mark(const char* step);

  const std::vector<CStartupStep>& Steps() const { return steps; }
  // From Start to the latest Mark.
  double TotalMs() const;

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  std::vector<CStartupStep> steps;
};
