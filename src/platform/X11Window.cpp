// The X window under the SDL window: another client (a window manager, `xdotool windowclose`) may
// destroy it. Every later request on it then fails, and Xlib's default handler ends the process, so
// such errors are taken here as the window's end, which the event pump turns into a close.

#include "platform/WindowState.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace platform {
namespace detail {
namespace {

::Window g_window = 0;
bool g_lost = false;
int g_glxFirstError = -1;
XErrorHandler g_previousHandler = nullptr;

// GLX's own error codes for a drawable or window that is gone, relative to its first error.
constexpr int kGLXBadDrawable = 2;
constexpr int kGLXBadWindow = 12;

bool IsGoneError(const XErrorEvent& error) {
  if (error.error_code == BadWindow || error.error_code == BadDrawable) return true;
  return g_glxFirstError >= 0 && (error.error_code == g_glxFirstError + kGLXBadDrawable ||
                                  error.error_code == g_glxFirstError + kGLXBadWindow);
}

int OnXError(Display* display, XErrorEvent* error) {
  if (g_window && error && error->resourceid == g_window && IsGoneError(*error)) {
    g_lost = true;
    return 0;
  }
  return g_previousHandler ? g_previousHandler(display, error) : 0;
}

}  // namespace

void WatchNativeWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  g_window = info.info.x11.window;
  g_lost = false;
  int major = 0, firstEvent = 0;
  if (!XQueryExtension(info.info.x11.display, "GLX", &major, &firstEvent, &g_glxFirstError))
    g_glxFirstError = -1;
  static bool installed = false;
  if (!installed) {
    installed = true;
    g_previousHandler = XSetErrorHandler(&OnXError);
  }
  // The destruction itself arrives as a window-system event.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void OnSystemEvent(const SDL_SysWMmsg* message) {
  if (!message || message->subsystem != SDL_SYSWM_X11 || !g_window) return;
  const XEvent& event = message->msg.x11.event;
  if (event.type == DestroyNotify && event.xdestroywindow.window == g_window) g_lost = true;
}

bool NativeWindowLost() { return g_lost; }

void ForgetNativeWindow() {
  // The window's id stays known: the errors of destroying a window that is already gone arrive
  // later, as late as the display's closing.
  g_lost = false;
}

}  // namespace detail
}  // namespace platform
