/*
 * Loads the start-up settings from a text file into g_settings and limits window sizes to a usable
 * range. ReadConfig parses into a local array, counts the accepted fields and copies just that
 * many at the end. ClampWindowSize changes the variables its caller passes in. Both warn through
 * ReportError and carry on.
 */
#include "base/Settings.h"

#include "base/Report.h"
#include "platform/FileSystem.h"

#include <cctype>
#include <cstdio>

CSettings g_settings;

namespace {
const char* const kFieldNames[7] = {"width",      "height",   "bits", "fullscreen",
                                    "anisotropy", "demoPath", "sound"};
}  // namespace

bool ReadConfig(const char* path) {
  FILE* file = platform::OpenFile(path, "r");
  if (!file) {
    ReportError("settings", "Warning: %s cannot be read; the defaults are used", path);
    return false;
  }
  // Field by field, as one "%d %d %d %d %d %d %d" would read them, so that the first field that
  // is absent or not a whole number can be named.
  int fields[7] = {};
  int read = 0;
  while (read < 7) {
    // isspace also accepts newlines, so the fields may stand on one line or on several.
    int c = fgetc(file);
    while (c != EOF && isspace(c)) c = fgetc(file);
    const char* problem = c == EOF ? "missing" : nullptr;
    if (c != EOF) {
      // Pushed back so that fscanf sees the number from its first digit or sign.
      ungetc(c, file);
      if (fscanf(file, "%d", &fields[read]) != 1) problem = "not a whole number";
    }
    if (problem) {
      ReportError("settings",
                  "Warning: %s: %s (field %d) is %s; it and the fields after it keep their defaults", path,
                  kFieldNames[read], read + 1, problem);
      break;
    }
    ++read;
    // "800.5" reads as 800, and the next field then fails on ".5".
    const int next = fgetc(file);
    // With "1024 800.5 32", read is 2 here: width 1024 and height 800 are kept, while bits and the
    // rest stay at their defaults.
    if (next != EOF && !isspace(next)) {
      ReportError("settings",
                  "Warning: %s: %s (field %d) is not a whole number; %d is used and the fields after it keep "
                  "their defaults",
                  path, kFieldNames[read - 1], read, fields[read - 1]);
      break;
    }
  }
  fclose(file);
  if (read >= 1) g_settings.width = fields[0];
  if (read >= 2) g_settings.height = fields[1];
  if (read >= 3) g_settings.bits = fields[2];
  // The comparison stores 0 or 1 whatever non-zero number the file holds.
  if (read >= 4) g_settings.fullscreen = fields[3] != 0;
  if (read >= 5) g_settings.anisotropy = static_cast<float>(fields[4]);
  if (read >= 6) g_settings.demoPath = fields[5] != 0;
  if (read >= 7) g_settings.sound = fields[6] != 0;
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
