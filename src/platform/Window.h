#pragma once
// A window with a message queue, in the shape of the Win32 calls the engine makes. SDL events
// become the messages the window procedure handles: resize, focus gained or lost, close, key
// down/up with Windows virtual-key codes, and characters from text input.

#include <cstdint>

struct PlatformWindow;
using HWND = PlatformWindow*;
using HDC = PlatformWindow*;  // a window has exactly one device context: itself
using HINSTANCE = void*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using UINT = unsigned;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
constexpr UINT WM_PALETTECHANGED = 0x0311;

constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;

constexpr unsigned WS_POPUP = 0x80000000u;
constexpr unsigned WS_CLIPSIBLINGS = 0x04000000u;
constexpr unsigned WS_CLIPCHILDREN = 0x02000000u;
// A title bar, a sizing border and the system buttons.
constexpr unsigned WS_OVERLAPPEDWINDOW = 0x00CF0000u;

constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int GWLP_USERDATA = -21;
constexpr UINT PM_NOREMOVE = 0;

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

struct CREATESTRUCTA {
  void* lpCreateParams;
};

struct WNDCLASSA {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  const char* lpszClassName = nullptr;
};

bool RegisterClassA(const WNDCLASSA* windowClass);
// Sends WM_CREATE (lParam: a CREATESTRUCTA*) before it returns. Null when no window can be made.
HWND CreateWindowExA(unsigned exStyle, const char* className, const char* caption, unsigned style, int x,
                     int y, int width, int height, HWND parent, void* menu, HINSTANCE instance,
                     void* createParam);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool DestroyWindow(HWND window);
bool ShowWindow(HWND window, int command);
bool UpdateWindow(HWND window);
bool SetForegroundWindow(HWND window);
HWND SetCapture(HWND window);
HWND SetFocus(HWND window);
bool SetWindowTextA(HWND window, const char* text);
int ShowCursor(bool show);
int GetSystemMetrics(int index);
intptr_t SetWindowLongPtrA(HWND window, int index, intptr_t value);
intptr_t GetWindowLongPtrA(HWND window, int index);

// The message queue: PeekMessageA moves pending SDL events into it; GetMessageA returns 0 for
// WM_QUIT; PostQuitMessage(code) queues WM_QUIT with wParam = code.
bool PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove);
int GetMessageA(MSG* message, HWND window, UINT first, UINT last);
bool TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
void PostQuitMessage(int exitCode);
// Sends a message to the window procedure at once, as SendMessage does.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Display modes.
constexpr uint32_t DM_BITSPERPEL = 0x00040000u;
constexpr uint32_t DM_PELSWIDTH = 0x00080000u;
constexpr uint32_t DM_PELSHEIGHT = 0x00100000u;
constexpr unsigned CDS_FULLSCREEN = 0x00000004u;
constexpr long DISP_CHANGE_SUCCESSFUL = 0;
constexpr long DISP_CHANGE_FAILED = -1;
constexpr int ENUM_CURRENT_SETTINGS = -1;

struct DEVMODEA {
  uint16_t dmSize = 0;
  uint32_t dmFields = 0;
  uint32_t dmBitsPerPel = 0;
  uint32_t dmPelsWidth = 0;
  uint32_t dmPelsHeight = 0;
};

bool EnumDisplaySettingsA(const char* device, int mode, DEVMODEA* result);
// With a mode: switch the window to full screen in the closest display mode at least that large
// (the window is made full screen as soon as it exists); DISP_CHANGE_FAILED when the display offers
// none. With null: back to the desktop mode.
long ChangeDisplaySettingsA(const DEVMODEA* mode, unsigned flags);

namespace platform {

// Run options set by the program before the window is made.
struct WindowOptions {
  bool hidden = false;     // render into a window that never shows (scripted runs, tests)
  bool resizable = false;  // a decorated window the mouse moves, resizes and closes
};
void SetWindowOptions(const WindowOptions& options);
bool ResizableWindowWanted();

// The desktop's size; false when the display cannot be asked.
bool DesktopSize(int& width, int& height);

// True when a display that a person can see can be opened (not SDL's off-screen fallback).
bool HasDisplay();

// The largest display mode's size; false when the display cannot be asked.
bool LargestDisplayMode(int& width, int& height);

// The drawable size in pixels (a full-screen window may be clamped by the display).
void GetDrawableSize(HWND window, int& width, int& height);

}  // namespace platform
