#pragma once
// Append-only text logs ("Engine.log", "Renderer_out.log"). Every message is a complete
// open-append-close cycle, so a log survives a crash up to its last message.

class CLog {
 public:
  // Writes the header when the file does not exist yet; an existing log is left as it is.
  CLog(const char* fileName, const char* header);

  const char* FileName() const { return fileName; }

 private:
  const char* fileName;  // the caller's string, kept by pointer
};

// Appends two newlines, an optional "--------->>> <ctime>" header, then the formatted message.
// A log that cannot be opened swallows the message; logging never stops the program.
bool LogMessage(CLog* log, bool withTimeHeader, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
