/*
 * Creates the program's OpenGL window, switches the display mode for full screen and answers the
 * window's messages. RegisterWindowClass has to succeed before a CGLWindow is constructed, because
 * the window is made from the class it registers. During CreateWindowExA, WindowProc receives
 * WM_CREATE, stores the object's pointer in the window's user data and makes the GL context, all
 * before the constructor goes on. Later messages reach the object through that pointer, until
 * Destroy clears it.
 */
#include "app/GLWindow.h"

#include "platform/MessageBox.h"
#include "renderer/FrameBuffer.h"
#include "renderer/Projection.h"
#include "text/Console.h"

namespace {
// Registration and window creation refer to the class by this name, so both use the one constant.
const char kClassName[] = "Orvel Engine";
}

bool RegisterWindowClass(HINSTANCE) {
  WNDCLASSA windowClass;
  windowClass.style = 0;
  windowClass.lpfnWndProc = &WindowProc;
  windowClass.lpszClassName = kClassName;
  return RegisterClassA(&windowClass);
}

CGLWindow::CGLWindow(const char* caption, bool fullscreenWanted, int width, int height, int bits)
    : width(width), height(height), bits(static_cast<unsigned char>(bits)), fullscreen(fullscreenWanted) {
  int windowWidth = width;
  int windowHeight = height;
  if (fullscreen) {
    // Whether the mode change worked or the user chose windowed mode, the window then covers
    // the screen, as the program has always done.
    EnterFullscreen(width, height, bits);
    windowWidth = GetSystemMetrics(SM_CXSCREEN);
    windowHeight = GetSystemMetrics(SM_CYSCREEN);
  }
  const unsigned style = (platform::ResizableWindowWanted() ? WS_OVERLAPPEDWINDOW : WS_POPUP) |
                         WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  // The last argument hands this object to WM_CREATE, which runs inside the call and fills in
  // hwnd, hdc and hglrc.
  hwnd = CreateWindowExA(0, kClassName, caption, style, 0, 0, windowWidth, windowHeight, nullptr, nullptr,
                         nullptr, this);
  // Reported where it happens, as every other failure is; the owner asks Created() and builds
  // nothing on a window that does not exist.
  if (!hwnd) {
    MessageBoxA(nullptr, "ERROR: Creating OpenGL Window!", nullptr, MB_OK);
    return;
  }
  created = true;
  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
  SetForegroundWindow(hwnd);
  SetCapture(hwnd);
  SetFocus(hwnd);
  // Made last, so keyboard messages that arrive earlier find a null console; WindowProc checks for
  // that.
  console = new CConsole();
}

// A window that a close message has already destroyed has a null hglrc, so Destroy is not run on
// it again.
CGLWindow::~CGLWindow() {
  delete console;
  console = nullptr;
  if (hglrc) Destroy();
  if (fullscreen) RestoreDisplayMode();
  ShowCursor(true);
}

// Does nothing without a context, since the viewport and projection are GL state. The casts keep
// the fraction of the aspect ratio: 800 by 600 gives 1.333, where integer division would give 1.
void CGLWindow::Resize() {
  if (!hglrc) return;
  CFrameBuffer::SetViewport(0, 0, width, height);
  LoadPerspective(64.0, static_cast<double>(width) / static_cast<double>(height), 0.1f, 9000000.0);
}

bool CGLWindow::SetupPixelFormat() {
  PIXELFORMATDESCRIPTOR descriptor;
  descriptor.nSize = 40;
  descriptor.nVersion = 1;
  descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  descriptor.iPixelType = PFD_TYPE_RGBA;
  descriptor.cColorBits = bits;
  descriptor.cDepthBits = 16;
  // The stencil shadow passes need at least one stencil bit; the driver picks the closest format.
  descriptor.cStencilBits = 1;
  descriptor.iLayerType = PFD_MAIN_PLANE;
  const int format = ChoosePixelFormat(hdc, &descriptor);
  if (!format) return false;
  return SetPixelFormat(hdc, format, &descriptor);
}

// True-colour visuals need no palette; a palette-based format is never offered on this platform.
void CGLWindow::SetupPalette() {
  PIXELFORMATDESCRIPTOR descriptor;
  DescribePixelFormat(hdc, GetPixelFormat(hdc), sizeof(descriptor), &descriptor);
}

// The order is fixed: the device context comes from hwnd, and its pixel format must be set before
// wglCreateContext can make a context for it. A failure up to that point leaves hglrc null.
bool CGLWindow::CreateContext() {
  hdc = GetDC(hwnd);
  if (!hdc) return false;
  if (!SetupPixelFormat()) return false;
  SetupPalette();
  hglrc = wglCreateContext(hdc);
  if (!hglrc) return false;
  return wglMakeCurrent(hdc, hglrc);
}

// Returns false just when the mode change fails and the user declines windowed mode. Accepting it
// clears fullscreen, so later activations and the shutdown leave the display mode alone.
bool CGLWindow::EnterFullscreen(int modeWidth, int modeHeight, int modeBits) {
  EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &savedMode);
  DEVMODEA mode;
  mode.dmSize = 156;
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  mode.dmPelsWidth = static_cast<uint32_t>(modeWidth);
  mode.dmPelsHeight = static_cast<uint32_t>(modeHeight);
  mode.dmBitsPerPel = static_cast<uint32_t>(modeBits);
  if (ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL) return true;
  if (MessageBoxA(
          nullptr,
          "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?",
          "Orvel Engine", MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
    fullscreen = 0;
    return true;
  }
  return false;
}

// A null mode tells Windows to go back to the display settings kept in the registry.
void CGLWindow::RestoreDisplayMode() { ChangeDisplaySettingsA(nullptr, 0); }

bool CGLWindow::Destroy() {
  if (hglrc) {
    // The context is released from the thread before it is deleted. If either call fails, hglrc
    // stays set and the destructor tries again.
    if (!wglMakeCurrent(hdc, nullptr)) return false;
    if (!wglDeleteContext(hglrc)) return false;
    hglrc = nullptr;
  }
  // DestroyWindow sends WM_DESTROY while it runs. With the pointer cleared first, that message
  // goes to the default procedure instead of entering Destroy again.
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  if (!DestroyWindow(hwnd)) return false;
  hwnd = nullptr;
  hdc = nullptr;
  if (fullscreen) RestoreDisplayMode();
  return true;
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CGLWindow* glWindow = reinterpret_cast<CGLWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_CREATE) {
    const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    glWindow = static_cast<CGLWindow*>(create->lpCreateParams);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<intptr_t>(glWindow));
    // CreateContext needs the handle now, before CreateWindowExA has returned it to the
    // constructor.
    glWindow->hwnd = window;
    return glWindow->CreateContext() ? 1 : 0;
  }
  // Messages sent before WM_CREATE, or after Destroy has cleared the pointer, have no object to
  // act on.
  if (!glWindow) return DefWindowProcA(window, message, wParam, lParam);

  switch (message) {
    case WM_DESTROY:
    case WM_CLOSE:
    case WM_QUIT:
      glWindow->Destroy();
      PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) {
        // The low 16 bits hold the width and the next 16 the height: 0x02580320 gives 800 by 600.
        glWindow->width = static_cast<int>(lParam & 0xFFFF);
        glWindow->height = static_cast<int>((lParam >> 16) & 0xFFFF);
        // Resize divides by the height, so zero is raised to 1.
        if (glWindow->height == 0) glWindow->height = 1;
        glWindow->Resize();
      }
      return 0;
    case WM_PAINT:
      return 0;  // rendering happens in the main loop
    case WM_ACTIVATEAPP:
      if (wParam) {
        // Switching back to the program sets its display mode again, because switching away
        // restored the desktop's.
        if (glWindow->fullscreen)
          glWindow->EnterFullscreen(glWindow->width, glWindow->height, glWindow->bits);
        ShowWindow(window, SW_RESTORE);
        UpdateWindow(window);
      } else {
        ShowWindow(window, SW_MINIMIZE);
        UpdateWindow(window);
        if (glWindow->fullscreen) glWindow->RestoreDisplayMode();
      }
      return 0;
    case WM_KEYDOWN:
      if (glWindow->console) glWindow->console->OnKey(static_cast<int>(wParam), true);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_KEYUP:
      if (glWindow->console) glWindow->console->OnKey(static_cast<int>(wParam), false);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_CHAR:
      if (glWindow->console) glWindow->console->OnChar(static_cast<int>(wParam));
      return DefWindowProcA(window, message, wParam, lParam);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
