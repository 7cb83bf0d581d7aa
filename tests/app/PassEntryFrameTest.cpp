// The demo's own frames, run in this process: at the entry of every pass, in each stencil mode,
// GL's state is the pass table's row and the state layer knows what GL has. A drawer that leaves
// state behind that the next pass's row does not set, or a row the frame does not apply, shows
// here as a field that differs.

#include "app/Application.h"
#include "app/GLWindow.h"
#include "lighting/ShadowVolumes.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "renderer/PassStateRead.h"
#include "renderer/PassStates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

int g_entries[FRAME_PASS_COUNT] = {};
const char* g_mode = "";

void CheckEntry(FramePass pass) {
  ++g_entries[pass];
  // One report per pass and mode is enough to see what differs; the rest would repeat it.
  if (g_entries[pass] > 8) return;
  const std::string where = std::string(PassName(pass)) + " in the " + g_mode + " mode";
  passread::ExpectState(PassEntryState(pass), where);
  passread::ExpectKnownIsTrue(where);
}

struct ModeCase {
  CShadowVolumes::StencilMode mode;
  const char* name;
  FramePass objectPasses[2];
  FramePass levelPasses[2];
};

const ModeCase kModes[] = {
    {CShadowVolumes::SEPARATE,
     "separate",
     {FRAME_PASS_SHADOW_OBJECT_SEPARATE, FRAME_PASS_SHADOW_OBJECT_SEPARATE},
     {FRAME_PASS_SHADOW_LEVEL_SEPARATE, FRAME_PASS_SHADOW_LEVEL_SEPARATE}},
    {CShadowVolumes::TWO_SIDED,
     "two-sided",
     {FRAME_PASS_SHADOW_OBJECT_TWO_SIDED, FRAME_PASS_SHADOW_OBJECT_TWO_SIDED},
     {FRAME_PASS_SHADOW_LEVEL_TWO_SIDED, FRAME_PASS_SHADOW_LEVEL_TWO_SIDED}},
    {CShadowVolumes::TWO_PASS,
     "two-pass",
     {FRAME_PASS_SHADOW_OBJECT_TWO_PASS_UP, FRAME_PASS_SHADOW_OBJECT_TWO_PASS_DOWN},
     {FRAME_PASS_SHADOW_LEVEL_TWO_PASS_UP, FRAME_PASS_SHADOW_LEVEL_TWO_PASS_DOWN}},
};

// One application for the process, as in the program: its scene is program-wide.
class PassEntryFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path data = fs::path(ORVEL_BINARY_DIR) / "Data";
    ASSERT_TRUE(fs::exists(data / "Levels" / "level.3DS")) << "the build generates the Data tree";
    if (!fs::exists("Data")) fs::create_directory_symlink(data, "Data");
  }
  void TearDown() override { SetPassEntryObserver(nullptr); }
};

TEST_F(PassEntryFrameTest, EveryPassOfTheDemosFramesStartsFromItsRowInEveryStencilMode) {
  platform::WindowOptions options;
  options.hidden = true;
  platform::SetWindowOptions(options);
  platform::UseFixedClock(40.0);
  ASSERT_TRUE(RegisterWindowClass(nullptr));
  CApplication application(false, 320, 240, 32, 0.0f, false);
  ASSERT_TRUE(application.Created()) << "GL tests need a display (run under xvfb-run)";
  ASSERT_TRUE(application.InitSucceeded());

  SetPassEntryObserver(&CheckEntry);
  for (const ModeCase& mode : kModes) {
    CShadowVolumes::ForceMode(mode.mode);
    g_mode = mode.name;
    for (int& count : g_entries) count = 0;
    for (int frame = 0; frame < 4; ++frame) application.Frame(0.04f);

    for (FramePass pass :
         {FRAME_PASS_AMBIENT, FRAME_PASS_SHADOW, FRAME_PASS_LIT, FRAME_PASS_EFFECTS, FRAME_PASS_2D})
      EXPECT_GT(g_entries[pass], 0) << PassName(pass) << " in the " << mode.name << " mode";
    for (FramePass pass : mode.objectPasses)
      EXPECT_GT(g_entries[pass], 0) << PassName(pass) << " in the " << mode.name << " mode";
    for (FramePass pass : mode.levelPasses)
      EXPECT_GT(g_entries[pass], 0) << PassName(pass) << " in the " << mode.name << " mode";
    // Each light has its shadow pass and its lit pass; the other passes come once a frame.
    EXPECT_EQ(g_entries[FRAME_PASS_AMBIENT], 4) << mode.name;
    EXPECT_EQ(g_entries[FRAME_PASS_SHADOW], g_entries[FRAME_PASS_LIT]) << mode.name;
    EXPECT_EQ(g_entries[FRAME_PASS_2D], 4) << mode.name;
  }
  SetPassEntryObserver(nullptr);
  CShadowVolumes::ForceMode(CShadowVolumes::kChosenByDriver);
}

}  // namespace
