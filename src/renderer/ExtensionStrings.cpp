#include "renderer/ExtensionStrings.h"

#include <cstring>

namespace {
std::string BlanksToNewlines(const char* text) {
  std::string copy = text ? text : "";
  for (char& c : copy)
    if (c == ' ') c = '\n';
  return copy;
}
}  // namespace

void CExtensionStrings::SetGL(const char* extensions) { gl = BlanksToNewlines(extensions); }
void CExtensionStrings::SetWGL(const char* extensions) { wgl = BlanksToNewlines(extensions); }

bool CExtensionStrings::Matches(const std::string& tokens, const char* name) {
  if (!name) return false;
  const size_t length = strlen(name);
  if (length == 0) return false;
  size_t matched = 0;
  for (char c : tokens) {
    if (c == '\n') {
      matched = 0;
      continue;
    }
    if (matched < length && c == name[matched]) {
      ++matched;
      if (matched == length) return true;
    }
  }
  return false;
}
