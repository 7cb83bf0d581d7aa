#pragma once
// What the engine has set in GL, kept beside GL itself: every change of blending, the depth and
// stencil tests, the colour mask, culling, the alpha test, the switches, the texture bindings and
// the programs goes through here, which compares it with what is set and sends only what differs.
// A value not known (at start, after Forget) is always sent. The comparison holds only while no
// code outside this class changes that state; state restored by glPopAttrib is restored here too.

#include "renderer/GLExtensions.h"
#include "renderer/RenderState.h"

class CGLState {
 public:
  static constexpr int kUnitCount = 16;
  static constexpr int kAttributeDepth = 4;

  static CGLState& Instance();

  // Sets every field of the record that is not "keep".
  void Apply(const CRenderState& state);

  void Enable(GLenum cap) { Switch(cap, true); }
  void Disable(GLenum cap) { Switch(cap, false); }
  void Switch(GLenum cap, bool on);
  void BlendFunc(GLenum source, GLenum destination);
  void DepthFunc(GLenum func);
  void DepthMask(GLboolean write);
  void ColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
  void StencilFunc(GLenum func, GLint ref, GLuint mask);
  void StencilOp(GLenum stencilFail, GLenum depthFail, GLenum depthPass);
  void ActiveStencilFace(GLenum face);
  void StencilFuncSeparate(GLenum frontFunc, GLenum backFunc, GLint ref, GLuint mask);
  void StencilOpSeparate(GLenum face, GLenum stencilFail, GLenum depthFail, GLenum depthPass);
  void CullFace(GLenum mode);
  void FrontFace(GLenum mode);
  void AlphaFunc(GLenum func, GLclampf ref);
  void ActiveTexture(int unit);
  void BindTexture(GLenum target, GLuint texture);
  void DeleteTextures(GLsizei count, const GLuint* textures);
  void BindProgram(GLenum target, GLuint program);

  // glPushAttrib and glPopAttrib; the pop restores what was known at the push for the groups pushed.
  void PushAttributes(GLbitfield mask);
  void PopAttributes();

  // What is set, as known here, or read from GL where it is not known: for drawers that choose how
  // to draw from the state their pass left. IsOn answers for the switches of kCaps and the active
  // unit's texture targets.
  bool IsOn(GLenum cap) const;
  bool WritesDepth() const;
  void ReadBlendFunc(GLenum& source, GLenum& destination) const;

  // Called by the tracked glActiveTextureARB: every selection of a unit, wherever it is made.
  void NoteActiveUnit(int unit);
  int ActiveUnit() const { return known.activeUnit; }

  // Forgets everything: the next change of each value is sent. For code that has set GL state
  // behind this class (a test, a driver reset).
  void Forget();

  // The values known to be set, for the checks that compare them with GL; -1 or 0 where unknown.
  struct CKnown {
    static constexpr int kCapCount = 12;
    static constexpr int kUnitCapCount = 8;
    static constexpr int kTargetCount = 4;
    static constexpr GLuint kUnknownName = ~0u;
    signed char caps[kCapCount] = {};
    signed char unitCaps[kUnitCount][kUnitCapCount] = {};
    GLuint bound[kUnitCount][kTargetCount] = {};
    GLuint programs[2] = {};  // vertex, fragment
    int activeUnit = -1;
    GLenum blendSource = 0, blendDestination = 0;
    GLenum depthFunc = 0;
    signed char depthWrite = -1;
    signed char colorMask = -1;
    // Stencil slots: 0 is what a call made with the front face active sets, 1 with the back.
    GLenum stencilFunc[2] = {};
    GLint stencilRef[2] = {};
    GLuint stencilMask[2] = {};
    GLenum stencilOps[2][3] = {};
    GLenum activeStencilFace = 0;
    GLenum cullMode = 0, frontFace = 0;
    GLenum alphaFunc = 0;
    GLclampf alphaRef = 0.0f;
  };
  const CKnown& Known() const { return known; }

  // The cached switches: their enums in the order of CKnown::caps, and per unit of unitCaps.
  static const GLenum kCaps[CKnown::kCapCount];
  static const GLenum kUnitCaps[CKnown::kUnitCapCount];
  static const GLenum kTargets[CKnown::kTargetCount];

 private:
  CGLState();
  signed char* CapSlot(GLenum cap);
  int StencilSlot() const;

  CKnown known;
  struct CPushed {
    GLbitfield mask = 0;
    CKnown values;
  };
  CPushed pushed[kAttributeDepth];
  int pushDepth = 0;
};

// The engine's state, shorter to write at the call.
inline CGLState& GLState() { return CGLState::Instance(); }
