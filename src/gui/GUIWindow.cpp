/*
 * Lays out and draws a tree of controls in one walk, handling the cursor and clicks while it
 * draws. Rectangles are absolute pixels with y growing downwards, so moving a window must move its
 * children and bars too. Draw settles the title bar and frame, measures the controls to decide on
 * scroll bars, draws those, sets the scissor and finally draws the children shifted by the scroll
 * offset. A click on close goes through the desktop's base window to reach whichever list holds
 * this window.
 */
#include "gui/GUIWindow.h"

#include "gui/GUIDesktop.h"
#include "gui/GUIScrollBar.h"
#include "renderer/FrameBuffer.h"
#include "renderer/GLState.h"
#include "renderer/ImmediateBatch.h"
#include "renderer/TransformScope.h"

#include <algorithm>
#include <cstdio>

namespace {

// Title-bar proportions, in units of the title height e: buttons are squares of 5/9 e, 2/9 e below
// the top and 2/9 e apart, so margin + button + margin fill the bar exactly. The bars are 8/9 e thick.
constexpr float kButtonFactor = 0.5555556f;
// A title height of 18 gives buttons of 10, margins of 4 and bars 16 thick; 4 + 10 + 4 is 18
// again.
constexpr float kMarginFactor = 0.22222222f;
constexpr float kBarFactor = 0.8888889f;
constexpr float kBorderUnit = 0.0015625f;  // 1/640: border factors are in 640ths of the window's size

}  // namespace

CGUIWindow::CGUIWindow(CGUIDesktop* owner, const char* windowTitle, float newLeft, float newBottom,
                       float newRight, float newTop, float newTitleHeight, float extraBorderX,
                       float extraBorderY)
    : CGUIWindow(owner, windowTitle, newLeft, newBottom, newRight, newTop, newTitleHeight, extraBorderX,
                 extraBorderY, 0) {}

CGUIWindow::CGUIWindow(CGUIDesktop* owner, const char* windowTitle, float newLeft, float newBottom,
                       float newRight, float newTop, float newTitleHeight, float extraBorderX,
                       float extraBorderY, int flags) {
  desktop = owner;
  std::snprintf(title, sizeof title, "%s", windowTitle ? windowTitle : "");
  left = newLeft;
  bottom = newBottom;
  right = newRight;
  top = newTop;
  width = right - left;
  height = top - bottom;
  titleFlags = flags;
  titleHeight = newTitleHeight;
  titleButtonWidth = titleButtonHeight = newTitleHeight * kButtonFactor;
  pressState = 0;
  isWindow = true;
  isControl = false;
  drawFrame = true;
  float thickness = newTitleHeight * kBarFactor;
  // Each bar ends one thickness before the corner where they would meet, so they do not overlap.
  hScroll = new CGUIScrollBarH(desktop, left, bottom, right - thickness, bottom - thickness, 0);
  vScroll =
      new CGUIScrollBarV(desktop, right - thickness, bottom - thickness, right, top + newTitleHeight, 0);
  this->extraBorderX = extraBorderX;
  this->extraBorderY = extraBorderY;
  // A window 320 wide with a border factor of 8 gets 320 * 8 / 640 = 4 pixels, plus the extra
  // border.
  borderX = (right - left) * desktop->borderFactorX * kBorderUnit + extraBorderX;
  borderY = (bottom - top) * desktop->borderFactorY * kBorderUnit + extraBorderY;
}

// Must match the constructor's layout. It reads the window's rectangle, so SetRect has to run
// first.
void CGUIWindow::PlaceScrollBars() {
  const float thickness = titleHeight * kBarFactor;
  hScroll->SetRect(left, bottom, right - thickness, bottom - thickness);
  vScroll->SetRect(right - thickness, bottom - thickness, right, top + titleHeight);
}

void CGUIWindow::Place(float newLeft, float newBottom, float newRight, float newTop) {
  SetRect(newLeft, newBottom, newRight, newTop);
  PlaceScrollBars();
  borderX = (right - left) * desktop->borderFactorX * kBorderUnit + extraBorderX;
  borderY = (bottom - top) * desktop->borderFactorY * kBorderUnit + extraBorderY;
}

// Borders depend on the size alone and stay as they are. A child window recurses so that its own
// children and bars follow; SetRect would move just its rectangle.
void CGUIWindow::MoveBy(float dx, float dy) {
  SetRect(left + dx, bottom + dy, right + dx, top + dy);
  PlaceScrollBars();
  for (CGUIControl* child : children) {
    if (child->isWindow)
      static_cast<CGUIWindow*>(child)->MoveBy(dx, dy);
    else
      child->SetRect(child->left + dx, child->bottom + dy, child->right + dx, child->top + dy);
  }
}

CGUIWindow::~CGUIWindow() {
  for (CGUIControl* child : children) delete child;
  children.clear();
  delete hScroll;
  delete vScroll;
}

void CGUIWindow::SetRect(float newLeft, float newBottom, float newRight, float newTop) {
  CGUIControl::SetRect(newLeft, newBottom, newRight, newTop);
  // Negative when bottom lies below top on the screen: top 100 and bottom 300 give -200. Draw
  // computes bottom - top where it needs a size.
  height = top - bottom;
}

float CGUIWindow::ClientOriginX() const { return left + borderX; }

// Top 100, borderY 4 and title height 18 give 122, or 104 without a title bar.
float CGUIWindow::ClientOriginY() const { return top + borderY + (titleFlags != 0 ? titleHeight : 0.0f); }

// Later children are drawn over earlier ones. A child belongs in one list once, because the
// destructor deletes every entry.
void CGUIWindow::AddChild(CGUIControl* child, bool relative) {
  // A window inside itself would draw and search itself without end.
  if (!child || child == this) return;
  if (relative) {
    float originX = ClientOriginX(), originY = ClientOriginY();
    child->SetRect(child->left + originX, child->bottom + originY, child->right + originX,
                   child->top + originY);
  }
  if (child->isWindow) {
    desktop->windowCounter += 1;
    static_cast<CGUIWindow*>(child)->id = desktop->windowCounter;
  }
  children.push_back(child);
}

// Searches the subtree: an entry that does not match is asked to remove the child in turn. The
// child is not deleted and passes to the caller.
void CGUIWindow::RemoveChild(CGUIControl* child) {
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i] != child) {
      children[i]->RemoveChild(child);
      continue;
    }
    // Back to coordinates relative to the client origin, so that AddChild with relative set puts
    // the control where it was; a window keeps its absolute rectangle.
    if (child->isControl) {
      float originX = ClientOriginX(), originY = ClientOriginY();
      child->SetRect(child->left - originX, child->bottom - originY, child->right - originX,
                     child->top - originY);
    }
    children.erase(children.begin() + static_cast<long>(i));
    return;
  }
}

void CGUIWindow::UpdateTitleBar(int x, int y) {
  if (titleFlags == 0) return;
  titleBarShown = true;
  titleBarRect = {left, top + titleHeight, right, top};
  titleBarTexture = desktop->skin.titleBar;
  if (titleFlags & TITLE_BAR_ONLY) return;

  float margin = titleHeight * kMarginFactor;
  float side = titleHeight * 5.0f / 9.0f;
  // Buttons are placed from the right edge inwards in table order, and one whose flag is missing
  // leaves no gap. With right 400 and title height 18, the first spans 386 to 396 and the next 372
  // to 382.
  float offset = margin;
  struct TitleButton {
    int bit;
    CGUIRect* rect;
    const CGUIPartImages* images;
    GLuint* texture;
    bool* shown;
  };
  const TitleButton buttons[4] = {
      {TITLE_CLOSE, &closeRect, &desktop->skin.closeButton, &closeTexture, &closeShown},
      {TITLE_MAXIMIZE, &maximizeRect, &desktop->skin.maximizeButton, &maximizeTexture, &maximizeShown},
      {TITLE_RESTORE, &restoreRect, &desktop->skin.restoreButton, &restoreTexture, &restoreShown},
      {TITLE_MINIMIZE, &minimizeRect, &desktop->skin.minimizeButton, &minimizeTexture, &minimizeShown},
  };
  // Acted on after the loop, so that each wanted button still gets its rectangle and texture for
  // the frame drawn next.
  bool closeClicked = false;
  for (const TitleButton& button : buttons) {
    if (!(titleFlags & button.bit)) continue;
    *button.rect = {right - side - offset, top + margin + side, right - offset, top + margin};
    CGUIPressResult result =
        ApplyPressRule(*desktop, pressState, button.bit, *button.rect, x, y, *button.images, *button.texture);
    if (result.click && button.bit == TITLE_CLOSE) closeClicked = true;
    *button.shown = true;
    offset += margin + side;
  }
  // Closing takes the window out of the tree; it stays intact and can be added again.
  if (closeClicked) desktop->baseWindow->RemoveChild(this);
}

void CGUIWindow::DrawFrame() const {
  GLState().Enable(GL_BLEND);
  SetDrawColor(1, 1, 1, 1);
  GLState().BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  GLState().Enable(GL_TEXTURE_2D);
  GLState().BindTexture(GL_TEXTURE_2D, desktop->skin.window);
  DrawSkinQuad(Rect());
  GLState().Disable(GL_TEXTURE_2D);
  if (titleFlags != 0) {
    auto quad = [](GLuint texture, const CGUIRect& rect) {
      GLState().Enable(GL_TEXTURE_2D);
      GLState().BindTexture(GL_TEXTURE_2D, texture);
      DrawSkinQuad(rect);
      GLState().Disable(GL_TEXTURE_2D);
    };
    quad(titleBarTexture, titleBarRect);
    if (!(titleFlags & TITLE_BAR_ONLY)) {
      if (closeShown) quad(closeTexture, closeRect);
      if (maximizeShown) quad(maximizeTexture, maximizeRect);
      if (minimizeShown) quad(minimizeTexture, minimizeRect);
      if (restoreShown) quad(restoreTexture, restoreRect);
    }
  }
  GLState().Disable(GL_BLEND);
}

void CGUIWindow::Draw(int x, int y) {
  UpdateTitleBar(x, y);
  if (drawFrame) DrawFrame();

  // Just the controls are measured; a child window past the edge brings up no bar.
  float maxX = 0.0f, maxY = 0.0f;
  for (const CGUIControl* child : children) {
    if (!child->isControl) continue;
    maxX = std::max(maxX, child->right);
    maxY = std::max(maxY, child->bottom);
  }

  // Once a bar is needed it stays, even if the children later fit.
  float extentX = 0.0f, extentY = 0.0f;
  if (maxY > bottom) needVScroll = true;
  if (needVScroll) {
    extentX = maxX + vScroll->width + borderX;
    if (extentX > right) needHScroll = true;
    extentY = maxY + borderY + (needHScroll ? hScroll->height : 0.0f);
  } else {
    extentX = maxX;
    extentY = maxY;
    // The horizontal bar takes height and can force the vertical one: with bottom 300, maxY 290, a
    // bar of 16 and a border of 4, extentY is 310 and both appear.
    if (maxX > right) {
      needHScroll = true;
      extentY = hScroll->height + maxY + borderY;
    }
    if (extentY > bottom) needVScroll = true;
    extentX = maxX + borderX + (needVScroll ? vScroll->width : 0.0f);
  }

  // The bars, like the title text below, are drawn before this window's scissor and scroll shift,
  // so they stay fixed and are not cut off by its client area.
  float vThickness = 0.0f, hThickness = 0.0f;
  if (needVScroll) {
    vScroll->Draw(x, y);
    vThickness = vScroll->width;
  }
  if (needHScroll) {
    hScroll->Draw(x, y);
    hThickness = hScroll->height;
  }

  // The scissor works in GL window coordinates, y from the bottom of the screen.
  float windowWidth = right - left, windowHeight = bottom - top;
  float bx = windowWidth * desktop->borderFactorX / 640.0f;
  float by = windowHeight * desktop->borderFactorY / 640.0f;
  float screenHeight = desktop->screenHeight;
  clipRect[0] = left + bx;
  // With a screen 768 high, bottom 300 and a bar 16 high, the scissor starts at 768 - 300 + 16 + 1
  // = 485, a pixel above the bar.
  clipRect[1] =
      needHScroll ? screenHeight - bottom + hThickness + 1 : screenHeight - bottom + by + hThickness;
  clipRect[2] = needVScroll ? windowWidth - bx - vThickness - 1 : windowWidth - 2 * bx - 1;
  clipRect[3] = windowHeight - by - hThickness - 1 - (titleBarShown ? titleHeight : 0.0f);

  if (titleFlags != 0) {
    GLState().Enable(GL_BLEND);
    if (drawFrame)
      desktop->fontNormal->Printf(
          static_cast<int>(titleHeight * 0.5f + titleBarRect.left),
          static_cast<int>((titleBarRect.top + titleBarRect.bottom) * 0.5f - titleHeight * 0.29411763f),
          static_cast<int>(titleHeight * 0.75f), "%s %d", title, id);
    GLState().Disable(GL_BLEND);
  }

  // GL rejects a negative scissor size, so a window smaller than its borders and bars is clipped
  // to nothing.
  CFrameBuffer::SetScissor(static_cast<int>(clipRect[0]), static_cast<int>(clipRect[1]),
                           static_cast<int>(std::max(0.0f, clipRect[2])),
                           static_cast<int>(std::max(0.0f, clipRect[3])));
  GLState().Enable(GL_SCISSOR_TEST);

  // extentY 384, bottom 300 and position 0.5 shift the children up by 42. A bar that was never
  // needed still has position 0, so nothing shifts. The cursor gets the opposite offset below,
  // which keeps hit tests in the children's unscrolled coordinates.
  float offsetX = (extentX - right) * hScroll->position;
  float offsetY = (extentY - bottom) * vScroll->position;
  {
    CTransformScope scrolled;
    CModelView::Translate(-offsetX, -offsetY, 0.0f);
    // By index: a child's click may take a window out of this list while it is walked. A child
    // window sets its own scissor and switches scissoring off when done, so siblings after it are
    // not clipped.
    for (size_t i = 0; i < children.size(); ++i)
      children[i]->Draw(static_cast<int>(x + offsetX), static_cast<int>(y + offsetY));
  }
  GLState().Disable(GL_SCISSOR_TEST);
}
