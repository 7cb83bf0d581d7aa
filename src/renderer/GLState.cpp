/*
 * Keeps a copy of the GL state set through it, so that calls which would change nothing can be
 * dropped. Most setters compare the request with the copy, send it if it differs or is unknown,
 * and note the new value; the queries ask GL only where the copy has no answer. Apply runs a whole
 * state record through these setters. Texture switches and bindings are filed under the selected
 * unit, so a wrongly noted unit misfiles them. State changed directly in GL leaves the copy stale
 * until Forget, and attribute pushes and pops must come through here too.
 */
#include "renderer/GLState.h"

#include <cstring>

namespace {

constexpr GLbitfield kEnableGroup = GL_ENABLE_BIT;

// The attribute group that glPushAttrib saves each cached switch in, besides the enable group.
GLbitfield GroupOfCap(GLenum cap) {
  switch (cap) {
    case GL_BLEND:
    case GL_ALPHA_TEST:
      return GL_COLOR_BUFFER_BIT;
    case GL_DEPTH_TEST:
      return GL_DEPTH_BUFFER_BIT;
    case GL_STENCIL_TEST:
    case GL_STENCIL_TEST_TWO_SIDE_EXT:
      return GL_STENCIL_BUFFER_BIT;
    case GL_CULL_FACE:
    case GL_POLYGON_OFFSET_FILL:
      return GL_POLYGON_BIT;
    case GL_SCISSOR_TEST:
      return GL_SCISSOR_BIT;
    case GL_LIGHTING:
      return GL_LIGHTING_BIT;
    case GL_NORMALIZE:
      return GL_TRANSFORM_BIT;
    default:
      // The two program switches end up here: only the enable group saves them.
      return 0;
  }
}

int TargetIndex(GLenum target) {
  for (int i = 0; i < CGLState::CKnown::kTargetCount; ++i)
    if (CGLState::kTargets[i] == target) return i;
  return -1;
}

// 0 is not a GL comparison function, so no valid request can match the slot and be dropped.
void ForgetStencilFunc(CGLState::CKnown& known, int slot) { known.stencilFunc[slot] = 0; }
void ForgetStencilOps(CGLState::CKnown& known, int slot) { known.stencilOps[slot][0] = 0; }

}  // namespace

// The position in this table is the index into known.caps. A switch added here also needs its
// attribute group in GroupOfCap, or a pop that restores it in GL leaves the copy behind.
const GLenum CGLState::kCaps[CKnown::kCapCount] = {
    GL_BLEND,
    GL_DEPTH_TEST,
    GL_STENCIL_TEST,
    GL_CULL_FACE,
    GL_ALPHA_TEST,
    GL_VERTEX_PROGRAM_ARB,
    GL_FRAGMENT_PROGRAM_ARB,
    GL_STENCIL_TEST_TWO_SIDE_EXT,
    GL_SCISSOR_TEST,
    GL_LIGHTING,
    GL_NORMALIZE,
    GL_POLYGON_OFFSET_FILL,
};
// These switches belong to the selected texture unit, so the copy holds one set per unit.
const GLenum CGLState::kUnitCaps[CKnown::kUnitCapCount] = {
    GL_TEXTURE_1D,    GL_TEXTURE_2D,    GL_TEXTURE_3D,    GL_TEXTURE_CUBE_MAP_ARB,
    GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q,
};
// The position here is the second index of known.bound. The same targets must also appear in
// kUnitCaps, where UnitHolds looks up their switches.
const GLenum CGLState::kTargets[CKnown::kTargetCount] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D,
                                                         GL_TEXTURE_CUBE_MAP_ARB};

CGLState& CGLState::Instance() {
  static CGLState state;
  return state;
}

CGLState::CGLState() { Forget(); }

void CGLState::Forget() {
  const int unit = known.activeUnit;
  known = CKnown();
  // The selected unit is noted by the tracked selection itself, not by what was set here.
  known.activeUnit = unit;
  // Filling the bytes with -1 makes each switch -1, which equals neither off (0) nor on (1), so
  // the next Switch is sent.
  std::memset(known.caps, -1, sizeof known.caps);
  std::memset(known.unitCaps, -1, sizeof known.unitCaps);
  for (auto& unitBound : known.bound)
    for (GLuint& name : unitBound) name = CKnown::kUnknownName;
  // 0 is a real binding in GL, so an unknown one needs a value of its own.
  known.programs[0] = known.programs[1] = CKnown::kUnknownName;
}

// Finds where the copy keeps a switch. Null means that it has no single place there, either
// because the switch is not tracked or because the selected unit is outside the cached range;
// Switch then sends the call without noting it.
signed char* CGLState::CapSlot(GLenum cap) {
  for (int i = 0; i < CKnown::kCapCount; ++i)
    if (kCaps[i] == cap) return &known.caps[i];
  for (int i = 0; i < CKnown::kUnitCapCount; ++i) {
    if (kUnitCaps[i] != cap) continue;
    const int unit = known.activeUnit;
    if (unit >= 0 && unit < kUnitCount) return &known.unitCaps[unit][i];
    // Which unit this changes is not known: none of them is known any longer.
    for (auto& unitCaps : known.unitCaps) unitCaps[i] = -1;
    return nullptr;
  }
  return nullptr;
}

void CGLState::Switch(GLenum cap, bool on) {
  signed char* slot = CapSlot(cap);
  const signed char value = on ? 1 : 0;
  // An unknown switch holds -1 and so never stops the call here.
  if (slot && *slot == value) return;
  if (on) {
    glEnable(cap);
  } else {
    glDisable(cap);
  }
  if (slot) *slot = value;
}

void CGLState::BlendFunc(GLenum source, GLenum destination) {
  if (known.blendSource == source && known.blendDestination == destination) return;
  glBlendFunc(source, destination);
  known.blendSource = source;
  known.blendDestination = destination;
}

void CGLState::DepthFunc(GLenum func) {
  if (known.depthFunc == func) return;
  glDepthFunc(func);
  known.depthFunc = func;
}

void CGLState::DepthMask(GLboolean write) {
  const signed char value = write ? 1 : 0;
  if (known.depthWrite == value) return;
  glDepthMask(write);
  known.depthWrite = value;
}

void CGLState::ColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
  // The four flags are packed into one number for a single comparison: red, green and blue without
  // alpha give 1 + 2 + 4 = 7, and all four give 15.
  const signed char value =
      static_cast<signed char>((red ? 1 : 0) | (green ? 2 : 0) | (blue ? 4 : 0) | (alpha ? 8 : 0));
  if (known.colorMask == value) return;
  glColorMask(red, green, blue, alpha);
  known.colorMask = value;
}

// A call made while the active face is not known could have set either slot.
int CGLState::StencilSlot() const {
  // Slot 0 is the front face, and also the only slot in use when the extension is absent.
  if (!glActiveStencilFaceEXT) return 0;
  if (known.activeStencilFace == GL_FRONT) return 0;
  if (known.activeStencilFace == GL_BACK) return 1;
  return -1;
}

// With the two-sided extension a call changes the active face's state only; without it there is
// one slot, which the separate-stencil calls below leave unknown.
void CGLState::StencilFunc(GLenum func, GLint ref, GLuint mask) {
  const int slot = StencilSlot();
  // Function, reference and mask travel in one GL call, so a change in one of them sends all
  // three.
  if (slot >= 0 && known.stencilFunc[slot] == func && known.stencilRef[slot] == ref &&
      known.stencilMask[slot] == mask)
    return;
  glStencilFunc(func, ref, mask);
  if (slot < 0) {
    ForgetStencilFunc(known, 0);
    ForgetStencilFunc(known, 1);
    return;
  }
  known.stencilFunc[slot] = func;
  known.stencilRef[slot] = ref;
  known.stencilMask[slot] = mask;
}

void CGLState::StencilOp(GLenum stencilFail, GLenum depthFail, GLenum depthPass) {
  const int slot = StencilSlot();
  if (slot >= 0 && known.stencilOps[slot][0] == stencilFail && known.stencilOps[slot][1] == depthFail &&
      known.stencilOps[slot][2] == depthPass)
    return;
  glStencilOp(stencilFail, depthFail, depthPass);
  if (slot < 0) {
    ForgetStencilOps(known, 0);
    ForgetStencilOps(known, 1);
    return;
  }
  known.stencilOps[slot][0] = stencilFail;
  known.stencilOps[slot][1] = depthFail;
  known.stencilOps[slot][2] = depthPass;
}

void CGLState::ActiveStencilFace(GLenum face) {
  // Without the extension there is no face to select, and the stencil calls keep using slot 0.
  if (!glActiveStencilFaceEXT || known.activeStencilFace == face) return;
  glActiveStencilFaceEXT(face);
  known.activeStencilFace = face;
}

// The separate-stencil calls write state that the single-face calls share in ways drivers differ
// on: they are always sent and leave both slots unknown.
void CGLState::StencilFuncSeparate(GLenum frontFunc, GLenum backFunc, GLint ref, GLuint mask) {
  glStencilFuncSeparateATI(frontFunc, backFunc, ref, mask);
  // Once both slots are forgotten, the next StencilFunc is sent whatever it asks for.
  ForgetStencilFunc(known, 0);
  ForgetStencilFunc(known, 1);
}

void CGLState::StencilOpSeparate(GLenum face, GLenum stencilFail, GLenum depthFail, GLenum depthPass) {
  glStencilOpSeparateATI(face, stencilFail, depthFail, depthPass);
  ForgetStencilOps(known, 0);
  ForgetStencilOps(known, 1);
}

void CGLState::CullFace(GLenum mode) {
  if (known.cullMode == mode) return;
  glCullFace(mode);
  known.cullMode = mode;
}

void CGLState::FrontFace(GLenum mode) {
  if (known.frontFace == mode) return;
  glFrontFace(mode);
  known.frontFace = mode;
}

void CGLState::AlphaFunc(GLenum func, GLclampf ref) {
  if (known.alphaFunc == func && known.alphaRef == ref) return;
  glAlphaFunc(func, ref);
  known.alphaFunc = func;
  known.alphaRef = ref;
}

void CGLState::ActiveTexture(int unit) {
  if (!glActiveTextureARB || known.activeUnit == unit) return;
  // Units are counted from 0 here, while GL wants its own constants, which are consecutive from
  // GL_TEXTURE0_ARB.
  glActiveTextureARB(GL_TEXTURE0_ARB + unit);
  known.activeUnit = unit;
}

// Records a selection without sending it. The number decides where later binds and unit switches
// are filed, so it must be the unit GL really has selected.
void CGLState::NoteActiveUnit(int unit) { known.activeUnit = unit; }

void CGLState::BindTexture(GLenum target, GLuint texture) {
  const int unit = known.activeUnit;
  const int index = TargetIndex(target);
  // A binding can be cached only for a listed target on a unit within the range; other binds are
  // always sent.
  const bool cached = index >= 0 && unit >= 0 && unit < kUnitCount;
  if (cached && known.bound[unit][index] == texture) return;
  glBindTexture(target, texture);
  if (cached) {
    known.bound[unit][index] = texture;
  } else if (index >= 0) {
    // The bind went to a unit the copy cannot place, so this target's binding is forgotten on each
    // cached unit.
    for (auto& unitBound : known.bound) unitBound[index] = CKnown::kUnknownName;
  }
}

// A deleted texture leaves its bindings at 0, and its name may come back for a new texture.
void CGLState::DeleteTextures(GLsizei count, const GLuint* textures) {
  glDeleteTextures(count, textures);
  // Suppose texture 7 is deleted and GL gives the name 7 to a new texture. If the copy still said
  // 7, BindTexture would drop the bind and the unit would go on drawing with texture 0.
  for (GLsizei i = 0; i < count; ++i)
    for (auto& unitBound : known.bound)
      for (GLuint& name : unitBound)
        if (name == textures[i]) name = 0;
}

void CGLState::BindProgram(GLenum target, GLuint program) {
  // Each of the two program targets has its own slot; another target is sent without being noted.
  const int index = target == GL_VERTEX_PROGRAM_ARB ? 0 : target == GL_FRAGMENT_PROGRAM_ARB ? 1 : -1;
  if (index >= 0 && known.programs[index] == program) return;
  glBindProgramARB(target, program);
  if (index >= 0) known.programs[index] = program;
}

bool CGLState::IsOn(GLenum cap) const {
  // A switch found here but still unknown falls through to the query at the end, whose answer is
  // not stored.
  for (int i = 0; i < CKnown::kCapCount; ++i)
    if (kCaps[i] == cap && known.caps[i] >= 0) return known.caps[i] == 1;
  const int unit = known.activeUnit;
  for (int i = 0; i < CKnown::kUnitCapCount; ++i)
    if (kUnitCaps[i] == cap && unit >= 0 && unit < kUnitCount && known.unitCaps[unit][i] >= 0)
      return known.unitCaps[unit][i] == 1;
  return glIsEnabled(cap) == GL_TRUE;
}

bool CGLState::WritesDepth() const {
  if (known.depthWrite >= 0) return known.depthWrite == 1;
  GLboolean write = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &write);
  return write == GL_TRUE;
}

void CGLState::ReadBlendFunc(GLenum& source, GLenum& destination) const {
  // 0 stands for unknown but is also the value of GL_ZERO. A source set to GL_ZERO therefore takes
  // the query below, which gives the same answer.
  if (known.blendSource != 0) {
    source = known.blendSource;
    destination = known.blendDestination;
    return;
  }
  GLint sourceRead = 0, destinationRead = 0;
  glGetIntegerv(GL_BLEND_SRC, &sourceRead);
  glGetIntegerv(GL_BLEND_DST, &destinationRead);
  source = static_cast<GLenum>(sourceRead);
  destination = static_cast<GLenum>(destinationRead);
}

void CGLState::PushAttributes(GLbitfield mask) {
  glPushAttrib(mask);
  // The whole copy is saved beside GL's own stack entry. Pushes deeper than kAttributeDepth are
  // only counted, which keeps later pops paired with the right entry.
  if (pushDepth < kAttributeDepth) pushed[pushDepth] = {mask, known};
  ++pushDepth;
}

void CGLState::PopAttributes() {
  glPopAttrib();
  if (pushDepth == 0) return;
  --pushDepth;
  // Nothing was saved for this level, so what GL has just restored is not known.
  if (pushDepth >= kAttributeDepth) {
    Forget();
    return;
  }
  // glPopAttrib brings back only the groups named in the push, so only those are copied back.
  // After a push of GL_DEPTH_BUFFER_BIT alone, the depth function, depth mask and GL_DEPTH_TEST
  // return to their saved values, while a blend function set in between stays. A value unknown at
  // the push comes back unknown.
  const GLbitfield mask = pushed[pushDepth].mask;
  const CKnown& saved = pushed[pushDepth].values;
  for (int i = 0; i < CKnown::kCapCount; ++i)
    if (mask & (kEnableGroup | GroupOfCap(kCaps[i]))) known.caps[i] = saved.caps[i];
  // The texture switches are saved by either group, the bindings and the selected unit by the
  // texture group alone.
  if (mask & (kEnableGroup | GL_TEXTURE_BIT))
    for (int unit = 0; unit < kUnitCount; ++unit)
      for (int i = 0; i < CKnown::kUnitCapCount; ++i) known.unitCaps[unit][i] = saved.unitCaps[unit][i];
  if (mask & GL_TEXTURE_BIT) {
    std::memcpy(known.bound, saved.bound, sizeof known.bound);
    known.activeUnit = saved.activeUnit;
  }
  if (mask & GL_COLOR_BUFFER_BIT) {
    known.blendSource = saved.blendSource;
    known.blendDestination = saved.blendDestination;
    known.colorMask = saved.colorMask;
    known.alphaFunc = saved.alphaFunc;
    known.alphaRef = saved.alphaRef;
  }
  if (mask & GL_DEPTH_BUFFER_BIT) {
    known.depthFunc = saved.depthFunc;
    known.depthWrite = saved.depthWrite;
  }
  if (mask & GL_STENCIL_BUFFER_BIT) {
    std::memcpy(known.stencilFunc, saved.stencilFunc, sizeof known.stencilFunc);
    std::memcpy(known.stencilRef, saved.stencilRef, sizeof known.stencilRef);
    std::memcpy(known.stencilMask, saved.stencilMask, sizeof known.stencilMask);
    std::memcpy(known.stencilOps, saved.stencilOps, sizeof known.stencilOps);
    known.activeStencilFace = saved.activeStencilFace;
  }
  if (mask & GL_POLYGON_BIT) {
    known.cullMode = saved.cullMode;
    // The bound programs are in none of these groups, so the copy keeps its current names for
    // them.
    known.frontFace = saved.frontFace;
  }
}

namespace {

void ApplySwitch(CGLState& state, GLenum cap, StateSwitch value) {
  // KEEP_STATE leaves the switch as the previous record or call left it.
  if (value != KEEP_STATE) state.Switch(cap, value == STATE_ON);
}

// Whether a face's slot already holds what the record asks of it.
bool FaceIsSet(const CGLState::CKnown& known, int slot, const CStencilFaceState& face) {
  // A function of 0 means that the record asks nothing of it, which counts as already set; the
  // operations follow the same rule.
  const bool func =
      face.func == 0 || (known.stencilFunc[slot] == face.func && known.stencilRef[slot] == face.ref &&
                         known.stencilMask[slot] == face.mask);
  const bool ops = face.stencilFail == 0 || (known.stencilOps[slot][0] == face.stencilFail &&
                                             known.stencilOps[slot][1] == face.depthFail &&
                                             known.stencilOps[slot][2] == face.depthPass);
  return func && ops;
}

void ApplyFace(CGLState& state, const CStencilFaceState& face) {
  // These calls act on the active stencil face, so the caller has to select the face first.
  if (face.func != 0) state.StencilFunc(face.func, face.ref, face.mask);
  if (face.stencilFail != 0) state.StencilOp(face.stencilFail, face.depthFail, face.depthPass);
}

void ApplyStencil(CGLState& state, const CRenderState& record) {
  ApplySwitch(state, GL_STENCIL_TEST, record.stencilTest);
  const bool twoSided = glActiveStencilFaceEXT != nullptr;
  switch (record.stencilFaces) {
    case STENCIL_FACES_SHARED:
      if (twoSided) {
        // With two-sided testing off, GL uses the front face's stencil state for both sides, so
        // the front is the face to fill.
        state.Disable(GL_STENCIL_TEST_TWO_SIDE_EXT);
        state.ActiveStencilFace(GL_FRONT);
      }
      ApplyFace(state, record.front);
      break;
    case STENCIL_FACES_TWO_SIDED:
      state.Enable(GL_STENCIL_TEST_TWO_SIDE_EXT);
      // The back face is selected only when it has something to change; the front is left active.
      if (!(state.Known().activeStencilFace != 0 && FaceIsSet(state.Known(), 1, record.back))) {
        state.ActiveStencilFace(GL_BACK);
        ApplyFace(state, record.back);
      }
      // The front is selected last, so that plain StencilFunc and StencilOp calls made afterwards
      // change the front face.
      state.ActiveStencilFace(GL_FRONT);
      ApplyFace(state, record.front);
      break;
    case STENCIL_FACES_SEPARATE:
      if (twoSided) state.Disable(GL_STENCIL_TEST_TWO_SIDE_EXT);
      // The front's function decides whether the call is made for both faces. The call takes one
      // reference and one mask, and the front's are used: those of the back are not read.
      if (record.front.func != 0)
        state.StencilFuncSeparate(record.front.func, record.back.func, record.front.ref, record.front.mask);
      if (record.front.stencilFail != 0) {
        state.StencilOpSeparate(GL_FRONT, record.front.stencilFail, record.front.depthFail,
                                record.front.depthPass);
        state.StencilOpSeparate(GL_BACK, record.back.stencilFail, record.back.depthFail,
                                record.back.depthPass);
      }
      break;
    default:
      break;
  }
}

int CapIndex(const GLenum* caps, int count, GLenum cap) {
  for (int i = 0; i < count; ++i)
    if (caps[i] == cap) return i;
  return -1;
}

// Whether the unit is known to hold what the record asks of it already: then it is not selected,
// since selecting it would be the only call sent.
bool UnitHolds(const CGLState::CKnown& known, int unit, const CTextureUnitState& wanted) {
  using CKnown = CGLState::CKnown;
  // Nothing is known of a unit outside the cached range, so it always has to be set.
  if (unit < 0 || unit >= CGLState::kUnitCount) return false;
  const bool someTarget = wanted.target != 0 && wanted.target != CTextureUnitState::kKeepTarget;
  if (wanted.target != CTextureUnitState::kKeepTarget) {
    // Exactly the wanted target may be on. For GL_TEXTURE_2D with texture 5, the 1D, 3D and cube
    // map switches must be known as 0, the 2D switch as 1, and the unit's 2D binding as 5. An
    // unknown switch holds -1 and fails the test.
    for (GLenum target : CGLState::kTargets) {
      const int cap = CapIndex(CGLState::kUnitCaps, CKnown::kUnitCapCount, target);
      if (cap < 0 || known.unitCaps[unit][cap] != (target == wanted.target ? 1 : 0)) return false;
    }
  }
  if (wanted.texture == CTextureUnitState::kKeepTexture) return true;
  // Has to pick the same target as ApplyUnit does when it binds, or the wrong binding would be
  // compared.
  const int bound = TargetIndex(someTarget ? wanted.target : GL_TEXTURE_2D);
  return bound >= 0 && known.bound[unit][bound] == wanted.texture;
}

void ApplyUnit(CGLState& state, int unit, const CTextureUnitState& wanted) {
  if (UnitHolds(state.Known(), unit, wanted)) return;
  // The unit is selected first, because the switches and the bind below act on the selected one.
  state.ActiveTexture(unit);
  if (wanted.target != CTextureUnitState::kKeepTarget) {
    // Fixed-function texturing prefers cube map over 3D over 2D over 1D, so another target left on
    // could hide the wanted one. A wanted target of 0 turns all four off.
    for (GLenum each : CGLState::kTargets)
      if (each != wanted.target) state.Disable(each);
    if (wanted.target != 0) state.Enable(wanted.target);
  }
  if (wanted.texture == CTextureUnitState::kKeepTexture) return;
  const bool someTarget = wanted.target != 0 && wanted.target != CTextureUnitState::kKeepTarget;
  // A texture named without a target to switch on is bound as a 2D texture.
  state.BindTexture(someTarget ? wanted.target : GL_TEXTURE_2D, wanted.texture);
}

}  // namespace

// Sends only what the record names. A field at its keep value, 0 for the functions and modes,
// leaves the state before it in force, so the result of a sparse record depends on what was
// applied earlier.
void CGLState::Apply(const CRenderState& state) {
  ApplySwitch(*this, GL_BLEND, state.blend);
  // A source of 0 skips the pair, so the destination is then ignored as well.
  if (state.blendSource != 0) BlendFunc(state.blendSource, state.blendDestination);
  ApplySwitch(*this, GL_DEPTH_TEST, state.depthTest);
  if (state.depthFunc != 0) DepthFunc(state.depthFunc);
  if (state.depthWrite != KEEP_STATE) DepthMask(state.depthWrite == STATE_ON ? GL_TRUE : GL_FALSE);
  if (state.colorMask != CRenderState::kKeepColorMask) {
    const unsigned char m = state.colorMask;
    // Unpacks the bits that ColorMask packs: 7 writes red, green and blue and keeps alpha.
    ColorMask((m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
  }
  ApplyStencil(*this, state);
  ApplySwitch(*this, GL_CULL_FACE, state.cullFace);
  if (state.cullMode != 0) CullFace(state.cullMode);
  if (state.frontFace != 0) FrontFace(state.frontFace);
  ApplySwitch(*this, GL_ALPHA_TEST, state.alphaTest);
  if (state.alphaFunc != 0) AlphaFunc(state.alphaFunc, state.alphaRef);
  ApplySwitch(*this, GL_VERTEX_PROGRAM_ARB, state.vertexProgram);
  ApplySwitch(*this, GL_FRAGMENT_PROGRAM_ARB, state.fragmentProgram);
  if (state.vertexProgramBound != CRenderState::kKeepProgram)
    BindProgram(GL_VERTEX_PROGRAM_ARB, state.vertexProgramBound);
  if (state.fragmentProgramBound != CRenderState::kKeepProgram)
    BindProgram(GL_FRAGMENT_PROGRAM_ARB, state.fragmentProgramBound);
  bool unitsNamed = false;
  for (int unit = 0; unit < CRenderState::kUnitCount; ++unit) {
    const CTextureUnitState& wanted = state.units[unit];
    // A unit with neither a target nor a texture named is passed over without being selected.
    if (wanted.target == CTextureUnitState::kKeepTarget && wanted.texture == CTextureUnitState::kKeepTexture)
      continue;
    ApplyUnit(*this, unit, wanted);
    unitsNamed = true;
  }
  // A record that names texture units leaves unit 0 active, as the unit reset does.
  if (unitsNamed) ActiveTexture(0);
}
