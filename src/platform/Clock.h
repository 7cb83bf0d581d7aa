#pragma once
// The Windows clocks the engine reads, on SDL's counters.

#include <cstdint>

bool QueryPerformanceCounter(int64_t* count);
bool QueryPerformanceFrequency(int64_t* frequency);
uint32_t GetTickCount();
uint32_t timeGetTime();

namespace platform {
// Starts SDL's timer subsystem (what the scene start-up's SDL_Init(SDL_INIT_TIMER) does).
void InitTimerSubsystem();
// Milliseconds since SDL started, as SDL_GetTicks.
uint32_t GetSDLTicks();

// For runs that must draw the same pictures every time: from the call on, every clock above stands
// still except that AdvanceFixedClock moves it on by stepMs. Must be called before any timer is
// started (counter readings taken before are in another unit).
void UseFixedClock(double stepMs);
void AdvanceFixedClock();
// Moves the fixed clock on by ms instead of one step (a replay's recorded frame durations).
void AdvanceFixedClockBy(double ms);
bool FixedClockInUse();
}  // namespace platform
