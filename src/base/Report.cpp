#include "base/Report.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

// Many fixed texts end without a newline, the next one starting with its own: a tagged line after
// one must not run on from it.
bool g_outputLineOpen = false;

void WriteTagged(FILE* stream, const char* subsystem, const char* format, va_list args) {
  if (stream == stdout) StartOwnLine();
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
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length > 0) {
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    std::fputs(text.data(), stdout);
    g_outputLineOpen = text[static_cast<size_t>(length) - 1] != '\n';
  }
  va_end(args);
}

void StartOwnLine() {
  if (!g_outputLineOpen) return;
  std::fputc('\n', stdout);
  g_outputLineOpen = false;
}
