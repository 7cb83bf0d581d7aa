#pragma once
// The base of every GUI element, and the press rule that every clickable part follows.
//
// GUI space is in pixels with the origin at the top-left of the screen and y downwards. Rectangles
// are four floats in the order left, bottom, right, top; because y grows downwards, bottom >= top.
// A point is inside when left <= x <= right and top <= y <= bottom, edges included.

#include "renderer/GLExtensions.h"

class CGUIDesktop;

struct CGUIRect {
  float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;

  bool Contains(float x, float y) const { return left <= x && x <= right && top <= y && y <= bottom; }
};

// Draws one skin quad over a rectangle: texture (0, 0) at the lower-left corner on screen.
void DrawSkinQuad(const CGUIRect& rect);

class CGUIControl {
 public:
  CGUIControl() = default;
  virtual ~CGUIControl() = default;
  CGUIControl(const CGUIControl&) = delete;
  CGUIControl& operator=(const CGUIControl&) = delete;

  // Reserved notification; no element reacts to it.
  virtual void Notify(int) {}
  // Takes a control out of this element's subtree without destroying it (windows only).
  virtual void RemoveChild(CGUIControl* /*child*/) {}
  // Updates the element from the cursor (GUI pixels) and the desktop's buttons, then draws it.
  virtual void Draw(int x, int y) = 0;
  virtual void SetRect(float newLeft, float newBottom, float newRight, float newTop);

  CGUIRect Rect() const { return {left, bottom, right, top}; }

  void (*callback)() = nullptr;
  CGUIDesktop* desktop = nullptr;
  int pressState = 0;
  float width = 0.0f;
  float height = 0.0f;
  float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
  bool isControl = false;
  bool isWindow = false;
};

// The three looks of a clickable part.
struct CGUIPartImages {
  GLuint normal = 0;
  GLuint pressed = 0;
  GLuint focused = 0;
};

// What the press rule asks the part to do this frame.
struct CGUIPressResult {
  bool hold = false;   // the part is held: its hold action runs
  bool click = false;  // a press that began on the part ended on it: its click action runs
};

// The press rule of one part: the part owns 'bit' in its owner's pressState. A fresh press inside
// makes the part the press holder and captures the press; a held button over the part holds it when
// the part is the holder or nothing holds the press; a release ends the holder's press and clicks
// it when the cursor is still inside. 'texture' receives the part's look for this frame.
CGUIPressResult ApplyPressRule(CGUIDesktop& desktop, int& ownerPressState, int bit, const CGUIRect& rect,
                               int x, int y, const CGUIPartImages& images, GLuint& texture);
