/*
 * Stores each extension string with its blanks turned into newlines, then answers queries by
 * walking the newline-separated tokens and comparing the end of each with the wanted name.
 */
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
  size_t tokenStart = 0;
  while (tokenStart <= tokens.size()) {
    size_t tokenEnd = tokens.find('\n', tokenStart);
    if (tokenEnd == std::string::npos) tokenEnd = tokens.size();
    const size_t tokenLength = tokenEnd - tokenStart;
    // The whole token, or the token less its "GL_" or "WGL_" prefix, must be the name.
    if (tokenLength >= length && tokens.compare(tokenEnd - length, length, name) == 0) {
      // For GL_ARB_multitexture and the name ARB_multitexture, 19 - 16 leaves the three-character
      // prefix "GL_", which is accepted.
      const size_t prefixLength = tokenLength - length;
      const std::string prefix = tokens.substr(tokenStart, prefixLength);
      if (prefix.empty() || prefix == "GL_" || prefix == "WGL_") return true;
    }
    // For the last token tokenEnd is the string's size, so this steps past it and ends the loop.
    tokenStart = tokenEnd + 1;
  }
  return false;
}
