#include "base/Settings.h"

#include "base/Report.h"
#include "platform/FileSystem.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <string>

CSettings g_settings;

namespace {

constexpr int kRequiredFields = 7;
constexpr int kFields = 8;
const char* const kFieldNames[kFields] = {"width",      "height",   "bits",  "fullscreen",
                                          "anisotropy", "demoPath", "sound", "resizable"};
// The driver clamps the anisotropy to its own maximum; no driver offers more than 16.
constexpr int kMaxAnisotropy = 16;

// One whitespace-separated word of the file, at most a line's worth.
std::string ReadWord(FILE* file) {
  std::string word;
  int c = fgetc(file);
  while (c != EOF && isspace(c)) c = fgetc(file);
  while (c != EOF && !isspace(c) && word.size() < 64) {
    word += static_cast<char>(c);
    c = fgetc(file);
  }
  return word;
}

// The whole number at the start of word, as "%d" reads it; length is how many characters it took
// (0: none). A number beyond what an int holds sets tooLarge and keeps its digits' sign.
long long ParseLeadingInteger(const std::string& word, size_t& length, bool& tooLarge) {
  size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  long long value = 0;
  const size_t digitsStart = i;
  tooLarge = false;
  for (; i < word.size() && isdigit(static_cast<unsigned char>(word[i])); ++i) {
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (word[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + (negative ? 1 : 0)) tooLarge = true;
  }
  length = i > digitsStart ? i : 0;
  return negative ? -value : value;
}

// Each field's accepted values; a value outside them is corrected (or replaced by the default)
// with a warning that names the field, the range and the value used. Returns the value to store.
int CheckedField(const char* path, int field, const std::string& text, long long value, bool tooLarge) {
  const char* name = kFieldNames[field];
  switch (field) {
    case 0:
    case 1: {
      // In range here means "fits the window code"; the display's own limits come later.
      const int fallback = field == 0 ? 1024 : 768;
      if (!tooLarge && value >= 0 && value <= kMaxWindowSize) return static_cast<int>(value);
      ReportError("settings",
                  "Warning: %s: %s %s is out of range (0 for the desktop's size, or %d to %d); %d is used",
                  path, name, text.c_str(), field == 0 ? kMinWindowWidth : kMinWindowHeight, kMaxWindowSize,
                  fallback);
      return fallback;
    }
    case 2:
      if (!tooLarge && (value == 16 || value == 24 || value == 32)) return static_cast<int>(value);
      ReportError("settings", "Warning: %s: bits %s is not 16, 24 or 32; 32 is used", path, text.c_str());
      return 32;
    case 4: {
      if (!tooLarge && value >= 0 && value <= kMaxAnisotropy) return static_cast<int>(value);
      const int clamped = value < 0 ? 0 : kMaxAnisotropy;
      ReportError("settings", "Warning: %s: anisotropy %s is out of range (0 to %d); %d is used", path,
                  text.c_str(), kMaxAnisotropy, clamped);
      return clamped;
    }
    default:
      // The switches: any value other than 0 counts as 1, and is said to.
      if (!tooLarge && (value == 0 || value == 1)) return static_cast<int>(value);
      ReportError("settings", "Warning: %s: %s %s is not 0 or 1; 1 is used", path, name, text.c_str());
      return 1;
  }
}

}  // namespace

bool ReadConfig(const char* path) {
  FILE* file = platform::OpenFile(path, "r");
  if (!file) {
    ReportError("settings", "Warning: %s cannot be read; the defaults are used", path);
    return false;
  }
  // Field by field, as one "%d %d %d %d %d %d %d" would read them, so that the first field that
  // is absent or not a whole number, and every value out of range, can be named.
  int fields[kFields] = {};
  int read = 0;
  bool stopped = false;
  while (read < kFields) {
    const std::string word = ReadWord(file);
    if (word.empty()) {
      if (read < kRequiredFields)
        ReportError("settings",
                    "Warning: %s: %s (field %d) is missing; it and the fields after it keep their defaults",
                    path, kFieldNames[read], read + 1);
      stopped = true;
      break;
    }
    size_t length = 0;
    bool tooLarge = false;
    const long long value = ParseLeadingInteger(word, length, tooLarge);
    if (length == 0) {
      ReportError("settings",
                  "Warning: %s: %s (field %d) is not a whole number; it and the fields after it keep their "
                  "defaults",
                  path, kFieldNames[read], read + 1);
      stopped = true;
      break;
    }
    const std::string number = word.substr(0, length);
    fields[read] = CheckedField(path, read, number, value, tooLarge);
    ++read;
    // "800.5" reads as 800, and the next field then fails on ".5".
    if (length < word.size()) {
      ReportError("settings",
                  "Warning: %s: %s (field %d) is not a whole number; %d is used and the fields after it keep "
                  "their defaults",
                  path, kFieldNames[read - 1], read, fields[read - 1]);
      stopped = true;
      break;
    }
  }
  if (!stopped) {
    const std::string extra = ReadWord(file);
    if (!extra.empty())
      ReportError("settings", "Warning: %s: \"%s\" after the last field (%s) is ignored", path, extra.c_str(),
                  kFieldNames[kFields - 1]);
  }
  fclose(file);
  if (read >= 1) g_settings.width = fields[0];
  if (read >= 2) g_settings.height = fields[1];
  if (read >= 3) g_settings.bits = fields[2];
  if (read >= 4) g_settings.fullscreen = fields[3] != 0;
  if (read >= 5) g_settings.anisotropy = static_cast<float>(fields[4]);
  if (read >= 6) g_settings.demoPath = fields[5] != 0;
  if (read >= 7) g_settings.sound = fields[6] != 0;
  if (read >= 8) g_settings.resizable = fields[7] != 0;
  if (g_settings.demoPath) {
    FILE* demoPath = platform::OpenFile(kDemoPathFile, "rb");
    if (demoPath) {
      fclose(demoPath);
    } else {
      ReportError("settings",
                  "Warning: %s: demoPath is 1, but \"%s\" cannot be read; no camera path is loaded", path,
                  kDemoPathFile);
      g_settings.demoPath = 0;
    }
  }
  return true;
}

bool ClampWindowSize(int& width, int& height, int maxWidth, int maxHeight, const char* source) {
  // A maximum of zero or less counts as unknown and selects kMaxWindowSize.
  const int limits[2][2] = {{kMinWindowWidth, maxWidth > 0 ? maxWidth : kMaxWindowSize},
                            {kMinWindowHeight, maxHeight > 0 ? maxHeight : kMaxWindowSize}};
  int* values[2] = {&width, &height};
  const char* names[2] = {"width", "height"};
  bool inRange = true;
  for (int i = 0; i < 2; ++i) {
    const int low = limits[i][0];
    // The upper limit stays between low and kMaxWindowSize: a maximum height of 200 gives the
    // range 240 to 240, and one of 10000 gives 240 to 8192.
    const int high =
        limits[i][1] < low ? low : (limits[i][1] > kMaxWindowSize ? kMaxWindowSize : limits[i][1]);
    const int value = *values[i];
    const int clamped = value < low ? low : (value > high ? high : value);
    if (clamped == value) continue;
    ReportError("settings", "Warning: %s: %s %d is out of range (%d to %d); %d is used", source, names[i],
                value, low, high, clamped);
    *values[i] = clamped;
    inRange = false;
  }
  return inRange;
}

void UseDesktopSizeForZero(int& width, int& height, int desktopWidth, int desktopHeight) {
  if (width == 0) width = desktopWidth > 0 ? desktopWidth : 1024;
  if (height == 0) height = desktopHeight > 0 ? desktopHeight : 768;
}
