#pragma once
// The drawing state a pass or a drawer needs, as one record: blending, the depth and stencil
// tests, the colour mask, culling, the alpha test, the programs and the texture units. A field
// left at its "keep" value is not part of the record: applying it leaves that state as it is.

#include "renderer/GLExtensions.h"

// For the switches: KEEP_STATE leaves the switch as it is.
enum StateSwitch : signed char { KEEP_STATE = -1, STATE_OFF = 0, STATE_ON = 1 };

// How the stencil operations of the two faces are set: one set for both, the two-sided extension's
// active face, or the separate-stencil extension's calls.
enum StencilFaces : signed char {
  STENCIL_FACES_KEEP = -1,
  STENCIL_FACES_SHARED = 0,
  STENCIL_FACES_TWO_SIDED = 1,
  STENCIL_FACES_SEPARATE = 2,
};

// The stencil test of one face: 0 in func leaves the function as it is, 0 in the operations leaves
// them as they are.
struct CStencilFaceState {
  GLenum func = 0;
  GLint ref = 0;
  GLuint mask = ~0u;
  GLenum stencilFail = 0;
  GLenum depthFail = 0;
  GLenum depthPass = 0;
};

// One texture unit: the enabled target (0: none; kKeepTarget: as it is) and the texture bound to
// it (kKeepTexture: as it is).
struct CTextureUnitState {
  static constexpr GLenum kKeepTarget = ~0u;
  static constexpr GLuint kKeepTexture = ~0u;
  GLenum target = kKeepTarget;
  GLuint texture = kKeepTexture;
};

struct CRenderState {
  static constexpr int kUnitCount = 8;
  static constexpr GLuint kKeepProgram = ~0u;
  static constexpr unsigned char kKeepColorMask = 0xff;

  StateSwitch blend = KEEP_STATE;
  GLenum blendSource = 0;  // 0: the blend function as it is
  GLenum blendDestination = 0;

  StateSwitch depthTest = KEEP_STATE;
  GLenum depthFunc = 0;  // 0: as it is
  StateSwitch depthWrite = KEEP_STATE;

  unsigned char colorMask = kKeepColorMask;  // bits 0-3: red, green, blue, alpha

  StateSwitch stencilTest = KEEP_STATE;
  StencilFaces stencilFaces = STENCIL_FACES_KEEP;
  CStencilFaceState front;
  CStencilFaceState back;  // read only for two-sided and separate faces

  StateSwitch cullFace = KEEP_STATE;
  GLenum cullMode = 0;   // GL_FRONT or GL_BACK; 0: as it is
  GLenum frontFace = 0;  // GL_CW or GL_CCW; 0: as it is

  StateSwitch alphaTest = KEEP_STATE;
  GLenum alphaFunc = 0;  // 0: as it is
  GLclampf alphaRef = 0.0f;

  StateSwitch vertexProgram = KEEP_STATE;
  StateSwitch fragmentProgram = KEEP_STATE;
  GLuint vertexProgramBound = kKeepProgram;
  GLuint fragmentProgramBound = kKeepProgram;

  CTextureUnitState units[kUnitCount];
};

// The colour mask bits.
constexpr unsigned char kColorMaskNone = 0x0;
constexpr unsigned char kColorMaskAll = 0xf;
