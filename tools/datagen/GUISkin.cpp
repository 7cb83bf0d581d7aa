// The GUI skin "default": window, title bar and its buttons, push buttons, scroll-bar pieces and
// the cursor. Pieces are drawn as quads with v = 1 at their top edge, so they are stored upright.
// The window and buttons carry alpha: the window blends with its alpha, the buttons with the
// window's destination alpha.

#include <cmath>
#include <string>

#include "datagen/Generator.h"

namespace datagen {

namespace {

// Paints each skin piece into a fresh memory image and hands it to the tree as a 32-bit TGA.
// WriteGUISkin chooses the name, size and state; Plate supplies the shaded, framed background, and
// ArrowButton and TitleButton draw their symbol over it. The cursor, the window and the scroll-bar
// tracks are made without a plate. The pieces share no image, so what has to agree is a file's
// suffix and the state passed beside it.
const Colour kGold = {0.85f, 0.72f, 0.25f, 1.0f};
const Colour kPanel = {0.08f, 0.11f, 0.22f, 0.82f};

enum class State { kNormal, kFocused, kPressed };

Colour StateTint(State state) {
  switch (state) {
    case State::kFocused:
      return {0.30f, 0.42f, 0.75f, 0.9f};
    case State::kPressed:
      return {0.55f, 0.45f, 0.15f, 0.95f};
    // kNormal lands here, as would a state added without a case of its own.
    default:
      return {0.16f, 0.22f, 0.42f, 0.85f};
  }
}

// A bevelled plate: lighter towards the top, a rim, and a darker band while pressed.
CImage Plate(int width, int height, State state) {
  const Colour base = StateTint(state);
  CImage image(width, height, {0, 0, 0, 0});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Runs from 0 in the top row to 1 in the bottom row, so a plate must be at least two rows
      // high or this divides by zero.
      const float t = static_cast<float>(y) / (height - 1);
      // The brightness goes from 1.25 at the top to 0.80 at the bottom, but from 0.8 to 1.1 while
      // pressed, so the light seems to come from below and the plate looks sunk in.
      const float shade = state == State::kPressed ? 0.8f + 0.3f * t : 1.25f - 0.45f * t;
      image.Set(x, y, {base.r * shade, base.g * shade, base.b * shade, base.a});
    }
  // The frame goes on after the shading and is opaque, so it replaces the plate's edge pixels and
  // their alpha.
  image.Border(2, state == State::kFocused ? Colour{1.0f, 0.9f, 0.5f, 1.0f} : kGold);
  return image;
}

// Arrow pointing in a direction (0 up, 1 down, 2 left, 3 right) on a plate.
CImage ArrowButton(int direction, State state) {
  constexpr int size = 32;
  CImage image = Plate(size, size, state);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float along = 0.0f, across = 0.0f;  // along the arrow from its tip, across it
      // Measured from the image centre to the pixel's centre, so the arrow comes out symmetrical:
      // columns 15 and 16 give -0.5 and 0.5.
      const float cx = x + 0.5f - size / 2.0f, cy = y + 0.5f - size / 2.0f;
      switch (direction) {
        case 0:
          along = cy + 7.0f;
          across = cx;
          break;
        case 1:
          along = 7.0f - cy;
          across = cx;
          break;
        case 2:
          along = cx + 7.0f;
          across = cy;
          break;
        default:
          along = 7.0f - cx;
          across = cy;
          break;
      }
      // A triangle that widens by 0.6 to each side per pixel from the tip. For the up arrow, row
      // 10 has along = 1.5 and a limit of 0.9, which gives two pixels; row 20 has 11.5 and 6.9,
      // which gives fourteen.
      if (along >= 0.0f && along <= 12.0f && std::fabs(across) <= along * 0.6f)
        image.Blend(x, y, kGold, 1.0f);
    }
  return image;
}

CImage TitleButton(const std::string& kind, State state) {
  constexpr int size = 24;
  CImage image = Plate(size, size, state);
  const Colour mark = {0.95f, 0.92f, 0.85f, 1.0f};
  if (kind == "Close") {
    // Two diagonals of overlapping 2 x 2 squares. The second mirrors the first: at i = 6 they
    // cover columns 5 to 6 and 17 to 18 of the 24.
    for (int i = 6; i < size - 6; ++i) {
      image.FillRect(i - 1, i - 1, i + 1, i + 1, mark);
      image.FillRect(size - i - 1, i - 1, size - i + 1, i + 1, mark);
    }
  } else if (kind == "Minimize") {
    image.FillRect(6, size - 9, size - 6, size - 6, mark);
  } else if (kind == "Maximize") {
    image.FillRect(6, 6, size - 6, 9, mark);
    image.FillRect(6, 6, 8, size - 6, mark);
    image.FillRect(size - 8, 6, size - 6, size - 6, mark);
    image.FillRect(6, size - 8, size - 6, size - 6, mark);
  } else {
    // Any other kind gets two overlapping window outlines. The rear one has just its top and right
    // edges, so the front one, drawn by the last four calls, seems to cover the rest.
    image.FillRect(9, 6, size - 6, 8, mark);
    image.FillRect(size - 8, 6, size - 6, size - 10, mark);
    image.FillRect(6, 10, size - 10, 12, mark);
    image.FillRect(6, 10, 8, size - 6, mark);
    image.FillRect(size - 12, 10, size - 10, size - 6, mark);
    image.FillRect(6, size - 8, size - 10, size - 6, mark);
  }
  return image;
}

CImage Cursor() {
  constexpr int size = 32;
  CImage image(size, size, {0, 0, 0, 0});
  // An arrow with its tip at the top-left corner, outlined for contrast on any background.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool head = y < 22 && x <= y * 0.7f;
      // A slanted band five pixels wide that moves one pixel right every three rows: columns 6 to
      // 10 in row 14, 11 to 15 in row 29.
      const bool tail = y >= 14 && y < 30 && x >= 6 + (y - 14) / 3 && x <= 10 + (y - 14) / 3;
      if (head || tail) image.Set(x, y, {0.05f, 0.05f, 0.08f, 1.0f});
      // The light inside is set after the dark shape and overwrites it, so what remains dark is
      // the outline. The tail's inside also runs through the head's lower edge, which joins the
      // two parts.
      const bool headInside = y > 1 && y < 20 && x >= 1 && x <= y * 0.7f - 1.0f;
      const bool tailInside = y >= 15 && y < 29 && x >= 7 + (y - 14) / 3 && x <= 9 + (y - 14) / 3;
      if (headInside || tailInside) image.Set(x, y, {1.0f, 0.95f, 0.75f, 1.0f});
    }
  return image;
}

}  // namespace

void WriteGUISkin(CDataTree& tree) {
  const std::string folder = "Data/GUI/default/";
  const auto save = [&](const std::string& name, const CImage& image) {
    tree.WriteImage(folder + name, image, ImageFormat::kTGA32);
  };
  save("cursor_normal.tga", Cursor());

  // The panel's alpha of 0.82 survives in the middle only; the opaque border raises the rim's
  // alpha to 1.
  CImage window(128, 128, kPanel);
  window.Border(3, kGold);
  save("window.tga", window);
  save("windowTitleBar.tga", Plate(128, 24, State::kNormal));

  // The kind is both part of the file name and the key TitleButton compares, so a new spelling
  // needs a branch there or it draws the restore symbol.
  for (const char* kind : {"Close", "Minimize", "Maximize", "Restore"}) {
    const std::string base = std::string("windowButton") + kind;
    save(base + ".tga", TitleButton(kind, State::kNormal));
    save(base + "Pressed.tga", TitleButton(kind, State::kPressed));
    save(base + "Focused.tga", TitleButton(kind, State::kFocused));
  }

  save("button.tga", Plate(128, 32, State::kNormal));
  save("buttonFocused.tga", Plate(128, 32, State::kFocused));
  save("buttonPressed.tga", Plate(128, 32, State::kPressed));

  // The order must match ArrowButton's direction numbers, since the index is passed on as the
  // direction.
  const char* const arrows[] = {"Up", "Down", "Left", "Right"};
  for (int direction = 0; direction < 4; ++direction) {
    const std::string base = std::string("scrollBar") + arrows[direction] + "Button";
    save(base + ".tga", ArrowButton(direction, State::kNormal));
    save(base + "Focused.tga", ArrowButton(direction, State::kFocused));
    save(base + "Pressed.tga", ArrowButton(direction, State::kPressed));
  }
  for (const char* axis : {"H", "V"}) {
    const std::string base = std::string("scrollBar") + axis + "Slider";
    // The vertical slider swaps the sides of the horizontal one, 32 x 64 instead of 64 x 32, to
    // match the tracks below.
    const bool horizontal = axis[0] == 'H';
    save(base + ".tga", Plate(horizontal ? 64 : 32, horizontal ? 32 : 64, State::kNormal));
    save(base + "Focused.tga", Plate(horizontal ? 64 : 32, horizontal ? 32 : 64, State::kFocused));
    save(base + "Pressed.tga", Plate(horizontal ? 64 : 32, horizontal ? 32 : 64, State::kPressed));
  }
  CImage trackH(64, 32, {0.04f, 0.05f, 0.10f, 0.8f}), trackV(32, 64, {0.04f, 0.05f, 0.10f, 0.8f});
  trackH.Border(1, kGold);
  trackV.Border(1, kGold);
  save("scrollBarH.tga", trackH);
  save("scrollBarV.tga", trackV);
}

}  // namespace datagen
