#include "platform/Clock.h"

#include <SDL.h>

bool QueryPerformanceCounter(int64_t* count) {
  if (!count) return false;
  *count = static_cast<int64_t>(SDL_GetPerformanceCounter());
  return true;
}

bool QueryPerformanceFrequency(int64_t* frequency) {
  if (!frequency) return false;
  *frequency = static_cast<int64_t>(SDL_GetPerformanceFrequency());
  return *frequency != 0;
}

uint32_t GetTickCount() { return SDL_GetTicks(); }
uint32_t timeGetTime() { return SDL_GetTicks(); }

namespace platform {
void InitTimerSubsystem() { SDL_InitSubSystem(SDL_INIT_TIMER); }
uint32_t GetSDLTicks() { return SDL_GetTicks(); }
}  // namespace platform
