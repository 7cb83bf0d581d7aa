/*
 * Cuts text into pieces in two independent ways. The free functions walk a caller's pointer
 * forward and leave each token in one shared buffer, so a token has to be used or copied before
 * the next call. The scanner class owns its text and moves one position through it, each read
 * starting where the last one stopped. A failed search for a keyword or quote leaves that position
 * at the end of the text, while a failed number read has only skipped white space.
 */
#include "models/TextTokens.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

char tokenBuffer[kTokenCapacity] = {};

// Below '!' or a byte of 128 or more: white space between tokens.
bool IsSeparatorSpace(unsigned char c) { return c < '!' || c >= 128; }

// strchr also finds the zero that ends its list, so without the second test the end of the text
// would count as a token.
bool IsSingleCharacterToken(unsigned char c) { return std::strchr("'(),:{}", c) != nullptr && c != 0; }

// Copies [begin, end) into the token buffer, cut to its capacity.
void StoreToken(const char* begin, const char* end) {
  size_t length = static_cast<size_t>(end - begin);
  // One byte is kept for the terminator, so at most 1023 characters survive.
  if (length > kTokenCapacity - 1) length = kTokenCapacity - 1;
  std::memcpy(tokenBuffer, begin, length);
  tokenBuffer[length] = '\0';
}

}  // namespace

const char* Token() { return tokenBuffer; }

const char* NextToken(const char* text) {
  const unsigned char* cursor = reinterpret_cast<const unsigned char*>(text);
  for (;;) {
    while (*cursor != 0 && IsSeparatorSpace(*cursor)) ++cursor;
    if (cursor[0] == '/' && cursor[1] == '/') {
      while (*cursor != 0 && *cursor != '\n') ++cursor;
      // Starts over, because the next line may begin with white space or another comment.
      continue;
    }
    break;
  }
  const char* begin = reinterpret_cast<const char*>(cursor);
  if (*cursor == 0) {
    tokenBuffer[0] = '\0';
    return begin;
  }
  if (*cursor == '"') {
    const char* start = begin + 1;
    const char* end = start;
    while (*end != 0 && *end != '"') ++end;
    StoreToken(start, end);
    // An unclosed quote runs to the terminator, which must not be stepped over.
    return *end == '"' ? end + 1 : end;
  }
  if (IsSingleCharacterToken(*cursor) || *cursor == '/') {
    StoreToken(begin, begin + 1);
    return begin + 1;
  }
  // A slash ends a word too: a/b comes out as the three tokens a, / and b.
  while (*cursor != 0 && !IsSeparatorSpace(*cursor) && !IsSingleCharacterToken(*cursor) && *cursor != '/') {
    ++cursor;
  }
  const char* end = reinterpret_cast<const char*>(cursor);
  StoreToken(begin, end);
  return end;
}

void CTextScanner::SkipSpace() {
  while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position]))) ++position;
}

bool CTextScanner::SeekKeyword(const char* keyword) {
  const size_t length = std::strlen(keyword);
  if (length == 0) return true;
  const size_t found = text.find(keyword, position);
  if (found == std::string::npos) {
    position = text.size();
    return false;
  }
  position = found + length;
  return true;
}

bool CTextScanner::ReadQuoted(std::string& out) {
  const size_t open = text.find('"', position);
  if (open == std::string::npos) {
    position = text.size();
    return false;
  }
  const size_t close = text.find('"', open + 1);
  if (close == std::string::npos) {
    position = text.size();
    return false;
  }
  out.assign(text, open + 1, close - open - 1);
  position = close + 1;
  return true;
}

bool CTextScanner::ReadWord(std::string& out) {
  SkipSpace();
  const size_t start = position;
  while (position < text.size() && !std::isspace(static_cast<unsigned char>(text[position]))) ++position;
  out.assign(text, start, position - start);
  return position > start;
}

// The text is a std::string, so the C conversions below always meet its terminator.
bool CTextScanner::ReadInt(int& out) {
  SkipSpace();
  const char* begin = text.c_str() + position;
  char* end = nullptr;
  errno = 0;
  // Base 0 lets the prefix choose: 0x10 gives 16 and 010 gives 8.
  const long value = std::strtol(begin, &end, 0);
  if (end == begin) return false;
  position += static_cast<size_t>(end - begin);
  // Where long has 32 bits only ERANGE reveals an overflow; where it is wider the comparisons
  // catch what does not fit an int. Either way the value is clamped and the read succeeds.
  if (errno == ERANGE || value > 2147483647L || value < -2147483647L - 1) {
    out = value < 0 ? -2147483647 - 1 : 2147483647;
  } else {
    out = static_cast<int>(value);
  }
  return true;
}

bool CTextScanner::ReadFloat(float& out) {
  SkipSpace();
  const char* begin = text.c_str() + position;
  char* end = nullptr;
  out = std::strtof(begin, &end);
  if (end == begin) return false;
  position += static_cast<size_t>(end - begin);
  return true;
}

bool CTextScanner::ReadFloats(float* out, int count) {
  for (int i = 0; i < count; ++i) {
    if (!ReadFloat(out[i])) return false;
  }
  return true;
}
