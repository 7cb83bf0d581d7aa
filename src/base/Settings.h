#pragma once
// The start-up settings of "config.cfg": seven integers in a fixed order, each replacing its
// default when present, and an optional eighth that makes the window resizable.

struct CSettings {
  int width = 1024;  // 0: the desktop's width
  int height = 768;  // 0: the desktop's height
  int bits = 32;
  unsigned char fullscreen = 1;
  float anisotropy = 8.0f;  // the texture loader clamps it to the driver's maximum
  unsigned char demoPath = 0;
  unsigned char sound = 1;
  unsigned char resizable = 0;  // a decorated window the mouse can move, resize and close
};

// The program-wide settings, read once by the entry point.
extern CSettings g_settings;

// Reads "width height bits fullscreen anisotropy demoPath sound [resizable]" into g_settings.
// Fields are positional: reading stops at the first one that is absent or not an integer, and it
// and the rest keep their values. False when the file cannot be opened (nothing changes). A
// missing file, the first field that is absent or not a whole number, each value outside its
// field's range (corrected or replaced by the default, as the warning says), text after the last
// field and a camera path asked for without its file each get one warning on stderr.
bool ReadConfig(const char* path);

// The camera path file that the demoPath setting loads.
constexpr const char* kDemoPathFile = "demoPath.pth";

// The window sizes the platform can open: at least 320 x 240, at most the largest display mode
// (or 8192 when it is unknown).
constexpr int kMinWindowWidth = 320;
constexpr int kMinWindowHeight = 240;
constexpr int kMaxWindowSize = 8192;

// Clamps a configured window size into that range, with a warning naming the source and the field
// for each value changed. True when both were in range.
bool ClampWindowSize(int& width, int& height, int maxWidth, int maxHeight, const char* source);

// A size of 0 takes the desktop's size in that direction (when it is known, else the default).
void UseDesktopSizeForZero(int& width, int& height, int desktopWidth, int desktopHeight);
