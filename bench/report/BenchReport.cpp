/*
 * Turns the text that benchmark runs leave behind (frame-time CSV, pass profiles, result lines,
 * key=value counts, tab-separated peer results) into summaries, and renders those as one Markdown
 * report. The comma and tab readers accept a field as a number when the whole of it parses, and
 * skip and count the lines that do not fit. Medians computed here all go through Summarize.
 * WriteMarkdown reads no raw files: it expects the summaries already gathered in its arguments,
 * and calls the grouping, target and explanation helpers while it writes. Nothing is kept between
 * calls, and a negative figure stands for one that was not measured.
 */
#include "report/BenchReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace bench {

namespace {

// The end of the last line adds no extra entry, so "a\nb\n" gives two lines and empty text gives
// none. Blank lines inside the text are kept as empty strings, which is why several callers test
// for them.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) {
    // With CRLF text getline leaves the carriage return on the line. Left there, the last field
    // would read as "16.6\r", and ParseNumber would refuse it because strtod stops before the end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// What follows the prefix on the last line that starts with it; false when no line does.
bool LastLineAfter(const std::string& text, const std::string& prefix, std::string& rest) {
  bool found = false;
  for (const std::string& line : Lines(text)) {
    // On a line shorter than the prefix, compare sees fewer characters and reports a difference,
    // so no length check is needed.
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    // Each match overwrites the one before, so the last one stands; without a match the caller's
    // string is left as it was.
    rest = line.substr(prefix.size());
    found = true;
  }
  return found;
}

// Splits on commas, keeping empty fields (a trailing comma gives a last empty field).
std::vector<std::string> Fields(const std::string& line) {
  // Starting with one empty field keeps back() valid from the first character on. An empty line
  // therefore gives one field, not zero.
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == ',')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

// A whole field as a finite number; strtod alone would take "12abc" as 12.
bool ParseNumber(const std::string& field, double& value) {
  // An empty string has to be refused here: strtod would leave end at the start, which is also the
  // end of the field, and the test below would accept it as 0.
  if (field.empty()) return false;
  char* end = nullptr;
  value = std::strtod(field.c_str(), &end);
  // The finite test refuses "inf", "nan" and numbers too large for a double. Leading blanks pass,
  // since strtod skips them, but trailing ones do not. The output may be written even when the
  // result is false, so callers must look at the result first.
  return end == field.c_str() + field.size() && std::isfinite(value);
}

// Reads through a double, so "3.0" and "1e3" count as whole numbers while "2.5" does not. The
// limit of 1e9 keeps the cast within a 32-bit int, since converting a double that does not fit is
// undefined. On failure the output is left untouched.
bool ParseInt(const std::string& field, int& value) {
  double number = 0;
  if (!ParseNumber(field, number) || number != std::floor(number) || std::fabs(number) > 1e9) return false;
  value = static_cast<int>(number);
  return true;
}

// The format must hold exactly one conversion for a double; whole numbers such as object counts
// are passed in as doubles and printed with "%.0f". Text beyond 63 characters would be cut off by
// snprintf, not written past the buffer.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof(text), format, value);
  return text;
}

// Keeps about three significant digits: 9.876 is written as 9.88 and 16.67 as 16.7.
std::string Milliseconds(double ms) { return ms < 10 ? Format("%.2f", ms) : Format("%.1f", ms); }

}  // namespace

// Takes the times by value because it sorts them, so the caller's vector keeps its order. Without
// any times the default summary comes back, which also spares the divisions and back() below from
// an empty vector.
FrameSummary Summarize(std::vector<double> milliseconds) {
  FrameSummary summary;
  if (milliseconds.empty()) return summary;
  // The median, the 95th percentile and the maximum are all read by position, so the sort has to
  // come first.
  std::sort(milliseconds.begin(), milliseconds.end());
  const size_t count = milliseconds.size();
  summary.frames = static_cast<int>(count);
  double sum = 0;
  for (double ms : milliseconds) sum += ms;
  summary.meanMs = sum / count;
  // Three frames of 10, 12 and 20 ms give the middle one, 12; four of 10, 12, 20 and 30 ms give
  // the mean of the two middle ones, 16.
  summary.medianMs =
      count % 2 ? milliseconds[count / 2] : 0.5 * (milliseconds[count / 2 - 1] + milliseconds[count / 2]);
  // Nearest rank: the smallest value with at least 95 % of the frames at or below it.
  const size_t rank = static_cast<size_t>(std::ceil(0.95 * count));
  // The rank counts from one, hence the subtraction. With 30 frames it is ceil(28.5) = 29, index
  // 28, the second largest; with 10 frames it is ceil(9.5) = 10, the largest itself.
  summary.p95Ms = milliseconds[std::max<size_t>(rank, 1) - 1];
  summary.maxMs = milliseconds.back();
  return summary;
}

// Returns the times in file order, without the frames numbered up to and including skipFrames:
// with 10, the first one kept is frame 11. The count of damaged lines starts again from zero at
// each call.
std::vector<double> ReadFrameTimes(const std::string& text, int skipFrames, int& bad) {
  std::vector<double> times;
  bad = 0;
  bool header = true;
  for (const std::string& line : Lines(text)) {
    if (line.empty()) continue;
    // Only the first non-empty line may be a header, and the flag falls whether it was one or not.
    // A file without a header thus loses no data, and a header repeated further down counts as a
    // damaged line.
    if (header) {
      header = false;
      if (line == "frame,ms" || line == "frame,ms,objects") continue;
    }
    // frame,ms with an optional third column, the number of objects in that frame.
    const std::vector<std::string> fields = Fields(line);
    int frame = 0;
    int objects = 0;
    double ms = 0;
    // The field count is tested first, so the indexing after it stays in range. The object count
    // is checked for its form but not returned; SummarizeThrows is the reader that uses it.
    if (fields.size() < 2 || fields.size() > 3 || !ParseInt(fields[0], frame) ||
        !ParseNumber(fields[1], ms) || ms < 0 || (fields.size() == 3 && !ParseInt(fields[2], objects))) {
      ++bad;
      continue;
    }
    if (frame > skipFrames) times.push_back(ms);
  }
  return times;
}

// Averages the rows of a profile per pass. A pass is known by its name, depth and enclosing
// section together, so the same name under two parents gives two entries, listed in the order they
// first appear. A row of depth -1 describes the whole frame and goes to summary.whole.
ProfileSummary ReadProfile(const std::string& text, int skipFrames, int& bad) {
  ProfileSummary summary;
  bad = 0;
  // The GPU rows have their own count because a row may leave its GL time empty; dividing by all
  // rows would pull the GL mean down.
  struct Sum {
    int frames = 0, gpuFrames = 0;
    double cpu = 0, gpu = 0;
  };
  // sums[i] belongs to summary.passes[i], so the two vectors must grow together and keep the same
  // order.
  std::vector<Sum> sums;
  Sum whole;
  std::vector<std::string> open;  // the name of the last section at each depth
  int lastFrame = -1;
  bool header = true;
  for (const std::string& line : Lines(text)) {
    if (line.empty()) continue;
    if (header) {
      header = false;
      if (line.rfind("frame,pass", 0) == 0) continue;
    }
    const std::vector<std::string> fields = Fields(line);
    int frame = 0, depth = 0;
    double cpu = 0, gpu = 0;
    // An empty fifth field is a valid row without a GL time. A field that holds something must
    // parse as a number of zero or more, or the row is damaged.
    const bool hasGPU = fields.size() == 5 && !fields[4].empty();
    // Sections nest a few deep (the profiler allows eight); a deeper row is damaged.
    constexpr int kDeepest = 64;
    // The upper bound on depth also limits the resize of the open sections below: a damaged depth
    // in the hundreds of millions would otherwise ask for that many strings.
    if (fields.size() != 5 || !ParseInt(fields[0], frame) || !ParseInt(fields[2], depth) || depth < -1 ||
        depth > kDeepest || !ParseNumber(fields[3], cpu) || cpu < 0 ||
        (hasGPU && (!ParseNumber(fields[4], gpu) || gpu < 0))) {
      ++bad;
      continue;
    }
    if (frame <= skipFrames) continue;
    // Counts a frame whenever its number changes, which relies on the rows of one frame standing
    // together: rows of frames 11, 11 and 12 count as two.
    if (frame != lastFrame) {
      lastFrame = frame;
      ++summary.frames;
    }
    // Rows come in the order the sections opened, so the enclosing one has just been named.
    std::string parent;
    // After a row A at depth 0 and a row B at depth 1, open holds A and B, and B's parent is A. A
    // following C at depth 1 replaces B and still finds A. The vector only grows, so the index
    // depth - 1 exists whenever depth is above 0.
    if (depth >= 0) {
      if (open.size() < static_cast<size_t>(depth) + 1) open.resize(static_cast<size_t>(depth) + 1);
      open[depth] = fields[1];
      if (depth > 0) parent = open[depth - 1];
    }
    Sum* sum = nullptr;
    PassSummary* pass = nullptr;
    if (depth < 0) {
      sum = &whole;
      pass = &summary.whole;
    } else {
      for (size_t i = 0; i < summary.passes.size() && !pass; ++i)
        if (summary.passes[i].pass == fields[1] && summary.passes[i].depth == depth &&
            summary.passes[i].parent == parent) {
          pass = &summary.passes[i];
          sum = &sums[i];
        }
      // Both pointers are taken after both vectors have grown, since growing may move the
      // elements. For the same reason they are used for this one row and looked up again for the
      // next.
      if (!pass) {
        summary.passes.emplace_back();
        sums.emplace_back();
        pass = &summary.passes.back();
        sum = &sums.back();
      }
    }
    // For a pass already known this writes the same values again; for a new one, and for the
    // whole-frame entry, it is what names them.
    pass->pass = fields[1];
    pass->depth = depth;
    pass->parent = parent;
    ++sum->frames;
    sum->cpu += cpu;
    if (hasGPU) {
      ++sum->gpuFrames;
      sum->gpu += gpu;
    }
  }
  // Each mean is over the rows of that pass, not over summary.frames: a pass that has rows in 10
  // of 100 frames shows its mean over those ten. Without rows the result is 0 instead of a
  // division by zero.
  auto finish = [](PassSummary& pass, const Sum& sum) {
    pass.frames = sum.frames;
    pass.cpuMs = sum.frames ? sum.cpu / sum.frames : 0;
    pass.hasGPU = sum.gpuFrames > 0;
    pass.gpuMs = sum.gpuFrames ? sum.gpu / sum.gpuFrames : 0;
  };
  finish(summary.whole, whole);
  for (size_t i = 0; i < summary.passes.size(); ++i) finish(summary.passes[i], sums[i]);
  return summary;
}

// Picks the result lines out of a benchmark's whole output. Other lines are passed over without
// being counted as bad; a line that starts as a result but cannot be read is counted.
std::vector<BenchPoint> ReadBenchResults(const std::string& text, int& bad) {
  std::vector<BenchPoint> points;
  bad = 0;
  for (const std::string& line : Lines(text)) {
    if (line.rfind("result ", 0) != 0) continue;
    // result "SERIES" INPUT VALUE UNIT
    const size_t open = line.find('"');
    // The second search is made only after an opening quote was found, because npos + 1 would wrap
    // round to 0 and search from the start. Quoting lets a series name hold blanks and commas, as
    // "engine step, ..." does.
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (open == std::string::npos || close == std::string::npos || close == open + 1) {
      ++bad;
      continue;
    }
    BenchPoint point;
    point.series = line.substr(open + 1, close - open - 1);
    std::stringstream rest(line.substr(close + 1));
    std::string input, value, extra;
    // Exactly three words must follow the name. A fourth makes the read into extra succeed and the
    // line bad, so a unit cannot contain a blank. Reading the numbers as words first lets
    // ParseNumber insist on the whole word.
    if (!(rest >> input >> value >> point.unit) || (rest >> extra) || !ParseNumber(input, point.input) ||
        !ParseNumber(value, point.value)) {
      ++bad;
      continue;
    }
    points.push_back(point);
  }
  return points;
}

// Splits at the first equals sign, so "a=b=c" gives the key "a" and the value "b=c". Blanks are
// not trimmed, a line without a key is passed over, and a repeated key keeps its last value.
std::map<std::string, std::string> ReadInfo(const std::string& text) {
  std::map<std::string, std::string> info;
  for (const std::string& line : Lines(text)) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    info[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return info;
}

// Series come out in the order their names first appear, each with the unit of its first point;
// the unit of later points is not compared.
std::vector<Series> GroupSeries(const std::vector<BenchPoint>& points) {
  std::vector<Series> series;
  for (const BenchPoint& point : points) {
    auto found =
        std::find_if(series.begin(), series.end(), [&](const Series& s) { return s.name == point.series; });
    if (found == series.end()) {
      series.push_back({point.series, point.unit, {}});
      // The push may have moved the vector's storage, so the iterator is taken afresh; the new
      // series is the last element.
      found = series.end() - 1;
    }
    found->points.push_back(point);
  }
  // Orders each series by input for the report. The stable sort leaves repeated measurements of
  // one input in the order they were made.
  for (Series& s : series)
    std::stable_sort(s.points.begin(), s.points.end(),
                     [](const BenchPoint& a, const BenchPoint& b) { return a.input < b.input; });
  return series;
}

// Fits a straight line through the logarithms by least squares. If value = k * input^p, then
// log(value) = log(k) + p * log(input), so the slope is the power p. Inputs 10 and 100 with values
// 2 and 200 give 2: the value grows a hundredfold while the input grows tenfold.
bool GrowthExponent(const Series& series, double& exponent) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  int n = 0;
  for (const BenchPoint& point : series.points) {
    // The logarithm has no finite value for zero or less, and one such point would spoil all the
    // sums.
    if (point.input <= 0 || point.value <= 0) continue;
    const double x = std::log(point.input), y = std::log(point.value);
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
    ++n;
  }
  const double spread = n * sxx - sx * sx;
  // The spread is zero when the inputs are all the same, since n * n * x² equals (n * x)².
  // Rounding can leave a tiny remainder, so the test uses a small limit instead of zero. The
  // caller's exponent is then left alone, and the report says "one size".
  if (n < 2 || spread <= 1e-12) return false;
  exponent = (n * sxy - sx * sy) / spread;
  return true;
}

// Compares each "engine step, PHASE" point with the "bullet step, PHASE" points of the same input,
// and keeps the pair with the highest relative cost. 1.2 against 1.0 gives 20 %. Returns false
// when no such pair exists.
bool LargestOverhead(const std::vector<BenchPoint>& points, Overhead& largest) {
  const std::string engine = "engine step, ", bullet = "bullet step, ";
  bool found = false;
  for (const BenchPoint& e : points) {
    if (e.series.rfind(engine, 0) != 0) continue;
    const std::string phase = e.series.substr(engine.size());
    for (const BenchPoint& b : points) {
      // Comparing the inputs exactly works for points read from text, because the same written
      // number parses to the same double. A plain value of zero or less cannot serve as the
      // divisor.
      if (b.series != bullet + phase || b.input != e.input || b.value <= 0) continue;
      const double percent = 100.0 * (e.value / b.value - 1.0);
      // The first pair is taken whatever its sign, so if the engine is faster everywhere the
      // result is the negative figure nearest zero, not a leftover initial value. On a tie the
      // earlier pair stays.
      if (!found || percent > largest.percent) largest = {percent, e.input, phase};
      found = true;
    }
  }
  return found;
}

// Reads "30-60" as 30 and 60; "7-7" is a range of one frame. The first dash is the separator, so a
// leading minus sign leaves an empty first number and is refused. Both outputs are written
// together at the end, after every check has passed.
bool ParseFrameRange(const std::string& text, int& first, int& last) {
  const size_t dash = text.find('-');
  if (dash == std::string::npos) return false;
  int a = 0, b = 0;
  if (!ParseInt(text.substr(0, dash), a) || !ParseInt(text.substr(dash + 1), b) || a < 1 || b < a)
    return false;
  first = a;
  last = b;
  return true;
}

// The two frame ranges in run must be set before the call; they decide which rows count. Fills in
// the medians of both ranges, the object count, and whether the run gave usable times at all.
void SummarizeThrows(const std::string& csv, ThrowRun& run) {
  std::vector<double> before, rest;
  run.objects = 0;
  int lastFrame = 0;
  for (const std::string& line : Lines(csv)) {
    // Passes over any line that begins with "frame", not just the first one as ReadFrameTimes
    // does.
    if (line.empty() || line.rfind("frame", 0) == 0) continue;
    const std::vector<std::string> fields = Fields(line);
    int frame = 0, objects = 0;
    double ms = 0;
    if (fields.size() != 3 || !ParseInt(fields[0], frame) || !ParseNumber(fields[1], ms) ||
        !ParseInt(fields[2], objects) || ms < 0) {
      ++run.badLines;
      continue;
    }
    // Both ranges include their ends and are tested separately, so a frame that lies in both
    // counts in both.
    if (frame >= run.beforeFirst && frame <= run.beforeLast) before.push_back(ms);
    if (frame >= run.restFirst && frame <= run.restLast) rest.push_back(ms);
    // The object count comes from the highest frame number read, and from the later row if that
    // number repeats, whichever range the frame lies in.
    if (frame >= lastFrame) {
      lastFrame = frame;
      run.objects = objects;
    }
  }
  // Without at least one frame in each range there is nothing to compare, and the report then
  // lists the run as one that did not run.
  run.ran = !before.empty() && !rest.empty();
  run.beforeMs = Summarize(before).medianMs;
  run.restMs = Summarize(rest).medianMs;
}

// Reads a line such as "Start-up ms: 420 (load textures 120, first frame 300)" into the total and
// its named steps. It is all or nothing: the result is filled at the very end, so one unreadable
// step gives back a default StartupSteps instead of a partial list.
StartupSteps ReadStartupSteps(const std::string& output) {
  StartupSteps result;
  std::string line;
  if (!LastLineAfter(output, "Start-up ms: ", line)) return result;
  char* after = nullptr;
  const double total = std::strtod(line.c_str(), &after);
  const size_t open = line.find('(');
  const size_t close = line.rfind(')');
  // Written as !(total >= 0) so that a NaN is refused too; total < 0 would be false for it. Taking
  // the first opening and the last closing parenthesis allows a step name to contain parentheses,
  // though not commas.
  if (after == line.c_str() || !(total >= 0) || open == std::string::npos || close == std::string::npos ||
      close < open)
    return result;
  std::vector<std::pair<std::string, double>> steps;
  std::stringstream list(line.substr(open + 1, close - open - 1));
  std::string item;
  while (std::getline(list, item, ',')) {
    // A step's name may have several words, so the last blank separates it from its time. In "
    // load textures 12.5" the name runs from index 1 up to the blank at 14, and 12.5 follows.
    const size_t first = item.find_first_not_of(' ');
    const size_t space = item.rfind(' ');
    // Refuses an item with no name: in " 12" the only blank is at 0 and the first other character
    // at 1, so space <= first.
    if (first == std::string::npos || space == std::string::npos || space <= first) return result;
    char* numberEnd = nullptr;
    const double ms = std::strtod(item.c_str() + space + 1, &numberEnd);
    // The time must be there and reach the end of the item, so "12ms" or a trailing blank makes
    // the whole line unreadable.
    if (numberEnd == item.c_str() + space + 1 || *numberEnd != '\0' || !(ms >= 0)) return result;
    steps.emplace_back(item.substr(first, space - first), ms);
  }
  result.totalMs = total;
  result.steps = steps;
  return result;
}

FrameCpu ReadFrameCpu(const std::string& output) {
  FrameCpu read;
  std::string line;
  // Catches anything after the last number. With nothing there the %c finds no character and
  // sscanf reports 4 conversions; with a stray character it reports 5, and the line is refused.
  char tail = 0;
  // sscanf may have filled some of the fields before it failed, so a failure returns a fresh
  // FrameCpu and not the half-written one. The >= 0 tests inside the negation refuse NaN as well
  // as negative numbers.
  if (!LastLineAfter(output, "Frame CPU ms: ", line) ||
      std::sscanf(line.c_str(), "main thread %lf, rasterizer %lf over %d threads, other threads %lf%c",
                  &read.mainMs, &read.rasterizerMs, &read.rasterizerThreads, &read.otherMs, &tail) != 4 ||
      !(read.mainMs >= 0 && read.rasterizerMs >= 0 && read.rasterizerThreads >= 0 && read.otherMs >= 0))
    return FrameCpu();
  return read;
}

// Works like ReadFrameCpu, with five numbers ahead of the trailing %c: 5 conversions mean the line
// ended where it should. Adding a figure to the format means raising that count too.
MemorySplit ReadMemorySplit(const std::string& output) {
  MemorySplit read;
  std::string line;
  char tail = 0;
  if (!LastLineAfter(output, "Memory MiB: ", line) ||
      std::sscanf(line.c_str(),
                  "peak %lf, after the last frame %lf: driver libraries %lf, allocated %lf, other %lf%c",
                  &read.peakMiB, &read.residentMiB, &read.driverLibrariesMiB, &read.allocatedMiB,
                  &read.otherMiB, &tail) != 5 ||
      !(read.peakMiB >= 0 && read.residentMiB >= 0 && read.driverLibrariesMiB >= 0 &&
        read.allocatedMiB >= 0 && read.otherMiB >= 0))
    return MemorySplit();
  return read;
}

// Names what a frame waits for. With a median of 20 ms the limit is 15: a drawing thread at 16 is
// the answer; at 8, with 64 ms over 4 rasterizer threads (16 each), it is the rasterizer; at 8
// with 40 ms over 4 (10 each), neither reaches it and the two take turns. The drawing thread is
// tested first, so it is named when both reach the limit.
std::string FrameHeldBackBy(const FrameCpu& cpu, double medianMs) {
  if (cpu.mainMs < 0 || !(medianMs > 0)) return "-";
  const double perRasterizerThread = cpu.rasterizerThreads > 0 ? cpu.rasterizerMs / cpu.rasterizerThreads : 0;
  // A share of three quarters of the frame or more is what the frame waits for.
  if (cpu.mainMs >= 0.75 * medianMs) return "the drawing thread (the engine and the driver's work on it)";
  if (perRasterizerThread >= 0.75 * medianMs) return "the rasterizer's threads (drawing the pixels)";
  return "each in turn: the drawing thread waits for the rasterizer at the frame's waits, then the "
         "rasterizer for the next frame's drawing";
}

// Returns the end of a sentence, without a full stop, which WriteMarkdown puts after the list of
// costly passes. Unlike FrameHeldBackBy it weighs the two sides against each other, not against
// the frame: 12 ms on the drawing thread and 20 ms over 4 threads (5 each) blames issuing the
// passes. Without a count, or on a tie, it names the pixels.
std::string WhatTheMissedFrameIsSpentOn(const FrameCpu& cpu) {
  const double perRasterizerThread = cpu.rasterizerThreads > 0 ? cpu.rasterizerMs / cpu.rasterizerThreads : 0;
  if (cpu.mainMs < 0 || perRasterizerThread >= cpu.mainMs)
    return "on a software renderer, mostly the time to fill their pixels";
  // With few pixels to share out, the rasterizer threads wait for the passes to be issued.
  return "mostly the time to issue them, since the drawing thread takes " + Format("%.1f", cpu.mainMs) +
         " ms of processor time a frame and each rasterizer thread " + Format("%.1f", perRasterizerThread) +
         " ms (the engine and the driver's work per draw, state change and vertex, on the drawing thread)";
}

// Takes the totals of a run, as ReadInfo returns them, and gives means per frame. All five keys
// must be there and readable; otherwise the return comes before present is set and the report
// leaves the row out.
GLCounts ReadGLCounts(const std::map<std::string, std::string>& info) {
  GLCounts counts;
  double totals[5] = {0, 0, 0, 0, 0};
  // The order matters: totals[i] belongs to keys[i], and the divisions below use fixed indices,
  // with the frame count at 0.
  const char* keys[5] = {"frames", "draws", "vertices", "states", "flushes"};
  for (int i = 0; i < 5; ++i) {
    const auto found = info.find(keys[i]);
    if (found == info.end()) return counts;
    char* end = nullptr;
    totals[i] = std::strtod(found->second.c_str(), &end);
    if (end == found->second.c_str() || *end != '\0' || !(totals[i] >= 0) || totals[i] > 1e18) return counts;
  }
  // The frame count is the divisor, so at least one frame is needed. 50000 draws over 200 frames
  // become 250 a frame.
  if (!(totals[0] >= 1)) return counts;
  counts.present = true;
  counts.frames = totals[0];
  counts.draws = totals[1] / totals[0];
  counts.vertices = totals[2] / totals[0];
  counts.states = totals[3] / totals[0];
  counts.flushes = totals[4] / totals[0];
  return counts;
}

namespace {

// Like Fields but split at tabs. Empty fields are kept, so the exact column count that
// ReadPeerResults asks for still holds when a cell is empty.
std::vector<std::string> TabFields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

// A figure of the peer's results: a number, or NA for one the run did not give (-1).
bool ParseFigure(const std::string& field, double& value) {
  // NA becomes -1, while a negative number written in the file is refused below, so after a
  // successful read a negative value can only mean NA.
  if (field == "NA") {
    value = -1;
    return true;
  }
  return ParseNumber(field, value) && value >= 0;
}

// "WxH" as two positive numbers.
bool ParseSize(const std::string& size, int& width, int& height) {
  // The search result is tested before it is used, since substr(0, npos) would pass the whole text
  // as the width. "1024x768x2" is refused because "768x2" is not a whole number.
  const size_t x = size.find('x');
  return x != std::string::npos && ParseInt(size.substr(0, x), width) &&
         ParseInt(size.substr(x + 1), height) && width > 0 && height > 0;
}

double MedianOf(const std::vector<double>& values) { return Summarize(values).medianMs; }

}  // namespace

// Reads one line per run of either engine. The load, mean, 95th percentile and frame count are
// checked for form but not kept, so damage in them still drops the line.
std::vector<PeerRunLine> ReadPeerResults(const std::string& tsv, int& bad) {
  std::vector<PeerRunLine> lines;
  bad = 0;
  for (const std::string& line : Lines(tsv)) {
    if (line.empty() || line.rfind("tag\t", 0) == 0) continue;
    const std::vector<std::string> f = TabFields(line);
    constexpr size_t kFields = 13;
    PeerRunLine run;
    double meanMs = 0, p95Ms = 0, rssKb = 0, load = 0;
    int frames = 0, width = 0, height = 0;
    // The column count comes first, so the fixed indices after it are in range.
    if (f.size() != kFields || !ParseInt(f[1], run.rep) || !ParseSize(f[2], width, height) ||
        !ParseInt(f[3], run.view) || (f[4] != "project" && f[4] != "peer") || !ParseFigure(f[5], load) ||
        !ParseFigure(f[6], run.medianMs) || !ParseFigure(f[7], meanMs) || !ParseFigure(f[8], p95Ms) ||
        !ParseInt(f[9], frames) || !ParseFigure(f[10], run.startupMs) || !ParseFigure(f[11], rssKb) ||
        !ParseInt(f[12], run.exitCode)) {
      ++bad;
      continue;
    }
    run.size = f[2];
    run.demo = f[4] == "project";
    // Converts to MiB, 204800 becoming 200. The -1 for a missing figure is passed on as it is
    // instead of being divided.
    run.peakRssMiB = rssKb >= 0 ? rssKb / 1024.0 : -1;
    lines.push_back(run);
  }
  return lines;
}

// Gives one comparison for each size and view that both engines completed. A run counts if it
// ended with exit code 0 and has a median above zero, which also leaves out NA medians and keeps
// every divisor below positive.
std::vector<PeerComparison> ComparePeer(const std::vector<PeerRunLine>& lines) {
  std::vector<PeerComparison> comparisons;
  for (const PeerRunLine& line : lines) {
    bool known = false;
    // A size and view already compared is not taken up again, so each gets one row however many
    // runs it has.
    for (const PeerComparison& c : comparisons) known = known || (c.size == line.size && c.view == line.view);
    if (known) continue;
    PeerComparison c;
    c.size = line.size;
    c.view = line.view;
    // The result is not tested: ReadPeerResults keeps a line only if its size parses, so lines
    // from there give both numbers.
    ParseSize(c.size, c.width, c.height);
    // These point into lines, which is not changed here, so they stay valid until the comparison
    // is done.
    std::vector<const PeerRunLine*> demo, peer;
    for (const PeerRunLine& run : lines) {
      if (run.size != c.size || run.view != c.view || run.exitCode != 0 || run.medianMs <= 0) continue;
      (run.demo ? demo : peer).push_back(&run);
    }
    if (demo.empty() || peer.empty()) continue;
    std::vector<double> demoMs, peerMs;
    for (const PeerRunLine* run : demo) demoMs.push_back(run->medianMs);
    for (const PeerRunLine* run : peer) peerMs.push_back(run->medianMs);
    c.demoRuns = static_cast<int>(demo.size());
    c.peerRuns = static_cast<int>(peer.size());
    c.demoMs = MedianOf(demoMs);
    c.peerMs = MedianOf(peerMs);
    c.ratio = c.demoMs / c.peerMs;
    // The range is taken over runs with the same rep. If rep 1 gives 8 / 4 = 2 and rep 2 gives 9 /
    // 6 = 1.5, it is 1.5 to 2. The flag makes the first pair set both ends, so the initial values
    // never enter min or max.
    bool paired = false;
    for (const PeerRunLine* a : demo)
      for (const PeerRunLine* b : peer) {
        if (a->rep != b->rep) continue;
        const double pair = a->medianMs / b->medianMs;
        c.lowestPairRatio = paired ? std::min(c.lowestPairRatio, pair) : pair;
        c.highestPairRatio = paired ? std::max(c.highestPairRatio, pair) : pair;
        paired = true;
      }
    comparisons.push_back(c);
  }
  std::stable_sort(comparisons.begin(), comparisons.end(),
                   [](const PeerComparison& a, const PeerComparison& b) {
                     // The size with more pixels comes first, 1024x768 ahead of 160x120, and
                     // within a size the views go upwards.
                     if (a.width * a.height != b.width * b.height)
                       return a.width * a.height > b.width * b.height;
                     return a.view < b.view;
                   });
  return comparisons;
}

// Groups by size and engine, with the runs of all views together, unlike ComparePeer. A group
// appears even if only one engine has runs, but not if every run in it failed.
std::vector<PeerFootprint> PeerFootprints(const std::vector<PeerRunLine>& lines) {
  std::vector<PeerFootprint> footprints;
  for (const PeerRunLine& line : lines) {
    bool known = false;
    for (const PeerFootprint& f : footprints) known = known || (f.size == line.size && f.demo == line.demo);
    if (known) continue;
    PeerFootprint f;
    f.size = line.size;
    f.demo = line.demo;
    std::vector<double> startups, memories;
    for (const PeerRunLine& run : lines) {
      if (run.size != f.size || run.demo != f.demo || run.exitCode != 0) continue;
      // Counts each successful run, also one whose start-up or memory was NA, so a median may rest
      // on fewer runs than this number.
      ++f.runs;
      if (run.startupMs >= 0) startups.push_back(run.startupMs);
      if (run.peakRssMiB >= 0) memories.push_back(run.peakRssMiB);
    }
    if (f.runs == 0) continue;
    // With no figures the field keeps its initial value; calling MedianOf on an empty list would
    // give the default median and pass it off as a measurement.
    if (!startups.empty()) f.startupMs = MedianOf(startups);
    if (!memories.empty()) f.peakRssMiB = MedianOf(memories);
    footprints.push_back(f);
  }
  return footprints;
}

// Two sizes have a target. For any other the result is false, ratio is untouched, and
// WriteMarkdown writes no target row.
bool PeerRatioTarget(const PeerComparison& comparison, const Targets& targets, double& ratio) {
  if (comparison.width == 1024 && comparison.height == 768) {
    ratio = targets.peerRatio;
    return true;
  }
  if (comparison.width == 160 && comparison.height == 120) {
    ratio = targets.peerFixedCostRatio;
    return true;
  }
  return false;
}

// Chooses by size as PeerRatioTarget does. At 1024x768 a label containing "on-2-cores" selects the
// two-core target, so renaming such a run changes what it is measured against; at 160x120 the
// label plays no part.
bool FrameTarget(const DemoRun& demo, const Targets& targets, double& milliseconds) {
  if (demo.width == 1024 && demo.height == 768) {
    const bool twoCores = demo.label.find("on-2-cores") != std::string::npos;
    milliseconds = twoCores ? targets.twoCoreMedianFrameMs : targets.medianFrameMs;
    return true;
  }
  if (demo.width == 160 && demo.height == 120) {
    milliseconds = targets.fixedCostFrameMs;
    return true;
  }
  return false;
}

namespace {

// The side-by-side runs against the peer engine, or why there are none.
std::string PeerSection(const PeerSideBySide& peer) {
  std::ostringstream out;
  // The reasons for having no figures are told apart first, each with its own sentence and an
  // early return; the tables below can then count on at least one comparison.
  if (peer.status == "absent")
    return "Not measured: there is no peer engine at " +
           (peer.folder.empty() ? "../shared/peer" : peer.folder) + ".\n";
  if (peer.status == "skipped") return "Not measured: the peer engine was left out of this run.\n";
  if (peer.status != "ran") return "Not measured: the run left no account of the peer engine.\n";
  if (peer.comparisons.empty()) {
    out << "The peer run gave no frame times of both engines (exit code " << peer.exitCode
        << "); its output is in peer.out.\n";
    return out.str();
  }
  out << "The demo and the peer engine (Irrlicht, lighting per vertex and drawing no characters or effects) "
         "on the same scene, views and sizes, in runs alternating one with the other"
      << (peer.cores.empty() ? "" : " on the cores " + peer.cores)
      << (peer.load.empty() ? "" : " (load at the end " + peer.load + ")")
      << ", both with the shader cache disabled: the median of each engine's median frames, their ratio, "
         "and the range of the ratios of the runs measured one after the other.\n\n"
         "| size | view | demo ms [runs] | peer ms [runs] | demo / peer | pairs "
         "|\n|---|---|---|---|---|---|\n";
  for (const PeerComparison& c : peer.comparisons) {
    out << "| " << c.size << " | " << c.view << " | " << Milliseconds(c.demoMs) << " [" << c.demoRuns
        << "] | " << Milliseconds(c.peerMs) << " [" << c.peerRuns << "] | " << Format("%.2f", c.ratio)
        << " | ";
    // A range is printed only if a pair was found; a real ratio is above zero, since both medians
    // are.
    if (c.highestPairRatio > 0)
      out << Format("%.2f", c.lowestPairRatio) << "-" << Format("%.2f", c.highestPairRatio);
    else
      out << "-";
    out << " |\n";
  }
  if (!peer.footprints.empty()) {
    out << "\n| size | engine | runs | start-up ms | peak RSS MiB |\n|---|---|---|---|---|\n";
    for (const PeerFootprint& f : peer.footprints)
      out << "| " << f.size << " | " << (f.demo ? "demo" : "peer") << " | " << f.runs << " | "
          << (f.startupMs >= 0 ? Format("%.0f", f.startupMs) : "-") << " | "
          << (f.peakRssMiB >= 0 ? Format("%.0f", f.peakRssMiB) : "-") << " |\n";
  }
  if (peer.exitCode != 0)
    out << "\nThe peer run ended with exit code " << peer.exitCode << " (see peer.out).\n";
  if (peer.badLines) out << "\n(" << peer.badLines << " damaged lines were skipped.)\n";
  return out.str();
}

}  // namespace

// Writes the sections in a fixed order. Each optional section first checks whether any run has its
// data, so no heading stands over an empty table, and runs without the data are left out of its
// rows. The figures are compared unrounded and rounded only for print.
std::string WriteMarkdown(const std::vector<DemoRun>& demos, const std::vector<BenchRun>& benches,
                          const std::string& machine, const std::string& chartFile, const Targets& targets,
                          const std::vector<ThrowRun>& throws, const PeerSideBySide& peer) {
  // The explanations of missed targets are collected apart because rows are still being added to
  // the target table when they are worked out, and a paragraph in between would end the table.
  std::ostringstream out, deferredNotes;
  out << "# Benchmark report\n\n" << machine << "\n\n";
  if (!chartFile.empty()) out << "![chart](" << chartFile << ")\n\n";

  out << "## The demo along its scripted flight\n\n";
  out << "| size | frames | mean ms | median ms | p95 ms | max ms | mean fps | median fps | start-up ms | "
         "peak RSS MiB |\n";
  out << "|---|---|---|---|---|---|---|---|---|---|\n";
  for (const DemoRun& demo : demos) {
    out << "| " << demo.label << " | ";
    if (!demo.ran) {
      // The message fills one cell and eight empty ones follow, which together with the label make
      // the ten columns of the header. A new column needs another empty cell here.
      out << "did not run (exit code " << demo.exitCode << ") | | | | | | | | |\n";
      continue;
    }
    // Frames per second are 1000 divided by the time, so the mean is that of the mean frame time:
    // 20 ms gives 50.0. A time of zero gives a dash.
    const FrameSummary& f = demo.frames;
    out << f.frames << " | " << Milliseconds(f.meanMs) << " | " << Milliseconds(f.medianMs) << " | "
        << Milliseconds(f.p95Ms) << " | " << Milliseconds(f.maxMs) << " | "
        << (f.meanMs > 0 ? Format("%.1f", 1000.0 / f.meanMs) : "-") << " | "
        << (f.medianMs > 0 ? Format("%.1f", 1000.0 / f.medianMs) : "-") << " | "
        << (demo.startupMs >= 0 ? Format("%.0f", demo.startupMs) : "-") << " | "
        << (demo.peakRssMiB >= 0 ? Format("%.0f", demo.peakRssMiB) : "-") << " |\n";
  }
  out << "\nFrame times are the intervals between frame ends, the first frames (start-up's deferred work) "
         "left out. Start-up runs from the launch of the process to the first frame drawn.\n\n";

  bool anyCpu = false;
  for (const DemoRun& demo : demos) anyCpu = anyCpu || (demo.ran && demo.cpu.mainMs >= 0);
  if (anyCpu) {
    out << "### Where the frame's time goes\n\nProcessor time per frame, from the program's own count: the "
           "drawing thread runs the engine and the GL driver's vertex work; the rasterizer's threads draw "
           "the pixels.\n\n| size | median frame ms | drawing thread ms | rasterizer ms (threads, per "
           "thread) "
           "| the frame waits for |\n|---|---|---|---|---|\n";
    for (const DemoRun& demo : demos) {
      if (!demo.ran || demo.cpu.mainMs < 0) continue;
      const FrameCpu& cpu = demo.cpu;
      out << "| " << demo.label << " | " << Milliseconds(demo.frames.medianMs) << " | "
          << Format("%.1f", cpu.mainMs) << " | " << Format("%.1f", cpu.rasterizerMs) << " ("
          << cpu.rasterizerThreads << ", "
          << Format("%.1f", cpu.rasterizerThreads > 0 ? cpu.rasterizerMs / cpu.rasterizerThreads : 0.0)
          << ") | " << FrameHeldBackBy(cpu, demo.frames.medianMs) << " |\n";
    }
    out << "\n";
  }

  bool anyMemory = false;
  for (const DemoRun& demo : demos) anyMemory = anyMemory || demo.memory.peakMiB >= 0;
  if (anyMemory) {
    out << "### Where the memory goes\n\nWhat the program held after its last frame, from its own count, in "
           "MiB: the GL driver's libraries (the software rasterizer and the compiler it generates code "
           "with), the memory allocated by the program and the driver (textures included), and the rest "
           "(code of the program and the other libraries).\n\n| size | peak | held | driver libraries | "
           "allocated | other |\n|---|---|---|---|---|---|\n";
    for (const DemoRun& demo : demos) {
      const MemorySplit& m = demo.memory;
      if (m.peakMiB < 0) continue;
      out << "| " << demo.label << " | " << Format("%.0f", m.peakMiB) << " | "
          << Format("%.0f", m.residentMiB) << " | " << Format("%.0f", m.driverLibrariesMiB) << " | "
          << Format("%.0f", m.allocatedMiB) << " | " << Format("%.0f", m.otherMiB) << " |\n";
    }
    out << "\n";
  }

  bool anySteps = false;
  for (const DemoRun& demo : demos) anySteps = anySteps || demo.startup.totalMs >= 0;
  if (anySteps) {
    out << "### Where the start-up goes\n\nThe program's own count, from its first moment to the end of its "
           "first frame (the loading of the program and its libraries comes before it), in ms:\n\n"
           "| size | total | steps, longest first |\n|---|---|---|\n";
    for (const DemoRun& demo : demos) {
      if (demo.startup.totalMs < 0) continue;
      // Sorted on a copy, since the runs are const; steps of equal length keep the order the
      // program gave them in.
      std::vector<std::pair<std::string, double>> steps = demo.startup.steps;
      std::stable_sort(steps.begin(), steps.end(),
                       [](const std::pair<std::string, double>& a, const std::pair<std::string, double>& b) {
                         return a.second > b.second;
                       });
      out << "| " << demo.label << " | " << Format("%.0f", demo.startup.totalMs) << " | ";
      const char* separator = "";
      for (const auto& step : steps) {
        out << separator << step.first << " " << Format("%.0f", step.second);
        separator = ", ";
      }
      out << " |\n";
    }
    out << "\n";
  }

  out << "### Targets\n\n| target | measured | met |\n|---|---|---|\n";
  for (const DemoRun& demo : demos) {
    // A run that failed gets a single row marked "no" in place of its separate targets, so a crash
    // cannot drop out of the table unnoticed.
    if (!demo.ran) {
      out << "| " << demo.label << ": the demo runs | exit code " << demo.exitCode << " | no |\n";
      continue;
    }
    const std::string load = demo.load.empty() ? "" : " (load " + demo.load + ")";
    double frameTarget = 0;
    // The verdict uses the exact median: with a target of 16.6 ms, a median of 16.64 is printed as
    // 16.6 and still marked "no".
    if (FrameTarget(demo, targets, frameTarget))
      out << "| " << demo.label << ": median frame <= " << Format("%g", frameTarget) << " ms | "
          << Milliseconds(demo.frames.medianMs) << " ms" << load << " | "
          << (demo.frames.medianMs <= frameTarget ? "yes" : "no") << " |\n";
    if (demo.startupMs >= 0)
      out << "| " << demo.label << ": start-up <= " << Format("%g", targets.startupMs) << " ms | "
          << Format("%.0f", demo.startupMs) << " ms" << load << " | "
          << (demo.startupMs <= targets.startupMs ? "yes" : "no") << " |\n";
    if (demo.peakRssMiB >= 0)
      out << "| " << demo.label << ": peak resident memory <= " << Format("%g", targets.peakRssMiB)
          << " MiB | " << Format("%.0f", demo.peakRssMiB) << " MiB | "
          << (demo.peakRssMiB <= targets.peakRssMiB ? "yes" : "no") << " |\n";
  }
  for (const ThrowRun& run : throws) {
    const std::string what = run.label + ": frame with " + Format("%.0f", run.objects) +
                             " thrown objects at rest <= " + Format("%.1f", targets.thrownObjectsRatio) +
                             " x the frame before the first throw";
    if (!run.ran) {
      out << "| " << what << " | did not run (exit code " << run.exitCode << ") | no |\n";
      continue;
    }
    // Without a time before the throws the ratio is set to 0, which would pass any positive
    // target; that is why the verdict below tests beforeMs as well.
    const double ratio = run.beforeMs > 0 ? run.restMs / run.beforeMs : 0;
    out << "| " << what << " | " << Milliseconds(run.restMs) << " ms / " << Milliseconds(run.beforeMs)
        << " ms = " << Format("%.2f", ratio) << " x" << (run.load.empty() ? "" : " (load " + run.load + ")")
        << " | " << (run.beforeMs > 0 && ratio <= targets.thrownObjectsRatio ? "yes" : "no") << " |\n";
  }

  for (const PeerComparison& c : peer.comparisons) {
    double ratio = 0;
    if (!PeerRatioTarget(c, targets, ratio)) continue;
    out << "| " << c.size << ", view " << c.view << ": median frame <= " << Format("%g", ratio)
        << " x the peer engine's | " << Format("%.2f", c.ratio) << " x (" << Milliseconds(c.demoMs) << " / "
        << Milliseconds(c.peerMs) << " ms) | " << (c.ratio <= ratio ? "yes" : "no") << " |\n";
  }

  // Where the frame target is missed, the finished profile of the same size says what the frame
  // spends its time on.
  for (const DemoRun& demo : demos) {
    double frameTarget = 0;
    if (!demo.ran || !FrameTarget(demo, targets, frameTarget) || demo.frames.medianMs <= frameTarget)
      continue;
    // The profile may come from another run, as long as width and height agree; if several fit,
    // the last in the list is used.
    const DemoRun* profiled = nullptr;
    for (const DemoRun& other : demos)
      if (other.hasProfile && other.width == demo.width && other.height == demo.height) profiled = &other;
    if (!profiled) continue;
    std::vector<PassSummary> passes;
    // Takes the outermost passes alone, since a nested pass runs inside its enclosing one and its
    // time would be listed twice.
    for (const PassSummary& pass : profiled->profile.passes)
      if (pass.depth == 0) passes.push_back(pass);
    std::sort(passes.begin(), passes.end(),
              [](const PassSummary& a, const PassSummary& b) { return a.cpuMs > b.cpuMs; });
    deferredNotes << "\n"
                  << demo.label << " misses the frame target. In the finished profile of " << profiled->label
                  << " (" << Milliseconds(profiled->profile.whole.cpuMs)
                  << " ms a frame with nothing overlapping) the "
                  << "costliest passes are";
    // Names at most the four costliest passes, fewer if the profile has fewer.
    for (size_t i = 0; i < passes.size() && i < 4; ++i)
      deferredNotes << (i ? ", " : " ") << passes[i].pass << " " << Milliseconds(passes[i].cpuMs) << " ms";
    deferredNotes << ": " << WhatTheMissedFrameIsSpentOn(demo.cpu) << ".\n";
  }

  // Where the memory target is missed, what the memory is.
  for (const DemoRun& demo : demos) {
    const MemorySplit& m = demo.memory;
    // A note needs both a measured peak above the target and the program's own memory split to
    // explain it; a miss without the split shows in the table alone.
    if (demo.peakRssMiB < 0 || demo.peakRssMiB <= targets.peakRssMiB || m.peakMiB < 0) continue;
    deferredNotes << "\n"
                  << demo.label << " misses the memory target. Of the " << Format("%.0f", m.residentMiB)
                  << " MiB held after the last frame, the GL driver's libraries hold "
                  << Format("%.0f", m.driverLibrariesMiB) << " MiB, allocations "
                  << Format("%.0f", m.allocatedMiB)
                  << " MiB (textures, buffers, the driver's compiled code, the program's data) and the rest "
                  << Format("%.0f", m.otherMiB) << " MiB.\n";
  }
  // Where the thrown objects cost too much, what the run's frames spent.
  for (const ThrowRun& run : throws) {
    const double ratio = run.beforeMs > 0 ? run.restMs / run.beforeMs : 0;
    if (!run.ran || ratio <= targets.thrownObjectsRatio || run.cpu.mainMs < 0) continue;
    deferredNotes << "\n"
                  << run.label << " misses the thrown-objects target. Averaged over the run, a frame spends "
                  << Format("%.1f", run.cpu.mainMs) << " ms of CPU on the drawing thread and "
                  << Format("%.1f", run.cpu.rasterizerMs) << " ms on the rasterizer's "
                  << run.cpu.rasterizerThreads
                  << " threads: the objects' shadow volumes and passes fill their pixels.\n";
  }

  for (const BenchRun& run : benches) {
    Overhead largest;
    // Benchmarks without matching engine and bullet series have no overhead to judge and add no
    // row.
    if (!LargestOverhead(run.points, largest)) continue;
    out << "| physics layer over plain Bullet (" << run.name << "): overhead < "
        << Format("%.0f", targets.physicsOverheadPercent) << " % | largest "
        << Format("%+.1f", largest.percent) << " % (" << Format("%.0f", largest.input) << " bodies, "
        << largest.phase << ") | " << (largest.percent < targets.physicsOverheadPercent ? "yes" : "no")
        << " |\n";
  }

  // The physics rows above are the last of the target table, so the notes can follow from here on.
  out << deferredNotes.str();

  bool anyCounts = false;
  for (const DemoRun& demo : demos) anyCounts = anyCounts || demo.counts.present;
  if (anyCounts) {
    out << "\n### What a frame hands the GL driver\n\n"
           "Mean per frame of a run along the flight on the fixed clock with the GL call counter loaded: "
           "draws are primitives begun, array draws and display lists called; vertices are those the "
           "draws send; state changes are binds, enables, tests, blending, programs and their "
           "parameters, matrices and texture set-up; flushes are glFlush, glFinish, read-backs and waits "
           "for a query's result. These counts do not vary with the machine's load.\n\n"
           "| size | frames | draws | vertices sent | state changes | flushes |\n|---|---|---|---|---|---|\n";
    for (const DemoRun& demo : demos) {
      if (!demo.counts.present) continue;
      const GLCounts& c = demo.counts;
      out << "| " << demo.label << " | " << Format("%.0f", c.frames) << " | " << Format("%.0f", c.draws)
          << " | " << Format("%.0f", c.vertices) << " | " << Format("%.0f", c.states) << " | "
          << Format("%.1f", c.flushes) << " |\n";
    }
  }

  for (const DemoRun& demo : demos) {
    if (!demo.ran) continue;
    out << "\n### The frame at " << demo.label << ", pass by pass\n\n";
    if (!demo.hasProfile || demo.profile.passes.empty()) {
      out << "No frame profile: the program was run without one.\n";
      continue;
    }
    const ProfileSummary& p = demo.profile;
    // Decided once from the whole-frame entry and used for the header, the rule, the rows and the
    // last line alike, so that the number of columns agrees throughout.
    const bool gpu = p.whole.hasGPU;
    out << "Mean over " << p.frames
        << " frames of a run in which every pass was finished (glFinish) before the next began: CPU is "
           "the time spent issuing the pass and waiting for its pixels, which on a software renderer is "
           "what the pass costs (the run's own frames are slower than the timed run's, since nothing "
           "overlaps); "
        << (gpu ? "GL is the time between GL timestamps around it." : "the driver has no GL timer queries.")
        << "\n\n| pass | CPU ms | CPU share |" << (gpu ? " GL ms | GL share |" : "") << "\n|---|---|---|"
        << (gpu ? "---|---|" : "") << "\n";
    for (const PassSummary& pass : p.passes) {
      // ReadProfile puts rows of depth -1 into the whole-frame entry and not among the passes, so
      // the depth is zero or more here and the cast cannot wrap round.
      const std::string indent(2 * static_cast<size_t>(pass.depth), ' ');
      // The non-breaking spaces are needed because Markdown trims plain blanks at the start of a
      // table cell. The shares are of the whole frame, and a nested pass is also part of its
      // parent's share, so the column need not add up to 100 %.
      out << "| " << (pass.depth ? "&nbsp;&nbsp;" + indent : "") << pass.pass << " | "
          << Milliseconds(pass.cpuMs) << " | "
          << (p.whole.cpuMs > 0 ? Format("%.0f %%", 100.0 * pass.cpuMs / p.whole.cpuMs) : "-") << " |";
      if (gpu)
        out << " " << Milliseconds(pass.gpuMs) << " | "
            << (p.whole.gpuMs > 0 ? Format("%.0f %%", 100.0 * pass.gpuMs / p.whole.gpuMs) : "-") << " |";
      out << "\n";
    }
    out << "| whole frame | " << Milliseconds(p.whole.cpuMs) << " | 100 % |"
        << (gpu ? " " + Milliseconds(p.whole.gpuMs) + " | 100 % |" : "") << "\n";
    if (demo.badLines) out << "\n(" << demo.badLines << " damaged lines were skipped.)\n";
  }

  for (const ThrowRun& run : throws) {
    if (!run.ran) continue;
    out << "\n### Thrown objects at " << run.label << "\n\n"
        << "Median frame of frames " << run.beforeFirst << "-" << run.beforeLast
        << " (before the first throw): " << Milliseconds(run.beforeMs) << " ms; of frames " << run.restFirst
        << "-" << run.restLast << " (" << run.objects << " objects at rest): " << Milliseconds(run.restMs)
        << " ms";
    // The cost per object is the added time shared out: 20 ms before and 26 ms after with 40
    // objects gives 0.150. It is left out when there are no objects to divide by, or when the
    // later frames were faster and it would be negative.
    if (run.objects > 0 && run.restMs >= run.beforeMs)
      out << ", " << Format("%.3f", (run.restMs - run.beforeMs) / run.objects) << " ms per object";
    out << ".\n";
    if (run.badLines) out << "\n(" << run.badLines << " damaged lines were skipped.)\n";
  }

  out << "\n## Against the peer engine\n\n" << PeerSection(peer);

  out << "\n## Micro-benchmarks\n";
  for (const BenchRun& run : benches) {
    out << "\n### " << run.name << "\n\n";
    out << "Exit code " << run.exitCode << ", " << Format("%.1f", run.seconds) << " s.";
    if (run.badLines) out << " " << run.badLines << " result lines could not be read.";
    out << "\n\n";
    const std::vector<Series> series = GroupSeries(run.points);
    if (!series.empty()) {
      out << "| series | input: value | growth with input |\n|---|---|---|\n";
      for (const Series& s : series) {
        out << "| " << s.name << " (" << s.unit << ") | ";
        for (size_t i = 0; i < s.points.size(); ++i)
          out << (i ? ", " : "") << Format("%g", s.points[i].input) << ": "
              << Format("%.4g", s.points[i].value);
        double exponent = 0;
        out << " | " << (GrowthExponent(s, exponent) ? "~ input^" + Format("%.2f", exponent) : "one size")
            << " |\n";
      }
      out << "\n";
    }
    // The closing fence must start on a line of its own, so a newline is added when the output
    // does not end in one. Empty output needs none, as the opening fence has already ended its
    // line.
    out << "```\n" << run.output << (run.output.empty() || run.output.back() == '\n' ? "" : "\n") << "```\n";
  }
  return out.str();
}

}  // namespace bench
