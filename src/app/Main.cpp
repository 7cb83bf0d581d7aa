// The program's entry point: settings, the window class, the application and its main loop.

#include "app/Application.h"
#include "app/DemoScene.h"
#include "app/LevelFile.h"
#include "app/ScriptedRun.h"
#include "base/Report.h"
#include "base/Settings.h"
#include "base/StartupTimeline.h"
#include "lighting/ShadowVolumes.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/StopSignals.h"
#include "renderer/FrameProfiler.h"
#include "renderer/Renderer.h"
#include "resources/ResourceManager.h"
#include "platform/Window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

// A plain run needs a display a person can see; a hidden scripted run may draw off screen.
bool DisplayUsable(const CRunOptions& options, bool scripted) {
  if (platform::HasDisplay() || (options.hidden && scripted)) return true;
  ReportError("orvel", "no display (set DISPLAY, or make a scripted run with --hidden)");
  return false;
}

// Data is read from the working directory, or else from the program's own folder.
bool DataFound() {
  std::string programFolder;
  if (platform::LocateDataFolder(programFolder)) return true;
  ReportError("orvel", "Data not found (neither in the working directory nor in \"%s\")",
              programFolder.c_str());
  return false;
}

// config.cfg's window size within what the platform can open.
void ClampConfiguredSize(int& width, int& height) {
  int largestWidth = 0, largestHeight = 0;
  platform::LargestDisplayMode(largestWidth, largestHeight);
  ClampWindowSize(width, height, largestWidth, largestHeight, "config.cfg");
}

// A stop signal ends the program here, as soon as what was asked for is written: the scripted
// run's figures and files, the sound's files, the line that names the signal. The GL context is
// not deleted and nothing is torn down, since the driver would first finish every frame still
// queued (seconds on a slow level); the system takes back the rest. Whichever thread comes first
// leaves (see LeaveFromWatch); the other waits for the end.
std::timed_mutex g_leaving;
CApplication* g_application = nullptr;
CScriptedRun* g_scriptedRun = nullptr;

[[noreturn]] void LeaveAfterStop(CApplication& application, CScriptedRun& scriptedRun) {
  g_leaving.lock();
  application.CloseForStop();
  scriptedRun.Report();
  Report("orvel", "stopped by signal %d", platform::StopSignal());
  std::fflush(nullptr);
  std::_Exit(platform::StopExitStatus());
}

// How long the program's own thread has to leave after a stop signal, and how long the watching
// thread then waits for the figures: a driver can hold the program's thread in one call for as
// long as it takes to finish the queued frames. The sound is left as it is here, since the
// program's thread may be inside it.
constexpr int kLeaveGraceMs = 250;
constexpr std::chrono::milliseconds kFiguresWait(100);

[[noreturn]] void LeaveFromWatch() {
  if (g_leaving.try_lock_for(kFiguresWait)) {
    std::unique_lock<std::timed_mutex> figures(g_application->figuresLock, std::defer_lock);
    if (figures.try_lock_for(kFiguresWait)) g_scriptedRun->Report();
    Report("orvel", "stopped by signal %d", platform::StopSignal());
  }
  std::fflush(nullptr);
  std::_Exit(platform::StopExitStatus());
}

}  // namespace

int main(int argc, char** argv) {
  CStartupTimeline::Instance().Start();
  CRunOptions options;
  std::string error;
  if (!ParseRunOptions(argc, argv, options, error)) {
    ReportError("orvel", "%s", error.c_str());
    return 2;
  }
  if (options.help) {
    ReportText("%s", RunOptionsHelp());
    return 0;
  }
  platform::InstallStopSignals();
  if (!options.checkLevel.empty()) return RunLevelCheck(options.checkLevel.c_str());
  if (!options.level.empty() && !UseLevel(options.level)) return 1;
  CScriptedRun scriptedRun(options);
  if (!scriptedRun.Load(error)) {
    ReportError("orvel", "%s", error.c_str());
    return 2;
  }

  if (!DisplayUsable(options, scriptedRun.Active()) || !DataFound() || !scriptedRun.OutputsWritable())
    return 1;

  const bool haveConfig = ReadConfig("config.cfg");
  CResourceManager::Instance()->UseAnisotropySetting(&g_settings.anisotropy);
  if (!RegisterWindowClass(nullptr)) {
    MessageBoxA(nullptr, "Failed to register window class", "Error", MB_OK);
    return 1;
  }
  bool fullscreen = haveConfig ? g_settings.fullscreen : true;
  int width = haveConfig ? g_settings.width : 1024;
  int height = haveConfig ? g_settings.height : 768;
  const int bits = haveConfig ? g_settings.bits : 32;
  const float anisotropy = haveConfig ? g_settings.anisotropy : 4.0f;
  bool sound = haveConfig ? g_settings.sound : true;
  // A size of 0 is the desktop's, from config.cfg or the command line.
  int desktopWidth = 0, desktopHeight = 0;
  platform::DesktopSize(desktopWidth, desktopHeight);
  if (haveConfig) {
    UseDesktopSizeForZero(width, height, desktopWidth, desktopHeight);
    ClampConfiguredSize(width, height);
  }
  if (options.width >= 0) width = options.width;
  if (options.height >= 0) height = options.height;
  UseDesktopSizeForZero(width, height, desktopWidth, desktopHeight);
  if (options.windowed || options.hidden) fullscreen = false;
  if (options.noSound) sound = false;

  SetDemoTrace(options.trace);
  platform::WindowOptions windowOptions;
  windowOptions.hidden = options.hidden;
  windowOptions.resizable = options.resizable || (haveConfig && g_settings.resizable);
  platform::SetWindowOptions(windowOptions);
  // A person can answer message boxes only in a visible run they play.
  // A recorded session is played by a person too.
  const bool personPlays = !scriptedRun.Active() || (!options.record.empty() && options.inputScript.empty());
  platform::SetInteractiveMessageBoxes(!options.hidden && personPlays && platform::HasDisplay());

  if (options.fixedStepMs > 0) platform::UseFixedClock(options.fixedStepMs);
  CStartupTimeline::Instance().Mark("settings and display check");

  // Scripts read the exit status: 0 after a normal quit, 1 when the program cannot start.
  int exitCode = 1;
  {
    CApplication application(fullscreen, width, height, bits, anisotropy, sound);
    if (application.Created()) {
      if (scriptedRun.Active()) application.SetScriptedRun(&scriptedRun);
      // The renderer exists once the window's GL context does; the flag is read only when drawing.
      CRenderer::Instance()->referenceDrawing = options.referenceDrawing;
      if (options.stencilMode != CShadowVolumes::kChosenByDriver) {
        CShadowVolumes::ForceMode(options.stencilMode);
        // The driver's extensions are known once the application has checked them.
        const std::string refusal = CShadowVolumes::ForcedModeRefusal(CRenderer::Instance()->caps);
        if (application.InitSucceeded() && !refusal.empty())
          ReportError("orvel", "--stencil-mode: %s", refusal.c_str());
      }
      // The profiler needs the GL context for its timer queries, and stops while it still exists.
      const bool profiling =
          options.profile.empty() ||
          CFrameProfiler::Instance()->Start(options.profile.c_str(), true, options.profileFinish);
      g_application = &application;
      g_scriptedRun = &scriptedRun;
      platform::LeaveSoonAfterStop(kLeaveGraceMs, &LeaveFromWatch);
      const int quitCode = application.Run();
      const bool profileWritten = CFrameProfiler::Instance()->Stop();
      exitCode = (application.InitSucceeded() && quitCode == 0 && profiling && profileWritten) ? 0 : 1;
      if (platform::StopRequested()) LeaveAfterStop(application, scriptedRun);
    }
  }
  // Output that was asked for and not written makes the run a failure.
  if (!scriptedRun.Report()) exitCode = 1;
  if (platform::StopRequested()) {
    Report("orvel", "stopped by signal %d", platform::StopSignal());
    exitCode = platform::StopExitStatus();
  }
  return exitCode;
}
