#include "gui/GUIControl.h"

#include "gui/GUIDesktop.h"
#include "renderer/TexturedRect.h"

void CGUIControl::SetRect(float newLeft, float newBottom, float newRight, float newTop) {
  left = newLeft;
  bottom = newBottom;
  right = newRight;
  top = newTop;
  width = right - left;
}

void DrawSkinQuad(const CGUIRect& rect) {
  CTexturedRect quad;
  quad.x0 = rect.left;
  quad.y0 = rect.bottom;
  quad.x1 = rect.right;
  quad.y1 = rect.top;
  quad.u1 = 1.0f;
  quad.v1 = 1.0f;
  DrawTexturedRect(quad);
}

CGUIPressResult ApplyPressRule(CGUIDesktop& desktop, int& ownerPressState, int bit, const CGUIRect& rect,
                               int x, int y, const CGUIPartImages& images, GLuint& texture) {
  CGUIPressResult result;
  bool inside = rect.Contains(static_cast<float>(x), static_cast<float>(y));
  bool now = (desktop.buttonsNow & 1) != 0;
  bool before = (desktop.buttonsBefore & 1) != 0;

  if (now && !before) {
    if (inside) {
      texture = images.pressed;
      ownerPressState = bit;
      desktop.pressCaptured = true;
    }
  } else if (now && before) {
    // A press that began outside every part is not captured, so dragging it over a part shows the
    // part pressed and holds it without making it the holder.
    if (inside && ((ownerPressState & bit) || !desktop.pressCaptured)) {
      texture = images.pressed;
      result.hold = true;
    }
  } else if (before && !now && (ownerPressState & bit)) {
    ownerPressState = 0;
    desktop.pressCaptured = false;
    if (inside) {
      texture = images.normal;
      result.click = true;
    }
  }

  // A part held without owning the press keeps the pressed look it was just given; otherwise a part
  // under the cursor that does not hold the press looks focused.
  if (!inside)
    texture = images.normal;
  else if (!(ownerPressState & bit) && !result.hold)
    texture = images.focused;
  return result;
}
