#pragma once
// The start-up settings of "config.cfg": seven integers in a fixed order, each replacing its
// default when present.

struct CSettings {
  int width = 1024;
  int height = 768;
  int bits = 32;
  unsigned char fullscreen = 1;
  float anisotropy = 8.0f;  // the texture loader clamps it to the driver's maximum
  unsigned char demoPath = 0;
  unsigned char sound = 1;
};

// The program-wide settings, read once by the entry point.
extern CSettings g_settings;

// Reads "width height bits fullscreen anisotropy demoPath sound" into g_settings. Fields are
// positional: reading stops at the first one that is absent or not an integer, and it and the
// rest keep their values. False when the file cannot be opened (nothing changes). A missing file
// and the first field that is absent or not a whole number get one warning on stderr.
bool ReadConfig(const char* path);

// The window sizes the platform can open: at least 320 x 240, at most the largest display mode
// (or 8192 when it is unknown).
constexpr int kMinWindowWidth = 320;
constexpr int kMinWindowHeight = 240;
constexpr int kMaxWindowSize = 8192;

// Clamps a configured window size into that range, with a warning naming the source and the field
// for each value changed. True when both were in range.
bool ClampWindowSize(int& width, int& height, int maxWidth, int maxHeight, const char* source);
