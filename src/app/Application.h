#pragma once
// The application: the window, the frame timer, the logs and the demo scene it builds and draws.

#include "app/GLWindow.h"

#include <mutex>
#include <string>

class CTimer;
class CFont;
class CObjectManager;
struct CDemoControls;
struct CDemoMenuState;
struct CDemoResources;
class CInput;
class CLog;
class CScriptedRun;

class CApplication : public CGLWindow {
 public:
  CApplication(bool fullscreen, int width, int height, int bits, float anisotropy, bool sound);
  ~CApplication() override;

  virtual void Frame(float dt);
  virtual bool Init();
  // Returns the quit code; after a stop signal it returns 0 at once, the window still open.
  int Run();
  // What a stopped program must still do before it leaves without deleting the GL context: the
  // sound's files finished (a wave capture's header) and the desktop's display mode back.
  void CloseForStop();

  // Scripted runs drive input, screenshots and the frame count; null for a plain run.
  void SetScriptedRun(CScriptedRun* run) { scriptedRun = run; }
  bool InitSucceeded() const { return initSucceeded; }

  // The demo: start-up, controls, overlays, spawning and the scripted-run trace.
  void BuildScene();
  // The level file, its entities and its tree; false when a stop signal ended the load or it ran
  // out of memory (levelOutOfMemory, said on the error output).
  bool LoadLevel();
  bool BuildLevel();
  // The back buffer goes to the screenshots folder beside the program at the end of this frame: as
  // fileName (a plain name, see ScreenshotFileName; an existing file is not replaced), or as the
  // next free orvel-NNNN.png when it is null or empty.
  void RequestScreenshot(const char* fileName);
  // The console's backslash commands.
  void RegisterConsoleCommands();
  void BuildMenu();
  // Lays the view and the 2D parts out for the window's size: the camera's aspect, the console's
  // width, the menu and the overlays centred, the text in its corner. Run at start-up and whenever
  // the window's size changes.
  void LayOutForWindowSize();
  void ProcessControls();
  // The frame's steps take the parts of the demo's state they use.
  void DrawAmbientPass(const CDemoResources& scene);
  void DrawShadowVolumes(const CDemoResources& scene, int light);
  void DrawLitPass(const CDemoResources& scene, int light, float dt);
  void DrawMenu(CDemoMenuState& menu, const CDemoControls& controls, const CDemoResources& scene);
  void DrawCreditsOverlay(CDemoMenuState& menu, const CDemoControls& controls, const CDemoResources& scene);
  void DrawHelpOverlay(CDemoMenuState& menu, const CDemoControls& controls, const CDemoResources& scene);
  void DrawOverlay(unsigned texture, unsigned char& shownFlag, const CDemoControls& controls,
                   const CDemoResources& scene);
  void ToggleMenu(CDemoMenuState& menu, CDemoControls& controls, const CDemoResources& scene);
  void Spawn(CObjectManager& objects, CDemoControls& controls, const char* file);
  void TraceObjects(const CDemoMenuState& menu, CObjectManager& objectManager);

  CTimer* frameTimer = nullptr;
  CFont* font = nullptr;
  CInput* input = nullptr;
  CLog* log = nullptr;
  // Held by Run except while a frame draws: the scripted run's figures and files are whole
  // whenever it is free.
  std::timed_mutex figuresLock;

 protected:
  // The end of every frame: scripted screenshots of the back buffer, then the swap.
  void Present();

 private:
  bool initSucceeded = false;
  bool levelOutOfMemory = false;
  CScriptedRun* scriptedRun = nullptr;
  int frameNumber = 0;
  bool screenshotRequested = false;
  std::string screenshotName;
  void WriteRequestedScreenshot();
};

// Program-wide application state set by the constructor.
extern int screenWidth;
extern int screenHeight;
extern int screenBits;
extern unsigned char soundEnabled;
extern unsigned char demoPathEnabled;
