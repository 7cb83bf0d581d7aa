// The X window under the SDL window: another client (a window manager, `xdotool windowclose`) may
// destroy it. Every later request on it then fails, and Xlib's default handler ends the process, so
// such errors are taken here as the window's end, which the event pump turns into a close. A
// client may also cut the program's whole connection (`xdotool windowkill`); Xlib would then end
// the process at once, with the sound device and the outputs left open, so that too becomes a
// close. And the X server may refuse the GL context itself (an indirect context the server does
// not allow): that error is caught around the context's creation and said in words.

#include "platform/WindowState.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace detail {
namespace {

::Window g_window = 0;
bool g_lost = false;
int g_glxFirstError = -1;
XErrorHandler g_previousHandler = nullptr;
bool g_connectionLost = false;

// GLX's own error codes for a drawable or window that is gone, relative to its first error.
constexpr int kGLXBadDrawable = 2;
constexpr int kGLXBadWindow = 12;

bool IsGoneError(const XErrorEvent& error) {
  if (error.error_code == BadWindow || error.error_code == BadDrawable) return true;
  return g_glxFirstError >= 0 && (error.error_code == g_glxFirstError + kGLXBadDrawable ||
                                  error.error_code == g_glxFirstError + kGLXBadWindow);
}

// Xlib's own handler for a lost connection ends the process; this one only says so.
int OnConnectionError(Display*) {
  if (!g_connectionLost)
    std::fprintf(stderr,
                 "platform: the connection to the X display was lost; the program ends as when its "
                 "window is closed\n");
  g_connectionLost = true;
  g_lost = true;
  return 0;
}

// Called by Xlib in place of exit() once the connection is gone; every later request returns at
// once, so the program can end the way a close ends it.
void OnConnectionLost(Display* display, void*) { OnConnectionError(display); }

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
    XSetIOErrorHandler(&OnConnectionError);
    XSetIOErrorExitHandler(info.info.x11.display, &OnConnectionLost, nullptr);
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

bool DisplayConnectionLost() { return g_connectionLost; }

namespace {

XErrorHandler g_handlerBeforeGLX = nullptr;
bool g_catchingGLX = false;
int g_glxError = 0;
int g_glxRequest = 0;
int g_glxRequestMinor = 0;

// Only requests of extensions (GLX among them) have codes of 128 and above; which extension is
// known once the display is.
constexpr int kFirstExtensionRequest = 128;

int OnGLXError(Display* display, XErrorEvent* error) {
  if (error && error->request_code >= kFirstExtensionRequest) {
    if (g_glxError == 0) {
      g_glxError = error->error_code;
      g_glxRequest = error->request_code;
      g_glxRequestMinor = error->minor_code;
    }
    return 0;
  }
  return g_handlerBeforeGLX ? g_handlerBeforeGLX(display, error) : 0;
}

const char* GLXRequestName(int minor) {
  switch (minor) {
    case 3:
      return "X_GLXCreateContext";
    case 5:
      return "X_GLXMakeCurrent";
    case 24:
      return "X_GLXCreateNewContext";
    case 26:
      return "X_GLXMakeContextCurrent";
    case 34:
      return "X_GLXCreateContextAttribsARB";
    default:
      return "a GLX request";
  }
}

}  // namespace

void BeginGLXRequests() {
  if (g_catchingGLX) return;
  g_catchingGLX = true;
  g_glxError = 0;
  g_handlerBeforeGLX = XSetErrorHandler(&OnGLXError);
}

bool EndGLXRequests(SDL_Window* window) {
  if (!g_catchingGLX) return true;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  Display* display = nullptr;
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    display = info.info.x11.display;
  // The errors of the requests made come back by the time a round trip returns.
  if (display) XSync(display, False);
  XSetErrorHandler(g_handlerBeforeGLX);
  g_catchingGLX = false;
  int glxMajor = -1, firstEvent = 0, firstError = 0;
  if (!display || !XQueryExtension(display, "GLX", &glxMajor, &firstEvent, &firstError) || g_glxError == 0 ||
      g_glxRequest != glxMajor) {
    return true;
  }
  char text[80] = {};
  XGetErrorText(display, g_glxError, text, sizeof text);
  const char* indirect = std::getenv("LIBGL_ALWAYS_INDIRECT");
  const bool indirectAsked = indirect && indirect[0] && std::strcmp(indirect, "0") != 0;
  // A second attempt meets the same refusal; it is said once.
  static bool said = false;
  if (said) return false;
  said = true;
  std::fprintf(stderr, "platform: the X server refused the GL context (%s: %s)%s\n",
               GLXRequestName(g_glxRequestMinor), text,
               indirectAsked
                   ? "; LIBGL_ALWAYS_INDIRECT asks for an indirect context, which this server does not "
                     "allow"
                   : "");
  return false;
}

void ForgetNativeWindow() {
  // The window's id stays known: the errors of destroying a window that is already gone arrive
  // later, as late as the display's closing.
  g_lost = false;
}

}  // namespace detail
}  // namespace platform
