#pragma once
// Scripted runs: command-line options that make the demo testable end to end and let a person
// see what it draws. With no options the program behaves exactly as it always has.
//
//   --width W --height H   window size, overriding "config.cfg"; 0 takes the desktop's size
//   --windowed             windowed mode, overriding "config.cfg"
//   --resizable            a decorated window the mouse can move, resize and close
//   --hidden               render into a window that is never shown (a scripted hidden run needs
//                          no display: it then draws off screen)
//   --frames N             close the window after N frames, as if the user had
//   --screenshot N:FILE    write frame N's back buffer to FILE (PNG) before it is shown; repeatable
//   --input FILE           an input script (below)
//   --record FILE          write the session's input to FILE as an input script, with each
//                          frame's duration in a comment
//   --timedemo FILE        replay a recording on the fixed clock, each frame moving it on by the
//                          recorded duration, as fast as the machine draws; prints the statistics
//   --stats                print frame statistics at exit: frame times, the threads' processor
//                          time per frame, the memory held and how long each start-up step took
//   --stats-csv FILE       also write every frame time to FILE
//   --no-sound             run without the sound system, overriding "config.cfg"
//   --profile FILE         write every frame's pass timings to FILE (CSV)
//   --profile-finish       with --profile: finish each pass before timing it (slower frames, but
//                          each pass is charged with its own pixels on a software renderer)
//   --gl-errors            check glGetError after every frame and report the errors
//   --fixed-time MS        the clocks move on MS milliseconds per frame and the random numbers
//                          start from a fixed seed: a script then draws the same pictures on every
//                          run (frame statistics still measure real time)
//   --reference-drawing    draw with the plain per-polygon paths instead of the batched ones (slow;
//                          what the batched drawing is checked against)
//   --stencil-mode MODE    count the shadow volumes in the stencil mode MODE (separate, two-sided
//                          or two-pass) when the driver allows it, instead of the first it allows
//   --level FILE           run the level of FILE (a 3DS file) in place of the demo's
//   --check-level FILE     report on the level of FILE without opening a window; exit 0 when it
//                          can run, 1 otherwise
//   --trace                print the demo's events and object positions (for tests)
//   --help                 this text
//
// An input script has one event per line, "<frame> <event> <arguments>"; '#' starts a comment.
// Events of frame N happen just before frame N is drawn (frames count from 1):
//   N key NAME down|up     N tap NAME (down at N, up at N+1)
//   N text CHARACTERS      typed from frame N on, one character per frame
//   N mouse DX DY          N button B down|up (B: 0 left, 1 right, 2 middle, 3 extra)
//   N click B              N wheel DELTA        N focus lost|gained
// Key names: letters, digits, F1..F12, Escape, Return, Space, Tab, Backspace, Grave, Up, Down,
// Left, Right, Home, End, PageUp, PageDown, Insert, Delete, KP0..KP9, LeftShift and the like.
// A key press types the key's character; while LeftShift or RightShift is down a letter types its
// capital and any other key types nothing (give that text with a text event).

#include "app/InputRecording.h"
#include "lighting/ShadowVolumes.h"
#include "platform/MemoryUse.h"
#include "platform/ThreadTimes.h"

#include <string>
#include <vector>

struct CRunOptions {
  int width = -1;  // -1: from the settings; 0: the desktop's
  int height = -1;
  bool windowed = false;
  bool resizable = false;
  bool hidden = false;
  bool noSound = false;
  bool trace = false;
  bool glErrors = false;
  int frames = 0;  // 0: run until the user quits
  struct Screenshot {
    int frame;
    std::string path;
  };
  std::vector<Screenshot> screenshots;
  std::string inputScript;
  std::string record;    // "--record": the recording to write, empty: none
  std::string timedemo;  // "--timedemo": the recording to replay, empty: none
  bool stats = false;
  std::string statsCsv;
  std::string profile;  // the frame profile's CSV, empty: no profile
  bool profileFinish = false;
  double fixedStepMs = 0.0;  // 0: the clocks run in real time
  std::string level;         // "--level": the 3DS file to run in place of the demo's level
  std::string checkLevel;    // "--check-level": the 3DS file to report on, without a window
  bool referenceDrawing = false;
  // The first mode the driver allows unless an option names one.
  CShadowVolumes::StencilMode stencilMode = CShadowVolumes::kChosenByDriver;
  bool help = false;
};

// Parses the options; on a bad option fills error and returns false.
bool ParseRunOptions(int argc, char** argv, CRunOptions& options, std::string& error);
const char* RunOptionsHelp();

struct CScriptEvent {
  int frame = 0;
  enum Kind { KEY, TEXT, MOUSE, BUTTON, WHEEL, FOCUS } kind = KEY;
  std::string name;  // key name or text
  bool down = false;
  int x = 0, y = 0;
};

// Parses an input script; on a bad line fills error ("script:LINE: ...") and returns false.
bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<CScriptEvent>& events,
                      std::string& error);

// Frame statistics of a run: mean, median, 95th percentile and maximum in milliseconds.
struct CFrameStats {
  int frames = 0;
  double meanMs = 0, medianMs = 0, p95Ms = 0, maxMs = 0;
};
CFrameStats ComputeFrameStats(const std::vector<float>& frameSeconds);

class CScriptedRun {
 public:
  explicit CScriptedRun(const CRunOptions& options) : options(options) {}
  ~CScriptedRun();
  CScriptedRun(const CScriptedRun&) = delete;
  CScriptedRun& operator=(const CScriptedRun&) = delete;
  // Reads the input script (or the timedemo's recording) and creates the recording's file.
  bool Load(std::string& error);
  bool Active() const;  // anything to do at all
  // The figures' file can be written: checked before the level loads, so that a run of many
  // frames does not end by losing what it measured. False after saying so on stderr.
  bool OutputsWritable() const;

  // Called once the frame timer has started, before frame 1's dt is read: a replay moves the clock
  // on by frame 1's recorded duration, as it does for every later frame.
  void StartClock();
  // Called before frame `frame` (from 1) is drawn with dt seconds: injects that frame's events.
  void BeforeFrame(int frame, float dt = 0.0f);
  // Called once the frame has read the input devices: a recording writes the frame's events.
  void InputRead(int frame);
  // Called with the frame drawn, before the swap: screenshots.
  void BeforeSwap(int frame, int width, int height);
  // Called after the frame with its own wall-clock time and the number of dynamic objects; true
  // when the run has its frames.
  bool AfterFrame(int frame, float seconds, int objectCount);
  // Prints the statistics (and writes the CSV) when asked. False, after saying so on stderr, when
  // output that was asked for could not be written or the run ended before a screenshot's frame or
  // before events of the input script.
  // A recording is finished here.
  bool Report();
  // Frame `frame` did extra work (a screenshot a person asked for): its time, and the next
  // frame's, which may hold the rest of it, stay out of the figures (the CSV still has them).
  void LeaveOutOfStatistics(int frame);

  const CRunOptions& Options() const { return options; }

 private:
  CRunOptions options;
  std::vector<CScriptEvent> events;
  size_t nextEvent = 0;
  CRecordingInfo replayed;  // the timedemo's durations
  CInputRecording recording;
  float frameDt = 0.0f;
  std::vector<float> frameTimes;
  std::string pendingText;  // typed one character per frame
  CScriptTyping typing;     // what the script's key presses type
  std::vector<int> objectCounts;
  std::vector<int> leftOutFrames;
  int glErrorCount = 0;
  int lastFrame = 0;  // the last frame drawn
  bool screenshotFailed = false;
  // The threads' processor time after the first frame and after the last one of --frames.
  platform::ThreadTimes timesAfterFirst;
  platform::ThreadTimes timesAfterLast;
  int timedFrames = 0;  // the frames between the two readings; 0 without both
  // The memory held after the last frame of --frames.
  platform::MemoryUse memoryAfterLast;
  bool memoryRead = false;
};

// Reads the back buffer and writes it as a PNG file; false on failure. Without replaceExisting a
// file already at path is left alone and the write fails.
bool SaveScreenshot(const char* path, int width, int height, bool replaceExisting = true);
