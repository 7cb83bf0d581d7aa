#pragma once
// The benchmark chart: frame times per size against the target, the frame split into its passes,
// and one small plot per micro-benchmark series that has more than one input size.

#include "report/BenchReport.h"
#include "report/ChartCanvas.h"

namespace bench {

// Draws the whole chart; the canvas size follows from what there is to show.
CChartCanvas DrawChart(const std::vector<DemoRun>& demos, const std::vector<BenchRun>& benches,
                       const Targets& targets);

// A round step for an axis from 0 to top: 1, 2 or 5 times a power of ten, about `ticks` steps.
double AxisStep(double top, int ticks);

}  // namespace bench
