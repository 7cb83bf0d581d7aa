#include "app/Application.h"

#include "app/DemoScene.h"
#include "app/ScriptedRun.h"
#include "base/Input.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "base/StartupTimeline.h"
#include "base/Timer.h"
#include "gui/GUIDesktop.h"
#include "gui/GUIWindow.h"
#include "text/Console.h"
#include "physics/ObjectManager.h"
#include "platform/Clock.h"
#include "platform/StopSignals.h"
#include "renderer/FrameBuffer.h"
#include "renderer/GLState.h"
#include "renderer/Renderer.h"
#include "text/Font.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

int screenWidth = 1024;
int screenHeight = 768;
int screenBits = 32;
unsigned char soundEnabled = 1;
unsigned char demoPathEnabled = 0;

CApplication::CApplication(bool fullscreen, int width, int height, int bits, float, bool sound)
    : CGLWindow("ORVEL ENGINE", fullscreen, width, height, bits) {
  CStartupTimeline::Instance().Mark("window");
  // The window said why it could not be made; there is nothing to build on.
  if (!Created()) return;
  // The 2D layout follows what is really drawn: a full-screen mode may be larger than asked for.
  screenWidth = CGLWindow::width;
  screenHeight = CGLWindow::height;
  screenBits = bits;
  demoPathEnabled = g_settings.demoPath;
  soundEnabled = sound;
  // A run on the fixed clock is meant to repeat itself exactly, random numbers included.
  srand(platform::FixedClockInUse() ? 1u : static_cast<unsigned>(time(nullptr)));
  log = new CLog("Engine.log", "Engine");
  if (soundEnabled) g_scene.resources.soundManager = new CSoundManager();
  initSucceeded = CApplication::Init();
}

CApplication::~CApplication() {
  // Closing the window or the end of a scripted run leaves as the menu's Quit does: an open device
  // would lose the end of its output (a wave capture its header).
  ShutDownSound();
  if (input) {
    input->Release();
    delete input;
    input = nullptr;
  }
  delete font;
  font = nullptr;
  delete log;
  log = nullptr;
}

bool CApplication::Init() {
  CRenderer* renderer = CRenderer::Instance();
  if (!renderer->LoadExtensions()) {
    LogMessage(log, true, "Error While Loading OpenGL... Program Will Exit Now!");
    PostQuitMessage(-1);
    return false;
  }
  if (wglSwapIntervalEXT) wglSwapIntervalEXT(0);
  GLState().Enable(GL_TEXTURE_2D);
  CFrameBuffer::UseSmoothShading();
  CFrameBuffer::SetClearValues(0, 1, 1, 1, 1.0);
  GLState().Enable(GL_DEPTH_TEST);
  renderer->Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  CStartupTimeline::Instance().Mark("extensions");

  BuildScene();
  LayOutForWindowSize();
  // A stop signal during the load, or a level too large for the memory, ends the program before
  // its first frame.
  return !platform::StopRequested() && !levelOutOfMemory;
}

int CApplication::Run() {
  if (!initSucceeded) return -1;
  frameTimer = new CTimer();
  frameTimer->Start();
  if (scriptedRun) scriptedRun->StartClock();
  // A scripted run's statistics take each frame's own wall-clock time, from the end of the one
  // before: dt is the time of the frame before (nothing for the first), and a fixed step with the
  // fixed clock; a replay gives every frame, the first too, the duration it was recorded with.
  std::chrono::steady_clock::time_point frameStart = std::chrono::steady_clock::now();
  // Held but while a frame draws, so that a stop that leaves from another thread (see Main.cpp)
  // reads the scripted run's figures whole.
  std::unique_lock<std::timed_mutex> figures(figuresLock);
  for (;;) {
    const float dt = frameTimer->Delta(1);
    if (width != screenWidth || height != screenHeight) LayOutForWindowSize();
    ++frameNumber;
    if (scriptedRun) scriptedRun->BeforeFrame(frameNumber, dt);
    figures.unlock();
    Frame(dt);
    figures.lock();
    if (frameNumber == 1) CStartupTimeline::Instance().Mark("first frame");
    // SIGINT and SIGTERM end the loop at once, the frame cut short left out of the figures, and
    // leave the window and its GL context to the program's end (see CloseForStop): deleting the
    // context would wait for the driver to finish every frame still queued, seconds on a slow level.
    if (platform::StopRequested()) {
      delete frameTimer;
      frameTimer = nullptr;
      return 0;
    }
    SetWindowTextA(hwnd, "Orvel Engine");
    const std::chrono::steady_clock::time_point frameEnd = std::chrono::steady_clock::now();
    const float frameSeconds = std::chrono::duration<float>(frameEnd - frameStart).count();
    frameStart = frameEnd;
    if (scriptedRun &&
        scriptedRun->AfterFrame(
            frameNumber, frameSeconds,
            g_scene.resources.objectManager ? g_scene.resources.objectManager->dynamicCount : 0) &&
        hwnd)
      SendMessageA(hwnd, WM_CLOSE, 0, 0);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!GetMessageA(&message, nullptr, 0, 0)) {
        delete frameTimer;
        frameTimer = nullptr;
        return static_cast<int>(static_cast<intptr_t>(message.wParam));
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

void CApplication::LayOutForWindowSize() {
  const int oldWidth = screenWidth, oldHeight = screenHeight;
  screenWidth = width;
  screenHeight = height;
  g_camera.SetViewSize(width, height);
  if (console) console->SetScreenSize(width, height);
  if (font) {
    font->screenWidth = width;
    font->screenHeight = height;
  }
  CDemoResources& scene = g_scene.resources;
  if (scene.desktop) scene.desktop->Resize(static_cast<float>(width), static_cast<float>(height));
  // The menu keeps its size and stays centred, as it was placed: on the integer halves.
  if (scene.menuWindow)
    scene.menuWindow->MoveBy(static_cast<float>(width / 2 - oldWidth / 2),
                             static_cast<float>(height / 2 - oldHeight / 2));
  CDemoControls& controls = g_scene.controls;
  if (controls.cursorX > width) controls.cursorX = width;
  if (controls.cursorY > height) controls.cursorY = height;
  if (scene.menuWindow)
    DemoTrace("layout %d x %d: view %.4f across for 1 up, menu at %.1f %.1f %.1f %.1f", width, height,
              g_camera.projection.m[5] / g_camera.projection.m[0], scene.menuWindow->left,
              scene.menuWindow->top, scene.menuWindow->right, scene.menuWindow->bottom);
}

void CApplication::Present() {
  if (scriptedRun) scriptedRun->BeforeSwap(frameNumber, width, height);
  // A frame cut short by a stop signal is neither shown nor written: reading it back would wait for
  // the driver to draw every frame queued before it.
  if (platform::StopRequested()) return;
  WriteRequestedScreenshot();
  SwapBuffers(hdc);
}

void CApplication::CloseForStop() {
  ShutDownSound();
  if (fullscreen) RestoreDisplayMode();
}
