#pragma once
// Message boxes. When a person can answer (a display, an interactive run) an SDL message box is
// shown; otherwise (no display, tests, scripted runs) the caption and text go to standard error
// and the call returns at once with a fixed answer: IDYES for MB_YESNO boxes, IDOK otherwise.
// Tests install a recorder to read what would have been shown.

#include <functional>
#include <string>

using HWND = struct PlatformWindow*;

constexpr unsigned MB_OK = 0x00000000u;
constexpr unsigned MB_YESNO = 0x00000004u;
constexpr unsigned MB_ICONEXCLAMATION = 0x00000030u;
constexpr unsigned MB_ICONERROR = 0x00000010u;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// A null caption means the system's default caption, "Error".
int MessageBoxA(HWND owner, const char* text, const char* caption, unsigned type);

namespace platform {

// Whether message boxes may wait for a person. Off by default until the window layer finds a
// display and the run is not scripted.
void SetInteractiveMessageBoxes(bool interactive);

// Replaces the non-interactive output with a recorder (tests); an empty function restores it.
using MessageBoxRecorder =
    std::function<int(const std::string& text, const std::string& caption, unsigned type)>;
void SetMessageBoxRecorder(MessageBoxRecorder recorder);

}  // namespace platform
