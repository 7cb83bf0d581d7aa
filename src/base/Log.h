#pragma once
// Append-only text logs ("Engine.log", "Renderer_out.log"). Every message is a complete
// open-append-close cycle, so a log survives a crash up to its last message.

class CLog {
 public:
  // Writes the header when the file does not exist yet; an existing log is left as it is.
  CLog(const char* fileName, const char* header);

  const char* FileName() const { return fileName; }

  // Says once on stderr that the log cannot be written (a read-only folder, a full disk).
  void ReportUnwritable();

 private:
  const char* fileName;  // the caller's string, kept by pointer
  bool unwritableReported = false;
};

// Appends two newlines, an optional "--------->>> <ctime>" header, then the formatted message.
// A log that cannot be opened swallows the message after one line on stderr; logging never stops
// the program.
bool LogMessage(CLog* log, bool withTimeHeader, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
