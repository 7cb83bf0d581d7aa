#pragma once
// The WGL side of the window: pixel formats, the GL context, buffer swaps and entry points.

#include "platform/Window.h"

struct PlatformGLContext;
using HGLRC = PlatformGLContext*;

constexpr uint32_t PFD_DRAW_TO_WINDOW = 0x00000004u;
constexpr uint32_t PFD_SUPPORT_OPENGL = 0x00000020u;
constexpr uint32_t PFD_DOUBLEBUFFER = 0x00000001u;
constexpr uint32_t PFD_NEED_PALETTE = 0x00000080u;
constexpr uint8_t PFD_TYPE_RGBA = 0;
constexpr uint8_t PFD_MAIN_PLANE = 0;

// The fields of the Windows descriptor that a true-colour GL window uses.
struct PIXELFORMATDESCRIPTOR {
  uint16_t nSize = 40;
  uint16_t nVersion = 1;
  uint32_t dwFlags = 0;
  uint8_t iPixelType = PFD_TYPE_RGBA;
  uint8_t cColorBits = 0;
  uint8_t cRedBits = 0, cRedShift = 0, cGreenBits = 0, cGreenShift = 0, cBlueBits = 0, cBlueShift = 0;
  uint8_t cAlphaBits = 0;
  uint8_t cDepthBits = 0;
  uint8_t cStencilBits = 0;
  uint8_t iLayerType = PFD_MAIN_PLANE;
};

HDC GetDC(HWND window);
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor);
// Creates the drawable with the chosen colour, depth and stencil bits.
bool SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor);
int GetPixelFormat(HDC dc);
// Describes the format the driver really gave (never palette-based here).
int DescribePixelFormat(HDC dc, int format, unsigned size, PIXELFORMATDESCRIPTOR* descriptor);

HGLRC wglCreateContext(HDC dc);
bool wglMakeCurrent(HDC dc, HGLRC context);
bool wglDeleteContext(HGLRC context);
HDC wglGetCurrentDC();
bool SwapBuffers(HDC dc);

// Entry points by name. GL_NV_occlusion_query's names answer with our own functions on top of
// GL_ARB_occlusion_query when the driver lacks it, and wglSwapIntervalEXT with SDL's swap interval.
void* wglGetProcAddress(const char* name);
// "WGL_EXT_swap_control" when the swap interval can be set; otherwise empty.
const char* wglGetExtensionsStringARB();

namespace platform {
// The driver's extension string, with GL_NV_occlusion_query appended when it is provided by us.
const char* GLExtensionString(const char* driverExtensions);
bool IsNVOcclusionQueryEmulated();
// True when the context draws on the CPU (Mesa's llvmpipe or softpipe). Its anisotropic filtering
// can take seconds for a single textured draw, so the renderer leaves it off there.
bool IsSoftwareRasterizer();
}  // namespace platform
