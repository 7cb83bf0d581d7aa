/*
 * Draws the benchmark figures as one picture: frame-time bars with the target line at the top
 * left, the frame split by pass at the top right, and a grid of small line plots below. DrawChart
 * collects the plots first, because the canvas height depends on how many there are, and then
 * hands the canvas to each panel in turn. Pixel y grows downwards, so heights are subtracted from
 * a panel's bottom. Value axes start at zero and end on a whole step from AxisStep; whatever is
 * plotted must be scaled by the top that DrawValueAxis returns, not by the one passed in.
 */
#include "report/Chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {

namespace {

constexpr int kWidth = 1200;
constexpr int kMargin = 40;
constexpr int kPanelHeight = 260;
constexpr int kPlotColumns = 3;
constexpr int kPlotHeight = 220;

const Colour kBackground{255, 255, 255};
const Colour kInk{30, 30, 30};
const Colour kGrid{225, 225, 225};
const Colour kTarget{200, 30, 30};
// The order matters: the first three colour mean, median and 95th percentile, while passes and
// series take theirs by index and wrap around after the last.
const Colour kPalette[] = {{31, 119, 180},  {255, 127, 14},  {44, 160, 44},   {214, 39, 40},
                           {148, 103, 189}, {140, 86, 75},   {227, 119, 194}, {127, 127, 127},
                           {188, 189, 34},  {23, 190, 207},  {57, 59, 121},   {173, 73, 74},
                           {99, 121, 57},   {206, 219, 156}, {107, 110, 207}};
constexpr int kPaletteSize = sizeof(kPalette) / sizeof(kPalette[0]);

// %g drops trailing zeros and keeps six significant digits, so 25.0 gives "25" and 1000000 gives
// "1e+06".
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", value);
  return text;
}

// Axis with horizontal grid lines from 0 to top inside [left, right] x [top, bottom].
double DrawValueAxis(CChartCanvas& canvas, int left, int right, int topY, int bottomY, double top) {
  const double step = AxisStep(top, 5);
  // Rounds up to a whole step: a top of 30 gives step 10 and axis top 30, a top of 31 gives 40.
  // The max keeps the axis at least one step high, so a top of 0 does not divide by zero below.
  const double axisTop = std::max(step, std::ceil(top / step) * step);
  // The half step of slack keeps the last grid line when repeated addition lands slightly above
  // axisTop.
  for (double value = 0; value <= axisTop + step / 2; value += step) {
    const int y = bottomY - static_cast<int>((bottomY - topY) * value / axisTop);
    canvas.Line(left, y, right, y, kGrid);
    const std::string label = Number(value);
    canvas.Text(left - 6 - canvas.TextWidth(label, 11), y + 4, label, kInk, 11);
  }
  canvas.Line(left, topY, left, bottomY, kInk);
  canvas.Line(left, bottomY, right, bottomY, kInk);
  return axisTop;
}

int FrameTimePanel(CChartCanvas& canvas, int y, const std::vector<DemoRun>& demos, const Targets& targets) {
  canvas.Text(kMargin, y + 16, "Demo frame time (ms): mean, median, 95th percentile", kInk, 15);
  const int left = kMargin + 40, right = kWidth / 2 - kMargin, topY = y + 40, bottomY = y + kPanelHeight - 30;
  // Starting a fifth above the target keeps its line inside the plot even when each run is faster:
  // 25 ms gives an axis up to 30.
  double top = targets.medianFrameMs * 1.2;
  for (const DemoRun& demo : demos)
    if (demo.ran) top = std::max(top, demo.frames.p95Ms);
  const double axisTop = DrawValueAxis(canvas, left, right, topY, bottomY, top);
  // At least one group, so that an empty list of runs does not divide by zero.
  const int groups = std::max<int>(1, static_cast<int>(demos.size()));
  const int groupWidth = (right - left) / groups;
  for (int g = 0; g < static_cast<int>(demos.size()); ++g) {
    const DemoRun& demo = demos[g];
    const int x = left + g * groupWidth + groupWidth / 6;
    const int bar = groupWidth / 5;
    const double values[3] = {demo.frames.meanMs, demo.frames.medianMs, demo.frames.p95Ms};
    // A run without frame times draws no bars but keeps its slot and label.
    for (int b = 0; b < 3 && demo.ran; ++b) {
      const int height = static_cast<int>((bottomY - topY) * values[b] / axisTop);
      canvas.FillRect(x + b * bar, bottomY - height, x + (b + 1) * bar - 3, bottomY, kPalette[b]);
      const std::string label = Number(std::round(values[b] * 10) / 10);
      canvas.Text(x + b * bar, bottomY - height - 4, label, kInk, 10);
    }
    canvas.Text(x, bottomY + 16, demo.ran ? demo.label : demo.label + " (did not run)", kInk, 12);
  }
  // With the target at 25 and the axis top at 30, the line sits 158 of the plot's 190 pixels above
  // the bottom.
  const int targetY = bottomY - static_cast<int>((bottomY - topY) * targets.medianFrameMs / axisTop);
  for (int x = left; x < right; x += 8) canvas.Line(x, targetY, std::min(x + 4, right), targetY, kTarget);
  canvas.Text(right - 120, targetY - 4, "target median " + Number(targets.medianFrameMs), kTarget, 11);
  const char* names[3] = {"mean", "median", "p95"};
  for (int b = 0; b < 3; ++b) {
    canvas.FillRect(left + 10 + b * 80, y + 24, left + 20 + b * 80, y + 34, kPalette[b]);
    canvas.Text(left + 24 + b * 80, y + 34, names[b], kInk, 11);
  }
  return y + kPanelHeight;
}

// One stacked bar per run (and per clock): the passes of the frame side by side.
void PassPanel(CChartCanvas& canvas, int y, const std::vector<DemoRun>& demos) {
  const int left = kWidth / 2 + 100, right = kWidth - kMargin;
  canvas.Text(kWidth / 2, y + 16, "The frame by pass (ms, mean)", kInk, 15);
  std::vector<std::string> legend;
  int row = 0;
  for (const DemoRun& demo : demos) {
    if (!demo.ran || !demo.hasProfile) continue;
    for (int clock = 0; clock < (demo.profile.whole.hasGPU ? 2 : 1); ++clock) {
      const double whole = clock ? demo.profile.whole.gpuMs : demo.profile.whole.cpuMs;
      // Skips a clock without time, since the bar is scaled by dividing by whole.
      if (whole <= 0) continue;
      const int barY = y + 32 + row * 26;
      canvas.Text(kWidth / 2, barY + 14, demo.label + (clock ? " GL" : " CPU"), kInk, 11);
      double at = 0;
      for (const PassSummary& pass : demo.profile.passes) {
        // Deeper passes were opened inside these, so stacking them too would count their time
        // twice.
        if (pass.depth != 0) continue;
        // The legend is shared by all runs and clocks, so a pass name keeps one colour throughout;
        // its index is its order of first appearance.
        auto known = std::find(legend.begin(), legend.end(), pass.pass);
        if (known == legend.end()) known = legend.insert(legend.end(), pass.pass);
        const Colour colour = kPalette[(known - legend.begin()) % kPaletteSize];
        const double ms = clock ? pass.gpuMs : pass.cpuMs;
        const int x0 = left + static_cast<int>((right - left) * at / whole);
        at += ms;
        // Each pass is averaged over the frames it appeared in, so the sum can exceed whole; the
        // min holds this end at the right edge. With whole 10 and passes of 4 and 3 ms, the
        // 460-pixel bar fills to 184, then 322, and the rest stays blank as time outside any pass.
        const int x1 = left + static_cast<int>((right - left) * std::min(at, whole) / whole);
        canvas.FillRect(x0, barY, std::max(x1, x0 + 1), barY + 18, colour);
      }
      canvas.Text(right - 60, barY - 2, Number(std::round(whole * 10) / 10) + " ms", kInk, 10);
      ++row;
    }
  }
  if (row == 0) {
    canvas.Text(kWidth / 2, y + 50, "no frame profile in this run", kInk, 12);
    return;
  }
  const int legendY = y + 40 + row * 26;
  for (size_t i = 0; i < legend.size(); ++i) {
    const int x = kWidth / 2 + static_cast<int>(i % 3) * 180;
    const int ly = legendY + static_cast<int>(i / 3) * 16;
    canvas.FillRect(x, ly, x + 10, ly + 10, kPalette[i % kPaletteSize]);
    canvas.Text(x + 14, ly + 10, legend[i].substr(0, 26), kInk, 11);
  }
}

void SeriesPlot(CChartCanvas& canvas, int x, int y, int w, const std::string& bench, const Series& series,
                Colour colour) {
  canvas.Text(x, y + 14, bench + ": " + series.name, kInk, 12);
  const int left = x + 50, right = x + w - 20, topY = y + 30, bottomY = y + kPlotHeight - 30;
  double top = 0, maxInput = 0;
  for (const BenchPoint& point : series.points) {
    top = std::max(top, point.value);
    maxInput = std::max(maxInput, point.input);
  }
  // A series of zeros still needs a positive axis, as does inputTop below.
  const double axisTop = DrawValueAxis(canvas, left, right, topY, bottomY, top > 0 ? top : 1);
  const double inputTop = maxInput > 0 ? maxInput : 1;
  int lastX = -1, lastY = -1;
  for (const BenchPoint& point : series.points) {
    const int px = left + static_cast<int>((right - left) * point.input / inputTop);
    const int py = bottomY - static_cast<int>((bottomY - topY) * std::max(0.0, point.value) / axisTop);
    // The lines join points in the order given, so the series must be sorted by input. The -1
    // marks that there is no previous point.
    if (lastX >= 0) canvas.Line(lastX, lastY, px, py, colour);
    canvas.FillRect(px - 2, py - 2, px + 3, py + 3, colour);
    const std::string label = Number(point.input);
    canvas.Text(px - canvas.TextWidth(label, 10) / 2, bottomY + 14, label, kInk, 10);
    lastX = px;
    lastY = py;
  }
  canvas.Text(left + 4, topY - 4, series.unit, kInk, 10);
}

}  // namespace

double AxisStep(double top, int ticks) {
  // Written as a negation so that NaN is caught along with zero and negative tops.
  if (!(top > 0) || !std::isfinite(top)) return 1;
  const double raw = top / std::max(1, ticks);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  // Picks the smallest of 1, 2, 5 or 10 times a power of ten that covers raw: a top of 12 over 5
  // ticks gives raw 2.4 and step 5.
  for (double multiple : {1.0, 2.0, 5.0, 10.0})
    if (raw <= multiple * power) return multiple * power;
  return 10 * power;
}

CChartCanvas DrawChart(const std::vector<DemoRun>& demos, const std::vector<BenchRun>& benches,
                       const Targets& targets) {
  struct Plot {
    std::string bench;
    Series series;
  };
  std::vector<Plot> plots;
  for (const BenchRun& run : benches)
    for (const Series& series : GroupSeries(run.points))
      if (series.points.size() > 1) plots.push_back({run.name, series});
  // Rounds up to whole rows: 7 plots take 3 rows and make the picture 1030 pixels high, against
  // 330 with none.
  const int plotRows = (static_cast<int>(plots.size()) + kPlotColumns - 1) / kPlotColumns;
  const int height = 50 + kPanelHeight + (plots.empty() ? 0 : 40 + plotRows * kPlotHeight) + 20;

  CChartCanvas canvas(kWidth, height, kBackground);
  canvas.Text(kMargin, 30, "Orvel Engine benchmarks", kInk, 20);
  FrameTimePanel(canvas, 50, demos, targets);
  PassPanel(canvas, 50, demos);
  if (!plots.empty()) {
    // Must match the y of 50 given to both panels above, and the 50 in height.
    const int top = 50 + kPanelHeight;
    canvas.Text(kMargin, top + 24, "Micro-benchmarks: value against input size", kInk, 15);
    const int plotWidth = (kWidth - 2 * kMargin) / kPlotColumns;
    for (size_t i = 0; i < plots.size(); ++i) {
      const int column = static_cast<int>(i) % kPlotColumns, row = static_cast<int>(i) / kPlotColumns;
      SeriesPlot(canvas, kMargin + column * plotWidth, top + 40 + row * kPlotHeight, plotWidth,
                 plots[i].bench, plots[i].series, kPalette[i % kPaletteSize]);
    }
  }
  return canvas;
}

}  // namespace bench
