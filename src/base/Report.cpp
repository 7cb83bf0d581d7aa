#include "base/Report.h"

#include <cstdarg>
#include <cstdio>

namespace {

void WriteTagged(FILE* stream, const char* subsystem, const char* format, va_list args) {
  if (subsystem && *subsystem) std::fprintf(stream, "%s: ", subsystem);
  std::vfprintf(stream, format, args);
  std::fputc('\n', stream);
  // Standard output may be a pipe; a message must not wait behind the next frame.
  std::fflush(stream);
}

}  // namespace

void Report(const char* subsystem, const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteTagged(stdout, subsystem, format, args);
  va_end(args);
}

void ReportError(const char* subsystem, const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteTagged(stderr, subsystem, format, args);
  va_end(args);
}

void ReportText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
}
