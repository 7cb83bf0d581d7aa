#include "app/Application.h"
#include "app/DemoScene.h"
#include "app/LightReach.h"
#include "app/ScriptedRun.h"
#include "app/ViewCulling.h"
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
#include "renderer/FrameBuffer.h"
#include "renderer/FrameProfiler.h"
#include "renderer/GLState.h"
#include "renderer/Orthographic.h"
#include "renderer/PassStates.h"
#include "renderer/RenderPass.h"
#include "renderer/Renderer.h"
#include "renderer/TexGenPlanes.h"
#include "renderer/TextureUnit.h"
#include "renderer/TexturedRect.h"
#include "renderer/TransformScope.h"
#include "resources/AnimatedTexture.h"
#include "scene/3DSLoader.h"
#include "scene/BSPTree.h"
#include "text/Console.h"
#include "text/Font.h"

namespace {

void DrawCharacters(RenderPass pass) {
  g_player.Draw(pass);
  g_creature.Draw(pass);
}

// A character or the flag's cloth wholly outside the view is not drawn in any of the frame's
// passes, which changes no pixel: each drawer sets the whole state it draws with. The reference
// drawing draws them whatever the view.
void MarkModelsInView(const CCamera& camera, CFlag& flag) {
  const bool cull = !CRenderer::Instance()->referenceDrawing;
  CBoundingBox box;
  g_player.SetInView(!cull || !g_player.PlacedBounds(box) || PlacedBoxInView(camera.frustum, box));
  g_creature.inView = !cull || !g_creature.PlacedBounds(box) || PlacedBoxInView(camera.frustum, box);
  flag.clothInView = !cull || PlacedBoxInView(camera.frustum, flag.PlacedClothBounds());
}

}  // namespace

// One frame in its fixed order. The colour buffer is never cleared (the skybox covers it); depth
// is cleared once per frame and stencil once per light. Each pass is a profiler section.
void CApplication::Frame(float dt) {
  CFrameProfiler::Instance()->BeginFrame(frameNumber);
  const float now = g_clock.Now();
  g_scene.frameSeconds = dt;
  const CDemoResources& scene = g_scene.resources;
  CDemoMenuState& menu = g_scene.menu;
  const CDemoControls& controls = g_scene.controls;
  {
    CProfileScope section("physics");
    CPhysicsWorld::Instance()->Update(0.01f);
  }
  CFrameBuffer::ClearDepth();
  CModelView::LoadIdentity();

  ProcessControls();

  if (soundEnabled && scene.soundManager) {
    scene.soundManager->SetListenerPosition(g_camera.position);
    scene.soundManager->SetListenerOrientation(g_camera.forward, Negated(g_camera.up));
    scene.soundManager->SetListenerGain(menu.musicVolume);
  }

  g_camera.mouseDX = menu.menuShown ? 0 : controls.mouseDX;
  g_camera.mouseDY = menu.menuShown ? 0 : controls.mouseDY;
  g_camera.Update(dt);
  MarkModelsInView(g_camera, *scene.flag);

  {
    CProfileScope section("skybox");
    scene.skybox->Draw(g_camera.position.x, g_camera.position.y, g_camera.position.z);
  }

  CLightManager* lights = scene.lightManager;
  if (CLight* first = lights->lights.ElementAt(0)) first->position = g_controlledLight.position;

  {
    CProfileScope section("ambient");
    DrawAmbientPass(scene);
  }
  // Nothing drawn after the ambient pass writes depth before the water is drawn, so the water's
  // boxes can be queried now; glFlush hands the pass to the renderer, which draws it (and counts
  // the boxes) while the shadow and lit passes are sent, and the water does not wait for them.
  if (!CRenderer::Instance()->referenceDrawing) {
    CProfileScope section("water visibility");
    scene.waterManager->IssueQueries();
    CFrameBuffer::Flush();
  }
  for (int i = 0; i < lights->lightCount; ++i) {
    {
      CProfileScope section("light %d shadow volumes", i);
      DrawShadowVolumes(scene, i);
    }
    CProfileScope section("light %d lit pass", i);
    DrawLitPass(scene, i, dt);
  }

  EnterPass(FRAME_PASS_EFFECTS);

  // The counts are collected after the swap, which has finished the frame's drawing, so that no
  // result is waited for; meanwhile the renderer draws what the passes above gave it (glFlush
  // hands it over at once) while the frame goes on with the effects.
  {
    CProfileScope section("occlusion queries");
    scene.objectManager->IssueVisibilityQueries();
    CFrameBuffer::Flush();
  }
  {
    CProfileScope section("character animation");
    g_player.Update(now);
    g_creature.Animate(static_cast<int>(now * 25.0f));
  }

  lights->SelectLight(0);
  {
    CProfileScope section("water");
    scene.waterManager->DrawAll(g_camera);
  }

  // The cloth is simulated on every third frame, each time with that frame's dt.
  if (g_scene.flagFrameCounter == 2) {
    CProfileScope section("flag simulation");
    scene.flag->Simulate(dt);
    g_scene.flagFrameCounter = -1;
  }
  ++g_scene.flagFrameCounter;

  {
    CProfileScope section("particles");
    scene.particleManager->DrawAll(g_camera, false, static_cast<float>(screenWidth * screenHeight), true, dt);
  }
  {
    CProfileScope section("coronas");
    lights->DrawCoronas(1, g_camera);
  }
  {
    CProfileScope section("flare");
    g_lensFlare.Draw(g_camera);
  }
  {
    CProfileScope section("console and GUI");
    EnterPass(FRAME_PASS_2D);
    console->Draw(dt * 400.0f);
    DrawMenu(menu, controls, scene);
    GLState().Enable(GL_DEPTH_TEST);
  }

  GLState().BlendFunc(GL_ONE, GL_ONE);
  if (menu.infoShown) {
    CProfileScope section("text");
    font->SetPosition(5.0f, screenHeight * 0.04f);
    font->Print("FPS: %.0f", frameTimer->FramesPerSecond(1));
    font->SetPosition(5.0f, screenHeight * 0.071428575f);
    font->Print("Music Volume: %.1f", menu.musicVolume);
  }

  SetDrawColor(1, 1, 1, 1);
  GLState().Disable(GL_BLEND);
  TraceObjects(menu, *scene.objectManager);
  {
    CProfileScope section("swap");
    Present();
  }
  {
    CProfileScope section("visibility results");
    scene.objectManager->CollectVisibilityResults();
  }
  CFrameProfiler::Instance()->EndFrame();
}

// Objects, characters, the flag and the level at the ambient level.
void CApplication::DrawAmbientPass(const CDemoResources& scene) {
  CLightManager* lights = scene.lightManager;
  EnterPass(FRAME_PASS_AMBIENT);
  {
    CProfileScope section("objects");
    scene.objectManager->DrawDynamicObjects(g_camera, lights, RENDER_PASS_AMBIENT);
    scene.objectManager->DrawStaticObjects(g_camera, lights, RENDER_PASS_AMBIENT);
  }
  {
    CProfileScope section("characters");
    DrawCharacters(RENDER_PASS_AMBIENT);
  }
  {
    CProfileScope section("flag");
    scene.flag->Draw(true, RENDER_PASS_AMBIENT);
  }
  CProfileScope section("level");
  {
    CTransformScope scope;
    GLState().FrontFace(GL_CW);
    GLState().CullFace(GL_BACK);
    scene.tree->Render(RENDER_PASS_AMBIENT, g_camera, lights, true);
  }
  GLState().Disable(GL_CULL_FACE);
}

// Selects light i and counts the shadow volumes of the objects and the level into the stencil
// buffer, with colour and depth writes off.
void CApplication::DrawShadowVolumes(const CDemoResources& scene, int light) {
  CLightManager* lights = scene.lightManager;
  lights->SelectLight(light);
  CFrameBuffer::ClearStencil();
  EnterPass(FRAME_PASS_SHADOW);

  {
    CProfileScope section("objects");
    scene.objectManager->DrawDynamicShadowVolumes(g_camera, lights);
    scene.objectManager->DrawStaticShadowVolumes(g_camera, lights);
  }
  CProfileScope section("level");
  scene.tree->Render(RENDER_PASS_SHADOW_VOLUME, g_camera, lights, false);
}

// The additive pass of light i where the stencil count is 0, with the caustics on their unit.
void CApplication::DrawLitPass(const CDemoResources& scene, int light, float dt) {
  CRenderer* renderer = CRenderer::Instance();
  CLightManager* lights = scene.lightManager;
  EnterPass(FRAME_PASS_LIT);

  // The caustic frame stays bound on its unit with its object planes for the lit programs; the
  // animation therefore advances once per light per frame.
  renderer->SetActiveTextureUnit(TEXTURE_UNIT_CAUSTICS);
  renderer->EnableTexture(TEX_2D);
  GLState().BindTexture(GL_TEXTURE_2D, scene.caustics->CurrentTexture());
  SetDrawColor(1, 1, 1);
  scene.caustics->Update(dt);
  const GLfloat planeS[4] = {0.015f, 0.015f, 0.0f, 0.0f};
  const GLfloat planeT[4] = {0.0f, 0.015f, 0.015f, 0.0f};
  SetObjectPlanes(planeS, planeT);
  renderer->SetActiveTextureUnit(TEXTURE_UNIT_CAUSTICS);
  renderer->DisableTexture(TEX_2D);
  renderer->SetActiveTextureUnit(0);

  {
    CProfileScope section("level");
    {
      CTransformScope scope;
      GLState().FrontFace(GL_CW);
      GLState().CullFace(GL_BACK);
      scene.tree->Render(RENDER_PASS_LIGHT, g_camera, lights, true);
    }
    GLState().Disable(GL_CULL_FACE);
  }
  {
    CProfileScope section("objects");
    scene.objectManager->DrawDynamicObjects(g_camera, lights, RENDER_PASS_LIGHT);
    scene.objectManager->DrawStaticObjects(g_camera, lights, RENDER_PASS_LIGHT);
  }
  if (light == 0) {
    CProfileScope section("flag");
    scene.flag->Draw(true, RENDER_PASS_LIGHT);
  }
  CProfileScope section("characters");
  DrawCharacters(RENDER_PASS_LIGHT);
}

// The menu and its overlays; with an overlay the desktop draws only its cursor.
void CApplication::DrawMenu(CDemoMenuState& menu, const CDemoControls& controls,
                            const CDemoResources& scene) {
  if (!menu.menuShown) return;
  bool overlay = false;
  if (menu.creditsShown) {
    DrawCreditsOverlay(menu, controls, scene);
    overlay = true;
  } else if (menu.helpShown) {
    DrawHelpOverlay(menu, controls, scene);
    overlay = true;
  }
  scene.desktop->Frame(controls.cursorX, controls.cursorY, controls.mouseDown, 0.5f, overlay);
}

void CApplication::ProcessControls() {
  input->Update();
  // A recording takes this frame's events once the frame has read them.
  if (scriptedRun) scriptedRun->InputRead(frameNumber);
  CKeyboard* keyboard = input->keyboard;
  CMouse* mouse = input->mouse;
  auto down = [&](int code) { return keyboard && (keyboard->state[code] & 0x80) != 0; };
  CDemoControls& controls = g_scene.controls;
  CDemoMenuState& menu = g_scene.menu;

  controls.mouseDX = mouse ? mouse->state.lX : 0;
  controls.mouseDY = mouse ? mouse->state.lY : 0;
  controls.mouseDown = mouse && (mouse->state.rgbButtons[0] & 0x80) ? 1 : 0;
  controls.cursorX += controls.mouseDX;
  controls.cursorY += controls.mouseDY;
  if (controls.cursorX < 0) controls.cursorX = 0;
  if (controls.cursorX > screenWidth) controls.cursorX = screenWidth;
  if (controls.cursorY < 0) controls.cursorY = 0;
  if (controls.cursorY > screenHeight) controls.cursorY = screenHeight;

  if (!menu.menuShown && !console->open) {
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
  // The keypad keeps the light where the console's \light may put it.
  CVector3 lightStep(0.0f, 0.0f, 0.0f);
  if (sceneKey(DIK_NUMPAD8)) lightStep.z += 4.5f;
  if (sceneKey(DIK_NUMPAD5)) lightStep.z -= 4.5f;
  if (sceneKey(DIK_NUMPAD4)) lightStep.x -= 4.5f;
  if (sceneKey(DIK_NUMPAD6)) lightStep.x += 4.5f;
  if (sceneKey(DIK_NUMPAD2)) lightStep.y -= 4.5f;
  if (sceneKey(DIK_NUMPAD1)) lightStep.y += 4.5f;
  if (lightStep.x != 0.0f || lightStep.y != 0.0f || lightStep.z != 0.0f) {
    const CBSPTree* tree = g_scene.resources.tree;
    const CLightReach reach = CLightReach::Around(tree && tree->root ? &tree->root->bounds : nullptr);
    g_controlledLight.position = reach.Moved(g_controlledLight.position, lightStep);
  }

  if (sceneKey(DIK_I)) {
    if (!controls.infoLatch) menu.infoShown = !menu.infoShown;
    controls.infoLatch = 1;
  } else {
    controls.infoLatch = 0;
  }
  if (down(DIK_F12)) {
    if (!controls.screenshotLatch) RequestScreenshot(nullptr);
    controls.screenshotLatch = 1;
  } else {
    controls.screenshotLatch = 0;
  }
  if (down(DIK_ESCAPE)) {
    if (!controls.escapeLatch) ToggleMenu(menu, controls, g_scene.resources);
    controls.escapeLatch = 1;
  } else {
    controls.escapeLatch = 0;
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
    if (controls.spawnReady) {
      controls.spawnReady = 0;
      Spawn(*g_scene.resources.objectManager, controls, key.file);
    }
  }
  if (!anyHeld) controls.spawnReady = 1;
}

// Escape hides the menu, or shows it with the cursor at the centre and no overlay.
void CApplication::ToggleMenu(CDemoMenuState& menu, CDemoControls& controls, const CDemoResources& scene) {
  if (menu.menuShown) {
    scene.desktop->RemoveWindow(scene.menuWindow);
    menu.menuShown = 0;
    DemoTrace("menu hidden");
    return;
  }
  scene.desktop->AddWindow(scene.menuWindow);
  controls.cursorX = screenWidth / 2;
  controls.cursorY = screenHeight / 2;
  menu.creditsShown = 0;
  menu.helpShown = 0;
  menu.menuShown = 1;
  DemoTrace("menu shown");
  for (CGUIButton* button : scene.buttons)
    if (button)
      DemoTrace("button \"%s\" at %.1f %.1f %.1f %.1f", button->text, button->left, button->top,
                button->right, button->bottom);
}

// A primitive thrown from the camera along the view. A file that cannot be read spawns nothing.
void CApplication::Spawn(CObjectManager& objects, CDemoControls& controls, const char* file) {
  C3DSLoader loader;
  C3DSModel model;
  if (!loader.Import3DS(&model, file) || model.objects.empty()) return;
  CObject* object = new CObject();
  object->LoadFromModel(model, 0, false);
  object->SetRenderMode(RENDER_MODE_BUFFERS);
  const CVector3& p = g_camera.position;
  const CVector3& f = g_camera.forward;
  if (objects.AddDynamicObject(object, true, p.x, p.y, p.z, 0, 0, 0, f.x * 50.0f, f.y * 50.0f, f.z * 50.0f)) {
    controls.lastSpawned = object;
    DemoTrace("spawned %s at %.2f %.2f %.2f", file, p.x, p.y, p.z);
  }
}

void CApplication::DrawCreditsOverlay(CDemoMenuState& menu, const CDemoControls& controls,
                                      const CDemoResources& scene) {
  DrawOverlay(scene.creditsTexture, menu.creditsShown, controls, scene);
}
void CApplication::DrawHelpOverlay(CDemoMenuState& menu, const CDemoControls& controls,
                                   const CDemoResources& scene) {
  DrawOverlay(scene.helpTexture, menu.helpShown, controls, scene);
}

// A centred 400 x 400 image; a click inside it goes back to the menu (the image still shows this frame).
void CApplication::DrawOverlay(unsigned texture, unsigned char& shownFlag, const CDemoControls& controls,
                               const CDemoResources& scene) {
  const int hw = screenWidth / 2;
  const int hh = screenHeight / 2;
  if (controls.mouseDown && hw - 200 <= controls.cursorX && controls.cursorX <= hw + 200 &&
      hh - 200 <= controls.cursorY && controls.cursorY <= hh + 200) {
    shownFlag = 0;
    scene.desktop->AddWindow(scene.menuWindow);
    DemoTrace("overlay closed");
  }
  CScreenSpace2D screenSpace;
  screenSpace.Begin(screenWidth, screenHeight);
  CRenderer::Instance()->SetActiveTextureUnit(0);
  GLState().Enable(GL_TEXTURE_2D);
  GLState().BindTexture(GL_TEXTURE_2D, texture);
  CTexturedRect image;
  image.x0 = static_cast<float>(hw - 200);
  image.y0 = static_cast<float>(hh - 200);
  image.x1 = static_cast<float>(hw + 200);
  image.y1 = static_cast<float>(hh + 200);
  image.v0 = 1.0f;
  image.u1 = 1.0f;
  DrawTexturedRect(image, CORNERS_ALONG_Y_FIRST);
  GLState().Disable(GL_TEXTURE_2D);
  GLState().BindTexture(GL_TEXTURE_2D, 0);
  screenSpace.End();
}

// Scripted runs with --trace report where the dynamic objects are, so tests can follow them.
void CApplication::TraceObjects(const CDemoMenuState& menu, CObjectManager& objectManager) {
  if (!DemoTraceEnabled()) return;
  const CVector3& eye = g_camera.position;
  const CVector3& light = g_controlledLight.position;
  DemoTrace("frame %d camera %.2f %.2f %.2f light %.2f %.2f %.2f console %d menu %d", frameNumber, eye.x,
            eye.y, eye.z, light.x, light.y, light.z, console->open, menu.menuShown);
  CTemplateList<CObject>& objects = objectManager.dynamicObjects;
  for (int i = 0; i < objectManager.dynamicCount; ++i) {
    CObject* object = objects.ElementAt(i);
    if (!object || !object->shape) continue;
    const float* m = object->shape->matrix.m;
    DemoTrace("frame %d object %d %s at %.2f %.2f %.2f", frameNumber, i, object->Name(), m[12], m[13], m[14]);
  }
}
