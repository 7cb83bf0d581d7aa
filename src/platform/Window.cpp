/*
 * Provides the Win32 window, message and display-mode calls on top of SDL. PumpEvents turns SDL
 * events into device state (the handlers of InputDevices) and into messages in one shared queue,
 * which PeekMessageA and GetMessageA read and DispatchMessageA passes to the window's procedure.
 * CreateWindowExA needs a class registered before it, and runs the procedure with WM_CREATE before
 * it makes sure that an SDL window exists. The full-screen mode chosen by ChangeDisplaySettingsA
 * is remembered, so it works before or after the window is created. Events go to the first window
 * created, the main window.
 */
#include "platform/Window.h"

#include "platform/InputDevices.h"
#include "platform/MessageBox.h"
#include "platform/WindowState.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>

namespace platform {
namespace {

// Class name to window procedure. Each window copies its procedure when it is created.
std::map<std::string, WNDPROC> g_classes;
// The live windows. A handle is looked up here before its procedure is called or it is destroyed,
// so a handle to a deleted window is not followed.
std::set<PlatformWindow*> g_windows;
// The first window created, until it is destroyed; the next one created then takes its place.
PlatformWindow* g_mainWindow = nullptr;
// Filled by Post and emptied by GetMessageA, in order of arrival.
std::deque<MSG> g_queue;
WindowOptions g_options;
// While this is false g_fullscreenMode is not read, so it may hold an old or empty mode.
bool g_fullscreenWanted = false;
// The display mode that full screen uses: the closest one the display offers to the requested size.
SDL_DisplayMode g_fullscreenMode = {};

LPARAM PackSize(int width, int height) {
  // Width in the low 16 bits, height in the high 16, as WM_SIZE carries them: 800 by 600 gives
  // 0x02580320.
  return static_cast<LPARAM>((static_cast<uint32_t>(height) & 0xFFFF) << 16 |
                             (static_cast<uint32_t>(width) & 0xFFFF));
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg;
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  g_queue.push_back(msg);
}

// Windows virtual-key code of an SDL key; 0 for keys the engine never sees.
unsigned VirtualKeyOf(const SDL_Keysym& key) {
  const SDL_Keycode sym = key.sym;
  // Letters and digits go by the key's symbol, so they follow the keyboard layout, while OnKey
  // uses the physical position. 'w' is SDLK_a + 22 and gives 'A' + 22 = 'W'.
  if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
  // SDL numbers F1 to F12 without gaps, as Windows does: F5 is 4 past F1 and gives 0x74.
  if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F12)
    return VK_F1 + (key.scancode - SDL_SCANCODE_F1);
  // SDL places keypad 0 after keypad 9, so the run covers 1 to 9 only and 0 is handled in the
  // switch. Keypad 8 gives 0x60 + 1 + 7 = 0x68.
  if (key.scancode >= SDL_SCANCODE_KP_1 && key.scancode <= SDL_SCANCODE_KP_9)
    return VK_NUMPAD0 + 1 + (key.scancode - SDL_SCANCODE_KP_1);
  switch (key.scancode) {
    case SDL_SCANCODE_KP_0:
      return VK_NUMPAD0;
    case SDL_SCANCODE_KP_MULTIPLY:
      return VK_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS:
      return VK_ADD;
    case SDL_SCANCODE_KP_MINUS:
      return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PERIOD:
      return VK_DECIMAL;
    case SDL_SCANCODE_KP_DIVIDE:
      return VK_DIVIDE;
    case SDL_SCANCODE_KP_ENTER:
      return VK_RETURN;
    case SDL_SCANCODE_BACKSPACE:
      return VK_BACK;
    case SDL_SCANCODE_TAB:
      return VK_TAB;
    case SDL_SCANCODE_RETURN:
      return VK_RETURN;
    // Left and right modifiers share one code here; the DIK state still tells them apart.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return VK_MENU;
    case SDL_SCANCODE_PAUSE:
      return VK_PAUSE;
    case SDL_SCANCODE_CAPSLOCK:
      return VK_CAPITAL;
    case SDL_SCANCODE_ESCAPE:
      return VK_ESCAPE;
    case SDL_SCANCODE_SPACE:
      return VK_SPACE;
    case SDL_SCANCODE_PAGEUP:
      return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN:
      return VK_NEXT;
    case SDL_SCANCODE_END:
      return VK_END;
    case SDL_SCANCODE_HOME:
      return VK_HOME;
    case SDL_SCANCODE_LEFT:
      return VK_LEFT;
    case SDL_SCANCODE_UP:
      return VK_UP;
    case SDL_SCANCODE_RIGHT:
      return VK_RIGHT;
    case SDL_SCANCODE_DOWN:
      return VK_DOWN;
    case SDL_SCANCODE_INSERT:
      return VK_INSERT;
    case SDL_SCANCODE_DELETE:
      return VK_DELETE;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return VK_NUMLOCK;
    case SDL_SCANCODE_SCROLLLOCK:
      return VK_SCROLL;
    case SDL_SCANCODE_SEMICOLON:
      return VK_OEM_1;
    case SDL_SCANCODE_EQUALS:
      return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA:
      return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS:
      return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD:
      return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
      return VK_OEM_2;
    case SDL_SCANCODE_GRAVE:
      return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET:
      return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH:
      return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET:
      return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE:
      return VK_OEM_7;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return VK_OEM_102;
    default:
      return 0;
  }
}

// The characters TranslateMessage makes from keys that produce no text input.
int ControlCharacterOf(unsigned virtualKey) {
  // The keypad's Enter gives 13 too, since it already maps to VK_RETURN. 0 means that no character
  // is posted.
  switch (virtualKey) {
    case VK_BACK:
      return 8;
    case VK_TAB:
      return 9;
    case VK_RETURN:
      return 13;
    case VK_ESCAPE:
      return 27;
    default:
      return 0;
  }
}

// Text input arrives as UTF-8; the engine's characters are single bytes (Latin-1), so code points
// above 255 are dropped.
void PostCharacters(HWND window, const char* utf8) {
  // Plain char may be signed, and bytes from 0x80 up would then be negative and pass the ASCII
  // test below.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    unsigned codePoint = 0;
    int extra = 0;
    if (*p < 0x80) {
      codePoint = *p;
    } else if ((*p & 0xE0) == 0xC0) {
      codePoint = *p & 0x1F;
      extra = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      codePoint = *p & 0x0F;
      extra = 2;
    } else {
      codePoint = *p & 0x07;
      extra = 3;
    }
    ++p;
    // Takes six bits from each continuation byte and stops early at any other byte, the terminator
    // included, so a cut-off sequence does not run past the end of the text.
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) codePoint = (codePoint << 6) | (*p & 0x3F);
    // C3 A9 decodes to (3 << 6) | 0x29 = 233 and is posted; E2 82 AC decodes to 0x20AC and is
    // dropped.
    if (codePoint < 256) Post(window, WM_CHAR, codePoint, 1);
  }
}

void TranslateEvent(const SDL_Event& event) {
  PlatformWindow* window = g_mainWindow;
  // Without a window the event is dropped whole: the keyboard and mouse state do not change
  // either.
  if (!window) return;
  switch (event.type) {
    case SDL_QUIT:
      Post(window, WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          Post(window, WM_CLOSE, 0, 0);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          int width = 0, height = 0;
          // The size in pixels of the drawable, which can differ from the window's own size on a
          // high-density display.
          GetDrawableSize(window, width, height);
          Post(window, WM_SIZE, SIZE_RESTORED, PackSize(width, height));
          break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
          Post(window, WM_SIZE, SIZE_MINIMIZED, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // The device state changes before the message is queued, so a procedure that handles
          // WM_ACTIVATEAPP already finds it updated.
          detail::OnFocusGained();
          Post(window, WM_ACTIVATEAPP, 1, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          detail::OnFocusLost();
          Post(window, WM_ACTIVATEAPP, 0, 0);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          Post(window, WM_PAINT, 0, 0);
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = event.type == SDL_KEYDOWN;
      // Done before the virtual-key lookup, so a key that has a DIK code but no virtual-key code
      // still reaches the keyboard state.
      detail::OnKey(event.key.keysym.scancode, down);
      const unsigned virtualKey = VirtualKeyOf(event.key.keysym);
      if (virtualKey) {
        // Bit 30 is the "was already down" flag of WM_KEYDOWN; it lets the procedure tell a repeat
        // from a first press.
        Post(window, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, event.key.repeat ? 0x40000000 : 0);
        // Repeats post the character as well, so a held Backspace keeps sending 8.
        const int character = down ? ControlCharacterOf(virtualKey) : 0;
        if (character) Post(window, WM_CHAR, character, 1);
      }
      break;
    }
    case SDL_TEXTINPUT:
      detail::OnText(event.text.text);
      PostCharacters(window, event.text.text);
      break;
    case SDL_MOUSEMOTION:
      // Mouse input posts no window message; it is seen only through ReadMouseState and the
      // recorder.
      detail::OnMouseMotion(event.motion.xrel, event.motion.yrel);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // DirectInput numbers the buttons left, right, middle, then the first extra button.
      int button = -1;
      // SDL's own order is left, middle, right, so the number cannot be used directly. Buttons
      // past the first extra one stay at -1 and are ignored.
      switch (event.button.button) {
        case SDL_BUTTON_LEFT:
          button = 0;
          break;
        case SDL_BUTTON_RIGHT:
          button = 1;
          break;
        case SDL_BUTTON_MIDDLE:
          button = 2;
          break;
        case SDL_BUTTON_X1:
          button = 3;
          break;
        default:
          break;
      }
      if (button >= 0) detail::OnMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL:
      // Windows and DirectInput count 120 for each wheel step.
      detail::OnMouseWheel(event.wheel.y * 120);
      break;
    case SDL_SYSWMEVENT:
      detail::OnSystemEvent(event.syswm.msg);
      break;
    default:
      break;
  }
}

}  // namespace

// The hidden option is read again at each use; the resizable one is only handed back by
// ResizableWindowWanted, as CreateDrawable goes by the window's style.
void SetWindowOptions(const WindowOptions& options) { g_options = options; }
bool ResizableWindowWanted() { return g_options.resizable; }

bool DesktopSize(int& width, int& height) {
  // Both sizes are 0 when the function returns false.
  width = height = 0;
  SDL_DisplayMode mode;
  if (!detail::InitVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
  width = mode.w;
  height = mode.h;
  return true;
}

bool HasDisplay() {
  if (!detail::InitVideo()) return false;
  // Without a display server SDL falls back to drawing off screen, where nobody sees anything.
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && strcmp(driver, "offscreen") != 0 && strcmp(driver, "dummy") != 0;
}

void GetDrawableSize(HWND window, int& width, int& height) {
  // Before the SDL window exists the requested size is the answer; a null window gives 0 by 0.
  width = window ? window->width : 0;
  height = window ? window->height : 0;
  if (window && window->sdlWindow) SDL_GL_GetDrawableSize(window->sdlWindow, &width, &height);
}

namespace detail {

bool InitVideo() {
  // Makes the call cheap to repeat, so each function that needs video calls it first. A failure is
  // not remembered: the next call tries again and prints again.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    fprintf(stderr, "No display: %s\n", SDL_GetError());
    return false;
  }
  return true;
}

PlatformWindow* MainWindow() { return g_mainWindow; }

bool CreateDrawable(PlatformWindow* window, int colorBits, int depthBits, int stencilBits) {
  // A window gets its drawable once. A later call reports success and ignores the bits it was
  // given.
  if (!window || window->sdlWindow) return window && window->sdlWindow;
  // 32 or 24 bits ask for 8 per channel, 16 or 15 for 5, anything lower for 1. SDL treats these as
  // minimums.
  const int channelBits = colorBits >= 24 ? 8 : (colorBits >= 15 ? 5 : 1);
  // The attributes must be set before SDL_CreateWindow, because SDL takes the GL pixel format into
  // account when it creates the window.
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channelBits);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channelBits);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channelBits);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, stencilBits);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The engine draws with the fixed-function pipeline and ARB programs.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  // A decorated window is placed by the window manager; the popup sits at the screen origin.
  const bool decorated = (window->style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW;
  // Created hidden, so nothing appears until ShowWindow.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  flags |= decorated ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_BORDERLESS;
  // Covers a mode set before the window existed. A hidden window must not switch the display.
  if (g_fullscreenWanted && !g_options.hidden) flags |= SDL_WINDOW_FULLSCREEN;
  const int position = decorated ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : 0;
  BeginGLXRequests();
  window->sdlWindow =
      SDL_CreateWindow(window->caption.c_str(), position, position, window->width, window->height, flags);
  // A false answer counts as a failed creation even when SDL returned a window, so that window is
  // discarded.
  if (!EndGLXRequests(window->sdlWindow)) {
    SDL_DestroyWindow(window->sdlWindow);
    window->sdlWindow = nullptr;
    return false;
  }
  if (!window->sdlWindow) {
    fprintf(stderr, "Cannot create the window: %s\n", SDL_GetError());
    return false;
  }
  WatchNativeWindow(window->sdlWindow);
  // The mode is switched when the full-screen window is first shown.
  if (flags & SDL_WINDOW_FULLSCREEN) SDL_SetWindowDisplayMode(window->sdlWindow, &g_fullscreenMode);
  return true;
}

}  // namespace detail
}  // namespace platform

using platform::g_classes;
using platform::g_mainWindow;
using platform::g_queue;
using platform::g_windows;

bool RegisterClassA(const WNDCLASSA* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return false;
  // Registering a name again replaces the procedure for windows created later; existing windows
  // keep theirs.
  g_classes[windowClass->lpszClassName] = windowClass->lpfnWndProc;
  return true;
}

// The position, parent, menu and instance are ignored. Null is returned for an unknown class,
// without video, or when no drawable can be made.
HWND CreateWindowExA(unsigned, const char* className, const char* caption, unsigned style, int, int,
                     int width, int height, HWND, void*, HINSTANCE, void* createParam) {
  auto found = className ? g_classes.find(className) : g_classes.end();
  if (found == g_classes.end()) return nullptr;
  if (!platform::detail::InitVideo()) return nullptr;

  PlatformWindow* window = new PlatformWindow();
  window->procedure = found->second;
  window->caption = caption ? caption : "";
  window->style = style;
  // A size of zero or less becomes 1, so that the window has an area.
  window->width = width > 0 ? width : 1;
  window->height = height > 0 ? height : 1;
  // Entered before WM_CREATE is sent, so that the procedure can already use the handle with calls
  // such as SendMessageA.
  g_windows.insert(window);
  if (!g_mainWindow) g_mainWindow = window;

  // Lives on this stack frame only: the procedure must take the creation parameter out during
  // WM_CREATE and not keep the pointer.
  CREATESTRUCTA create = {createParam};
  window->procedure(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
  // A failed pixel format still leaves a window, as on Windows; the GL check then fails.
  if (!window->sdlWindow && !platform::detail::CreateDrawable(window, 32, 16, 1)) {
    // Undoes the registration so that no table keeps the deleted window. The procedure gets no
    // WM_DESTROY in this case.
    g_windows.erase(window);
    if (g_mainWindow == window) g_mainWindow = nullptr;
    delete window;
    return nullptr;
  }
  int drawableWidth = 0, drawableHeight = 0;
  platform::GetDrawableSize(window, drawableWidth, drawableHeight);
  // Called directly and not queued, so the procedure knows its real size before the caller gets
  // the handle.
  window->procedure(window, WM_SIZE, SIZE_RESTORED, platform::PackSize(drawableWidth, drawableHeight));
  return window;
}

LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }

bool DestroyWindow(HWND window) {
  // A handle already destroyed is no longer in the set, so destroying it again returns false.
  if (!window || !g_windows.count(window)) return false;
  // Sent while the SDL window still exists, so that the procedure can release what depends on it.
  if (window->procedure) window->procedure(window, WM_DESTROY, 0, 0);
  // Over a lost connection SDL would wait for ever for the window's unmapping; the process ends
  // soon and takes the window with it.
  if (window->sdlWindow && !platform::detail::DisplayConnectionLost()) SDL_DestroyWindow(window->sdlWindow);
  if (window == g_mainWindow) platform::detail::ForgetNativeWindow();
  window->sdlWindow = nullptr;
  g_windows.erase(window);
  if (g_mainWindow == window) g_mainWindow = nullptr;
  // Messages still waiting lose their window, and DispatchMessageA skips them. Otherwise a new
  // window allocated at the same address could receive them.
  for (MSG& message : g_queue)
    if (message.hwnd == window) message.hwnd = nullptr;
  delete window;
  return true;
}

bool ShowWindow(HWND window, int command) {
  if (!window || !window->sdlWindow) return false;
  // A hidden run reports success but shows nothing, and the shown flag stays false.
  if (platform::g_options.hidden) return true;
  switch (command) {
    case SW_MINIMIZE:
      SDL_MinimizeWindow(window->sdlWindow);
      break;
    case SW_RESTORE:
      SDL_RestoreWindow(window->sdlWindow);
      break;
    default:
      SDL_ShowWindow(window->sdlWindow);
      break;
  }
  window->shown = true;
  return true;
}

bool UpdateWindow(HWND window) { return window != nullptr; }

bool SetForegroundWindow(HWND window) {
  // Hidden runs and windows without a drawable count as success, so the caller carries on.
  if (!window || !window->sdlWindow || platform::g_options.hidden) return window != nullptr;
  SDL_RaiseWindow(window->sdlWindow);
  return true;
}

HWND SetCapture(HWND window) {
  // The mouse is an exclusive device: motion is relative and the system cursor hidden. A decorated
  // window leaves the pointer free, so that the mouse can reach its frame; motion over the window
  // still turns the camera.
  if (window && window->sdlWindow && !platform::g_options.hidden &&
      (window->style & WS_OVERLAPPEDWINDOW) != WS_OVERLAPPEDWINDOW)
    SDL_SetRelativeMouseMode(SDL_TRUE);
  // The previous holder of the capture is not tracked, so the answer is always null.
  return nullptr;
}

HWND SetFocus(HWND window) {
  if (window && window->sdlWindow && !platform::g_options.hidden) SDL_SetWindowInputFocus(window->sdlWindow);
  return nullptr;
}

bool SetWindowTextA(HWND window, const char* text) {
  if (!window || !text) return false;
  // SDL is called only when the title changes. Before the drawable exists the caption is just
  // stored, and CreateDrawable uses it.
  if (window->caption != text) {
    window->caption = text;
    if (window->sdlWindow) SDL_SetWindowTitle(window->sdlWindow, text);
  }
  return true;
}

int ShowCursor(bool show) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  // Windows returns a display count that is 0 or more while the cursor shows. These fixed values
  // end a loop that calls until the count changes sign after one call.
  return show ? 0 : -1;
}

// As on Windows, the screen is the full-screen mode's size while one is set.
int GetSystemMetrics(int index) {
  SDL_DisplayMode mode;
  if (!platform::detail::InitVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  if (platform::g_fullscreenWanted) mode = platform::g_fullscreenMode;
  if (index == SM_CXSCREEN) return mode.w;
  if (index == SM_CYSCREEN) return mode.h;
  return 0;
}

intptr_t SetWindowLongPtrA(HWND window, int index, intptr_t value) {
  // GWLP_USERDATA is the one slot kept; any other index stores nothing and returns 0.
  if (!window || index != GWLP_USERDATA) return 0;
  intptr_t previous = window->userData;
  window->userData = value;
  return previous;
}

intptr_t GetWindowLongPtrA(HWND window, int index) {
  return (window && index == GWLP_USERDATA) ? window->userData : 0;
}

bool PeekMessageA(MSG* message, HWND, UINT, UINT, UINT) {
  platform::detail::PumpEvents();
  if (g_queue.empty()) return false;
  // The message is copied but stays in the queue whatever the flags say, so the caller must take
  // it out with GetMessageA or it will see the same one again.
  if (message) *message = g_queue.front();
  return true;
}

int GetMessageA(MSG* message, HWND, UINT, UINT) {
  while (g_queue.empty()) {
    // With a null event SDL leaves what arrived in its own queue for PumpEvents. The wait ends
    // after 10 ms at most, so that PumpEvents also gets to check for a lost window.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_WaitEventTimeout(nullptr, 10);
    platform::detail::PumpEvents();
  }
  MSG front = g_queue.front();
  g_queue.pop_front();
  if (message) *message = front;
  // 0 for WM_QUIT ends the usual message loop; its exit code is in wParam.
  return front.message == WM_QUIT ? 0 : 1;
}

bool TranslateMessage(const MSG*) { return false; }  // characters are queued from text input already

LRESULT DispatchMessageA(const MSG* message) {
  // The caller may hold a message longer than its window lives, hence the lookup. WM_QUIT has no
  // window and ends here too.
  if (!message || !message->hwnd || !g_windows.count(message->hwnd)) return 0;
  return message->hwnd->procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Calls the procedure at once, ahead of anything still queued.
  if (!window || !g_windows.count(window)) return 0;
  return window->procedure(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  // Goes to the end of the queue, so messages posted earlier are handled first. The step through
  // intptr_t keeps the sign, so that -1 can be read back from wParam.
  platform::Post(nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<intptr_t>(exitCode)), 0);
}

bool EnumDisplaySettingsA(const char*, int, DEVMODEA* result) {
  SDL_DisplayMode mode;
  // The device name and mode number are ignored: the answer is the desktop mode of the first
  // display.
  if (!result || !platform::detail::InitVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
  result->dmPelsWidth = static_cast<uint32_t>(mode.w);
  result->dmPelsHeight = static_cast<uint32_t>(mode.h);
  result->dmBitsPerPel = SDL_BITSPERPIXEL(mode.format);
  return true;
}

long ChangeDisplaySettingsA(const DEVMODEA* mode, unsigned) {
  if (!platform::detail::InitVideo()) return DISP_CHANGE_FAILED;
  // A null mode means back to the desktop, as on Windows.
  if (!mode) {
    platform::g_fullscreenWanted = false;
    if (g_mainWindow && g_mainWindow->sdlWindow) SDL_SetWindowFullscreen(g_mainWindow->sdlWindow, 0);
    return DISP_CHANGE_SUCCESSFUL;
  }
  // The closest mode at least as large as the one asked for; none when every mode is smaller.
  SDL_DisplayMode wanted = {};
  // The format and refresh rate stay 0, which lets SDL fall back to the desktop's.
  wanted.w = static_cast<int>(mode->dmPelsWidth);
  wanted.h = static_cast<int>(mode->dmPelsHeight);
  SDL_DisplayMode closest = {};
  if (wanted.w <= 0 || wanted.h <= 0 || !SDL_GetClosestDisplayMode(0, &wanted, &closest))
    return DISP_CHANGE_FAILED;
  // Stored even when there is no window yet: CreateDrawable then starts in full screen, and
  // GetSystemMetrics reports this size at once.
  platform::g_fullscreenMode = closest;
  platform::g_fullscreenWanted = true;
  if (g_mainWindow && g_mainWindow->sdlWindow && !platform::g_options.hidden) {
    // The mode is set first, because entering full screen switches to whatever mode the window has
    // by then.
    if (SDL_SetWindowDisplayMode(g_mainWindow->sdlWindow, &closest) != 0 ||
        SDL_SetWindowFullscreen(g_mainWindow->sdlWindow, SDL_WINDOW_FULLSCREEN) != 0) {
      // Taken back on failure, so that GetSystemMetrics reports the desktop size again.
      platform::g_fullscreenWanted = false;
      return DISP_CHANGE_FAILED;
    }
  }
  return DISP_CHANGE_SUCCESSFUL;
}

namespace platform {

bool LargestDisplayMode(int& width, int& height) {
  width = height = 0;
  // Reads mode 0 of the first display; both sizes are 0 on failure.
  SDL_DisplayMode mode;
  // SDL lists the modes largest first.
  if (!detail::InitVideo() || SDL_GetDisplayMode(0, 0, &mode) != 0) return false;
  width = mode.w;
  height = mode.h;
  return true;
}

}  // namespace platform

namespace platform {
namespace detail {
void PumpEvents() {
  // Device reads pump as well as the message calls. Messages are therefore queued and not
  // dispatched here, and the window procedure is not entered in the middle of a read.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) TranslateEvent(event);
  // A window destroyed from outside ends the program as a close does, once.
  static bool lossPosted = false;
  if (NativeWindowLost() && !lossPosted && g_mainWindow) {
    // Set only when the message is really posted: a loss noticed while there is no main window is
    // tried again at a later pump.
    lossPosted = true;
    Post(g_mainWindow, WM_CLOSE, 0, 0);
  }
}
}  // namespace detail
}  // namespace platform
