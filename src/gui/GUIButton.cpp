/*
 * Runs and draws a push button: each Draw first passes the cursor through the shared press rule,
 * which picks the texture and reports clicks, then paints the skin quad with the text centred on
 * it.
 */
#include "gui/GUIButton.h"

#include "gui/GUIDesktop.h"
#include "renderer/GLState.h"

#include <cstdio>

CGUIButton::CGUIButton(CGUIDesktop* owner, const char* buttonText, int size, float newLeft, float newBottom,
                       float newRight, float newTop, int initialToggle) {
  desktop = owner;
  textSize = static_cast<float>(size);
  std::snprintf(text, sizeof text, "%s", buttonText ? buttonText : "");
  SetRect(newLeft, newBottom, newRight, newTop);
  toggled = initialToggle;
  isWindow = false;
  isControl = true;
  texture = desktop->skin.button.normal;
}

void CGUIButton::SetRect(float newLeft, float newBottom, float newRight, float newTop) {
  CGUIControl::SetRect(newLeft, newBottom, newRight, newTop);
  // The base SetRect derives only the width; y grows downwards, so the height is bottom minus top.
  height = bottom - top;
}

void CGUIButton::Update(int x, int y) {
  clicked = false;
  CGUIPressResult result =
      ApplyPressRule(*desktop, pressState, 1, Rect(), x, y, desktop->skin.button, texture);
  if (result.click) {
    // Any value other than 1 becomes 1; the callback runs last, so it sees the new toggle state.
    toggled = toggled == 1 ? 0 : 1;
    clicked = true;
    if (callback) callback();
  }
}

void CGUIButton::Draw(int x, int y) {
  Update(x, y);
  GLState().Enable(GL_BLEND);
  GLState().BlendFunc(GL_DST_ALPHA, GL_SRC_ALPHA);
  GLState().Enable(GL_TEXTURE_2D);
  GLState().BindTexture(GL_TEXTURE_2D, texture);
  DrawSkinQuad(Rect());
  GLState().Disable(GL_TEXTURE_2D);
  GLState().Disable(GL_BLEND);

  int size = static_cast<int>(textSize);
  int textWidth = 0, textHeight = 0;
  desktop->fontNormal->Measure(size, text, textWidth, textHeight);
  // With left 100, right 200 and a text 40 wide, drawing starts at 100 + 30 = 130.
  desktop->fontNormal->Draw(static_cast<int>(left + ((right - left) - textWidth) * 0.5f),
                            static_cast<int>(top + ((bottom - top) - textHeight) * 0.5f), size, text);
}
