#pragma once
// Names for the cases of value-parameterised tables. Without them a case is named after its
// parameter's bytes, pointers included, and two listings of one build disagree.

#include <cctype>
#include <string>

// "negative frames" gives "NegativeFrames": each word starts with a capital, and everything but
// letters and digits, which test names cannot hold, is left out.
inline std::string TestName(const std::string& words) {
  std::string name;
  bool wordStart = true;
  for (char c : words) {
    const unsigned char letter = static_cast<unsigned char>(c);
    if (!std::isalnum(letter)) {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(letter)) : c;
    wordStart = false;
  }
  return name;
}

// The generator for a table whose cases carry their description in a member `what`.
struct NamedByWhat {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return TestName(info.param.what);
  }
};
