#pragma once
// The processor time the program's threads have used, split into the thread that draws (the one
// that started the program), the GL driver's rasterizer threads and the rest, so that a run can
// tell whether its frames wait for the drawing thread or for the rasterizer.

namespace platform {

struct ThreadTimes {
  double mainSeconds = 0.0;
  double rasterizerSeconds = 0.0;
  int rasterizerThreads = 0;
  double otherSeconds = 0.0;
};

// False where the times cannot be read; the fields are then zero.
bool ReadThreadTimes(ThreadTimes& times);

}  // namespace platform
