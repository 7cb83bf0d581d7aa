// A recording of what a keyboard sends, Shift included, and what its replay then types: exactly
// what was typed, each character once.

#include "app/InputRecording.h"
#include "app/ScriptedRun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sets only the kind, name and direction; whatever else the event holds keeps its default.
platform::InputEvent Key(const char* name, bool down) {
  platform::InputEvent event;
  event.kind = platform::InputEvent::KEY;
  event.name = name;
  event.down = down;
  return event;
}

// Leaves down at its default, since a text event is no press or release: its name carries the
// characters themselves.
platform::InputEvent Text(const char* text) {
  platform::InputEvent event;
  event.kind = platform::InputEvent::TEXT;
  event.name = text;
  return event;
}

// The text a replay of the script types: each key press's own text, and the text events'.
std::string TypedByReplay(const std::vector<CScriptEvent>& events) {
  // One typing state lasts the whole replay, so a Shift pressed in one frame still counts for a
  // key pressed in a later one.
  CScriptTyping typing;
  std::string typed;
  for (const CScriptEvent& event : events) {
    // If a recording kept a text event that its key press already types, the character would be
    // added here and again below: "aa" for "a".
    if (event.kind == CScriptEvent::TEXT) typed += event.name;
    if (event.kind != CScriptEvent::KEY) continue;
    // The text is asked for before the press itself is applied, so it depends on the keys already
    // down.
    if (event.down) typed += typing.TextOfPress(event.name);
    // Releases are applied too; without them the Shift of "Ab" would stay down and the b would not
    // come out small.
    typing.Apply(event.name, event.down);
  }
  return typed;
}

// Each case goes the whole way round: events into the recorder, its file back through the script
// parser, and the parsed events through TypedByReplay.
TEST(InputRecordingTest, AReplayTypesExactlyWhatTheKeyboardTyped) {
  // Each frame's events as the window receives them: a key, then the text it typed.
  struct Case {
    const char* name;
    std::vector<std::vector<platform::InputEvent>> frames;
    const char* typed;
  } cases[] = {
      {"plain letters", {{Key("A", true), Text("a"), Key("A", false)}, {Key("B", true), Text("b")}}, "ab"},
      {"a capital with the left Shift",
       {{Key("LeftShift", true), Key("A", true), Text("A"), Key("A", false), Key("LeftShift", false)},
        {Key("B", true), Text("b"), Key("B", false)}},
       "Ab"},
      {"Shift held over frames, the right one",
       {{Key("RightShift", true)},
        {Key("Q", true), Text("Q")},
        {Key("Q", false), Key("RightShift", false)},
        {Key("Q", true), Text("q")}},
       "Qq"},
      {"a shifted digit and a shifted space",
       {{Key("LeftShift", true), Key("1", true), Text("!"), Key("Space", true), Text(" ")},
        {Key("LeftShift", false), Key("1", true), Text("1")}},
       "! 1"},
      {"both Shift keys, one let go",
       {{Key("LeftShift", true), Key("RightShift", true), Key("LeftShift", false), Key("Z", true),
         Text("Z")}},
       "Z"},
  };
  // The process id in the name keeps test processes that run at once out of each other's files.
  const fs::path folder = fs::temp_directory_path() / ("orvel-recording-" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (folder / "session.rec").string();
    {
      CInputRecording recording;
      std::string error;
      ASSERT_TRUE(recording.Start(path, CLevelIdentity(), error)) << error;
      for (size_t frame = 0; frame < c.frames.size(); ++frame) {
        for (const platform::InputEvent& event : c.frames[frame]) recording.Add(event);
        // Closes the frame after all its events were added; script frames count from 1, so index 0
        // is written as frame 1.
        recording.WriteFrame(static_cast<int>(frame) + 1, 0.02f);
      }
      // The recording must be finished before the file is read back below.
      ASSERT_TRUE(recording.Finish());
    }
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    std::vector<CScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text.str(), "session.rec", events, error)) << error;
    EXPECT_EQ(TypedByReplay(events), c.typed) << text.str();
    // The keys themselves are all there: the game reads them.
    for (size_t frame = 0; frame < c.frames.size(); ++frame) {
      for (const platform::InputEvent& event : c.frames[frame]) {
        // Text events are not looked for, as a key line may already stand for their character.
        if (event.kind != platform::InputEvent::KEY) continue;
        // The press of LeftShift in the first frame must appear as "1 key LeftShift down".
        const std::string line =
            std::to_string(frame + 1) + " key " + event.name + (event.down ? " down" : " up");
        EXPECT_NE(text.str().find(line), std::string::npos) << line << "\n" << text.str();
      }
    }
  }
  fs::remove_all(folder);
}

}  // namespace
