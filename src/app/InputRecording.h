#pragma once
// Recording a session as an input script that --input and --timedemo read back: each frame's
// events under a comment that gives the frame's duration, so that the file stays readable and
// can be edited by hand. The header names the level, so that a replay on another level can say so.
//
//   # orvel recording: level "level.3DS" 123456 bytes crc32 1a2b3c4d
//   # frame 1: 0.000 ms
//   # frame 2: 16.667 ms
//   2 key W down
//   2 mouse 12 -3

#include "platform/InputDevices.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// What a key press of an input script types, as a keyboard without a layout of its own does: the
// key's character, and while a Shift key is held a letter's capital and nothing for any other key
// (what those type depends on the layout; a recording gives it as text).
class CScriptTyping {
 public:
  // The text the press of keyName types now.
  std::string TextOfPress(const std::string& keyName) const;
  // Follows the Shift keys through the script's key events, in their order.
  void Apply(const std::string& keyName, bool down);

 private:
  bool leftShift = false;
  bool rightShift = false;
};

// The level a recording was made on: its file name, size and checksum.
struct CLevelIdentity {
  std::string name;
  long long bytes = -1;  // -1: the file could not be read
  unsigned long crc = 0;
  bool Same(const CLevelIdentity& other) const { return bytes == other.bytes && crc == other.crc; }
};
CLevelIdentity IdentifyLevel(const std::string& path);

// What a recording's comments hold: the level, and each frame's duration in milliseconds.
struct CRecordingInfo {
  bool hasLevel = false;
  CLevelIdentity level;
  std::map<int, double> frameMs;
  int lastFrame = 0;  // the highest frame of a duration or an event
};
CRecordingInfo ReadRecordingInfo(const std::string& text);

class CInputRecording {
 public:
  CInputRecording() = default;
  CInputRecording(const CInputRecording&) = delete;
  CInputRecording& operator=(const CInputRecording&) = delete;
  ~CInputRecording();

  // Creates the file and writes the header; false (with error) when it cannot be written.
  bool Start(const std::string& path, const CLevelIdentity& level, std::string& error);
  bool Active() const { return file != nullptr; }

  // An event the window received; it belongs to the frame being gathered.
  void Add(const platform::InputEvent& event);
  // Frame `frame` is about to be drawn with dt seconds: its duration and the events gathered
  // since the previous frame go to the file.
  void WriteFrame(int frame, float dt);
  // Closes the file; false when something could not be written.
  bool Finish();

 private:
  FILE* file = nullptr;
  std::string path;
  bool failed = false;
  std::vector<platform::InputEvent> pending;
  // What the replay's key presses will type: that text is not written again.
  CScriptTyping typing;
};
