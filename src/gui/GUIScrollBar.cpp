/*
 * Turns held arrow presses into a slider position in pixels and that into a scroll position from 0
 * to 1, which the owning window multiplies by its overflow. Drawing drives it all: Draw first
 * calls Update, which lays out the parts, steps the slider and picks the textures, and then
 * DrawParts, which just reads those results. The two bars differ in their axis and share the
 * stepping, the division and the drawing.
 */
#include "gui/GUIScrollBar.h"

#include "gui/GUIDesktop.h"
#include "renderer/GLState.h"

void CGUIScrollBar::SetRect(float newLeft, float newBottom, float newRight, float newTop) {
  CGUIControl::SetRect(newLeft, newBottom, newRight, newTop);
  // Positive with y growing downwards; the horizontal bar uses it as its thickness, and the window
  // adds it to its extent.
  height = bottom - top;
}

// Holding the first arrow moves the slider back towards minPos, the second forward towards maxPos.
void CGUIScrollBar::UpdateArrows(int x, int y, int firstBit, int secondBit, const CGUIPartImages& firstImages,
                                 const CGUIPartImages& secondImages) {
  // Both arrows keep their press in one pressState, so their bits must differ.
  if (ApplyPressRule(*desktop, pressState, firstBit, firstArrowRect, x, y, firstImages, firstArrowTexture)
          .hold) {
    sliderPos -= kStepPixels;
    if (sliderPos < minPos) sliderPos = minPos;
  }
  if (ApplyPressRule(*desktop, pressState, secondBit, secondArrowRect, x, y, secondImages, secondArrowTexture)
          .hold) {
    sliderPos += kStepPixels;
    if (sliderPos > maxPos) sliderPos = maxPos;
  }
}

void CGUIScrollBar::UpdatePosition() {
  position = trackLength > 0.0f ? (sliderPos - minPos) / trackLength : 0.0f;
}

void CGUIScrollBar::DrawParts() const {
  GLState().Enable(GL_TEXTURE_2D);
  GLState().BindTexture(GL_TEXTURE_2D, backgroundTexture);
  DrawSkinQuad(Rect());
  GLState().BindTexture(GL_TEXTURE_2D, firstArrowTexture);
  DrawSkinQuad(firstArrowRect);
  GLState().BindTexture(GL_TEXTURE_2D, secondArrowTexture);
  DrawSkinQuad(secondArrowRect);
  GLState().BindTexture(GL_TEXTURE_2D, sliderTexture);
  DrawSkinQuad(sliderRect);
  GLState().Disable(GL_TEXTURE_2D);
}

CGUIScrollBarV::CGUIScrollBarV(CGUIDesktop* owner, float newLeft, float newBottom, float newRight,
                               float newTop, int) {
  desktop = owner;
  SetRect(newLeft, newBottom, newRight, newTop);
  sliderSize = width;
  // The limits are set here because the first Update clamps the slider against them before it
  // computes them anew.
  sliderPos = minPos = top + width;
  maxPos = bottom - 2 * width;
  position = 0.0f;
  isControl = true;
}

void CGUIScrollBarV::Update(int x, int y) {
  float w = right - left;
  backgroundTexture = desktop->skin.scrollBarV;
  firstArrowRect = {left, top + w, right, top};
  secondArrowRect = {left, bottom, right, bottom - w};
  UpdateArrows(x, y, PART_UP, PART_DOWN, desktop->skin.scrollUp, desktop->skin.scrollDown);
  sliderRect = {left, sliderPos + w, right, sliderPos};
  // Equals maxPos - minPos: top 100, bottom 300 and width 16 give limits of 116 and 268 and a
  // track of 152, so a slider at 192 yields 76 / 152 = 0.5. sliderSize still holds the previous
  // value here, hence its start value in the constructor.
  trackLength = (bottom - top) - 2 * w - sliderSize;
  sliderSize = w;
  minPos = top + w;
  maxPos = bottom - 2 * w;
  UpdatePosition();
  sliderTexture = desktop->skin.sliderV.normal;
}

void CGUIScrollBarV::Draw(int x, int y) {
  Update(x, y);
  DrawParts();
}

CGUIScrollBarH::CGUIScrollBarH(CGUIDesktop* owner, float newLeft, float newBottom, float newRight,
                               float newTop, int) {
  desktop = owner;
  SetRect(newLeft, newBottom, newRight, newTop);
  sliderSize = height;
  sliderPos = minPos = left + height;
  maxPos = right - 2 * height;
  position = 0.0f;
  isControl = true;
}

void CGUIScrollBarH::Update(int x, int y) {
  float h = bottom - top;
  backgroundTexture = desktop->skin.scrollBarH;
  firstArrowRect = {left, bottom, left + h, top};
  secondArrowRect = {right - h, bottom, right, top};
  UpdateArrows(x, y, PART_LEFT, PART_RIGHT, desktop->skin.scrollLeft, desktop->skin.scrollRight);
  sliderRect = {sliderPos, bottom, sliderPos + h, top};
  trackLength = (right - left) - 2 * h - sliderSize;
  sliderSize = h;
  minPos = left + h;
  maxPos = right - 2 * h;
  UpdatePosition();
  sliderTexture = desktop->skin.sliderH.normal;
}

void CGUIScrollBarH::Draw(int x, int y) {
  Update(x, y);
  DrawParts();
}
