#pragma once
// The two scroll bars: two arrow buttons and a square slider between them, giving a scroll position
// from 0 to 1. The slider moves only while an arrow is held, 0.3 pixels per frame; it cannot be
// dragged. Every window owns one bar of each kind.

#include "gui/GUIControl.h"

// What both bars share. The first arrow is up or left, the second down or right.
class CGUIScrollBar : public CGUIControl {
 public:
  static constexpr float kStepPixels = 0.3f;

  void SetRect(float newLeft, float newBottom, float newRight, float newTop) override;

  GLuint backgroundTexture = 0, firstArrowTexture = 0, secondArrowTexture = 0, sliderTexture = 0;
  CGUIRect firstArrowRect, secondArrowRect, sliderRect;
  float sliderPos = 0.0f;
  float minPos = 0.0f, maxPos = 0.0f;
  float sliderSize = 0.0f;
  float trackLength = 0.0f;
  float position = 0.0f;

 protected:
  // Runs the press rule of both arrows and moves the slider while one is held.
  void UpdateArrows(int x, int y, int firstBit, int secondBit, const CGUIPartImages& firstImages,
                    const CGUIPartImages& secondImages);
  // The position from the slider; a bar too short for its arrows and slider has no track and stays at 0.
  void UpdatePosition();
  // Background, first arrow, second arrow, slider; blending is left as the caller set it.
  void DrawParts() const;
};

// Along a window's right edge; its slider's leading edge is its top.
class CGUIScrollBarV : public CGUIScrollBar {
 public:
  enum { PART_UP = 1, PART_DOWN = 2 };
  CGUIScrollBarV(CGUIDesktop* owner, float left, float bottom, float right, float top, int reserved);
  void Draw(int x, int y) override;
  void Update(int x, int y);
};

// Along a window's bottom edge; its slider's leading edge is its left.
class CGUIScrollBarH : public CGUIScrollBar {
 public:
  enum { PART_LEFT = 4, PART_RIGHT = 8 };
  CGUIScrollBarH(CGUIDesktop* owner, float left, float bottom, float right, float top, int reserved);
  void Draw(int x, int y) override;
  void Update(int x, int y);
};
