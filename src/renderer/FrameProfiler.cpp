/*
 * Times frames and nested sections and writes them as CSV rows. BeginFrame picks a slot, Begin and
 * End fill its sections through a small stack of open ones, and EndFrame closes whatever is still
 * open. With GPU timers a finished frame stays in its slot until the slot is needed again or Stop
 * drains it; without them it is written at once. The slots, the query pool and the open file are
 * shared by these steps, and the GL context must still be current when timestamps are read or
 * deleted.
 */
#include "renderer/FrameProfiler.h"

#include <cstring>

#include "base/Report.h"
#include "platform/FileSystem.h"
#include "platform/GLContext.h"
#include "renderer/GLExtensions.h"

namespace {

// The timer-query entry points are the profiler's alone, fetched only when the driver lists the
// extension (a non-null pointer from the loader proves nothing under GLX).
PFNGLGENQUERIESPROC genQueries = nullptr;
PFNGLDELETEQUERIESPROC deleteQueries = nullptr;
PFNGLQUERYCOUNTERPROC queryCounter = nullptr;
PFNGLGETQUERYOBJECTUI64VPROC getQueryObjectui64v = nullptr;

// Looks for the name as a whole blank-separated word. A hit inside a longer name, such as
// GL_ARB_timer_query within GL_ARB_timer_query_x, fails the end test and the search goes on one
// character later. The null string that glGetString gives without a current context counts as not
// listed.
bool ListsExtension(const char* extensions, const char* name) {
  if (!extensions) return false;
  const size_t length = std::strlen(name);
  for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
    const bool startsWord = at == extensions || at[-1] == ' ';
    const bool endsWord = at[length] == ' ' || at[length] == '\0';
    if (startsWord && endsWord) return true;
  }
  return false;
}

// The index replaces the first "%d" of the name (the name is never used as a format). Names go into
// a CSV field: a comma or a line break would split the row.
void CopyName(char* out, const char* name, int index) {
  // The out array must hold this many characters, 48 with the terminator; snprintf cuts longer
  // names short.
  const int capacity = CFrameProfiler::kMaxNameLength + 1;
  // For "light %d shadow volumes" and index 2 the mark is at offset 6, so "light ", "2" and "
  // shadow volumes" are joined. A name without the mark drops its index.
  const char* mark = index >= 0 ? std::strstr(name, "%d") : nullptr;
  if (mark)
    std::snprintf(out, capacity, "%.*s%d%s", static_cast<int>(mark - name), name, index, mark + 2);
  else
    std::snprintf(out, capacity, "%s", name);
  for (char* c = out; *c; ++c)
    if (*c == ',' || *c == '\n' || *c == '\r') *c = ' ';
}

double Milliseconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

CFrameProfiler::~CFrameProfiler() { Stop(); }

CFrameProfiler* CFrameProfiler::Instance() {
  static CFrameProfiler profiler;
  return &profiler;
}

bool CFrameProfiler::Start(const char* csvPath, bool wantGPUTimers, bool finish) {
  // A run still in progress is written out and closed before its file handle is replaced.
  Stop();
  file = platform::OpenFile(csvPath, "w");
  path = csvPath;
  if (!file) {
    ReportError("profile", "cannot write %s", csvPath);
    return false;
  }
  std::fprintf(file, "frame,pass,depth,cpu_ms,gpu_ms\n");
  // When the timers cannot be set up, profiling goes on with CPU times only.
  gpuTimers = wantGPUTimers && InitGPUTimers();
  finishSections = finish;
  for (Frame& frame : frames) frame.number = -1;
  current = -1;
  depth = 0;
  return true;
}

bool CFrameProfiler::InitGPUTimers() {
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!ListsExtension(extensions, "GL_ARB_timer_query")) return false;
  genQueries = reinterpret_cast<PFNGLGENQUERIESPROC>(wglGetProcAddress("glGenQueries"));
  deleteQueries = reinterpret_cast<PFNGLDELETEQUERIESPROC>(wglGetProcAddress("glDeleteQueries"));
  queryCounter = reinterpret_cast<PFNGLQUERYCOUNTERPROC>(wglGetProcAddress("glQueryCounter"));
  getQueryObjectui64v =
      reinterpret_cast<PFNGLGETQUERYOBJECTUI64VPROC>(wglGetProcAddress("glGetQueryObjectui64v"));
  if (!genQueries || !deleteQueries || !queryCounter || !getQueryObjectui64v) return false;
  // The pool is one contiguous array, so a single call names it whole: 4 slots of 2 * (64 + 1)
  // queries make 520 names.
  genQueries(static_cast<GLsizei>(sizeof(queryPool) / sizeof(queryPool[0][0])), &queryPool[0][0]);
  return true;
}

bool CFrameProfiler::Stop() {
  if (!file) return true;
  if (current >= 0) EndFrame();
  // The pending frames are written oldest first.
  for (;;) {
    // Slots are reused in rotation, so slot order is not frame order: slots holding frames 8, 5,
    // 6, 7 are written as 5, 6, 7, 8. Flush empties the slot it writes, which ends the loop.
    int oldest = -1;
    for (int slot = 0; slot < kFramesInFlight; ++slot)
      if (frames[slot].number >= 0 && (oldest < 0 || frames[slot].number < frames[oldest].number))
        oldest = slot;
    if (oldest < 0) break;
    Flush(frames[oldest]);
  }
  // The queries go only after the loop above has read their results.
  if (gpuTimers)
    deleteQueries(static_cast<GLsizei>(sizeof(queryPool) / sizeof(queryPool[0][0])), &queryPool[0][0]);
  gpuTimers = false;
  // A full disk shows only here: the rows went to the file's buffer, which the close writes out.
  const bool failed = std::ferror(file) != 0;
  const bool closed = std::fclose(file) == 0;
  file = nullptr;
  if (failed || !closed) {
    ReportError("profile", "cannot write %s", path.c_str());
    return false;
  }
  return true;
}

void CFrameProfiler::Stamp(unsigned query) {
  if (gpuTimers) queryCounter(query, GL_TIMESTAMP);
}

void CFrameProfiler::BeginFrame(int number) {
  // The number must be 0 or more, since a negative one marks an empty slot.
  if (!file) return;
  if (current >= 0) EndFrame();
  // The slot is reused after kFramesInFlight frames: by then its timestamps are long done.
  int slot = 0;
  // An empty slot is taken first, otherwise the one with the lowest frame number. With GPU timers
  // frames 0 to 3 fill the four slots and frame 4 pushes out frame 0.
  for (int i = 0; i < kFramesInFlight; ++i) {
    if (frames[i].number < 0) {
      slot = i;
      break;
    }
    if (frames[i].number < frames[slot].number) slot = i;
  }
  // The old rows must be written before the new frame stamps the same queries, which would
  // overwrite their results.
  if (frames[slot].number >= 0) Flush(frames[slot]);
  Frame& frame = frames[slot];
  frame.number = number;
  frame.sectionCount = 0;
  CopyName(frame.whole.name, "frame", -1);
  frame.whole.depth = -1;
  frame.whole.queries[0] = queryPool[slot][0];
  frame.whole.queries[1] = queryPool[slot][1];
  current = slot;
  depth = 0;
  refusedThisFrame = false;
  // Work sent earlier is finished before the clock starts, so that it is not charged to this
  // frame.
  if (finishSections) glFinish();
  frameStart = Clock::now();
  Stamp(frame.whole.queries[0]);
}

void CFrameProfiler::EndFrame() {
  if (!file || current < 0) return;
  while (depth > 0) End();  // a section left open ends with its frame
  Frame& frame = frames[current];
  if (finishSections) glFinish();
  Stamp(frame.whole.queries[1]);
  frame.whole.cpuMs = Milliseconds(Clock::now() - frameStart);
  current = -1;
  // Without timestamps there is nothing to wait for.
  if (!gpuTimers) Flush(frame);
}

bool CFrameProfiler::Begin(const char* name, int index) {
  if (!file) return false;
  // The checks come before a section number is taken, so a refused section uses up neither a row
  // nor a level of the stack.
  const char* refusal = nullptr;
  if (current < 0)
    refusal = "a section outside a frame";
  else if (frames[current].sectionCount >= kMaxSections)
    refusal = "more sections than the frame can hold";
  else if (depth >= kMaxDepth)
    refusal = "sections nested too deeply";
  if (refusal) {
    Refuse(refusal);
    return false;
  }
  Frame& frame = frames[current];
  const int number = frame.sectionCount++;
  Section& section = frame.sections[number];
  CopyName(section.name, name ? name : "", index);
  section.depth = depth;
  section.cpuMs = 0;
  // Queries 0 and 1 of the slot belong to the whole frame. Section 0 takes 2 and 3, and section 63
  // takes 128 and 129, the last two of 130.
  section.queries[0] = queryPool[current][2 + 2 * number];
  section.queries[1] = queryPool[current][3 + 2 * number];
  // The stack keeps the section's number because sections opened inside it take the following
  // numbers before it ends.
  openSection[depth] = number;
  if (finishSections) glFinish();
  Stamp(section.queries[0]);
  // The clock is read last, which keeps the set-up above out of the section's CPU time.
  openStart[depth++] = Clock::now();
  return true;
}

void CFrameProfiler::End() {
  // Closes the innermost open section; with none open the call does nothing.
  if (!file || current < 0 || depth == 0) return;
  --depth;
  Section& section = frames[current].sections[openSection[depth]];
  if (finishSections) glFinish();
  section.cpuMs = Milliseconds(Clock::now() - openStart[depth]);
  Stamp(section.queries[1]);
}

void CFrameProfiler::Refuse(const char* why) {
  // The flag is cleared by BeginFrame, so a section refused on each pass of a loop does not flood
  // the log.
  if (refusedThisFrame) return;
  refusedThisFrame = true;
  const int number = current >= 0 ? frames[current].number : -1;
  ReportError("profile", "frame %d: %s; section ignored", number, why);
}

double CFrameProfiler::GPUMilliseconds(const Section& section) {
  // Reading GL_QUERY_RESULT waits until the result is there. Timestamps are in nanoseconds: a
  // difference of 3,500,000 gives 3.5 ms.
  GLuint64 start = 0, end = 0;
  getQueryObjectui64v(section.queries[0], GL_QUERY_RESULT, &start);
  getQueryObjectui64v(section.queries[1], GL_QUERY_RESULT, &end);
  return end > start ? (end - start) / 1.0e6 : 0.0;
}

void CFrameProfiler::WriteRow(int number, const Section& section, bool withGPU) {
  // Without GPU times the row still ends in a comma, so that it keeps its five fields.
  if (withGPU)
    std::fprintf(file, "%d,%s,%d,%.4f,%.4f\n", number, section.name, section.depth, section.cpuMs,
                 GPUMilliseconds(section));
  else
    std::fprintf(file, "%d,%s,%d,%.4f,\n", number, section.name, section.depth, section.cpuMs);
}

void CFrameProfiler::Flush(Frame& frame) {
  if (frame.number < 0) return;
  // The whole frame comes first, then the sections in the order they were opened, so a parent
  // precedes its children.
  WriteRow(frame.number, frame.whole, gpuTimers);
  for (int i = 0; i < frame.sectionCount; ++i) WriteRow(frame.number, frame.sections[i], gpuTimers);
  frame.number = -1;
}
