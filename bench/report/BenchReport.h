#pragma once
// The benchmark report: reads what one benchmark run left in its results folder and turns it into
// figures, a Markdown report and the numbers behind the chart.
//
// What the run leaves (scripts/bench.sh writes it):
//   demo-WxH.csv          "frame,ms": every frame time of the demo's scripted flight at W x H
//   demo-WxH.profile.csv  "frame,pass,depth,cpu_ms,gpu_ms": the frame profile, when the program has it
//   demo-WxH.info         key=value lines: width, height, startup_ms, peak_rss_kb, exit_code, load
//   throw-WxH.csv         "frame,ms,objects": the thrown-objects run, with the objects thrown so far
//   throw-WxH.info        key=value lines: width, height, exit_code, load, before_frames and
//                         rest_frames (each "FIRST-LAST", the frames compared)
//   demo-WxH.counts       key=value lines of a run with the GL call counter: frames, draws, vertices,
//                         states, flushes (totals over the frames)
//   NAME.out, NAME.info   a micro-benchmark's output and its exit_code and seconds
//   peer.info             key=value lines: status (ran, absent or skipped), exit_code, cores, load,
//                         folder (where the peer engine was looked for)
//   peer.tsv              the peer engine's side-by-side runs, one line a run (ReadPeerResults)
//
// A micro-benchmark reports its figures in lines of its own output of the form
//   result "SERIES" INPUT VALUE UNIT
// one line per input size, so that the report can show how each series grows with its input.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct FrameSummary {
  int frames = 0;
  double meanMs = 0, medianMs = 0, p95Ms = 0, maxMs = 0;
};

// Mean, median, 95th percentile (nearest rank) and maximum.
FrameSummary Summarize(std::vector<double> milliseconds);

// The demo's frame-time CSV. The first skipFrames frames (start-up's deferred work) are left out.
// Lines that do not parse are counted in bad and skipped.
std::vector<double> ReadFrameTimes(const std::string& text, int skipFrames, int& bad);

struct PassSummary {
  std::string pass;
  int depth = 0;
  std::string parent;  // the section it was opened in, empty at depth 0: "level" of "ambient"
  int frames = 0;      // frames in which the pass appeared
  double cpuMs = 0;    // mean over those frames
  double gpuMs = 0;
  bool hasGPU = false;
};

struct ProfileSummary {
  int frames = 0;
  PassSummary whole;                // the row "frame" at depth -1
  std::vector<PassSummary> passes;  // in the order they first appear
};

// The frame profile, averaged per pass over the frames after the first skipFrames.
ProfileSummary ReadProfile(const std::string& text, int skipFrames, int& bad);

struct BenchPoint {
  std::string series;
  double input = 0;
  double value = 0;
  std::string unit;
};

// Every well-formed result line of a micro-benchmark's output; other lines are its own text.
// Lines that start with "result" but do not parse are counted in bad.
std::vector<BenchPoint> ReadBenchResults(const std::string& text, int& bad);

// key=value lines.
std::map<std::string, std::string> ReadInfo(const std::string& text);

// What one frame hands the GL driver, from the GL call counter's totals.
struct GLCounts {
  bool present = false;
  double frames = 0;
  double draws = 0, vertices = 0, states = 0, flushes = 0;  // per frame
};
// The counter's key=value totals; present only with a positive frame count and all four totals.
GLCounts ReadGLCounts(const std::map<std::string, std::string>& info);

// The program's own account of its start-up, from a demo run's output: the line
// "Start-up ms: TOTAL (step ms, step ms, ...)". Empty steps and a negative total when the line is
// missing or damaged.
struct StartupSteps {
  double totalMs = -1;
  std::vector<std::pair<std::string, double>> steps;  // in the order they ran
};
StartupSteps ReadStartupSteps(const std::string& output);

// The processor time per frame of the drawing thread and of the rasterizer's threads, from a demo
// run's line "Frame CPU ms: main thread M, rasterizer R over N threads, other threads O". A
// negative mainMs when the line is missing or damaged.
struct FrameCpu {
  double mainMs = -1;
  double rasterizerMs = 0;
  int rasterizerThreads = 0;
  double otherMs = 0;
};
FrameCpu ReadFrameCpu(const std::string& output);

// Why the passes of a frame that misses its target take their time: filling pixels when a
// rasterizer thread spends at least as much processor time a frame as the drawing thread, issuing
// them when the drawing thread spends more.
std::string WhatTheMissedFrameIsSpentOn(const FrameCpu& cpu);

// The memory the program held after its last frame, from a demo run's line "Memory MiB: peak P,
// after the last frame R: driver libraries D, allocated A, other O". A negative peakMiB when the
// line is missing or damaged.
struct MemorySplit {
  double peakMiB = -1;
  double residentMiB = 0, driverLibrariesMiB = 0, allocatedMiB = 0, otherMiB = 0;
};
MemorySplit ReadMemorySplit(const std::string& output);
// What a median frame of that many milliseconds waited for, in a few words.
std::string FrameHeldBackBy(const FrameCpu& cpu, double medianMs);

struct DemoRun {
  std::string label;  // "1024x768"
  int width = 0, height = 0;
  bool ran = false;  // the frame times were there
  FrameSummary frames;
  bool hasProfile = false;
  ProfileSummary profile;
  double startupMs = -1;  // -1: not measured
  double peakRssMiB = -1;
  int exitCode = 0;
  int badLines = 0;
  std::string load;  // the machine's load averages while it ran, as the script noted them
  GLCounts counts;
  StartupSteps startup;
  FrameCpu cpu;
  MemorySplit memory;
};

// The thrown-objects run: the median frame before the first throw against the median frame with
// every object thrown and at rest.
struct ThrowRun {
  std::string label;
  int width = 0, height = 0;
  bool ran = false;  // both ranges held frames
  int exitCode = 0;
  int objects = 0;  // objects in the last frame
  int beforeFirst = 0, beforeLast = 0, restFirst = 0, restLast = 0;
  double beforeMs = 0, restMs = 0;
  std::string load;
  int badLines = 0;
  FrameCpu cpu;  // averaged over the whole run
};

// "FIRST-LAST" as two frame numbers; false unless 1 <= FIRST <= LAST.
bool ParseFrameRange(const std::string& text, int& first, int& last);
// Fills the run's medians and object count from its "frame,ms,objects" CSV and frame ranges; ran
// stays false when either range has no frame in the CSV.
void SummarizeThrows(const std::string& csv, ThrowRun& run);

struct BenchRun {
  std::string name;
  int exitCode = 0;
  double seconds = 0;
  std::vector<BenchPoint> points;
  std::string output;
  int badLines = 0;
};

// A series of one micro-benchmark, its points in input order.
struct Series {
  std::string name;
  std::string unit;
  std::vector<BenchPoint> points;
};
std::vector<Series> GroupSeries(const std::vector<BenchPoint>& points);

// How a series grows: the exponent k of value ~ input^k fitted over its points (log-log least squares);
// false when fewer than two points have positive input and value.
bool GrowthExponent(const Series& series, double& exponent);

struct Targets {
  double medianFrameMs = 16.7;         // 1024x768 on every core: 60 frames a second
  double twoCoreMedianFrameMs = 45.0;  // 1024x768 on two cores
  double fixedCostFrameMs = 4.0;       // 160x120: the frame with almost no pixels
  double startupMs = 600.0;            // with a cold shader cache
  double peakRssMiB = 180.0;
  double physicsOverheadPercent = 10.0;
  // The frame with every thrown object at rest against the frame before the first throw.
  double thrownObjectsRatio = 1.5;
  // The demo's median frame against the peer engine's, at 1024x768 and at 160x120.
  double peerRatio = 1.5;
  double peerFixedCostRatio = 3.0;
};

// One run of the side-by-side measurement against the peer engine: a line of its results, tab
// separated, "tag rep size view engine load1 median_ms mean_ms p95_ms frames startup_ms peak_rss_kb
// exit" with engine "project" (the demo) or "peer" and NA for a figure the run did not give.
struct PeerRunLine {
  int rep = 0;       // runs of the two engines with the same number were measured one after the other
  std::string size;  // "1024x768"
  int view = 0;
  bool demo = false;
  double medianMs = -1;  // -1: not measured
  double startupMs = -1;
  double peakRssMiB = -1;
  int exitCode = 0;
};
// The lines after the header; a line that does not parse is counted in bad.
std::vector<PeerRunLine> ReadPeerResults(const std::string& tsv, int& bad);

// The demo against the peer at one size and view, from the runs that ended well and gave a frame
// time: the median of each engine's run medians and their ratio, and the range of the ratios of
// the runs taken in pairs (a demo run with the peer run of the same number).
struct PeerComparison {
  std::string size;
  int width = 0, height = 0;
  int view = 0;
  int demoRuns = 0, peerRuns = 0;
  double demoMs = 0, peerMs = 0, ratio = 0;
  double lowestPairRatio = 0, highestPairRatio = 0;
};
// Sizes largest first, then views in order; a size and view without runs of both is left out.
std::vector<PeerComparison> ComparePeer(const std::vector<PeerRunLine>& lines);

// Each engine's start-up and peak memory at one size: medians over its runs.
struct PeerFootprint {
  std::string size;
  bool demo = false;
  int runs = 0;
  double startupMs = -1, peakRssMiB = -1;
};
std::vector<PeerFootprint> PeerFootprints(const std::vector<PeerRunLine>& lines);

// What the benchmark learnt of the peer engine.
struct PeerSideBySide {
  std::string status;  // "ran", "absent", "skipped", or empty when the run left nothing
  int exitCode = 0;
  std::string folder, cores, load;
  std::vector<PeerComparison> comparisons;
  std::vector<PeerFootprint> footprints;
  int badLines = 0;
};

// The ratio target of a comparison (by its size); false for a size without one.
bool PeerRatioTarget(const PeerComparison& comparison, const Targets& targets, double& ratio);

// The physics layer against plain Bullet: from the series "engine step, PHASE" and "bullet step,
// PHASE" of one benchmark, the largest overhead (engine / bullet - 1, in per cent) over every phase
// and input both have; false when there is no such pair.
struct Overhead {
  double percent = 0;
  double input = 0;
  std::string phase;
};
bool LargestOverhead(const std::vector<BenchPoint>& points, Overhead& largest);

// The median frame target of a run (by its size and label); false for a size without one.
bool FrameTarget(const DemoRun& demo, const Targets& targets, double& milliseconds);

std::string WriteMarkdown(const std::vector<DemoRun>& demos, const std::vector<BenchRun>& benches,
                          const std::string& machine, const std::string& chartFile, const Targets& targets,
                          const std::vector<ThrowRun>& throws = {}, const PeerSideBySide& peer = {});

}  // namespace bench
