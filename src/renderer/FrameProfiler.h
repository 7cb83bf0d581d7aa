#pragma once
// Where a frame's time goes: named sections (the skybox, the ambient pass, each light's shadow
// volumes and lit pass, ...) timed on the CPU and, where the driver has GL_ARB_timer_query, by GL
// timestamps as well. Every section of every frame becomes one line of a CSV file:
//
//   frame,pass,depth,cpu_ms,gpu_ms
//
// depth is 0 for a section opened directly in the frame, 1 for one opened inside another, and so on;
// the whole frame is the pass "frame" at depth -1. gpu_ms is empty when no timer queries are used.
//
// The profiler is off until Start; off, every call returns at once, so the markers can stay in the
// frame. GL timestamps are read kFramesInFlight frames after they were issued, so that profiling
// never waits on the renderer inside a frame and does not change what the frame draws or when.

#include <chrono>
#include <cstdio>
#include <string>

class CFrameProfiler {
 public:
  static constexpr int kMaxSections = 64;    // per frame, the frame itself excluded
  static constexpr int kMaxDepth = 8;        // sections open inside each other at once
  static constexpr int kFramesInFlight = 4;  // frames between issuing timestamps and reading them
  static constexpr int kMaxNameLength = 47;

  CFrameProfiler() = default;
  ~CFrameProfiler();
  CFrameProfiler(const CFrameProfiler&) = delete;
  CFrameProfiler& operator=(const CFrameProfiler&) = delete;

  // The program-wide profiler of the demo's frame.
  static CFrameProfiler* Instance();

  // Opens csvPath and starts profiling. gpuTimers asks for GL timestamps as well; they are used only
  // when a GL context is current and its driver lists GL_ARB_timer_query. finishSections makes every
  // section wait for the renderer (glFinish) when it opens and when it closes, so that its CPU time
  // includes drawing its own pixels: on a software renderer that is the only honest split, at the
  // price of a slower frame. False (with a message on standard error) when the file cannot be written.
  bool Start(const char* csvPath, bool gpuTimers, bool finishSections = false);
  // Reads every timestamp still pending, writes the last frames and closes the file. False (with a
  // message on standard error) when the rows could not all be written (a full disk).
  bool Stop();

  bool Enabled() const { return file != nullptr; }
  bool UsesGPUTimers() const { return gpuTimers; }
  bool FinishesSections() const { return finishSections; }

  void BeginFrame(int frame);
  void EndFrame();
  // A section of the current frame. index, when 0 or more, is written after the name ("light 2
  // shadow volumes" from "light %d shadow volumes" and 2). Sections outside a frame, past
  // kMaxSections or past kMaxDepth are refused with one message per frame, and Begin then returns
  // false: only an accepted section is ended.
  bool Begin(const char* name, int index = -1);
  void End();

 private:
  struct Section {
    char name[kMaxNameLength + 1] = {};
    int depth = 0;
    double cpuMs = 0;
    unsigned queries[2] = {0, 0};  // GL timestamp queries at the start and the end
  };
  struct Frame {
    int number = -1;  // -1: slot empty
    int sectionCount = 0;
    Section whole;
    Section sections[kMaxSections];
  };
  using Clock = std::chrono::steady_clock;

  bool InitGPUTimers();
  void Stamp(unsigned query);
  void Flush(Frame& frame);  // writes the frame's rows, reading its timestamps first
  double GPUMilliseconds(const Section& section);
  void WriteRow(int frame, const Section& section, bool withGPU);
  void Refuse(const char* why);

  std::FILE* file = nullptr;
  std::string path;
  bool gpuTimers = false;
  bool finishSections = false;
  unsigned queryPool[kFramesInFlight][2 * (kMaxSections + 1)] = {};
  Frame frames[kFramesInFlight];
  int current = -1;  // slot of the open frame, -1 outside a frame
  Clock::time_point frameStart;
  Clock::time_point openStart[kMaxDepth];
  int openSection[kMaxDepth] = {};
  int depth = 0;
  bool refusedThisFrame = false;
};

// Times the enclosing block as one section of the program-wide profiler.
class CProfileScope {
 public:
  explicit CProfileScope(const char* name, int index = -1) {
    CFrameProfiler* profiler = CFrameProfiler::Instance();
    if (profiler->Enabled()) active = profiler->Begin(name, index);
  }
  ~CProfileScope() {
    if (active) CFrameProfiler::Instance()->End();
  }
  CProfileScope(const CProfileScope&) = delete;
  CProfileScope& operator=(const CProfileScope&) = delete;

 private:
  bool active = false;
};
