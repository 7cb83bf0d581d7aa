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
}  // namespace platform
