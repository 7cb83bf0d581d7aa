#pragma once
// The root of the GUI: the skin, the mouse-button state from frame to frame, the "Base GUI Window"
// that covers the screen and holds the application's windows, and the cursor drawn above them all.

#include "gui/GUIControl.h"
#include "text/TextureFont.h"

class CGUIWindow;

// The skin's images, one GL texture each (0 when an image could not be loaded).
struct CGUISkin {
  GLuint cursor = 0;
  GLuint window = 0;
  GLuint titleBar = 0;
  CGUIPartImages closeButton;
  CGUIPartImages minimizeButton;
  CGUIPartImages maximizeButton;
  CGUIPartImages restoreButton;
  CGUIPartImages button;
  CGUIPartImages scrollUp;
  CGUIPartImages scrollDown;
  CGUIPartImages scrollLeft;
  CGUIPartImages scrollRight;
  CGUIPartImages sliderH;
  CGUIPartImages sliderV;
  GLuint scrollBarH = 0;
  GLuint scrollBarV = 0;
};

class CGUIDesktop {
 public:
  static constexpr int kPathSize = 512;
  static constexpr float kCursorSize = 32.0f;

  // The skin is read from "Data//GUI" and its name; the second argument is reserved.
  CGUIDesktop(const char* skinName, int reserved, float screenWidth, float screenHeight, float baseBorderX,
              float baseBorderY, float borderFactorX, float borderFactorY, bool baseVisible);
  ~CGUIDesktop();
  CGUIDesktop(const CGUIDesktop&) = delete;
  CGUIDesktop& operator=(const CGUIDesktop&) = delete;

  bool LoadSkin(const char* skinName);
  // A new screen size: the base window covers it again. The windows in it keep their places.
  void Resize(float width, float height);
  void AddWindow(CGUIWindow* window);
  void RemoveWindow(CGUIWindow* window);
  // Once per frame: cursor in GUI pixels, mouse button bits (bit 0 the left button). With
  // hideWindows the windows are neither updated nor drawn, but the cursor is.
  void Frame(int cursorX, int cursorY, int buttons, float reserved, bool hideWindows);

  float screenWidth = 0.0f, screenHeight = 0.0f;
  float borderFactorX = 0.0f, borderFactorY = 0.0f;
  int lastCursorX = 0, lastCursorY = 0;
  int cursorMoveX = 0, cursorMoveY = 0;  // movement since the previous frame
  int buttonsNow = 0;
  int buttonsBefore = 0;
  bool pressCaptured = false;
  CTextureFont* fontNormal = nullptr;
  CTextureFont* fontBold = nullptr;
  CTextureFont* fontItalic = nullptr;
  CGUIWindow* baseWindow = nullptr;
  int windowCounter = 0;
  CGUISkin skin;

 private:
  void DrawCursor(int x, int y) const;
};
