/*
 * Records input events to a text file for replay and reads back the frame numbers, durations and
 * level identity from such a file. Start opens the file and writes the header; after that, Add
 * queues the events of the current frame and WriteFrame writes them out under that frame's
 * duration and empties the queue. Write errors are collected in one flag, which Finish reports.
 * The header and frame comments must keep the wording that ReadRecordingInfo scans for.
 */
#include "app/InputRecording.h"

#include "platform/FileSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

namespace {

// Key names are matched without regard to case.
bool SameName(const std::string& name, const std::string& other) {
  return name.size() == other.size() &&
         std::equal(name.begin(), name.end(), other.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

// Predicts the text a replayed key press will produce. With Shift held, 'g' becomes 'G', while a
// digit gives an empty string, as its shifted character is not predicted.
std::string CScriptTyping::TextOfPress(const std::string& keyName) const {
  const char character = platform::CharacterOfKey(keyName.c_str());
  if (!character) return std::string();
  if (!leftShift && !rightShift) return std::string(1, character);
  if (character >= 'a' && character <= 'z') return std::string(1, static_cast<char>(character - 'a' + 'A'));
  return std::string();
}

// The two Shift keys are tracked apart, so releasing one while the other is held still gives
// capitals.
void CScriptTyping::Apply(const std::string& keyName, bool down) {
  if (SameName(keyName, "LeftShift")) leftShift = down;
  if (SameName(keyName, "RightShift")) rightShift = down;
}

CLevelIdentity IdentifyLevel(const std::string& path) {
  CLevelIdentity level;
  const size_t slash = path.find_last_of("/\\");
  level.name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::vector<unsigned char> bytes;
  // A file that cannot be read still yields its name, with the size and checksum left at their
  // defaults.
  if (!platform::ReadWholeFile(path.c_str(), bytes)) return level;
  level.bytes = static_cast<long long>(bytes.size());
  level.crc = crc32(0L, Z_NULL, 0);
  if (!bytes.empty()) level.crc = crc32(level.crc, bytes.data(), static_cast<uInt>(bytes.size()));
  return level;
}

// Takes "# frame 3: 16.667 ms" as a duration for frame 3, and "12 key W down" as an event of frame
// 12. Other lines are skipped, apart from the level header.
CRecordingInfo ReadRecordingInfo(const std::string& text) {
  CRecordingInfo info;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    int frame = 0;
    double ms = 0.0;
    char name[256] = {};
    long long bytes = 0;
    unsigned long crc = 0;
    if (sscanf(line.c_str(), "# frame %d: %lf ms", &frame, &ms) == 2) {
      // A duration outside 0 to 1000 ms is dropped, but its frame number still counts towards
      // lastFrame.
      if (frame > 0 && ms >= 0.0 && ms <= 1000.0) info.frameMs[frame] = ms;
    } else if (sscanf(line.c_str(), "# orvel recording: level \"%255[^\"]\" %lld bytes crc32 %lx", name,
                      &bytes, &crc) == 3) {
      info.hasLevel = true;
      info.level.name = name;
      info.level.bytes = bytes;
      info.level.crc = crc;
    } else if (sscanf(line.c_str(), "%d", &frame) != 1) {
      continue;
    }
    if (frame > info.lastFrame) info.lastFrame = frame;
  }
  return info;
}

CInputRecording::~CInputRecording() { Finish(); }

// Replaces an existing file at that path. If it cannot be opened, file stays null and Add and
// WriteFrame do nothing.
bool CInputRecording::Start(const std::string& outputPath, const CLevelIdentity& level, std::string& error) {
  file = platform::OpenFile(outputPath.c_str(), "w");
  if (!file) {
    error = "cannot write the recording \"" + outputPath + "\"";
    return false;
  }
  path = outputPath;
  fprintf(file, "# orvel recording: level \"%s\" %lld bytes crc32 %08lx\n", level.name.c_str(), level.bytes,
          level.crc);
  fprintf(file, "# Replay with: orvel --timedemo FILE (or --input FILE). Each frame's events follow\n");
  fprintf(file, "# the comment that gives its duration.\n");
  if (fflush(file) != 0) failed = true;
  return true;
}

void CInputRecording::Add(const platform::InputEvent& event) {
  if (!file) return;
  // One frame's motion is one line.
  if (event.kind == platform::InputEvent::MOUSE && !pending.empty() &&
      pending.back().kind == platform::InputEvent::MOUSE) {
    // Just motion that directly follows motion is summed: (3, 1) and (2, -4) become (5, -3). A key
    // or button in between starts a new entry, which keeps the order of events.
    pending.back().x += event.x;
    pending.back().y += event.y;
    return;
  }
  pending.push_back(event);
}

void CInputRecording::WriteFrame(int frame, float dt) {
  if (!file) return;
  // dt is in seconds: 0.016667 is written as 16.667 ms.
  if (fprintf(file, "# frame %d: %.3f ms\n", frame, dt * 1000.0) < 0) failed = true;
  // A key of the script types its own character when pressed (a capital with Shift held), so text
  // that a pressed key typed is not written again. Text the replay's keys would not type (a
  // shifted digit, say) stays in the text lines.
  std::string keyCharacters;
  // The whole frame's key presses are gathered first, so a text event finds its key whichever of
  // the two was queued first. The Shift state carries over to later frames.
  for (const platform::InputEvent& event : pending) {
    if (event.kind != platform::InputEvent::KEY) continue;
    if (event.down) keyCharacters += typing.TextOfPress(event.name);
    typing.Apply(event.name, event.down);
  }
  for (const platform::InputEvent& event : pending) {
    switch (event.kind) {
      case platform::InputEvent::KEY:
        fprintf(file, "%d key %s %s\n", frame, event.name.c_str(), event.down ? "down" : "up");
        break;
      case platform::InputEvent::MOUSE:
        if (event.x || event.y) fprintf(file, "%d mouse %d %d\n", frame, event.x, event.y);
        break;
      case platform::InputEvent::BUTTON:
        fprintf(file, "%d button %d %s\n", frame, event.x, event.down ? "down" : "up");
        break;
      case platform::InputEvent::WHEEL:
        fprintf(file, "%d wheel %d\n", frame, event.x);
        break;
      case platform::InputEvent::FOCUS:
        fprintf(file, "%d focus %s\n", frame, event.down ? "gained" : "lost");
        break;
      case platform::InputEvent::TEXT: {
        // '#' would start a comment, and line breaks end the line; neither can be written.
        std::string text;
        for (char character : event.name) {
          const size_t typed = keyCharacters.find(character);
          // Each predicted character cancels one typed character: with a single press of A, the
          // text "aa" is written as "a".
          if (typed != std::string::npos) {
            keyCharacters.erase(typed, 1);
            continue;
          }
          if (character != '#' && character != '\n' && character != '\r') text += character;
        }
        if (!text.empty()) fprintf(file, "%d text %s\n", frame, text.c_str());
        break;
      }
    }
  }
  pending.clear();
  // Catches failures of the event lines above, whose own results are not tested.
  if (ferror(file)) failed = true;
}

// Closing flushes buffered output, so a full disk may show up as late as this. Later calls, such
// as the destructor's, find file null and return the same result.
bool CInputRecording::Finish() {
  if (!file) return !failed;
  if (fclose(file) != 0) failed = true;
  file = nullptr;
  return !failed;
}
