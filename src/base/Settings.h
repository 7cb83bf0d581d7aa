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
// rest keep their values. False when the file cannot be opened (nothing changes).
bool ReadConfig(const char* path);
