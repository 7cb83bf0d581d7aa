#pragma once
// A skinned push button with a centred text, a toggle state and a click callback.

#include "gui/GUIControl.h"

class CGUIButton : public CGUIControl {
 public:
  static constexpr int kTextCapacity = 1024;

  CGUIButton(CGUIDesktop* owner, const char* text, int textSize, float left, float bottom, float right,
             float top, int toggled);

  void Draw(int x, int y) override;
  void SetRect(float newLeft, float newBottom, float newRight, float newTop) override;
  // The press rule and the click action, without drawing.
  void Update(int x, int y);

  float textSize = 0.0f;
  char text[kTextCapacity] = {};
  bool clicked = false;
  int toggled = 0;
  GLuint texture = 0;
};
