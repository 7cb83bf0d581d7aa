#pragma once
// A small RGB raster for the benchmark chart: filled rectangles, lines, text from an installed face
// (through the platform's font layer) and PNG output. Everything drawn is clipped to the canvas.

#include <memory>
#include <string>
#include <vector>

namespace platform {
class FontFace;
}

namespace bench {

struct Colour {
  unsigned char r = 0, g = 0, b = 0;
};

class CChartCanvas {
 public:
  static constexpr int kMaxSide = 8192;

  // A canvas filled with the background; sides are clamped to 1..kMaxSide.
  CChartCanvas(int width, int height, Colour background);
  ~CChartCanvas();
  CChartCanvas(CChartCanvas&&) noexcept;
  CChartCanvas& operator=(CChartCanvas&&) noexcept;
  CChartCanvas(const CChartCanvas&) = delete;
  CChartCanvas& operator=(const CChartCanvas&) = delete;

  int Width() const { return width; }
  int Height() const { return height; }
  Colour At(int x, int y) const;  // black outside

  void FillRect(int x0, int y0, int x1, int y1, Colour colour);  // [x0, x1) x [y0, y1)
  void Line(int x0, int y0, int x1, int y1, Colour colour);
  // Text with its baseline at y; returns its width in pixels. Without a face nothing is drawn and
  // the width is an estimate, so layouts still work.
  int Text(int x, int y, const std::string& text, Colour colour, int pixelHeight = 13);
  int TextWidth(const std::string& text, int pixelHeight = 13);

  bool WritePNG(const char* path) const;

 private:
  void Set(int x, int y, Colour colour);
  platform::FontFace* Face(int pixelHeight);

  int width = 1;
  int height = 1;
  std::vector<unsigned char> pixels;  // rows top-down, RGB
  std::vector<std::pair<int, std::unique_ptr<platform::FontFace>>> faces;
  bool noFace = false;
};

}  // namespace bench
