#include "platform/StopSignals.h"

#include <SDL.h>

#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int signal) { g_stopSignal = signal; }

}  // namespace

void InstallStopSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action = {};
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // The terminal that started the program closing (or a session ending) stops it like SIGTERM.
  sigaction(SIGHUP, &action, nullptr);
}

bool StopRequested() { return g_stopSignal != 0; }

int StopSignal() { return g_stopSignal; }

int StopExitStatus() { return g_stopSignal ? 128 + g_stopSignal : 0; }

}  // namespace platform
