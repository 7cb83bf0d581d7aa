/*
 * Reads a whole file into one buffer and then folds its line ends in place.
 */
#include "resources/TextFile.h"

#include <cstdio>

#include "base/Report.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"

std::unique_ptr<char[]> ReadTextFile(const char* path) {
  FILE* file = platform::OpenFile(path, "r");
  if (!file) {
    MessageBoxA(nullptr, "Cannot open shader file!", "ERROR", MB_OK | MB_ICONEXCLAMATION);
    ReportError("programs", "%s", path);
    return nullptr;
  }
  const long size = platform::FileSize(file);
  if (size < 0) {
    MessageBoxA(nullptr, "Cannot get file stats for shader file!", "ERROR", MB_OK | MB_ICONEXCLAMATION);
    ReportError("programs", "%s", path);
    fclose(file);
    return nullptr;
  }
  // The extra byte leaves room for the terminator even when nothing is folded, so an empty file
  // gives an empty string, not null.
  std::unique_ptr<char[]> text(new char[static_cast<size_t>(size) + 1]);
  const size_t read = fread(text.get(), 1, static_cast<size_t>(size), file);
  fclose(file);
  // The zero goes after the bytes kept, which after the line-end folding may be fewer than the size.
  size_t kept = 0;
  // Writing never overtakes reading, so one buffer is enough: the four bytes a, CR, LF, b become
  // three. A lone carriage return stays.
  for (size_t i = 0; i < read; ++i) {
    if (text[i] == '\r' && i + 1 < read && text[i + 1] == '\n') continue;
    text[kept++] = text[i];
  }
  text[kept] = '\0';
  return text;
}
