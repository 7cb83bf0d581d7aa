/*
 * Reads colour and depth back from the framebuffer into program memory.
 */
#include "renderer/PixelTransfer.h"

void ReadBackBufferRGB(int width, int height, unsigned char* pixels) {
  // With GL's default alignment of 4, a row 5 pixels wide would take 16 bytes, not 15.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
}

float ReadDepthAt(int x, int y) {
  float depth = 1.0f;
  glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  return depth;
}
