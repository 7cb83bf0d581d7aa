/*
 * Turns the command line and an input script into a run that plays, records and measures itself
 * frame by frame. ParseRunOptions fills the options, and Load reads the script into events sorted
 * by frame and has to run before Active, which looks at those events. In each frame BeforeFrame
 * moves the clock and injects the due events, InputRead records the frame, BeforeSwap takes the
 * screenshots and AfterFrame gathers the times. Report ends the recording, prints the figures and
 * tells whether everything asked for was produced.
 */
#include "app/ScriptedRun.h"

#include "app/LevelFile.h"
#include "base/Report.h"
#include "base/Settings.h"
#include "base/StartupTimeline.h"
#include "lighting/ShadowVolumes.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/InputDevices.h"
#include "renderer/FrameBuffer.h"
#include "renderer/PixelTransfer.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// The whole text has to be a number, so "12x" fails and value keeps what it had. strtol stops at
// the limits of long on overflow, which the range check then refuses. The bound of a billion also
// leaves room to add 1 to a frame number in an int.
bool ParseInt(const char* text, int& value) {
  if (!text || !*text) return false;
  char* end = nullptr;
  long parsed = strtol(text, &end, 10);
  if (*end != '\0' || parsed < -1000000000L || parsed > 1000000000L) return false;
  value = static_cast<int>(parsed);
  return true;
}

bool ParseDownUp(const std::string& word, bool& down) {
  if (word == "down") {
    down = true;
    return true;
  }
  if (word == "up") {
    down = false;
    return true;
  }
  return false;
}

// A tap or a click: down in its frame, up in the next.
void AddPressAndRelease(CScriptEvent event, std::vector<CScriptEvent>& events) {
  // The event was passed by value, so these changes do not reach the caller's. The release is
  // pushed right behind the press although it belongs to a later frame; the sort at the end of
  // ParseInputScript puts it in its place.
  event.down = true;
  events.push_back(event);
  event.down = false;
  event.frame += 1;
  events.push_back(event);
}

}  // namespace

// The text is built on the first call and kept in a static string, so the returned pointer stays
// valid for later calls.
const char* RunOptionsHelp() {
  static std::string help;
  if (!help.empty()) return help.c_str();
  help =
      "Usage: orvel [options]\n"
      "  --width W --height H   window size, overriding config.cfg; 0 0 takes the\n"
      "                         desktop's size\n"
      "  --windowed             windowed mode, overriding config.cfg\n"
      "  --resizable            a decorated window that the mouse can move, resize and\n"
      "                         close\n"
      "  --hidden               render into a window that is never shown; with --frames\n"
      "                         or another scripted option it needs no display (it then\n"
      "                         draws off screen)\n"
      "  --frames N             close the window after N frames\n"
      "  --screenshot N:FILE    write frame N as a PNG file (repeatable)\n"
      "  --input FILE           input script: lines \"<frame> <event> <args>\", events:\n"
      "                         key NAME down|up, tap NAME, text CHARS, mouse DX DY,\n"
      "                         button B down|up, click B, wheel DELTA, focus lost|gained\n"
      "  --record FILE          write the session's input to FILE as an input script,\n"
      "                         each frame's duration in a comment\n"
      "  --timedemo FILE        replay a recording on the fixed clock as fast as the\n"
      "                         machine draws, and print the frame statistics\n"
      "  --stats                print frame statistics at exit: frame times, the threads'\n"
      "                         processor time per frame, the memory held, the\n"
      "                         start-up's steps\n"
      "  --stats-csv FILE       write every frame time (ms) to FILE\n"
      "  --no-sound             run without sound\n"
      "  --profile FILE         write every frame's pass timings to FILE (CSV)\n"
      "  --profile-finish       with --profile, finish each pass before timing it\n"
      "  --gl-errors            check glGetError after every frame\n"
      "  --fixed-time MS        clocks advance MS per frame, fixed random seed\n"
      "  --reference-drawing    draw with the plain per-polygon paths (slow)\n"
      "  --stencil-mode MODE    shadow stencil mode: separate, two-sided or two-pass\n"
      "  --level FILE           run the level of FILE (3DS) in place of the demo's\n"
      "  --check-level FILE     report on a level file without opening a window\n"
      "  --trace                print the demo's events and object positions\n"
      "  --help                 show this text\n"
      "\n"
      "Input scripts: a text event types one character a frame (\"text \\fps\" takes\n"
      "four frames). A key or tap event of a key with a character types it as well;\n"
      "while LeftShift or RightShift is down, a letter types its capital and other\n"
      "keys type nothing. A tap is down in its frame and up in the next.\n"
      "Key names, in any case:\n";
  // The names wrapped at 80 columns, from the table the script reader looks them up in.
  std::string line = " ";
  // The list holds names separated by single blanks. The last one has no blank after it, so name
  // moves on by the word's own length and lands on the terminator, which ends the loop.
  for (const char* name = platform::KeyNameList(); *name;) {
    const char* space = std::strchr(name, ' ');
    const std::string word(name, space ? space : name + std::strlen(name));
    name = space ? space + 1 : name + word.size();
    // The 1 is the blank put before each word. A line of 74 columns still takes a name of 5
    // letters (80 in all), while one of 6 starts a new line.
    if (line.size() + 1 + word.size() > 80) {
      help += line + "\n";
      line = " ";
    }
    line += " " + word;
  }
  help += line + "\n";
  return help.c_str();
}

// Reads the options from left to right and stops at the first bad one with a message in error. A
// repeated option overrides the earlier one, except --screenshot, which adds to the list. On
// failure, options keeps whatever was read before.
bool ParseRunOptions(int argc, char** argv, CRunOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Moves i on to the value, so the loop does not read it as an option of its own. Whatever word
    // follows is taken, even one that starts with dashes.
    auto value = [&](const char*& out) {
      if (i + 1 >= argc) {
        error = "option " + option + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    const char* text = nullptr;
    if (option == "--help" || option == "-h") {
      options.help = true;
    } else if (option == "--windowed") {
      options.windowed = true;
    } else if (option == "--resizable") {
      options.resizable = true;
    } else if (option == "--hidden") {
      options.hidden = true;
    } else if (option == "--no-sound") {
      options.noSound = true;
    } else if (option == "--profile") {
      if (!value(text)) return false;
      options.profile = text;
    } else if (option == "--profile-finish") {
      options.profileFinish = true;
    } else if (option == "--gl-errors") {
      options.glErrors = true;
    } else if (option == "--reference-drawing") {
      options.referenceDrawing = true;
    } else if (option == "--stencil-mode") {
      if (!value(text)) return false;
      const std::string mode = text;
      if (mode == "separate") {
        options.stencilMode = CShadowVolumes::SEPARATE;
      } else if (mode == "two-sided") {
        options.stencilMode = CShadowVolumes::TWO_SIDED;
      } else if (mode == "two-pass") {
        options.stencilMode = CShadowVolumes::TWO_PASS;
      } else {
        error = "option --stencil-mode needs separate, two-sided or two-pass, not \"" + mode + "\"";
        return false;
      }
    } else if (option == "--fixed-time") {
      if (!value(text)) return false;
      char* end = nullptr;
      const double ms = strtod(text, &end);
      // The range is tested as a negated "inside", so that "nan", which strtod accepts, is
      // refused: NaN fails both comparisons. 0 is refused too, and 1000 is still accepted.
      if (end == text || *end != '\0' || !(ms > 0.0 && ms <= 1000.0)) {
        error =
            "option --fixed-time needs milliseconds between 0 and 1000, not \"" + std::string(text) + "\"";
        return false;
      }
      options.fixedStepMs = ms;
    } else if (option == "--trace") {
      options.trace = true;
    } else if (option == "--stats") {
      options.stats = true;
    } else if (option == "--width" || option == "--height" || option == "--frames") {
      int number = 0;
      if (!value(text)) return false;
      const bool size = option != "--frames";
      // A size may be 0, which stands for the desktop's, while a frame count starts at 1. Negative
      // sizes are refused here because main takes a negative width or height as "not given".
      if (!ParseInt(text, number) || number < (size ? 0 : 1)) {
        error = "option " + option +
                (size ? " needs a size (0: the desktop's), not \"" : " needs a positive number, not \"") +
                text + "\"";
        return false;
      }
      // No platform opens a larger window, and the 2D layout multiplies the two sizes.
      if (size && number > kMaxWindowSize) {
        error = "option " + option + " needs a size of at most " + std::to_string(kMaxWindowSize) +
                ", not \"" + text + "\"";
        return false;
      }
      (option == "--width" ? options.width : option == "--height" ? options.height : options.frames) = number;
    } else if (option == "--screenshot") {
      if (!value(text)) return false;
      const char* colon = strchr(text, ':');
      int frame = 0;
      // The split is at the first colon, so the file name may hold others: "5:C:/a.png" is frame 5
      // and the path "C:/a.png". A missing frame, frame 0 or an empty file name is refused.
      if (!colon || !ParseInt(std::string(text, colon).c_str(), frame) || frame <= 0 || !colon[1]) {
        error = "option --screenshot needs FRAME:FILE, not \"" + std::string(text) + "\"";
        return false;
      }
      options.screenshots.push_back({frame, colon + 1});
    } else if (option == "--level" || option == "--check-level") {
      if (!value(text)) return false;
      (option == "--level" ? options.level : options.checkLevel) = text;
    } else if (option == "--input") {
      if (!value(text)) return false;
      options.inputScript = text;
    } else if (option == "--record") {
      if (!value(text)) return false;
      options.record = text;
    } else if (option == "--timedemo") {
      if (!value(text)) return false;
      options.timedemo = text;
      // The figures are the point of a replay, so --stats need not be given. The same holds for
      // --stats-csv below, whose file Report writes only when stats is set.
      options.stats = true;
    } else if (option == "--stats-csv") {
      if (!value(text)) return false;
      options.statsCsv = text;
      options.stats = true;
    } else {
      error = "unknown option \"" + option + "\" (see --help)";
      return false;
    }
  }
  // Checked after the loop, so the order of the two options does not matter.
  if (!options.timedemo.empty() && !options.inputScript.empty()) {
    error = "options --timedemo and --input each name the script to play; give one of them";
    return false;
  }
  if (!options.timedemo.empty()) {
    // From here on a replay is an input script like any other. Load tells it apart by timedemo,
    // which stays set. A step given with --fixed-time is kept in place of the 16.67 ms default.
    options.inputScript = options.timedemo;
    // Frames without a recorded duration move the clock on by a 60 Hz frame.
    if (options.fixedStepMs <= 0.0) options.fixedStepMs = 1000.0 / 60.0;
  }
  return true;
}

// Reads one event per line and adds it to events; blank lines and lines with only a comment are
// skipped. The first bad line ends the reading with "file:line: reason" in error, and events then
// still holds those of the lines before it.
bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<CScriptEvent>& events,
                      std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(lines, line)) {
    ++lineNumber;
    const size_t hash = line.find('#');
    // The comment is cut before the words are read, so the characters of a text event end at a '#'
    // as well.
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string frameWord, kind;
    if (!(words >> frameWord)) continue;
    auto fail = [&](const std::string& why) {
      error = fileName + ":" + std::to_string(lineNumber) + ": " + why;
      return false;
    };
    CScriptEvent event;
    if (!ParseInt(frameWord.c_str(), event.frame) || event.frame <= 0)
      return fail("a frame number (from 1) comes first");
    if (!(words >> kind)) return fail("an event is missing after the frame number");
    std::string a, b;
    if (kind == "key" || kind == "tap") {
      if (!(words >> a)) return fail("a key name is missing");
      // The name is looked up while reading, so a misspelt key stops the program at the start
      // instead of being ignored in the middle of a run.
      if (!platform::DIKFromName(a.c_str())) return fail("unknown key \"" + a + "\"");
      event.kind = CScriptEvent::KEY;
      event.name = a;
      if (kind == "key") {
        if (!(words >> b) || !ParseDownUp(b, event.down)) return fail("key needs down or up");
        events.push_back(event);
      } else {
        AddPressAndRelease(event, events);
      }
    } else if (kind == "text") {
      std::string rest;
      std::getline(words, rest);
      // Reading the kind leaves the blank that follows it in the stream. Only that one goes: with
      // two blanks before "a", the event types a blank and then the "a".
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      if (rest.empty()) return fail("text needs characters");
      event.kind = CScriptEvent::TEXT;
      event.name = rest;
      events.push_back(event);
    } else if (kind == "mouse") {
      if (!(words >> a >> b) || !ParseInt(a.c_str(), event.x) || !ParseInt(b.c_str(), event.y))
        return fail("mouse needs two whole numbers DX DY");
      event.kind = CScriptEvent::MOUSE;
      events.push_back(event);
    } else if (kind == "button" || kind == "click") {
      if (!(words >> a) || !ParseInt(a.c_str(), event.x) || event.x < 0 || event.x > 3)
        return fail(kind + " needs a button number 0 to 3");
      event.kind = CScriptEvent::BUTTON;
      if (kind == "button") {
        if (!(words >> b) || !ParseDownUp(b, event.down)) return fail("button needs down or up");
        events.push_back(event);
      } else {
        AddPressAndRelease(event, events);
      }
    } else if (kind == "wheel") {
      if (!(words >> a) || !ParseInt(a.c_str(), event.x)) return fail("wheel needs a whole number");
      event.kind = CScriptEvent::WHEEL;
      events.push_back(event);
    } else if (kind == "focus") {
      if (!(words >> a) || (a != "lost" && a != "gained")) return fail("focus needs lost or gained");
      event.kind = CScriptEvent::FOCUS;
      event.down = a == "gained";
      events.push_back(event);
    } else {
      return fail("unknown event \"" + kind + "\"");
    }
    std::string extra;
    // A text event has already taken the rest of its line. For the other kinds a leftover word is
    // an error, so "mouse 3 4 5" is refused rather than played as 3 4.
    if (kind != "text" && (words >> extra))
      return fail("unexpected \"" + extra + "\" at the end of the line");
  }
  // BeforeFrame stops at the first event of a later frame, so the events must be in frame order,
  // whatever order the lines had. The stable sort keeps the file's order within a frame: "5 tap A"
  // and then "5 key B down" give A down and B down in frame 5, A up in frame 6.
  std::stable_sort(events.begin(), events.end(),
                   [](const CScriptEvent& x, const CScriptEvent& y) { return x.frame < y.frame; });
  return true;
}

// Works in milliseconds on a sorted copy, so the caller's times keep their frame order. Without
// frames the result is returned as constructed, with a count of 0, before any division or index.
CFrameStats ComputeFrameStats(const std::vector<float>& frameSeconds) {
  CFrameStats stats;
  stats.frames = static_cast<int>(frameSeconds.size());
  if (frameSeconds.empty()) return stats;
  std::vector<double> ms;
  ms.reserve(frameSeconds.size());
  for (float seconds : frameSeconds) ms.push_back(seconds * 1000.0);
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double value : ms) sum += value;
  stats.meanMs = sum / ms.size();
  const size_t n = ms.size();
  // Of 5 frames this is the third, ms[2]; of 4 it is the mean of ms[1] and ms[2].
  stats.medianMs = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2.0;
  // Nearest-rank percentile.
  size_t rank = static_cast<size_t>(std::ceil(0.95 * n));
  // The rank counts from 1, hence the - 1: for 30 frames 0.95 * 30 is 28.5, the rank 29 and the
  // value ms[28]. The min and max keep the index inside the array.
  stats.p95Ms = ms[std::min(n, std::max<size_t>(rank, 1)) - 1];
  stats.maxMs = ms.back();
  return stats;
}

// Starts the recording first, then reads the script to play, so both can be active in one run.
// False comes with a message in error when the recording cannot start, or when the script cannot
// be read or parsed.
bool CScriptedRun::Load(std::string& error) {
  if (!options.record.empty()) {
    const CLevelIdentity level = IdentifyLevel(LevelPath());
    if (!recording.Start(options.record, level, error)) return false;
    // The callback holds this, so the object must stay where it is until the recorder is taken out
    // again.
    platform::SetInputRecorder([this](const platform::InputEvent& event) { recording.Add(event); });
  }
  if (options.inputScript.empty()) return true;
  std::vector<unsigned char> bytes;
  if (!platform::ReadWholeFile(options.inputScript.c_str(), bytes)) {
    error = "cannot read the input script \"" + options.inputScript + "\"";
    return false;
  }
  const std::string text(bytes.begin(), bytes.end());
  if (!ParseInputScript(text, options.inputScript, events, error)) return false;
  // Only a timedemo goes on to read the recording's own data from the same text. With plain
  // --input, replayed stays empty and the clock ignores recorded durations.
  if (options.timedemo.empty()) return true;
  replayed = ReadRecordingInfo(text);
  // A frame count from the command line wins. Otherwise the replay ends with the recording's last
  // frame, and with 1 at the least, because 0 would mean no limit to AfterFrame.
  if (options.frames <= 0) options.frames = replayed.lastFrame > 0 ? replayed.lastFrame : 1;
  if (replayed.hasLevel) {
    const CLevelIdentity level = IdentifyLevel(LevelPath());
    // A different level is worth a message but no failure: the replay still runs, only its figures
    // may not compare with the recording's.
    if (!level.Same(replayed.level))
      ::Report("timedemo",
               "%s was recorded on the level \"%s\" (%lld bytes), this run is on \"%s\" (%lld bytes); the "
               "replay goes on",
               options.timedemo.c_str(), replayed.level.name.c_str(), replayed.level.bytes,
               level.name.c_str(), level.bytes);
  }
  return true;
}

// Tries the CSV file before a window is opened, so that a bad path fails at once and not after a
// long run. Opening with "w" empties an existing file here already. Other outputs are not tried.
bool CScriptedRun::OutputsWritable() const {
  if (options.statsCsv.empty()) return true;
  FILE* file = platform::OpenFile(options.statsCsv.c_str(), "w");
  if (!file || fclose(file) != 0) {
    ReportError("script", "Cannot write \"%s\"", options.statsCsv.c_str());
    return false;
  }
  return true;
}

// Needs Load to have run, for the events and the recording. The options --hidden, --windowed,
// --resizable, --no-sound and --level do not count: main relies on this when it refuses a run that
// is hidden but not scripted and has no display.
bool CScriptedRun::Active() const {
  return options.frames > 0 || !options.screenshots.empty() || !events.empty() || options.stats ||
         recording.Active() || options.trace || options.glErrors || !options.profile.empty() ||
         options.fixedStepMs > 0 || options.referenceDrawing ||
         options.stencilMode != CShadowVolumes::kChosenByDriver;
}

// BeforeFrame sets the duration of the frame after its own, so the first frame's has to be set
// here, before any frame runs. Without a recorded one the clock is left alone.
void CScriptedRun::StartClock() {
  const auto recorded = replayed.frameMs.find(1);
  if (recorded != replayed.frameMs.end()) platform::AdvanceFixedClockBy(recorded->second);
}

// Text is typed one character per frame, as a person types, so that a script's typing does not
// depend on the frame rate.
void CScriptedRun::BeforeFrame(int frame, float dt) {
  // Kept for InputRead, which writes it into the recording later in the same frame.
  frameDt = dt;
  // A replay gives the next frame the duration it had when it was recorded: the frame's dt is
  // what the clock moved on by since the frame before.
  const auto recorded = replayed.frameMs.find(frame + 1);
  if (recorded != replayed.frameMs.end())
    platform::AdvanceFixedClockBy(recorded->second);
  else
    platform::AdvanceFixedClock();
  // The test is <= and not ==, so an event whose frame number was passed over is still played,
  // late, and does not hold up those behind it. nextEvent only moves forward, and Report takes
  // what lies beyond it as not played.
  while (nextEvent < events.size() && events[nextEvent].frame <= frame) {
    const CScriptEvent& event = events[nextEvent++];
    switch (event.kind) {
      case CScriptEvent::KEY: {
        // The press types what the script's keyboard types, straight after the key, as the
        // platform would type the unshifted character.
        const std::string typed = event.down ? typing.TextOfPress(event.name) : std::string();
        // Releases go through typing as well, since whether a Shift key is still down decides what
        // a later letter types.
        typing.Apply(event.name, event.down);
        if (platform::InjectKey(event.name.c_str(), event.down, false) && !typed.empty())
          platform::InjectText(typed.c_str());
        break;
      }
      case CScriptEvent::TEXT:
        // Text joins a queue that outlives the frame. "abc" in frame 10 types a, b and c in frames
        // 10, 11 and 12, and a text event of frame 11 waits behind it until 13.
        pendingText += event.name;
        break;
      case CScriptEvent::MOUSE:
        platform::InjectMouseMotion(event.x, event.y);
        break;
      case CScriptEvent::BUTTON:
        platform::InjectMouseButton(event.x, event.down);
        break;
      case CScriptEvent::WHEEL:
        platform::InjectMouseWheel(event.x);
        break;
      case CScriptEvent::FOCUS:
        platform::InjectFocus(event.down);
        break;
    }
  }
  // Runs in each frame, also in one without events, and sends one character at most.
  if (!pendingText.empty()) {
    // A UTF-8 character is its lead byte and the continuation bytes after it.
    size_t length = 1;
    // Continuation bytes have the top bits 10, which the mask 0xC0 picks out. For C3 A9, A9 & C0
    // is 80, so both bytes go out together; sent apart, neither would be a character. The size
    // check stops at text that ends too early.
    while (length < pendingText.size() && (static_cast<unsigned char>(pendingText[length]) & 0xC0) == 0x80)
      ++length;
    platform::InjectText(pendingText.substr(0, length).c_str());
    pendingText.erase(0, length);
  }
}

// Has to follow BeforeFrame in the same frame, or the recording would get the duration of the
// frame before.
void CScriptedRun::InputRead(int frame) {
  if (recording.Active()) recording.WriteFrame(frame, frameDt);
}

// Runs while the finished picture is still in the back buffer, since OpenGL leaves that buffer's
// contents undefined after a swap.
void CScriptedRun::BeforeSwap(int frame, int width, int height) {
  if (options.glErrors) {
    // A bounded drain: a lost context may report an error for ever.
    for (int i = 0; i < 16; ++i) {
      const GLenum error = CFrameBuffer::NextError();
      if (error == GL_NO_ERROR) break;
      ++glErrorCount;
      printf("GL error 0x%04x in frame %d\n", static_cast<unsigned>(error), frame);
    }
  }
  // The whole list is searched because the options may come in any frame order and may name one
  // frame several times.
  for (const CRunOptions::Screenshot& shot : options.screenshots) {
    if (shot.frame != frame) continue;
    if (SaveScreenshot(shot.path.c_str(), width, height))
      printf("Screenshot of frame %d: %s (%d x %d)\n", frame, shot.path.c_str(), width, height);
    else {
      ReportError("script", "Cannot write the screenshot \"%s\"", shot.path.c_str());
      // The run goes on after a failed screenshot; Report turns the flag into a failed result at
      // the end.
      screenshotFailed = true;
    }
  }
}

// Returns true once the frame limit is reached; without a limit it never asks for the end. Frame
// times and object counts are pushed together, so the same index in both lists is the same frame,
// starting with frame 1 at index 0.
bool CScriptedRun::AfterFrame(int frame, float seconds, int objectCount) {
  lastFrame = frame;
  const bool done = options.frames > 0 && frame >= options.frames;
  if (options.stats) {
    frameTimes.push_back(seconds);
    objectCounts.push_back(objectCount);
    // timedFrames is also a state: -1 when the first reading failed, 0 while there is no second
    // one, and then the number of frames between the two. The baseline is read after frame 1 to
    // keep the start-up out, so a run of 100 frames is measured over 99. Without a frame limit
    // there is no second reading.
    if (frame == 1 && !platform::ReadThreadTimes(timesAfterFirst)) timedFrames = -1;
    if (done && frame > 1 && timedFrames == 0 && platform::ReadThreadTimes(timesAfterLast))
      timedFrames = frame - 1;
    if (done) memoryRead = platform::ReadMemoryUse(memoryAfterLast);
  }
  return done;
}

// A screenshot in frame 40 takes frames 40 and 41 out of the figures. Their times stay in the
// list, so the frame count and the CSV file still include them.
void CScriptedRun::LeaveOutOfStatistics(int frame) {
  leftOutFrames.push_back(frame);
  leftOutFrames.push_back(frame + 1);
}

CScriptedRun::~CScriptedRun() {
  // Covers a run that ends without Report, such as main returning early for want of a display. The
  // platform would otherwise keep a callback into a destroyed object.
  if (recording.Active()) platform::SetInputRecorder(nullptr);
}

// False means that something asked for is missing, and main then gives a failing exit status.
// Problems are collected in complete rather than returned at once, so that each one is reported
// and the figures still appear.
bool CScriptedRun::Report() {
  bool complete = !screenshotFailed;
  if (recording.Active()) {
    // Taken out before Finish, so that no further input reaches a recording that is being closed.
    platform::SetInputRecorder(nullptr);
    if (recording.Finish()) {
      ::Report("record", "%d frames recorded in \"%s\"", lastFrame, options.record.c_str());
    } else {
      ReportError("record", "Cannot write the recording \"%s\"", options.record.c_str());
      complete = false;
    }
  }
  for (const CRunOptions::Screenshot& shot : options.screenshots) {
    // Frames up to lastFrame had their turn in BeforeSwap, which noted any failure itself. Only
    // those the run never reached are left to report.
    if (shot.frame <= lastFrame) continue;
    ReportError("script", "The screenshot \"%s\" of frame %d was not taken: the run ended after frame %d",
                shot.path.c_str(), shot.frame, lastFrame);
    complete = false;
  }
  if (nextEvent < events.size()) {
    // The events are sorted, so the one at nextEvent has the lowest frame number of those not
    // played.
    ReportError("script",
                "The input script's events from frame %d on were not played: the run ended after frame %d",
                events[nextEvent].frame, lastFrame);
    complete = false;
  }
  // The sound's last message leaves its line open: the figures start on one of their own.
  StartOwnLine();
  // GL errors are printed but do not change the result.
  if (options.glErrors) printf("GL errors: %d\n", glErrorCount);
  if (!options.stats) return complete;
  // The first frame includes the start-up's deferred work; it is reported but kept out of the figures.
  std::vector<float> steady;
  int leftOut = 0;
  // Index 0 is frame 1. It is skipped only when there are others, so a run of a single frame still
  // has figures.
  for (size_t i = frameTimes.size() > 1 ? 1 : 0; i < frameTimes.size(); ++i) {
    const int frame = static_cast<int>(i) + 1;
    if (std::find(leftOutFrames.begin(), leftOutFrames.end(), frame) != leftOutFrames.end()) {
      ++leftOut;
      continue;
    }
    steady.push_back(frameTimes[i]);
  }
  const CFrameStats stats = ComputeFrameStats(steady);
  printf("Frames: %d (first frame %.2f ms)\n", static_cast<int>(frameTimes.size()),
         frameTimes.empty() ? 0.0 : frameTimes[0] * 1000.0);
  if (leftOut > 0) printf("Frames left out of the figures for their screenshots: %d\n", leftOut);
  // If no frame is left, the mean is 0 and the test avoids a division by zero.
  printf("Frame time ms: mean %.2f, median %.2f, p95 %.2f, max %.2f (%.1f fps mean)\n", stats.meanMs,
         stats.medianMs, stats.p95Ms, stats.maxMs, stats.meanMs > 0 ? 1000.0 / stats.meanMs : 0.0);
  // When the slowest frame came, among those in the figures.
  int slowestFrame = 0;
  // Starting below zero lets even a frame of 0 seconds count, and the strict comparison below
  // keeps the earliest of equal frames. slowestFrame stays 0 when every frame was left out, and
  // then no line is printed.
  float slowestSeconds = -1.0f;
  for (size_t i = frameTimes.size() > 1 ? 1 : 0; i < frameTimes.size(); ++i) {
    const int frame = static_cast<int>(i) + 1;
    if (std::find(leftOutFrames.begin(), leftOutFrames.end(), frame) != leftOutFrames.end()) continue;
    if (frameTimes[i] > slowestSeconds) {
      slowestSeconds = frameTimes[i];
      slowestFrame = frame;
    }
  }
  if (slowestFrame > 0) printf("Slowest frame: %d (%.2f ms)\n", slowestFrame, slowestSeconds * 1000.0);
  // Whether the frames waited for the drawing thread or for the rasterizer's threads.
  if (timedFrames > 0) {
    // Turns a difference in seconds into milliseconds per frame: 1.98 s over 99 frames is 20 ms.
    const double perFrame = 1000.0 / timedFrames;
    printf("Frame CPU ms: main thread %.2f, rasterizer %.2f over %d threads, other threads %.2f\n",
           (timesAfterLast.mainSeconds - timesAfterFirst.mainSeconds) * perFrame,
           (timesAfterLast.rasterizerSeconds - timesAfterFirst.rasterizerSeconds) * perFrame,
           timesAfterLast.rasterizerThreads,
           (timesAfterLast.otherSeconds - timesAfterFirst.otherSeconds) * perFrame);
  }
  if (memoryRead) {
    const platform::MemoryUse& memory = memoryAfterLast;
    printf(
        "Memory MiB: peak %.1f, after the last frame %.1f: driver libraries %.1f, allocated %.1f, other "
        "%.1f\n",
        memory.peakMiB, memory.residentMiB, memory.driverLibrariesMiB, memory.allocatedMiB, memory.otherMiB);
  }
  // Where the start-up's time went, from the program's first moment to the end of its first frame.
  const CStartupTimeline& timeline = CStartupTimeline::Instance();
  printf("Start-up ms: %.1f (", timeline.TotalMs());
  const char* separator = "";
  for (const CStartupStep& step : timeline.Steps()) {
    printf("%s%s %.1f", separator, step.name.c_str(), step.ms);
    separator = ", ";
  }
  printf(")\n");
  // The file gets every frame, the first and the left-out ones included, so its rows can give
  // other figures than those printed above.
  if (!options.statsCsv.empty()) {
    FILE* file = platform::OpenFile(options.statsCsv.c_str(), "w");
    if (!file) {
      ReportError("script", "Cannot write \"%s\"", options.statsCsv.c_str());
      return false;
    }
    fprintf(file, "frame,ms,objects\n");
    for (size_t i = 0; i < frameTimes.size(); ++i)
      fprintf(file, "%zu,%.3f,%d\n", i + 1, frameTimes[i] * 1000.0, objectCounts[i]);
    // Rows may still be in the file's buffer until now, so a failed write can first show in the
    // result of fclose.
    if (fclose(file) != 0) {
      ReportError("script", "Cannot write \"%s\"", options.statsCsv.c_str());
      return false;
    }
  }
  return complete;
}

// Reads the back buffer and writes it as an 8-bit RGB PNG. False covers an empty size, a file that
// cannot be opened and any failed write. With replaceExisting false an existing file also gives
// false, and WriteRequestedScreenshot checks for that before trying the next number.
bool SaveScreenshot(const char* path, int width, int height, bool replaceExisting) {
  if (width <= 0 || height <= 0) return false;
  // Three bytes a pixel and no padding between rows: 1024 x 768 takes 2,359,296 bytes. The cast
  // makes the product a size_t, so a large window cannot overflow an int.
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
  ReadBackBufferRGB(width, height, pixels.data());

  // "x": created only when nothing is there, in the same call that opens it.
  FILE* file = platform::OpenFile(path, replaceExisting ? "wb" : "wbx");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, so a failure in any png call below
  // ends in this cleanup. The null tests come first because png_jmpbuf needs a valid png.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A screenshot is taken between two frames: the quickest compression keeps that pause short
  // (about a fifth of the default's at 1024 x 768) for a file a tenth larger.
  png_set_compression_level(png, Z_BEST_SPEED);
  // The header goes out here, so the size, format and compression level have to be set before it.
  png_write_info(png, info);
  // GL rows run bottom-up; PNG rows top-down.
  for (int row = height - 1; row >= 0; --row)
    png_write_row(png, pixels.data() + static_cast<size_t>(row) * width * 3);
  // Writes out what the compressor still holds. It can fail like the rows, so it has to come
  // before the structures are destroyed.
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // A small picture is still in the file's buffer here: a full disk shows only now.
  return fclose(file) == 0;
}
