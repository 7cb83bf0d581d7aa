/*
 * Creates the files a skin is loaded from, so the GUI tests can run on images whose colours they
 * know. WriteSkin makes the folder, then writes each plain image through WriteSolid and each font
 * through WriteTextureFontImage, and returns false at the first failure. The tests compare pixels
 * with thresholds chosen around these colours, so changing a constant can break them.
 */
#pragma once
// A GUI skin written by the tests: every image a small solid colour, so that a pixel read back says
// which look a part shows, and the three fonts with a few solid glyphs.

#include "platform/FileSystem.h"
#include "text/TextFixtures.h"
#include "writers/TGAWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

struct Colour {
  uint8_t r, g, b, a;
};

constexpr Colour kWindowColour = {0, 0, 60, 255};
constexpr Colour kTitleColour = {60, 60, 60, 255};
constexpr Colour kButtonColour = {120, 120, 120, 255};
constexpr Colour kPressedColour = {255, 0, 0, 255};
constexpr Colour kFocusedColour = {0, 255, 0, 255};
// Has no green, unlike the arrows and the slider, so a low green value singles out the bar's
// background.
constexpr Colour kBarColour = {200, 0, 200, 255};
constexpr Colour kArrowColour = {200, 200, 0, 255};
constexpr Colour kSliderColour = {0, 200, 200, 255};
constexpr Colour kCursorColour = {255, 255, 255, 255};

inline bool WriteSolid(const std::string& path, Colour colour) {
  std::vector<uint8_t> rgba;
  // The order red, green, blue, alpha is the one WriteTGA is handed; 64 pixels of 4 bytes make
  // 256.
  for (int i = 0; i < 8 * 8; ++i) rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, colour.a});
  return writers::WriteTGA(path.c_str(), 8, 8, 4, rgba);
}

// The path is relative to the working directory. Files written before a failure stay on disk.
inline bool WriteSkin(const char* skinName) {
  std::string folder = std::string("Data/GUI/") + skinName + "/";
  if (!platform::MakeDirectories(folder.c_str())) return false;
  struct File {
    const char* name;
    Colour colour;
  } files[] = {
      {"cursor_normal.tga", kCursorColour},    {"window.tga", kWindowColour},
      {"windowTitleBar.tga", kTitleColour},    {"button.tga", kButtonColour},
      {"buttonFocused.tga", kFocusedColour},   {"buttonPressed.tga", kPressedColour},
      {"scrollBarH.tga", kBarColour},          {"scrollBarV.tga", kBarColour},
      {"scrollBarHSlider.tga", kSliderColour}, {"scrollBarVSlider.tga", kSliderColour},
  };
  for (const File& file : files)
    if (!WriteSolid(folder + file.name, file.colour)) return false;
  // Each part needs three files, for example scrollBarUpButton.tga, scrollBarUpButtonPressed.tga
  // and scrollBarUpButtonFocused.tga.
  for (const char* part :
       {"windowButtonClose", "windowButtonMinimize", "windowButtonMaximize", "windowButtonRestore",
        "scrollBarUpButton", "scrollBarDownButton", "scrollBarLeftButton", "scrollBarRightButton"}) {
    std::string base = folder + part;
    if (!WriteSolid(base + ".tga", kArrowColour) || !WriteSolid(base + "Pressed.tga", kPressedColour) ||
        !WriteSolid(base + "Focused.tga", kFocusedColour))
      return false;
  }
  for (const char* font : {"font.tga", "fontBold.tga", "fontItalic.tga"})
    if (!WriteTextureFontImage((folder + font).c_str(), {{'O', {4, 24}}, {'K', {4, 20}}, {'_', {0, 32}}}))
      return false;
  return true;
}

}  // namespace fixtures
