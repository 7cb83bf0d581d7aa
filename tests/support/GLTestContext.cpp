/*
 * Gives a test process one hidden window with a GL context and reads back what was drawn there.
 * Open registers the window class and creates the window, whose procedure makes the context
 * current; it then records the drawable size, loads the extensions and calls Reset. Window,
 * context and size live in file-level variables, so Open has to succeed before the other methods
 * have a size or pixels to work with.
 */
#include "support/GLTestContext.h"

#include "platform/GLContext.h"
#include "platform/Window.h"
#include "renderer/GLState.h"
#include "renderer/Renderer.h"

namespace {
HWND g_window = nullptr;
HGLRC g_context = nullptr;
// Set before the first attempt, so a failed Open is not repeated: later calls only report whether
// g_context exists.
bool g_tried = false;
int g_width = 0;
int g_height = 0;

// The context is made while the window is being created, so Open can test g_context as soon as
// CreateWindowExA returns.
LRESULT TestWindowProcedure(HWND window, UINT message, WPARAM, LPARAM) {
  if (message != WM_CREATE) return 0;
  HDC dc = GetDC(window);
  PIXELFORMATDESCRIPTOR descriptor;
  descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  descriptor.cColorBits = 32;
  descriptor.cDepthBits = 16;
  descriptor.cStencilBits = 1;
  const int format = ChoosePixelFormat(dc, &descriptor);
  if (!format || !SetPixelFormat(dc, format, &descriptor)) return 0;
  g_context = wglCreateContext(dc);
  return g_context && wglMakeCurrent(dc, g_context) ? 1 : 0;
}
}  // namespace

bool GLTestContext::Open(int width, int height) {
  if (g_tried) return g_context != nullptr;
  g_tried = true;
  platform::WindowOptions options;
  options.hidden = true;
  platform::SetWindowOptions(options);
  WNDCLASSA windowClass;
  windowClass.lpfnWndProc = &TestWindowProcedure;
  windowClass.lpszClassName = "Orvel Test";
  if (!RegisterClassA(&windowClass)) return false;
  g_window = CreateWindowExA(0, "Orvel Test", "Orvel Test", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                             nullptr, nullptr);
  if (!g_window || !g_context) return false;
  // The size is read back rather than taken from the arguments, as the viewport and the read
  // buffers must match the real drawable.
  platform::GetDrawableSize(g_window, g_width, g_height);
  if (!CRenderer::Instance()->LoadExtensions()) return false;
  Reset();
  return true;
}

int GLTestContext::Width() { return g_width; }
int GLTestContext::Height() { return g_height; }

void GLTestContext::Reset() {
  // A test may have set state straight through GL: what the engine knows of it is forgotten. The
  // errors an earlier test of the process left are read away, so that a test's check of the error
  // flag sees only what it sent itself.
  GLState().Forget();
  // GL can hold several error flags and returns one per call, hence the loop.
  while (glGetError() != GL_NO_ERROR) {
  }
  glViewport(0, 0, g_width, g_height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

std::vector<unsigned char> GLTestContext::ReadPixels() {
  std::vector<unsigned char> pixels(static_cast<size_t>(g_width) * g_height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, g_width, g_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

void GLTestContext::Pixel(int x, int y, unsigned char rgba[4]) {
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

std::vector<unsigned char> GLTestContext::ReadStencil() {
  std::vector<unsigned char> stencil(static_cast<size_t>(g_width) * g_height);
  // One byte a pixel. With pack alignment 1 the rows are not padded; at the default of 4, a width
  // of 255 would write 256 bytes a row and overrun this buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, g_width, g_height, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
  return stencil;
}

unsigned char GLTestContext::StencilAt(int x, int y) {
  unsigned char value = 0;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &value);
  return value;
}
