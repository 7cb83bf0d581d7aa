// The console's commands: one entry of the table each, registered with the console at start-up.

#include "app/Application.h"
#include "app/DemoScene.h"
#include "app/LightReach.h"
#include "app/Screenshots.h"
#include "gui/GUIButton.h"
#include "lighting/LightManager.h"
#include "physics/ObjectManager.h"
#include "scene/BSPNode.h"
#include "scene/BSPTree.h"
#include "text/Console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The application the commands act on; the console calls them with itself and their arguments.
CApplication* g_target = nullptr;

void Fps(CConsole& console, const char*) {
  const float seconds = g_scene.frameSeconds;
  console.Print("FPS: %.0f (%.1f ms a frame)", seconds > 0.0f ? 1.0f / seconds : 0.0f, seconds * 1000.0f);
}

// A typed name is a file name in the screenshots folder, never a path.
void Screenshot(CConsole& console, const char* arguments) {
  std::string fileName;
  if (*arguments && !ScreenshotFileName(arguments, fileName)) {
    console.Print("^6\\screenshot takes a plain file name,");
    console.Print("^6without / \\ or .. (it goes to screenshots/)");
    return;
  }
  g_target->RequestScreenshot(fileName.c_str());
}

void SpawnCommand(CConsole& console, const char* arguments) {
  static const char* const kKinds[] = {"cube", "sphere", "cylinder", "chamfer", "cone", "capsule"};
  for (const char* kind : kKinds) {
    if (std::strcmp(arguments, kind) != 0) continue;
    const std::string path = std::string("Data//basicprimitives//") + kind + ".3DS";
    g_target->Spawn(*g_scene.resources.objectManager, g_scene.controls, path.c_str());
    return;
  }
  // On two lines: a console line keeps 49 characters, and the colour code takes two of them.
  console.Print("^6\\spawn needs one of");
  console.Print("^6cube|sphere|cylinder|chamfer|cone|capsule");
}

void Light(CConsole& console, const char* arguments) {
  const CBSPTree* tree = g_scene.resources.tree;
  const CLightReach reach = CLightReach::Around(tree && tree->root ? &tree->root->bounds : nullptr);
  CVector3 position = g_controlledLight.position;
  switch (ReadLightArguments(arguments, reach, position)) {
    case LightArguments::OK:
      break;
    case LightArguments::NOT_THREE_NUMBERS:
      console.Print("^6\\light needs three numbers X Y Z");
      return;
    case LightArguments::OUT_OF_REACH: {
      console.Print("^6\\light takes X Y Z near the level:");
      char range[256] = {};
      std::snprintf(range, sizeof range, "^6X %.0f..%.0f Y %.0f..%.0f Z %.0f..%.0f", reach.low.x,
                    reach.high.x, reach.low.y, reach.high.y, reach.low.z, reach.high.z);
      // A line keeps 49 characters: a wide level's range takes a line for each axis.
      if (std::strlen(range) < CConsole::kLineLength) {
        console.Print("%s", range);
      } else {
        console.Print("^6X %.0f..%.0f", reach.low.x, reach.high.x);
        console.Print("^6Y %.0f..%.0f", reach.low.y, reach.high.y);
        console.Print("^6Z %.0f..%.0f", reach.low.z, reach.high.z);
      }
      return;
    }
  }
  g_controlledLight.position = position;
  console.Print("Light at %.1f %.1f %.1f", position.x, position.y, position.z);
}

void Music(CConsole& console, const char* arguments) {
  const bool on = std::strcmp(arguments, "on") == 0;
  if (!on && std::strcmp(arguments, "off") != 0) {
    console.Print("^6\\music on|off");
    return;
  }
  g_scene.menu.musicVolume = on ? 1.0f : 0.0f;
  // The menu's toggle button shows the same state.
  if (g_scene.resources.buttons[0]) g_scene.resources.buttons[0]->toggled = on ? 0 : 1;
  console.Print("Music %s", on ? "on" : "off");
  DemoTrace("music volume %.1f", g_scene.menu.musicVolume);
  // At once rather than with the next frame, so that the gain heard is the one just asked for.
  if (soundEnabled && g_scene.resources.soundManager) {
    g_scene.resources.soundManager->SetListenerGain(g_scene.menu.musicVolume);
    DemoTrace("listener gain %.1f", g_scene.resources.soundManager->ListenerGain());
  }
}

void Stats(CConsole& console, const char*) {
  const size_t triangles = g_scene.resources.tree ? g_scene.resources.tree->Triangles().size() : 0;
  console.Print("Frame: %.2f ms", g_scene.frameSeconds * 1000.0f);
  console.Print("Level: %zu triangles, %zu vertices", triangles, triangles * 3);
  if (g_scene.resources.objectManager)
    console.Print("Objects: %d thrown, %d static", g_scene.resources.objectManager->dynamicCount,
                  g_scene.resources.objectManager->staticCount);
  if (g_scene.resources.lightManager) console.Print("Lights: %d", g_scene.resources.lightManager->lightCount);
}

void Quit(CConsole&, const char*) { OnQuit(); }

}  // namespace

void CApplication::RegisterConsoleCommands() {
  g_target = this;
  console->SetCommands({
      {"fps", "frame rate", &Fps},
      {"screenshot", "[NAME] picture into screenshots/", &Screenshot},
      {"spawn", "cube|sphere|cylinder|chamfer|cone|capsule", &SpawnCommand},
      {"light", "X Y Z moves the light", &Light},
      {"music", "on|off", &Music},
      {"stats", "frame time, level, objects", &Stats},
      {"quit", "ends the program", &Quit},
  });
}
