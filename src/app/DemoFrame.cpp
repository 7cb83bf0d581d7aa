#include "app/Application.h"
#include "app/DemoScene.h"
#include "base/Input.h"
#include "base/Timer.h"
#include "effects/Flag.h"
#include "effects/ParticleManager.h"
#include "effects/Skybox.h"
#include "effects/WaterManager.h"
#include "gui/GUIButton.h"
#include "gui/GUIDesktop.h"
#include "lighting/LightManager.h"
#include "physics/Object.h"
#include "physics/ObjectManager.h"
#include "physics/PhysicsWorld.h"
#include "renderer/FrameProfiler.h"
#include "renderer/Orthographic.h"
#include "renderer/RenderPass.h"
#include "renderer/Renderer.h"
#include "resources/ARBProgram.h"
#include "resources/AnimatedTexture.h"
#include "scene/3DSLoader.h"
#include "scene/BSPTree.h"
#include "text/Console.h"
#include "text/Font.h"

namespace {

void BindPrograms(const CARBProgram* vertex, const CARBProgram* fragment) {
  vertex->Bind();
  fragment->Bind();
}

void DrawCharacters(const CARBProgram* vertex, const CARBProgram* fragment, bool ambientPass) {
  BindPrograms(vertex, fragment);
  g_player.Draw();
  BindPrograms(vertex, fragment);
  g_creature.Draw(ambientPass);
  if (ambientPass) BindPrograms(vertex, fragment);
}

}  // namespace

// One frame in its fixed order. The colour buffer is never cleared (the skybox covers it); depth
// is cleared once per frame and stencil once per light. Each pass is a profiler section.
void CApplication::Frame(float dt) {
  CFrameProfiler::Instance()->BeginFrame(frameNumber);
  const float now = g_clock.Now();
  g_scene.frameSeconds = dt;
  {
    CProfileScope section("physics");
    CPhysicsWorld::Instance()->Update(0.01f);
  }
  glClear(GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();

  ProcessControls();

  if (soundEnabled && g_scene.resources.soundManager) {
    g_scene.resources.soundManager->SetListenerPosition(g_camera.position);
    g_scene.resources.soundManager->SetListenerOrientation(g_camera.forward, Negated(g_camera.up));
    g_scene.resources.soundManager->SetListenerGain(g_scene.menu.musicVolume);
  }

  g_camera.mouseDX = g_scene.menu.menuShown ? 0 : g_scene.controls.mouseDX;
  g_camera.mouseDY = g_scene.menu.menuShown ? 0 : g_scene.controls.mouseDY;
  g_camera.Update(dt);

  {
    CProfileScope section("skybox");
    g_scene.resources.skybox->Draw(g_camera.position.x, g_camera.position.y, g_camera.position.z);
  }

  CLightManager* lights = g_scene.resources.lightManager;
  if (CLight* first = lights->lights.ElementAt(0)) first->position = g_controlledLight.position;

  {
    CProfileScope section("ambient");
    DrawAmbientPass();
  }
  // Nothing drawn after the ambient pass writes depth before the water is drawn, so the water's
  // boxes can be queried now; glFlush hands the pass to the renderer, which draws it (and counts
  // the boxes) while the shadow and lit passes are sent, and the water does not wait for them.
  if (!CRenderer::Instance()->referenceDrawing) {
    CProfileScope section("water visibility");
    g_scene.resources.waterManager->IssueQueries();
    glFlush();
  }
  for (int i = 0; i < lights->lightCount; ++i) {
    {
      CProfileScope section("light %d shadow volumes", i);
      DrawShadowVolumes(i);
    }
    CProfileScope section("light %d lit pass", i);
    DrawLitPass(i, dt);
  }

  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LEQUAL);
  glStencilFunc(GL_ALWAYS, 0, ~0u);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);

  // The counts are collected after the swap, which has finished the frame's drawing, so that no
  // result is waited for; meanwhile the renderer draws what the passes above gave it (glFlush
  // hands it over at once) while the frame goes on with the effects.
  {
    CProfileScope section("occlusion queries");
    g_scene.resources.objectManager->IssueVisibilityQueries();
    glFlush();
  }
  {
    CProfileScope section("character animation");
    g_player.Update(now);
    g_creature.Animate(static_cast<int>(now * 25.0f));
  }

  lights->SelectLight(0);
  {
    CProfileScope section("water");
    g_scene.resources.waterManager->DrawAll(g_camera);
  }

  // The cloth is simulated on every third frame, each time with that frame's dt.
  if (g_scene.flagFrameCounter == 2) {
    CProfileScope section("flag simulation");
    g_scene.resources.flag->Simulate(dt);
    g_scene.flagFrameCounter = -1;
  }
  ++g_scene.flagFrameCounter;

  {
    CProfileScope section("particles");
    g_scene.resources.particleManager->DrawAll(g_camera, false,
                                               static_cast<float>(screenWidth * screenHeight), true, dt);
  }
  {
    CProfileScope section("coronas");
    lights->DrawCoronas(1, 0, g_camera);
  }
  {
    CProfileScope section("flare");
    g_lensFlare.Draw(g_camera);
  }
  {
    CProfileScope section("console and GUI");
    // The overlays lie above the scene: an object right at the camera must not cover them.
    glDisable(GL_DEPTH_TEST);
    console->Draw(dt * 400.0f);
    DrawMenu();
    glEnable(GL_DEPTH_TEST);
  }

  glBlendFunc(GL_ONE, GL_ONE);
  if (g_scene.menu.infoShown) {
    CProfileScope section("text");
    font->SetPosition(5.0f, screenHeight * 0.04f);
    font->Print("FPS: %.0f", frameTimer->FramesPerSecond(1));
    font->SetPosition(5.0f, screenHeight * 0.071428575f);
    font->Print("Music Volume: %.1f", g_scene.menu.musicVolume);
  }

  glColor4f(1, 1, 1, 1);
  glDisable(GL_BLEND);
  TraceObjects();
  {
    CProfileScope section("swap");
    Present();
  }
  {
    CProfileScope section("visibility results");
    g_scene.resources.objectManager->CollectVisibilityResults();
  }
  CFrameProfiler::Instance()->EndFrame();
}

// Objects, characters, the flag and the level at the ambient level.
void CApplication::DrawAmbientPass() {
  CLightManager* lights = g_scene.resources.lightManager;
  {
    CProfileScope section("objects");
    g_scene.resources.objectManager->DrawDynamicObjects(g_camera, lights, RENDER_PASS_AMBIENT);
    g_scene.resources.objectManager->DrawStaticObjects(g_camera, lights, RENDER_PASS_AMBIENT);
  }
  {
    CProfileScope section("characters");
    DrawCharacters(g_scene.resources.programC, g_scene.resources.programD, true);
  }
  {
    CProfileScope section("flag");
    g_scene.resources.flag->Draw(g_controlledLight.position, g_camera.position, true, 1);
  }
  CProfileScope section("level");
  glPushMatrix();
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  g_scene.resources.tree->Render(RENDER_PASS_AMBIENT, g_camera, lights, true);
  glPopMatrix();
  glDisable(GL_CULL_FACE);
}

// Selects light i and counts the shadow volumes of the objects and the level into the stencil
// buffer, with colour and depth writes off.
void CApplication::DrawShadowVolumes(int light) {
  CLightManager* lights = g_scene.resources.lightManager;
  lights->SelectLight(light);
  glClear(GL_STENCIL_BUFFER_BIT);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, ~0u);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glColorMask(0, 0, 0, 0);
  glDepthMask(GL_FALSE);

  {
    CProfileScope section("objects");
    g_scene.resources.objectManager->DrawDynamicShadowVolumes(g_camera, lights);
    g_scene.resources.objectManager->DrawStaticShadowVolumes(g_camera, lights);
  }
  CProfileScope section("level");
  g_scene.resources.tree->Render(RENDER_PASS_SHADOW_VOLUME, g_camera, lights, false);
}

// The additive pass of light i where the stencil count is 0, with the caustics on unit 4.
void CApplication::DrawLitPass(int light, float dt) {
  CRenderer* renderer = CRenderer::Instance();
  CLightManager* lights = g_scene.resources.lightManager;
  glColorMask(1, 1, 1, 1);
  glDepthFunc(GL_EQUAL);
  glStencilFunc(GL_EQUAL, 0, ~0u);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);

  // The caustic frame stays bound on unit 4 with its object planes for the lit programs; the
  // animation therefore advances once per light per frame.
  renderer->SetActiveTextureUnit(4);
  renderer->EnableTexture(TEX_2D);
  glBindTexture(GL_TEXTURE_2D, g_scene.resources.caustics->CurrentTexture());
  glColor3f(1, 1, 1);
  g_scene.resources.caustics->Update(dt);
  const GLfloat planeS[4] = {0.015f, 0.015f, 0.0f, 0.0f};
  const GLfloat planeT[4] = {0.0f, 0.015f, 0.015f, 0.0f};
  glTexGenfv(GL_S, GL_OBJECT_PLANE, planeS);
  glTexGenfv(GL_T, GL_OBJECT_PLANE, planeT);
  renderer->SetActiveTextureUnit(4);
  renderer->DisableTexture(TEX_2D);
  renderer->SetActiveTextureUnit(0);

  {
    CProfileScope section("level");
    glPushMatrix();
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    g_scene.resources.tree->Render(RENDER_PASS_LIGHT, g_camera, lights, true);
    glPopMatrix();
    glDisable(GL_CULL_FACE);
  }
  {
    CProfileScope section("objects");
    g_scene.resources.objectManager->DrawDynamicObjects(g_camera, lights, RENDER_PASS_LIGHT);
    g_scene.resources.objectManager->DrawStaticObjects(g_camera, lights, RENDER_PASS_LIGHT);
  }
  if (light == 0) {
    CProfileScope section("flag");
    g_scene.resources.flag->Draw(g_controlledLight.position, g_camera.position, true, 0);
  }
  CProfileScope section("characters");
  DrawCharacters(g_scene.resources.programA, g_scene.resources.programB, false);
}

// The menu and its overlays; with an overlay the desktop draws only its cursor.
void CApplication::DrawMenu() {
  if (!g_scene.menu.menuShown) return;
  bool overlay = false;
  if (g_scene.menu.creditsShown) {
    DrawCreditsOverlay();
    overlay = true;
  } else if (g_scene.menu.helpShown) {
    DrawHelpOverlay();
    overlay = true;
  }
  g_scene.resources.desktop->Frame(g_scene.controls.cursorX, g_scene.controls.cursorY,
                                   g_scene.controls.mouseDown, 0.5f, overlay);
}

void CApplication::ProcessControls() {
  input->Update();
  CKeyboard* keyboard = input->keyboard;
  CMouse* mouse = input->mouse;
  auto down = [&](int code) { return keyboard && (keyboard->state[code] & 0x80) != 0; };

  g_scene.controls.mouseDX = mouse ? mouse->state.lX : 0;
  g_scene.controls.mouseDY = mouse ? mouse->state.lY : 0;
  g_scene.controls.mouseDown = mouse && (mouse->state.rgbButtons[0] & 0x80) ? 1 : 0;
  g_scene.controls.cursorX += g_scene.controls.mouseDX;
  g_scene.controls.cursorY += g_scene.controls.mouseDY;
  if (g_scene.controls.cursorX < 0) g_scene.controls.cursorX = 0;
  if (g_scene.controls.cursorX > screenWidth) g_scene.controls.cursorX = screenWidth;
  if (g_scene.controls.cursorY < 0) g_scene.controls.cursorY = 0;
  if (g_scene.controls.cursorY > screenHeight) g_scene.controls.cursorY = screenHeight;

  if (!g_scene.menu.menuShown && !console->open) {
    CVector3& move = g_camera.pendingMove;
    if (down(DIK_A)) move -= g_camera.right;
    if (down(DIK_D)) move += g_camera.right;
    if (down(DIK_S)) move -= g_camera.forward;
    if (down(DIK_W)) move += g_camera.forward;
    if (down(DIK_Z)) move -= g_camera.up;
    if (down(DIK_X)) move += g_camera.up;
  }

  // Keys typed into the open console (the numbers of its commands) do not act on the scene.
  auto sceneKey = [&](int code) { return !console->open && down(code); };
  CVector3& light = g_controlledLight.position;
  if (sceneKey(DIK_NUMPAD8)) light.z += 4.5f;
  if (sceneKey(DIK_NUMPAD5)) light.z -= 4.5f;
  if (sceneKey(DIK_NUMPAD4)) light.x -= 4.5f;
  if (sceneKey(DIK_NUMPAD6)) light.x += 4.5f;
  if (sceneKey(DIK_NUMPAD2)) light.y -= 4.5f;
  if (sceneKey(DIK_NUMPAD1)) light.y += 4.5f;

  if (sceneKey(DIK_I)) {
    if (!g_scene.controls.infoLatch) g_scene.menu.infoShown = !g_scene.menu.infoShown;
    g_scene.controls.infoLatch = 1;
  } else {
    g_scene.controls.infoLatch = 0;
  }
  if (down(DIK_F12)) {
    if (!g_scene.controls.screenshotLatch) RequestScreenshot(nullptr);
    g_scene.controls.screenshotLatch = 1;
  } else {
    g_scene.controls.screenshotLatch = 0;
  }
  if (down(DIK_ESCAPE)) {
    if (!g_scene.controls.escapeLatch) {
      if (g_scene.menu.menuShown) {
        g_scene.resources.desktop->RemoveWindow(g_scene.resources.menuWindow);
        g_scene.menu.menuShown = 0;
        DemoTrace("menu hidden");
      } else {
        g_scene.resources.desktop->AddWindow(g_scene.resources.menuWindow);
        g_scene.controls.cursorX = screenWidth / 2;
        g_scene.controls.cursorY = screenHeight / 2;
        g_scene.menu.creditsShown = 0;
        g_scene.menu.helpShown = 0;
        g_scene.menu.menuShown = 1;
        DemoTrace("menu shown");
        for (CGUIButton* button : g_scene.resources.buttons)
          if (button)
            DemoTrace("button \"%s\" at %.1f %.1f %.1f %.1f", button->text, button->left, button->top,
                      button->right, button->bottom);
      }
    }
    g_scene.controls.escapeLatch = 1;
  } else {
    g_scene.controls.escapeLatch = 0;
  }

  struct SpawnKey {
    int code;
    const char* file;
  };
  static const SpawnKey kSpawnKeys[] = {
      {DIK_1, "Data//basicprimitives//cube.3DS"},     {DIK_2, "Data//basicprimitives//sphere.3DS"},
      {DIK_3, "Data//basicprimitives//cylinder.3DS"}, {DIK_4, "Data//basicprimitives//chamfer.3DS"},
      {DIK_5, "Data//basicprimitives//cone.3DS"},     {DIK_6, "Data//basicprimitives//capsule.3DS"},
  };
  bool anyHeld = false;
  for (const SpawnKey& key : kSpawnKeys) {
    if (!sceneKey(key.code)) continue;
    anyHeld = true;
    if (g_scene.controls.spawnReady) {
      g_scene.controls.spawnReady = 0;
      Spawn(key.file);
    }
  }
  if (!anyHeld) g_scene.controls.spawnReady = 1;
}

// A primitive thrown from the camera along the view. A file that cannot be read spawns nothing.
void CApplication::Spawn(const char* file) {
  C3DSLoader loader;
  C3DSModel model;
  if (!loader.Import3DS(&model, file) || model.objects.empty()) return;
  CObject* object = new CObject();
  object->LoadFromModel(model, 0, false);
  object->SetRenderMode(RENDER_MODE_BUFFERS);
  const CVector3& p = g_camera.position;
  const CVector3& f = g_camera.forward;
  if (g_scene.resources.objectManager->AddDynamicObject(object, true, p.x, p.y, p.z, 0, 0, 0, f.x * 50.0f,
                                                        f.y * 50.0f, f.z * 50.0f)) {
    g_scene.controls.lastSpawned = object;
    DemoTrace("spawned %s at %.2f %.2f %.2f", file, p.x, p.y, p.z);
  }
}

void CApplication::DrawCreditsOverlay() {
  DrawOverlay(g_scene.resources.creditsTexture, g_scene.menu.creditsShown);
}
void CApplication::DrawHelpOverlay() { DrawOverlay(g_scene.resources.helpTexture, g_scene.menu.helpShown); }

// A centred 400 x 400 image; a click inside it goes back to the menu (the image still shows this frame).
void CApplication::DrawOverlay(unsigned texture, unsigned char& shownFlag) {
  const int hw = screenWidth / 2;
  const int hh = screenHeight / 2;
  if (g_scene.controls.mouseDown && hw - 200 <= g_scene.controls.cursorX &&
      g_scene.controls.cursorX <= hw + 200 && hh - 200 <= g_scene.controls.cursorY &&
      g_scene.controls.cursorY <= hh + 200) {
    shownFlag = 0;
    g_scene.resources.desktop->AddWindow(g_scene.resources.menuWindow);
    DemoTrace("overlay closed");
  }
  CScreenSpace2D screenSpace;
  screenSpace.Begin(screenWidth, screenHeight);
  CRenderer::Instance()->SetActiveTextureUnit(0);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex2i(hw - 200, hh - 200);
  glTexCoord2f(0, 0);
  glVertex2i(hw - 200, hh + 200);
  glTexCoord2f(1, 0);
  glVertex2i(hw + 200, hh + 200);
  glTexCoord2f(1, 1);
  glVertex2i(hw + 200, hh - 200);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  screenSpace.End();
}

// Scripted runs with --trace report where the dynamic objects are, so tests can follow them.
void CApplication::TraceObjects() {
  if (!DemoTraceEnabled()) return;
  const CVector3& eye = g_camera.position;
  const CVector3& light = g_controlledLight.position;
  DemoTrace("frame %d camera %.2f %.2f %.2f light %.2f %.2f %.2f console %d menu %d", frameNumber, eye.x,
            eye.y, eye.z, light.x, light.y, light.z, console->open, g_scene.menu.menuShown);
  CTemplateList<CObject>& objects = g_scene.resources.objectManager->dynamicObjects;
  for (int i = 0; i < g_scene.resources.objectManager->dynamicCount; ++i) {
    CObject* object = objects.ElementAt(i);
    if (!object || !object->shape) continue;
    const float* m = object->shape->matrix.m;
    DemoTrace("frame %d object %d %s at %.2f %.2f %.2f", frameNumber, i, object->Name(), m[12], m[13], m[14]);
  }
}
