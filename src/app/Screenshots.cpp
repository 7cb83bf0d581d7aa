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

// Numbers past this are not looked for: a folder that full gets its last name written again.
constexpr int kMaxScreenshotNumber = 9999;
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

// "screenshots/orvel-NNNN.png" beside the program, with the first number not yet taken.
std::string NextScreenshotPath() {
  const std::string folder = ScreenshotFolder();
  char name[64];
  for (int number = 1;; ++number) {
    snprintf(name, sizeof name, "/orvel-%04d.png", number);
    if (number >= kMaxScreenshotNumber || !platform::FileExists((folder + name).c_str()))
      return folder + name;
  }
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
  const std::string path = named ? ScreenshotFolder() + "/" + screenshotName : NextScreenshotPath();
  const std::string name = path.substr(path.rfind('/') + 1);
  // A name a person typed never replaces a file; the write itself refuses one made meanwhile.
  if (named && platform::FileExists(path.c_str())) {
    PrintWhere(*console, "^6Not replaced, it exists:", name);
    Report("screenshots", "Not written: \"%s\" exists", path.c_str());
    return;
  }
  if (SaveScreenshot(path.c_str(), width, height, !named)) {
    PrintWhere(*console, "Screenshot", name);
    Report("screenshots", "Screenshot: %s", path.c_str());
  } else {
    PrintWhere(*console, "^6Cannot write", name);
    ReportError("screenshots", "Cannot write the screenshot \"%s\"", path.c_str());
  }
  // Reading back and compressing the picture takes far longer than a frame.
  if (scriptedRun) scriptedRun->LeaveOutOfStatistics(frameNumber);
}
