#pragma once
// The demo's scene and state: every object the application builds at start-up, the controls'
// state and the menu's, each in its own record. One of each, program-wide; nothing is freed
// before the process ends.

#include "base/SystemClock.h"
#include "audio/SoundManager.h"
#include "effects/LensFlare.h"
#include "lighting/Light.h"
#include "models/MD3Player.h"
#include "models/MD5Model.h"
#include "renderer/Camera.h"
#include "renderer/CameraPath.h"

class CAnimatedTexture;
class CBSPTree;
class CFlag;
class CGUIButton;
class CGUIDesktop;
class CGUIWindow;
class CLevel;
class CLightManager;
class CObject;
class CObjectManager;
class CParticleManager;
class CSkybox;
class CWaterManager;

// What the start-up builds and the frame draws from: the managers, the level and its tree, the
// programs and textures, the flag, the menu's GUI objects and the sound.
struct CDemoResources {
  CParticleManager* particleManager = nullptr;
  CWaterManager* waterManager = nullptr;
  CLightManager* lightManager = nullptr;
  CObjectManager* objectManager = nullptr;
  CLevel* level = nullptr;
  CBSPTree* tree = nullptr;
  CSkybox* skybox = nullptr;
  // The characters' programs, GL names shared with the materials that name the same files: one
  // parallax vertex program for both passes, a fragment program for each.
  unsigned parallaxVertexProgram = 0;
  unsigned litFragmentProgram = 0;
  unsigned ambientFragmentProgram = 0;
  CAnimatedTexture* caustics = nullptr;
  CFlag* flag = nullptr;
  CGUIDesktop* desktop = nullptr;
  CGUIWindow* menuWindow = nullptr;
  CGUIButton* buttons[4] = {};
  CSoundManager* soundManager = nullptr;
  CSoundSource musicSource;
  bool soundShutDown = false;  // the music source and the sound system are released once
  unsigned creditsTexture = 0;
  unsigned helpTexture = 0;
};

// What the controls keep from frame to frame: this frame's mouse, the GUI cursor, the key latches
// that make Escape, I and F12 act once per press, and the spawn keys' arming.
struct CDemoControls {
  int mouseDX = 0;
  int mouseDY = 0;
  unsigned char mouseDown = 0;
  int cursorX = 0;
  int cursorY = 0;
  unsigned char escapeLatch = 0;
  unsigned char infoLatch = 0;
  unsigned char screenshotLatch = 0;
  unsigned char spawnReady = 1;
  CObject* lastSpawned = nullptr;
};

// What the menu shows and what its buttons have set.
struct CDemoMenuState {
  unsigned char menuShown = 0;
  unsigned char creditsShown = 0;
  unsigned char helpShown = 0;
  unsigned char infoShown = 0;
  float musicVolume = 1.0f;
};

struct CDemoScene {
  CDemoResources resources;
  CDemoControls controls;
  CDemoMenuState menu;
  int flagFrameCounter = 0;   // the cloth is simulated when it reaches 2
  float frameSeconds = 0.0f;  // the time of the last frame, for the console's figures
};

extern CDemoScene g_scene;
extern CCamera g_camera;
extern CCameraPath g_cameraPath;
extern CSystemClock g_clock;
extern CLight g_controlledLight;
extern CLensFlare g_lensFlare;
extern CMD3Player g_player;
extern CMD5Model g_creature;

CVector3 Negated(const CVector3& v);

// The menu buttons' callbacks.
void OnMusicToggle();
void OnCredits();
void OnHelp();
void OnQuit();
// Deletes the music source and shuts the sound system down, once, whichever way the program ends.
void ShutDownSound();

// Demo events for scripted runs ("--trace"): spawns, menu changes, the quit path, object positions.
void SetDemoTrace(bool enabled);
bool DemoTraceEnabled();
void DemoTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
