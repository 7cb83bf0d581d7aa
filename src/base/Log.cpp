#include "base/Log.h"

#include "platform/FileSystem.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

CLog::CLog(const char* fileName, const char* header) : fileName(fileName) {
  if (!fileName) return;
  if (platform::FileExists(fileName)) return;
  FILE* file = platform::OpenFile(fileName, "a");
  if (!file) return;
  if (header) fputs(header, file);
  fclose(file);
}

bool LogMessage(CLog* log, bool withTimeHeader, const char* format, ...) {
  if (!log || !log->FileName() || !format) return true;
  FILE* file = platform::OpenFile(log->FileName(), "a");
  if (!file) return true;
  fputs("\n\n", file);
  if (withTimeHeader) {
    time_t now = time(nullptr);
    fprintf(file, "\n\n--------->>> %s", ctime(&now));
  }
  va_list args;
  va_start(args, format);
  vfprintf(file, format, args);
  va_end(args);
  fclose(file);
  return true;
}
