#include "app/DemoScene.h"

#include "app/Application.h"
#include "app/LevelFile.h"
#include "base/Input.h"
#include "base/Report.h"
#include "base/Settings.h"
#include "base/StartupTimeline.h"
#include "effects/Flag.h"
#include "effects/ParticleManager.h"
#include "effects/Skybox.h"
#include "effects/WaterManager.h"
#include "gui/GUIButton.h"
#include "gui/GUIDesktop.h"
#include "gui/GUIWindow.h"
#include "lighting/LightManager.h"
#include "math/Pi.h"
#include "physics/ObjectManager.h"
#include "physics/PhysicsWorld.h"
#include "platform/Clock.h"
#include "platform/StopSignals.h"
#include "renderer/Renderer.h"
#include "resources/ARBProgram.h"
#include "resources/AnimatedTexture.h"
#include "resources/ResourceManager.h"
#include "scene/BSPTree.h"
#include "scene/Polygon.h"
#include "app/level/Level.h"
#include "text/Console.h"
#include "text/Font.h"

#include <cstdarg>
#include <cstdio>

namespace {
constexpr const char* kMusicPath = "Data//Music//Music.ogg";
bool g_trace = false;
}  // namespace

// These globals are constructed before main runs, when there is no window or GL context yet, so
// loading their files and textures is left to BuildScene.
CDemoScene g_scene;
CCamera g_camera(kPi / 2.0f, 0.75f, 1.0f, 10000000.0f, CVector3(0.0f, 42.0f, -100.0f));
CCameraPath g_cameraPath;
CSystemClock g_clock;
CLight g_controlledLight;
CLensFlare g_lensFlare;
CMD3Player g_player;
CMD5Model g_creature;

CVector3 Negated(const CVector3& v) { return CVector3(-v.x, -v.y, -v.z); }

void SetDemoTrace(bool enabled) { g_trace = enabled; }
bool DemoTraceEnabled() { return g_trace; }

// Returns before any formatting when tracing is off, though the caller's arguments are still
// evaluated. Lines longer than 1023 characters are cut off by vsnprintf.
void DemoTrace(const char* format, ...) {
  if (!g_trace) return;
  char line[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // The finished line is passed through "%s" so that a percent sign in it is not read as a format
  // again.
  Report("demo", "%s", line);
}

namespace {

// The level's triangles as the physics world reads them: surface kind and vertex positions.
std::vector<CCollisionFace> CollisionFacesOf(const std::vector<CPolygon*>& polygons) {
  std::vector<CCollisionFace> faces;
  faces.reserve(polygons.size());
  for (const CPolygon* polygon : polygons) {
    CCollisionFace face;
    face.surfaceKind = polygon->material.surfaceKind;
    // Points into the polygon's own vertices instead of copying them, so the polygons must stay
    // alive and unmoved while the faces are read. A polygon needs at least one vertex here.
    face.positions = &polygon->vertices[0].x;
    face.vertexCount = polygon->vertexCount;
    faces.push_back(face);
  }
  return faces;
}

}  // namespace

// The scene start-up, in its fixed order: each step may rely on the ones before it.
void CApplication::BuildScene() {
  CStartupTimeline& timeline = CStartupTimeline::Instance();
  CDemoResources& scene = g_scene.resources;
  scene.particleManager = new CParticleManager();
  scene.waterManager = new CWaterManager();
  scene.lightManager = new CLightManager();
  scene.objectManager = new CObjectManager();

  // The music decodes on its own thread while the level, textures and programs load.
  if (soundEnabled && scene.soundManager) scene.soundManager->PrefetchOGG(kMusicPath);

  platform::InitTimerSubsystem();
  g_clock.UseSDLTicks();
  g_clock.Reset();

  input = new CInput();
  input->Create(hwnd, nullptr, 1, CInput::KEYBOARD | CInput::MOUSE);
  input->Acquire();
  input->Update();

  if (!LoadLevel()) return;
  timeline.Mark("level");

  CPhysicsWorld::Instance()->BuildLevelCollision(CollisionFacesOf(scene.level->collisionPolygons), true);
  timeline.Mark("collision");
  // The steps after it are short; a stop asked for during the level's collision ends the start-up.
  if (platform::StopRequested()) return;

  scene.skybox = new CSkybox();
  scene.skybox->Load("Data//Skyboxes//stars_skybox.bsb");
  timeline.Mark("skybox");

  // Through the resource manager, which reads from the folder the driver's stencil calls for and
  // gives a file the materials have loaded already its existing GL program.
  CResourceManager* resources = CResourceManager::Instance();
  scene.parallaxVertexProgram = resources->LoadProgram("parallax.vp", CARBProgram::VERTEX_PROGRAM);
  scene.litFragmentProgram = resources->LoadProgram("parallax_diffuse.fp", CARBProgram::FRAGMENT_PROGRAM);
  scene.ambientFragmentProgram = resources->LoadProgram("parallax_ambient.fp", CARBProgram::FRAGMENT_PROGRAM);
  timeline.Mark("programs");

  scene.lightManager->SetAmbient(0.2f, 0.2f, 0.2f);
  g_controlledLight.position = CVector3(-72.0f, 23.0f, 0.0f);
  // The frame moves the first light to the controlled one. The demo's first light stands where the
  // controlled light starts; another level's stays where its author put it until it is moved.
  if (LevelPath() != kDemoLevelPath)
    if (CLight* first = scene.lightManager->lights.ElementAt(0)) g_controlledLight.position = first->position;

  g_lensFlare.LoadTextures();
  g_lensFlare.sunOffset = CVector3(-200.0f, 200.0f, 200.0f);
  timeline.Mark("lens flare");

  font = new CFont("Comic Sans MS", 20, FONT_TEXTURED, 0.25f, 700, 0, 0, 0, "Data//Textures//font.tga");
  font->Build();
  font->screenWidth = screenWidth;
  font->screenHeight = screenHeight;

  console->Init();
  RegisterConsoleCommands();
  timeline.Mark("font and console");

  scene.caustics = new CAnimatedTexture("Data//Textures//caustic00//caust", 31, 1.0f);
  timeline.Mark("caustics");

  g_player.Load("Data//Models//nrk", "default");
  g_player.SetAnimation(22);
  g_player.SetAnimation(11);
  g_player.Scale(0.6f, 0.6f, 0.6f);
  g_player.Rotate(-kPi / 2.0f, 0.0f, 0.0f);
  g_player.Translate(0.0f, 0.0f, 74.0f);
  g_player.Rotate(0.0f, 0.0f, kPi);
  g_player.SetPrograms(scene.parallaxVertexProgram, scene.ambientFragmentProgram, scene.litFragmentProgram);
  timeline.Mark("player");

  g_creature.LoadMesh("data\\Models\\hellknight\\hellknight.md5mesh");
  g_creature.Scale(0.6f, 0.6f, 0.6f);
  g_creature.Rotate(-kPi / 2.0f, 0.0f, 0.0f);
  g_creature.Translate(-380.0f, 0.0f, 65.0f);
  g_creature.SetPrograms(scene.parallaxVertexProgram, scene.ambientFragmentProgram, scene.litFragmentProgram);
  timeline.Mark("creature");

  scene.flag = new CFlag("Data//Flags//flag1.bfi");
  scene.flag->Translate(200.0f, 180.0f, 0.0f);
  scene.flag->Scale(scene.flag->scale, scene.flag->scale, scene.flag->scale);
  // In the ambient pass the flag is shaded as the level's surfaces are.
  scene.flag->SetAmbientPrograms(scene.parallaxVertexProgram, scene.ambientFragmentProgram);
  timeline.Mark("flag");

  BuildMenu();
  timeline.Mark("menu");

  if (demoPathEnabled) {
    g_cameraPath.Load("demoPath.pth");
    g_cameraPath.active = true;
  }

  if (soundEnabled && scene.soundManager) {
    CSoundManager* sound = scene.soundManager;
    sound->Init("DirectSound");
    g_scene.menu.musicVolume = 1.0f;
    sound->SetListenerGain(1.0f);
    sound->SetListenerPosition(g_camera.position);
    sound->SetListenerOrientation(g_camera.forward, Negated(g_camera.up));
    scene.musicSource =
        sound->CreateSource(kMusicPath, CVector3(0.0f, 0.0f, 0.0f), CVector3(0.0f, 0.0f, 0.0f), true, 1.0f);
    sound->PlaySource(&scene.musicSource.source);
  }
  timeline.Mark("sound");
}

// The desktop comes first because the window and the buttons are constructed with it. The window
// is centred: on an 800 by 600 screen its edges are at x 250 and 550, y 500 and 100.
void CApplication::BuildMenu() {
  CDemoResources& scene = g_scene.resources;
  scene.desktop = new CGUIDesktop("default", 25, static_cast<float>(screenWidth),
                                  static_cast<float>(screenHeight), 0.0f, 0.0f, 10.0f, 10.0f, false);
  const int halfWidth = screenWidth / 2;
  const int halfHeight = screenHeight / 2;
  scene.menuWindow = new CGUIWindow(scene.desktop, "ORVEL ENGINE", static_cast<float>(halfWidth - 150),
                                    static_cast<float>(halfHeight + 200), static_cast<float>(halfWidth + 150),
                                    static_cast<float>(halfHeight - 200), 25.0f, 0.0f, 0.0f);
  scene.desktop->AddWindow(scene.menuWindow);

  struct ButtonSpec {
    const char* text;
    float bottom;
    float top;
    void (*callback)();
  };
  // The order matters: entry i becomes scene.buttons[i], and OnMusicToggle reads buttons[0]. Rows
  // are 200/3 high and 280/3 apart, so the first spans about 26.7 to 93.3 and the second 120 to
  // 186.7.
  const ButtonSpec specs[4] = {
      {"Music ON/OFF  ", 280.0f / 3.0f, 80.0f / 3.0f, &OnMusicToggle},
      {"Credits  ", 560.0f / 3.0f, 120.0f, &OnCredits},
      {"Help  ", 280.0f, 640.0f / 3.0f, &OnHelp},
      {"Quit  ", 1120.0f / 3.0f, 920.0f / 3.0f, &OnQuit},
  };
  // The right edge follows the window's width and borders: a width of 300 with a borderX of 4
  // gives 270.
  const float right = scene.menuWindow->width - 2.0f * scene.menuWindow->borderX - 22.0f;
  for (int i = 0; i < 4; ++i) {
    CGUIButton* button =
        new CGUIButton(scene.desktop, specs[i].text, 18, 20.0f, specs[i].bottom, right, specs[i].top, 0);
    button->callback = specs[i].callback;
    scene.menuWindow->AddChild(button, true);
    scene.buttons[i] = button;
  }
}

// Derives the volume from the button's state instead of flipping the old value, so the two cannot
// drift apart. A null button counts as not toggled and gives 1.0.
void OnMusicToggle() {
  const CDemoResources& scene = g_scene.resources;
  g_scene.menu.musicVolume = scene.buttons[0] && scene.buttons[0]->toggled ? 0.0f : 1.0f;
  DemoTrace("music volume %.1f", g_scene.menu.musicVolume);
}

namespace {

// The button that opens an overlay lies over the overlay's text: the cursor moves to the image's
// lower right-hand corner, which holds no text, and a click there still returns to the menu.
void ParkCursorInOverlayCorner() {
  constexpr int kInset = 36;  // the 32-pixel cursor and a margin stay inside the 400-pixel image
  g_scene.controls.cursorX = screenWidth / 2 + 200 - kInset;
  g_scene.controls.cursorY = screenHeight / 2 + 200 - kInset;
}

}  // namespace

// The two overlay images are read when first shown: most runs never open them, and start-up
// should not wait for them.
void OnCredits() {
  CDemoResources& scene = g_scene.resources;
  if (scene.creditsTexture == 0)
    scene.creditsTexture = CResourceManager::Instance()->LoadTexture("Data//Textures//credits.tga");
  scene.desktop->RemoveWindow(scene.menuWindow);
  g_scene.menu.creditsShown = 1;
  ParkCursorInOverlayCorner();
  DemoTrace("credits shown");
}

void OnHelp() {
  CDemoResources& scene = g_scene.resources;
  if (scene.helpTexture == 0)
    scene.helpTexture = CResourceManager::Instance()->LoadTexture("Data//Textures//help.tga");
  scene.desktop->RemoveWindow(scene.menuWindow);
  g_scene.menu.helpShown = 1;
  ParkCursorInOverlayCorner();
  DemoTrace("help shown");
}

void ShutDownSound() {
  CDemoResources& scene = g_scene.resources;
  if (!soundEnabled || !scene.soundManager || scene.soundShutDown) return;
  // Set before the release calls, so a repeated call returns at the check above. The source is
  // deleted while the sound system is still up.
  scene.soundShutDown = true;
  scene.soundManager->DeleteSource(&scene.musicSource.source);
  DemoTrace("music source deleted");
  scene.soundManager->Shutdown();
  DemoTrace("sound system shut down");
}

// PostQuitMessage just queues the quit and returns, so the code that called this button callback
// still runs on afterwards, with the sound already shut down.
void OnQuit() {
  ShutDownSound();
  DemoTrace("quit");
  PostQuitMessage(0);
}
