#pragma once
// Ending the program from outside: SIGINT (Ctrl-C), SIGTERM and SIGHUP only set a flag that the main loop
// and the long start-up steps read, so that the program stops at any moment the way it stops when
// its window is closed, its logs and figures written. The window layer's own handlers, which only
// act once events are read again, are turned off.

namespace platform {

// Must be called before the window layer starts.
void InstallStopSignals();
bool StopRequested();
// The signal that asked for the stop, 0 when none did.
int StopSignal();
// The exit status of a program ended by that signal: 128 plus its number, as a shell reports it.
int StopExitStatus();

// After a stop signal, gives the program graceMs milliseconds to end by itself, then calls leave
// on a thread of its own (leave must not return: it ends the process). A driver can hold the
// program's thread for longer than that in one call, finishing queued frames. Called once.
void LeaveSoonAfterStop(int graceMs, void (*leave)());

}  // namespace platform
