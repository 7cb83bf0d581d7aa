#pragma once
// The program's diagnostics on the terminal. The project's own messages carry the tag of the
// subsystem that reports them, one line each ("textures: Data/x.tga has no pixels"); messages
// whose text is fixed, leading newlines and all, go out exactly as given.

#if defined(__GNUC__)
#define ORVEL_PRINTF_FORMAT(formatIndex, firstArgument) \
  __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define ORVEL_PRINTF_FORMAT(formatIndex, firstArgument)
#endif

// "<subsystem>: <message>\n" on standard output: what the program did instead, for a person
// watching the terminal.
void Report(const char* subsystem, const char* format, ...) ORVEL_PRINTF_FORMAT(2, 3);

// The same line on standard error, for a failure that ends the run or loses what was asked for.
void ReportError(const char* subsystem, const char* format, ...) ORVEL_PRINTF_FORMAT(2, 3);

// A fixed text on standard output, unchanged: no tag and no newline added.
void ReportText(const char* format, ...) ORVEL_PRINTF_FORMAT(1, 2);

// Ends the line a fixed text left open, if any, so that what follows on standard output starts a
// line of its own. The tagged lines do it themselves.
void StartOwnLine();
