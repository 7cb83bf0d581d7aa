#include "platform/StopSignals.h"

#include <SDL.h>
#include <semaphore.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

namespace platform {

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;
// Posted by the handler (sem_post is safe in one) for the thread that leaves once the grace ends.
sem_t g_stopPosted;
bool g_semaphoreReady = false;

void OnStopSignal(int signal) {
  const bool first = g_stopSignal == 0;
  g_stopSignal = signal;
  if (first && g_semaphoreReady) sem_post(&g_stopPosted);
}

}  // namespace

void InstallStopSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  g_semaphoreReady = sem_init(&g_stopPosted, 0, 0) == 0;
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

void LeaveSoonAfterStop(int graceMs, void (*leave)()) {
  if (!g_semaphoreReady || leave == nullptr) return;
  // Every signal is blocked on this thread, so that the handler always runs on another one and
  // never interrupts the wait below halfway.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  std::thread([graceMs, leave] {
    while (sem_wait(&g_stopPosted) != 0 && errno == EINTR) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(graceMs));
    leave();
  }).detach();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace platform
