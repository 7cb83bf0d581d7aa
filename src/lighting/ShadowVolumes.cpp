/*
 * Decides how shadow volumes are counted in the stencil buffer, in one drawing of both facings or
 * in two, and sets the GL state for it. ModeFor weighs the forced mode, a variable shared by the
 * static methods, against the driver's capabilities. A caller takes CurrentMode once, draws the
 * geometry PassCount times with the stencil set for each pass, and hands the same mode to the
 * matching end call, since what is switched back depends on it.
 */
#include "lighting/ShadowVolumes.h"

#include "base/Report.h"
#include "renderer/GLExtensions.h"
#include "renderer/GLState.h"
#include "renderer/PassStates.h"
#include "renderer/Renderer.h"

namespace {

CShadowVolumes::StencilMode g_forcedMode = CShadowVolumes::kChosenByDriver;

// A single pass meets front and back faces in any order, so a count may go down before it goes up.
// In an 8-bit stencil wrapping takes 0 to 255 and back to 0; clamping would stay at 0 and end at
// 1.
bool ModeAllowed(int mode, const CCapabilities& caps) {
  switch (mode) {
    case CShadowVolumes::SEPARATE:
      return caps.separateStencil && caps.stencilWrap;
    case CShadowVolumes::TWO_SIDED:
      return caps.stencilTwoSide && caps.stencilWrap;
    case CShadowVolumes::TWO_PASS:
      return true;
    default:
      return false;
  }
}

// The counting of each mode is a row of the pass table; the two-pass mode has one per pass.
FramePass ObjectPass(CShadowVolumes::StencilMode mode, int pass) {
  switch (mode) {
    case CShadowVolumes::SEPARATE:
      return FRAME_PASS_SHADOW_OBJECT_SEPARATE;
    case CShadowVolumes::TWO_SIDED:
      return FRAME_PASS_SHADOW_OBJECT_TWO_SIDED;
    default:
      return pass == 0 ? FRAME_PASS_SHADOW_OBJECT_TWO_PASS_UP : FRAME_PASS_SHADOW_OBJECT_TWO_PASS_DOWN;
  }
}

FramePass LevelPass(CShadowVolumes::StencilMode mode, int pass) {
  switch (mode) {
    case CShadowVolumes::SEPARATE:
      return FRAME_PASS_SHADOW_LEVEL_SEPARATE;
    case CShadowVolumes::TWO_SIDED:
      return FRAME_PASS_SHADOW_LEVEL_TWO_SIDED;
    default:
      return pass == 0 ? FRAME_PASS_SHADOW_LEVEL_TWO_PASS_UP : FRAME_PASS_SHADOW_LEVEL_TWO_PASS_DOWN;
  }
}

}  // namespace

CShadowVolumes::StencilMode CShadowVolumes::ChooseMode(const CCapabilities& caps) {
  if (ModeAllowed(SEPARATE, caps)) return SEPARATE;
  if (ModeAllowed(TWO_SIDED, caps)) return TWO_SIDED;
  return TWO_PASS;
}

void CShadowVolumes::ForceMode(StencilMode mode) {
  // kChosenByDriver is let through to lift an earlier choice. Whether the driver can do the mode
  // is decided in ModeFor, not here.
  if (mode != kChosenByDriver && (mode < 0 || mode >= kModeCount)) {
    Report("lighting", "Stencil shadow mode %d does not exist; the shadow mode is left as it was.", mode);
    return;
  }
  g_forcedMode = mode;
}

CShadowVolumes::StencilMode CShadowVolumes::ForcedMode() { return g_forcedMode; }

CShadowVolumes::StencilMode CShadowVolumes::ModeFor(const CCapabilities& caps) {
  // A forced mode the driver lacks stays stored but gives way: SEPARATE without stencil wrapping
  // ends up as TWO_PASS.
  if (g_forcedMode != kChosenByDriver && ModeAllowed(g_forcedMode, caps)) return g_forcedMode;
  return ChooseMode(caps);
}

CShadowVolumes::StencilMode CShadowVolumes::CurrentMode() { return ModeFor(CRenderer::Instance()->caps); }

std::string CShadowVolumes::ForcedModeRefusal(const CCapabilities& caps) {
  if (g_forcedMode == kChosenByDriver || ModeAllowed(g_forcedMode, caps)) return "";
  // TWO_PASS is allowed on any driver, so just the two extension modes get this far.
  const char* needs = g_forcedMode == SEPARATE ? "GL_ATI_separate_stencil and GL_EXT_stencil_wrap"
                                               : "GL_EXT_stencil_two_side and GL_EXT_stencil_wrap";
  return std::string(ModeName(g_forcedMode)) + " stencil needs " + needs +
         ", which the driver lacks; the shadows are drawn in the " + ModeName(ChooseMode(caps)) + " mode";
}

const char* CShadowVolumes::ModeName(int mode) {
  switch (mode) {
    case SEPARATE:
      return "separate";
    case TWO_SIDED:
      return "two-sided";
    case TWO_PASS:
      return "two-pass";
    default:
      return "unknown";
  }
}

int CShadowVolumes::PassCount(StencilMode mode) { return mode == TWO_PASS ? 2 : 1; }

void CShadowVolumes::SetLevelStencil(StencilMode mode, int pass) { EnterPass(LevelPass(mode, pass)); }

void CShadowVolumes::EndLevelVolume(StencilMode mode) {
  if (mode == TWO_SIDED) GLState().Disable(GL_STENCIL_TEST_TWO_SIDE_EXT);
  if (mode == TWO_PASS) GLState().Disable(GL_CULL_FACE);
}

void CShadowVolumes::BeginObjectVolumes(StencilMode mode) {
  if (mode == TWO_SIDED) GLState().Enable(GL_STENCIL_TEST_TWO_SIDE_EXT);
  if (mode == TWO_PASS) {
    // Each of the two passes draws one facing, which culling selects; a single pass needs both
    // facings in the stencil, so culling goes off.
    GLState().Enable(GL_CULL_FACE);
  } else {
    GLState().Disable(GL_CULL_FACE);
  }
}

void CShadowVolumes::SetObjectStencil(StencilMode mode, int pass) { EnterPass(ObjectPass(mode, pass)); }

// Culling is off afterwards in each mode, the one-pass modes having switched it off at the start.
void CShadowVolumes::EndObjectVolumes(StencilMode mode) {
  if (mode == TWO_SIDED) GLState().Disable(GL_STENCIL_TEST_TWO_SIDE_EXT);
  if (mode == TWO_PASS) GLState().Disable(GL_CULL_FACE);
}
