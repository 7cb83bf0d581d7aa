// Screenshots taken by a person: F12 and the console's \screenshot. Each is written at the end of
// the frame that asked for it, from the back buffer, before the swap.

#include "app/Screenshots.h"

#include "app/Application.h"
#include "app/ScriptedRun.h"
#include "base/Report.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFolder.h"
#include "text/Console.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kFolderName = "screenshots";

bool EndsWithPng(const std::string& name) {
  static const char kExtension[] = ".png";
  const size_t length = sizeof kExtension - 1;
  if (name.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[name.size() - length + i]);
    if (std::tolower(c) != kExtension[i]) return false;
  }
  return true;
}

// "what screenshots/name" on one console line, or the name on a line of its own when both do not
// fit in one.
void PrintWhere(CConsole& console, const char* what, const std::string& name) {
  const size_t length = std::strlen(what) + 1 + std::strlen(kFolderName) + 1 + name.size();
  if (length < CConsole::kLineLength) {
    console.Print("%s %s/%s", what, kFolderName, name.c_str());
  } else {
    console.Print("%s %s/", what, kFolderName);
    console.Print("%s", name.c_str());
  }
}

}  // namespace

std::string FreeScreenshotPath(const std::string& folder) {
  char name[64] = {};
  for (int number = 1; number <= kMaxScreenshotNumber; ++number) {
    snprintf(name, sizeof name, "/orvel-%04d.png", number);
    if (!platform::FileExists((folder + name).c_str())) return folder + name;
  }
  return std::string();
}

std::string ScreenshotFolder() {
  const std::string folder = platform::ProgramFolder() + "/" + kFolderName;
  platform::MakeDirectories(folder.c_str());
  return folder;
}

bool ScreenshotFileName(const char* typed, std::string& fileName) {
  fileName.clear();
  if (!typed || !*typed || std::strpbrk(typed, "/\\") || std::strstr(typed, "..")) return false;
  fileName = typed;
  // Blanks after the name are left over from typing, not part of it.
  fileName.erase(fileName.find_last_not_of(" \t") + 1);
  if (fileName.empty()) return false;
  if (!EndsWithPng(fileName)) fileName += ".png";
  return true;
}

void CApplication::RequestScreenshot(const char* fileName) {
  screenshotRequested = true;
  screenshotName = fileName ? fileName : "";
}

void CApplication::WriteRequestedScreenshot() {
  if (!screenshotRequested) return;
  screenshotRequested = false;
  const bool named = !screenshotName.empty();
  const std::string folder = ScreenshotFolder();
  std::string path = named ? folder + "/" + screenshotName : FreeScreenshotPath(folder);
  if (path.empty()) {
    console->Print("^6Not written: %s/ has no free", kFolderName);
    console->Print("^6orvel-NNNN.png name left");
    Report("screenshots", "Not written: every name up to orvel-%d.png is taken in %s", kMaxScreenshotNumber,
           folder.c_str());
    return;
  }
  // A screenshot never replaces a file. A name a person typed is refused when taken; a numbered
  // one taken meanwhile (the write itself refuses it) gives way to the next free number.
  if (named && platform::FileExists(path.c_str())) {
    PrintWhere(*console, "^6Not replaced, it exists:", screenshotName);
    Report("screenshots", "Not written: \"%s\" exists", path.c_str());
    return;
  }
  bool written = SaveScreenshot(path.c_str(), width, height, false);
  for (int attempt = 0; !written && !named && attempt < 3 && platform::FileExists(path.c_str()); ++attempt) {
    const std::string next = FreeScreenshotPath(folder);
    if (next.empty()) break;
    path = next;
    written = SaveScreenshot(path.c_str(), width, height, false);
  }
  const std::string name = path.substr(path.rfind('/') + 1);
  if (written) {
    PrintWhere(*console, "Screenshot", name);
    Report("screenshots", "Screenshot: %s", path.c_str());
  } else {
    PrintWhere(*console, "^6Cannot write", name);
    ReportError("screenshots", "Cannot write the screenshot \"%s\"", path.c_str());
  }
  // Reading back and compressing the picture takes far longer than a frame.
  if (scriptedRun) scriptedRun->LeaveOutOfStatistics(frameNumber);
}
