#include "lighting/ShadowVolumes.h"

#include "base/Report.h"
#include "renderer/GLExtensions.h"
#include "renderer/Renderer.h"

namespace {

int g_forcedMode = CShadowVolumes::kChosenByDriver;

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

// Objects: the near cap is the faces that look at the light, so seen from a shadowed point the
// volume's far side is a GL back face; back faces count up, front faces down.
void SetObjectSeparateOperations() {
  glStencilFuncSeparateATI(GL_ALWAYS, GL_ALWAYS, 0, ~0u);
  glStencilOpSeparateATI(GL_FRONT, GL_KEEP, GL_DECR_WRAP_EXT, GL_KEEP);
  glStencilOpSeparateATI(GL_BACK, GL_KEEP, GL_INCR_WRAP_EXT, GL_KEEP);
}

void SetObjectTwoSidedOperations() {
  glActiveStencilFaceEXT(GL_BACK);
  glStencilOp(GL_KEEP, GL_INCR_WRAP_EXT, GL_KEEP);
  glActiveStencilFaceEXT(GL_FRONT);
  glStencilOp(GL_KEEP, GL_DECR_WRAP_EXT, GL_KEEP);
}

// The clamping mode draws the counting-up side first, so that a count is never taken below zero
// before the face that balances it arrives.
void SetObjectTwoPassOperations(int pass) {
  if (pass == 0) {
    glCullFace(GL_FRONT);
    glStencilOp(GL_KEEP, GL_INCR, GL_KEEP);
  } else {
    glCullFace(GL_BACK);
    glStencilOp(GL_KEEP, GL_DECR, GL_KEEP);
  }
}

// The level: a triangle casts when the light is behind the plane of the normal the level file
// gave it, which is the side it is seen from. Its prism starts at a cap that turns away from the
// light, so it is wound the other way round from an object's volume: front faces count up, back
// faces down. Counted the objects' way, a level shadow would come out at -1, which the clamping
// mode loses and an object shadow on the same pixel cancels.
void SetLevelSeparateOperations() {
  glStencilFuncSeparateATI(GL_ALWAYS, GL_ALWAYS, 0, ~0u);
  glStencilOpSeparateATI(GL_FRONT, GL_KEEP, GL_INCR_WRAP_EXT, GL_KEEP);
  glStencilOpSeparateATI(GL_BACK, GL_KEEP, GL_DECR_WRAP_EXT, GL_KEEP);
}

void SetLevelTwoSidedOperations() {
  glActiveStencilFaceEXT(GL_BACK);
  glStencilOp(GL_KEEP, GL_DECR_WRAP_EXT, GL_KEEP);
  glActiveStencilFaceEXT(GL_FRONT);
  glStencilOp(GL_KEEP, GL_INCR_WRAP_EXT, GL_KEEP);
}

// Front faces (back faces culled) count up first, back faces count down after.
void SetLevelTwoPassOperations(int pass) {
  if (pass == 0) {
    glCullFace(GL_BACK);
    glStencilOp(GL_KEEP, GL_INCR, GL_KEEP);
  } else {
    glCullFace(GL_FRONT);
    glStencilOp(GL_KEEP, GL_DECR, GL_KEEP);
  }
}

}  // namespace

CShadowVolumes::StencilMode CShadowVolumes::ChooseMode(const CCapabilities& caps) {
  if (ModeAllowed(SEPARATE, caps)) return SEPARATE;
  if (ModeAllowed(TWO_SIDED, caps)) return TWO_SIDED;
  return TWO_PASS;
}

void CShadowVolumes::ForceMode(int mode) {
  if (mode != kChosenByDriver && (mode < 0 || mode >= kModeCount)) {
    Report("lighting", "Stencil shadow mode %d does not exist; the shadow mode is left as it was.", mode);
    return;
  }
  g_forcedMode = mode;
}

int CShadowVolumes::ForcedMode() { return g_forcedMode; }

CShadowVolumes::StencilMode CShadowVolumes::ModeFor(const CCapabilities& caps) {
  if (g_forcedMode != kChosenByDriver && ModeAllowed(g_forcedMode, caps))
    return static_cast<StencilMode>(g_forcedMode);
  return ChooseMode(caps);
}

CShadowVolumes::StencilMode CShadowVolumes::CurrentMode() { return ModeFor(CRenderer::Instance()->caps); }

std::string CShadowVolumes::ForcedModeRefusal(const CCapabilities& caps) {
  if (g_forcedMode == kChosenByDriver || ModeAllowed(g_forcedMode, caps)) return "";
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

void CShadowVolumes::SetLevelStencil(StencilMode mode, int pass) {
  switch (mode) {
    case SEPARATE:
      glDisable(GL_CULL_FACE);
      SetLevelSeparateOperations();
      break;
    case TWO_SIDED:
      glEnable(GL_STENCIL_TEST_TWO_SIDE_EXT);
      glDisable(GL_CULL_FACE);
      SetLevelTwoSidedOperations();
      break;
    default:
      glEnable(GL_CULL_FACE);
      SetLevelTwoPassOperations(pass);
      break;
  }
}

void CShadowVolumes::EndLevelVolume(StencilMode mode) {
  if (mode == TWO_SIDED) glDisable(GL_STENCIL_TEST_TWO_SIDE_EXT);
  if (mode == TWO_PASS) glDisable(GL_CULL_FACE);
}

void CShadowVolumes::BeginObjectVolumes(StencilMode mode) {
  if (mode == TWO_SIDED) glEnable(GL_STENCIL_TEST_TWO_SIDE_EXT);
  if (mode == TWO_PASS) {
    glEnable(GL_CULL_FACE);
  } else {
    glDisable(GL_CULL_FACE);
  }
}

void CShadowVolumes::SetObjectStencil(StencilMode mode, int pass) {
  switch (mode) {
    case SEPARATE:
      SetObjectSeparateOperations();
      break;
    case TWO_SIDED:
      SetObjectTwoSidedOperations();
      break;
    default:
      SetObjectTwoPassOperations(pass);
      break;
  }
}

void CShadowVolumes::EndObjectVolumes(StencilMode mode) {
  if (mode == TWO_SIDED) glDisable(GL_STENCIL_TEST_TWO_SIDE_EXT);
  if (mode == TWO_PASS) glDisable(GL_CULL_FACE);
}
