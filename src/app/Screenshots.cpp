// Screenshots taken by a person: F12 and the console's \screenshot. Each is written at the end of
// the frame that asked for it, from the back buffer, before the swap.

#include "app/Application.h"
#include "app/ScriptedRun.h"
#include "base/Report.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFolder.h"
#include "text/Console.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Numbers past this are not looked for: a folder that full gets its last name written again.
constexpr int kMaxScreenshotNumber = 9999;

// "screenshots/orvel-NNNN.png" beside the program, with the first number not yet taken.
std::string NextScreenshotPath() {
  const std::string folder = platform::ProgramFolder() + "/screenshots";
  platform::MakeDirectories(folder.c_str());
  char name[64];
  for (int number = 1;; ++number) {
    snprintf(name, sizeof name, "/orvel-%04d.png", number);
    if (number >= kMaxScreenshotNumber || !platform::FileExists((folder + name).c_str()))
      return folder + name;
  }
}

}  // namespace

void CApplication::RequestScreenshot(const char* path) {
  screenshotRequested = true;
  screenshotPath = path ? path : "";
}

void CApplication::WriteRequestedScreenshot() {
  if (!screenshotRequested) return;
  screenshotRequested = false;
  const std::string path = screenshotPath.empty() ? NextScreenshotPath() : screenshotPath;
  if (SaveScreenshot(path.c_str(), width, height)) {
    // The console line has room for the name only: the folder is always the same.
    const size_t slash = path.rfind('/');
    console->Print("Screenshot %s", slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1);
    Report("screenshots", "Screenshot: %s", path.c_str());
  } else {
    console->Print("^6Cannot write the screenshot");
    ReportError("screenshots", "Cannot write the screenshot \"%s\"", path.c_str());
  }
  // Reading back and compressing the picture takes far longer than a frame.
  if (scriptedRun) scriptedRun->LeaveOutOfStatistics(frameNumber);
}
