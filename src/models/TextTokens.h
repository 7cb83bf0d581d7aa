#pragma once
// The text readers of the character files. NextToken splits skin words and animation.cfg lines;
// CTextScanner is the cursor of the md5mesh and md5anim readers, reading items the way fscanf's
// "%s", "%i" and "%f" would, plus the two helpers those formats need (seek a keyword, read a quoted
// string). Both work on text held in memory, so no read can pass its end.

#include <cstddef>
#include <string>

// The longest token NextToken keeps; longer words are cut (the rest is skipped, not returned).
constexpr int kTokenCapacity = 1024;

// Splits the next token off text and returns the rest of the text; the token itself is left in a
// shared buffer (see Token). Characters below '!' and bytes of 128 or more separate tokens; a
// double quote starts a token that runs to the next double quote; each of ' ( ) , : { } and a
// single '/' is a token of its own; "//" skips to the end of the line. At the end of the text the
// token is empty and the text returned is the end.
const char* NextToken(const char* text);

// The token of the last NextToken call.
const char* Token();

class CTextScanner {
 public:
  explicit CTextScanner(std::string text) : text(std::move(text)) {}

  // Reads on until the characters just read equal keyword (so it also matches inside a longer
  // word). False when the text ends first.
  bool SeekKeyword(const char* keyword);
  // Skips to a double quote and takes the characters up to the next one. False when either is missing.
  bool ReadQuoted(std::string& out);
  // A white-space separated word ("%s"); false at the end of the text.
  bool ReadWord(std::string& out);
  // A signed integer as "%i" reads it (decimal, 0x hexadecimal, 0 octal); false when none starts here.
  bool ReadInt(int& out);
  // A float as "%f" reads it; false when none starts here.
  bool ReadFloat(float& out);
  bool ReadFloats(float* out, int count);

  size_t Remaining() const { return text.size() - position; }
  // Where the scanner stands, for messages that say where a file went wrong.
  size_t Position() const { return position; }

 private:
  void SkipSpace();

  std::string text;
  size_t position = 0;
};
