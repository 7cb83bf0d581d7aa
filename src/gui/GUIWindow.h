#pragma once
// The GUI's container: a skinned rectangle with an optional title bar and its buttons, an ordered
// list of owned children placed in the client area, and one scroll bar of each kind. The bars appear
// once the children reach past the window's edges and stay from then on; scrolling shifts the
// children, and a scissor rectangle clips them to the client area.

#include "gui/GUIControl.h"

#include <vector>

class CGUIScrollBarH;
class CGUIScrollBarV;

class CGUIWindow : public CGUIControl {
 public:
  static constexpr int kTitleCapacity = 512;
  // Title flags: 0 is no title bar.
  enum { TITLE_MINIMIZE = 1, TITLE_MAXIMIZE = 2, TITLE_CLOSE = 4, TITLE_RESTORE = 8, TITLE_BAR_ONLY = 16 };

  CGUIWindow(CGUIDesktop* owner, const char* title, float left, float bottom, float right, float top,
             float titleHeight, float extraBorderX, float extraBorderY);
  CGUIWindow(CGUIDesktop* owner, const char* title, float left, float bottom, float right, float top,
             float titleHeight, float extraBorderX, float extraBorderY, int titleFlags);
  // Destroys every child and both bars.
  ~CGUIWindow() override;

  void RemoveChild(CGUIControl* child) override;
  void Draw(int x, int y) override;
  void SetRect(float newLeft, float newBottom, float newRight, float newTop) override;
  // Appends a child; with relative set its rectangle is taken relative to the client origin.
  // A window added here receives the desktop's next id.
  virtual void AddChild(CGUIControl* child, bool relative);

  // Moves the window with its children and bars by (dx, dy) pixels.
  void MoveBy(float dx, float dy);
  // Gives the window a new rectangle, with the borders and bars that rectangle has when made.
  void Place(float newLeft, float newBottom, float newRight, float newTop);

  void UpdateTitleBar(int x, int y);
  float ClientOriginX() const;
  float ClientOriginY() const;

  bool drawFrame = true;
  std::vector<CGUIControl*> children;
  CGUIScrollBarH* hScroll = nullptr;
  CGUIScrollBarV* vScroll = nullptr;
  int titleFlags = 0;
  char title[kTitleCapacity] = {};
  float titleHeight = 0.0f;
  float titleButtonWidth = 0.0f, titleButtonHeight = 0.0f;
  bool titleBarShown = false, closeShown = false, maximizeShown = false, restoreShown = false,
       minimizeShown = false;
  CGUIRect titleBarRect, closeRect, maximizeRect, restoreRect, minimizeRect;
  GLuint closeTexture = 0, maximizeTexture = 0, restoreTexture = 0, minimizeTexture = 0, titleBarTexture = 0;
  float borderX = 0.0f, borderY = 0.0f;
  bool needVScroll = false, needHScroll = false;
  float clipRect[4] = {};  // left, bottom, width, height of the last draw's scissor, GL window coordinates
  int id = 0;

 private:
  void DrawFrame() const;
  void PlaceScrollBars();
  float extraBorderX = 0.0f, extraBorderY = 0.0f;
};
