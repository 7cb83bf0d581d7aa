#include "renderer/PassStates.h"

#include "renderer/GLState.h"

namespace {

constexpr CStencilFaceState Face(GLenum func, GLenum stencilFail, GLenum depthFail, GLenum depthPass) {
  CStencilFaceState face;
  face.func = func;
  face.stencilFail = stencilFail;
  face.depthFail = depthFail;
  face.depthPass = depthPass;
  return face;
}

// Only the operations: the function stays as the pass entry set it.
constexpr CStencilFaceState Operations(GLenum depthFail) { return Face(0, GL_KEEP, depthFail, GL_KEEP); }

// The depth function is left as it is: the first frame draws this pass with GL's initial
// GL_LESS, every later one with the GL_LEQUAL that the effects left.
CRenderState Ambient() {
  CRenderState state;
  state.colorMask = kColorMaskAll;
  state.stencilTest = STATE_OFF;
  state.depthTest = STATE_ON;
  state.depthWrite = STATE_ON;
  state.blend = STATE_OFF;
  return state;
}

// Colour and depth writes off: the volumes only count, against the depth the ambient pass left.
CRenderState Shadow() {
  CRenderState state;
  state.stencilTest = STATE_ON;
  state.stencilFaces = STENCIL_FACES_SHARED;
  state.front = Face(GL_ALWAYS, 0, 0, 0);
  state.depthTest = STATE_ON;
  state.depthFunc = GL_LESS;
  state.colorMask = kColorMaskNone;
  state.depthWrite = STATE_OFF;
  return state;
}

// Counting where the depth test fails: one face of a volume counts up, the other down. Wrapping
// counts need no culling; the clamping mode culls one side per pass, counting up first so that a
// count never goes below zero before the face that balances it arrives.
CRenderState Separate(GLenum frontDepthFail, GLenum backDepthFail) {
  CRenderState state;
  state.cullFace = STATE_OFF;
  state.stencilFaces = STENCIL_FACES_SEPARATE;
  state.front = Face(GL_ALWAYS, GL_KEEP, frontDepthFail, GL_KEEP);
  state.back = Face(GL_ALWAYS, GL_KEEP, backDepthFail, GL_KEEP);
  return state;
}

CRenderState TwoSided(GLenum frontDepthFail, GLenum backDepthFail) {
  CRenderState state;
  state.cullFace = STATE_OFF;
  state.stencilFaces = STENCIL_FACES_TWO_SIDED;
  state.front = Operations(frontDepthFail);
  state.back = Operations(backDepthFail);
  return state;
}

CRenderState TwoPass(GLenum culled, GLenum depthFail) {
  CRenderState state;
  state.cullFace = STATE_ON;
  state.cullMode = culled;
  state.stencilFaces = STENCIL_FACES_SHARED;
  state.front = Operations(depthFail);
  return state;
}

// Added onto the ambient pass, only where the depth is the ambient pass's and the count is 0.
CRenderState Lit() {
  CRenderState state;
  state.colorMask = kColorMaskAll;
  state.depthFunc = GL_EQUAL;
  state.stencilFaces = STENCIL_FACES_SHARED;
  state.front = Face(GL_EQUAL, GL_KEEP, GL_KEEP, GL_KEEP);
  state.blend = STATE_ON;
  state.blendSource = GL_ONE;
  state.blendDestination = GL_ONE;
  return state;
}

CRenderState Effects() {
  CRenderState state;
  state.depthWrite = STATE_ON;
  state.depthFunc = GL_LEQUAL;
  state.stencilFaces = STENCIL_FACES_SHARED;
  state.front = Face(GL_ALWAYS, 0, 0, 0);
  state.stencilTest = STATE_OFF;
  state.blend = STATE_OFF;
  return state;
}

// The overlays lie above the scene: an object right at the camera must not cover them.
CRenderState Overlay() {
  CRenderState state;
  state.depthTest = STATE_OFF;
  return state;
}

struct CPassRow {
  FramePass pass;
  const char* name;
  CRenderState state;
};

const CPassRow* Rows() {
  static const CPassRow rows[FRAME_PASS_COUNT] = {
      {FRAME_PASS_AMBIENT, "ambient", Ambient()},
      {FRAME_PASS_SHADOW, "shadow", Shadow()},
      // Objects: the near cap is the faces that look at the light, so seen from a shadowed point
      // the volume's far side is a GL back face; back faces count up, front faces down.
      {FRAME_PASS_SHADOW_OBJECT_SEPARATE, "object shadow, separate",
       Separate(GL_DECR_WRAP_EXT, GL_INCR_WRAP_EXT)},
      {FRAME_PASS_SHADOW_OBJECT_TWO_SIDED, "object shadow, two-sided",
       TwoSided(GL_DECR_WRAP_EXT, GL_INCR_WRAP_EXT)},
      {FRAME_PASS_SHADOW_OBJECT_TWO_PASS_UP, "object shadow, two-pass up", TwoPass(GL_FRONT, GL_INCR)},
      {FRAME_PASS_SHADOW_OBJECT_TWO_PASS_DOWN, "object shadow, two-pass down", TwoPass(GL_BACK, GL_DECR)},
      // The level's prisms start at a cap that turns away from the light: front faces count up,
      // back faces down.
      {FRAME_PASS_SHADOW_LEVEL_SEPARATE, "level shadow, separate",
       Separate(GL_INCR_WRAP_EXT, GL_DECR_WRAP_EXT)},
      {FRAME_PASS_SHADOW_LEVEL_TWO_SIDED, "level shadow, two-sided",
       TwoSided(GL_INCR_WRAP_EXT, GL_DECR_WRAP_EXT)},
      {FRAME_PASS_SHADOW_LEVEL_TWO_PASS_UP, "level shadow, two-pass up", TwoPass(GL_BACK, GL_INCR)},
      {FRAME_PASS_SHADOW_LEVEL_TWO_PASS_DOWN, "level shadow, two-pass down", TwoPass(GL_FRONT, GL_DECR)},
      {FRAME_PASS_LIT, "lit", Lit()},
      {FRAME_PASS_EFFECTS, "effects", Effects()},
      {FRAME_PASS_2D, "2D", Overlay()},
  };
  return rows;
}

PassEntryObserver g_observer = nullptr;

bool Valid(FramePass pass) { return pass >= 0 && pass < FRAME_PASS_COUNT; }

}  // namespace

const CRenderState& PassEntryState(FramePass pass) {
  static const CRenderState kNothing;
  return Valid(pass) ? Rows()[pass].state : kNothing;
}

const char* PassName(FramePass pass) { return Valid(pass) ? Rows()[pass].name : "unknown"; }

void EnterPass(FramePass pass) {
  GLState().Apply(PassEntryState(pass));
  if (g_observer) g_observer(pass);
}

void SetPassEntryObserver(PassEntryObserver observer) { g_observer = observer; }
