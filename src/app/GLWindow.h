#pragma once
// The window of the program: a borderless popup at the screen origin (full screen or windowed), or
// a decorated, resizable window when asked for, with an OpenGL context made on WM_CREATE. The window
// procedure routes resizing, activation, painting and keyboard messages, and ends the program on close.

#include "platform/GLContext.h"
#include "platform/Window.h"

class CConsole;

// Registers the window class "Orvel Engine" with WindowProc.
bool RegisterWindowClass(HINSTANCE instance);
LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class CGLWindow {
 public:
  // Shows the message "ERROR: Creating OpenGL Window!" when no window can be made; Created() is
  // then false and the window has no console.
  CGLWindow(const char* caption, bool fullscreen, int width, int height, int bits);
  virtual ~CGLWindow();

  bool Created() const { return created; }

  void Resize();
  bool SetupPixelFormat();
  void SetupPalette();
  bool CreateContext();
  bool EnterFullscreen(int width, int height, int bits);
  void RestoreDisplayMode();
  bool Destroy();

  HWND hwnd = nullptr;
  HDC hdc = nullptr;
  HGLRC hglrc = nullptr;
  CConsole* console = nullptr;
  int width = 0;
  int height = 0;
  unsigned char bits = 32;
  unsigned char fullscreen = 0;

 private:
  DEVMODEA savedMode;
  bool created = false;  // a window closed later still counts as made
};
