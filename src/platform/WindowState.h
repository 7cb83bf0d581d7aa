#pragma once
// Private to the platform layer: the state shared by the window, the GL context and the devices.

#include "platform/Window.h"

#include <SDL.h>

#include <string>

struct PlatformWindow {
  SDL_Window* sdlWindow = nullptr;
  WNDPROC procedure = nullptr;
  intptr_t userData = 0;
  std::string caption;
  unsigned style = 0;  // WS_POPUP or WS_OVERLAPPEDWINDOW, with the clipping bits
  int width = 0;
  int height = 0;
  bool shown = false;
};

namespace platform {
namespace detail {

bool InitVideo();
PlatformWindow* MainWindow();
// Creates the SDL window of a GL drawable (called by SetPixelFormat during WM_CREATE).
bool CreateDrawable(PlatformWindow* window, int colorBits, int depthBits, int stencilBits);
// Moves every pending SDL event into the message queue and the device state.
void PumpEvents();
// Device state fed by the event pump.
void OnKey(SDL_Scancode scancode, bool down);
void OnMouseMotion(int dx, int dy);
void OnMouseButton(int button, bool down);
void OnMouseWheel(int delta);
void OnFocusLost();
void OnFocusGained();
void OnText(const char* utf8);

// The native window under an SDL window, which another client may destroy (X11Window.cpp).
void WatchNativeWindow(SDL_Window* window);
void OnSystemEvent(const SDL_SysWMmsg* message);
bool NativeWindowLost();  // destroyed from outside; the pump then posts one WM_CLOSE
void ForgetNativeWindow();
// The whole connection to the display is gone; the window counts as lost too.
bool DisplayConnectionLost();
// Around the requests that make a GL context (SDL's window creation makes one to read the
// extensions): the X server's refusal of a GLX request is caught instead of ending the process,
// and End says it on standard error and returns false.
void BeginGLXRequests();
bool EndGLXRequests(SDL_Window* window);

}  // namespace detail
}  // namespace platform
