#pragma once
// A GL context for tests: one hidden window per test process, made through the platform layer
// like the program's own, with the real extension check run against the driver. GL tests run under
// Xvfb (label "gl"); without a display Open() fails and the test reports it.

#include "renderer/GLExtensions.h"

#include <vector>

class GLTestContext {
 public:
  // Opens the window on first use (at the given size; later calls keep the first size) and makes
  // its context current. False when no display or no context could be had.
  static bool Open(int width = 256, int height = 256);
  static int Width();
  static int Height();
  // Clears colour, depth and stencil, resets the matrices to identity and the viewport to the window.
  static void Reset();
  // The back buffer's pixels as RGBA rows, bottom row first.
  static std::vector<unsigned char> ReadPixels();
  // One pixel (x from the left, y from the bottom) as RGBA.
  static void Pixel(int x, int y, unsigned char rgba[4]);
  static unsigned char StencilAt(int x, int y);
  // The whole stencil buffer, a byte a pixel, bottom row first.
  static std::vector<unsigned char> ReadStencil();
};

#define ASSERT_GL_CONTEXT() \
  ASSERT_TRUE(GLTestContext::Open()) << "GL tests need a display (run under xvfb-run)"
