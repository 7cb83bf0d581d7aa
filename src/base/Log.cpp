/*
 * Writes text logs by opening, appending to and closing the file for each message. The constructor
 * gives an absent file its header; LogMessage adds to it later and passes open and close failures
 * to the log's ReportUnwritable.
 */
#include "base/Log.h"

#include "platform/FileSystem.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

CLog::CLog(const char* fileName, const char* header) : fileName(fileName) {
  if (!fileName) return;
  if (platform::FileExists(fileName)) return;
  FILE* file = platform::OpenFile(fileName, "a");
  if (!file) {
    ReportUnwritable();
    return;
  }
  if (header) fputs(header, file);
  if (fclose(file) != 0) ReportUnwritable();
}

void CLog::ReportUnwritable() {
  if (unwritableReported) return;
  unwritableReported = true;
  fprintf(stderr, "Cannot write the log \"%s\"; its messages are lost\n", fileName);
}

bool LogMessage(CLog* log, bool withTimeHeader, const char* format, ...) {
  if (!log || !log->FileName() || !format) return true;
  FILE* file = platform::OpenFile(log->FileName(), "a");
  if (!file) {
    log->ReportUnwritable();
    return true;
  }
  fputs("\n\n", file);
  if (withTimeHeader) {
    time_t now = time(nullptr);
    // ctime ends its text with a newline, so the message starts on the line below.
    fprintf(file, "\n\n--------->>> %s", ctime(&now));
  }
  va_list args;
  va_start(args, format);
  vfprintf(file, format, args);
  va_end(args);
  // Buffered text may reach the disk only on closing, so a full disk can first show here.
  if (fclose(file) != 0) log->ReportUnwritable();
  return true;
}
