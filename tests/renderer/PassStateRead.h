/*
 * Asks GL for its current values and reports each mismatch as a non-fatal test failure, so one run
 * can show several wrong fields. ExpectState takes a whole row, compares blend, depth, colour
 * mask, culling and stencil, then passes the row on for the alpha test, programs and texture
 * units. ExpectKnownIsTrue starts from the state layer's own record instead of a row. A current GL
 * context is needed throughout. Where a texture unit or stencil face must be selected to be read,
 * the call goes straight to GL and the selection is put back, so the layer's record stays true.
 */
#pragma once
// GL's state read straight from the driver and compared with a row of the pass table, for the tests
// that check what a pass starts from: a field the row leaves at "keep" is not compared.

#include "renderer/GLState.h"
#include "renderer/RenderState.h"

#include <gtest/gtest.h>

#include <string>

namespace passread {

// What GL reports for the fields of a record, read straight from the driver.
struct CStencilRead {
  // Signed because glGetIntegerv fills them. ref and mask stay 0 when the reader does not ask for
  // them, as in ReadSeparateBack, and must not be compared then.
  GLint func = 0, ref = 0, mask = 0, fail = 0, depthFail = 0, depthPass = 0;
};

// For names with a single value only: GL writes as many integers as the name has, and there is
// room for one. A name GL rejects writes nothing and gives 0.
inline GLint Integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// While two-sided stencil is on, these names report the face selected by glActiveStencilFaceEXT,
// so the caller selects the face first.
inline CStencilRead ReadStencil() {
  CStencilRead read;
  read.func = Integer(GL_STENCIL_FUNC);
  read.ref = Integer(GL_STENCIL_REF);
  read.mask = Integer(GL_STENCIL_VALUE_MASK);
  read.fail = Integer(GL_STENCIL_FAIL);
  read.depthFail = Integer(GL_STENCIL_PASS_DEPTH_FAIL);
  read.depthPass = Integer(GL_STENCIL_PASS_DEPTH_PASS);
  return read;
}

// The separate-stencil extension has one reference and mask for both faces, so there are no back
// values of those to read.
inline CStencilRead ReadSeparateBack() {
  CStencilRead read;
  read.func = Integer(GL_STENCIL_BACK_FUNC_ATI);
  read.fail = Integer(GL_STENCIL_BACK_FAIL_ATI);
  read.depthFail = Integer(GL_STENCIL_BACK_PASS_DEPTH_FAIL_ATI);
  read.depthPass = Integer(GL_STENCIL_BACK_PASS_DEPTH_PASS_ATI);
  return read;
}

// A func of 0 leaves the comparison, reference and mask unchecked; a stencilFail of 0 does the
// same for all three operations.
inline void ExpectFace(const CStencilFaceState& wanted, const CStencilRead& read, bool withRefAndMask,
                       const std::string& where) {
  if (wanted.func != 0) {
    EXPECT_EQ(read.func, static_cast<GLint>(wanted.func)) << where;
    if (withRefAndMask) {
      EXPECT_EQ(read.ref, wanted.ref) << where;
      // GL reports the mask clamped to an int; the stencil buffer has 8 bits.
      EXPECT_EQ(read.mask & 0xff, static_cast<GLint>(wanted.mask & 0xff)) << where;
    }
  }
  if (wanted.stencilFail != 0) {
    EXPECT_EQ(read.fail, static_cast<GLint>(wanted.stencilFail)) << where;
    EXPECT_EQ(read.depthFail, static_cast<GLint>(wanted.depthFail)) << where;
    EXPECT_EQ(read.depthPass, static_cast<GLint>(wanted.depthPass)) << where;
  }
}

inline void ExpectSwitch(GLenum cap, StateSwitch wanted, const std::string& where) {
  if (wanted == KEEP_STATE) return;
  // Comparing two truth values covers a switch wrongly on and one wrongly off. The hex form
  // matches the GL headers: GL_BLEND shows as 0xbe2.
  EXPECT_EQ(glIsEnabled(cap) == GL_TRUE, wanted == STATE_ON) << where << ", switch 0x" << std::hex << cap;
}

inline GLint ProgramBinding(GLenum target) {
  GLint bound = 0;
  glGetProgramivARB(target, GL_PROGRAM_BINDING_ARB, &bound);
  return bound;
}

// The alpha test, the programs and the texture units of the row. The units are read by selecting
// each one, and the unit active before is selected again.
inline void ExpectAlphaProgramsAndUnits(const CRenderState& row, const std::string& where) {
  ExpectSwitch(GL_ALPHA_TEST, row.alphaTest, where);
  // alphaFunc decides for the reference value too: with 0 here, alphaRef is not looked at.
  if (row.alphaFunc != 0) {
    EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), static_cast<GLint>(row.alphaFunc)) << where;
    GLfloat ref = 0.0f;
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    EXPECT_FLOAT_EQ(ref, row.alphaRef) << where;
  }
  ExpectSwitch(GL_VERTEX_PROGRAM_ARB, row.vertexProgram, where);
  ExpectSwitch(GL_FRAGMENT_PROGRAM_ARB, row.fragmentProgram, where);
  if (row.vertexProgramBound != CRenderState::kKeepProgram) {
    EXPECT_EQ(ProgramBinding(GL_VERTEX_PROGRAM_ARB), static_cast<GLint>(row.vertexProgramBound)) << where;
  }
  if (row.fragmentProgramBound != CRenderState::kKeepProgram) {
    EXPECT_EQ(ProgramBinding(GL_FRAGMENT_PROGRAM_ARB), static_cast<GLint>(row.fragmentProgramBound)) << where;
  }
  // The two tables run in parallel, and the 4 in the loop below is their length. A further target
  // needs an entry in both and a new bound.
  static const GLenum kTargets[] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP};
  static const GLenum kBindings[] = {GL_TEXTURE_BINDING_1D, GL_TEXTURE_BINDING_2D, GL_TEXTURE_BINDING_3D,
                                     GL_TEXTURE_BINDING_CUBE_MAP};
  // Read before the loop moves the selection, so that the last line can put it back.
  const GLint active = Integer(GL_ACTIVE_TEXTURE_ARB);
  for (int unit = 0; unit < CRenderState::kUnitCount; ++unit) {
    const CTextureUnitState& wanted = row.units[unit];
    if (wanted.target == CTextureUnitState::kKeepTarget && wanted.texture == CTextureUnitState::kKeepTexture)
      continue;
    glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    const std::string at = where + ", unit " + std::to_string(unit);
    for (size_t i = 0; i < 4; ++i) {
      if (wanted.target != CTextureUnitState::kKeepTarget) {
        // Runs for all four targets, so a row naming GL_TEXTURE_2D also requires 1D, 3D and cube
        // map to be off. A target that is none of the four requires all of them off.
        EXPECT_EQ(glIsEnabled(kTargets[i]) == GL_TRUE, wanted.target == kTargets[i]) << at;
      }
      // Every target of a unit has its own binding, so the texture is compared only under the
      // target the row names.
      if (wanted.texture != CTextureUnitState::kKeepTexture && wanted.target == kTargets[i]) {
        EXPECT_EQ(Integer(kBindings[i]), static_cast<GLint>(wanted.texture)) << at;
      }
    }
  }
  glActiveTextureARB(static_cast<GLenum>(active));
}

// Every field of the row that is not "keep", read back from GL.
inline void ExpectState(const CRenderState& row, const std::string& where) {
  ExpectSwitch(GL_BLEND, row.blend, where);
  if (row.blendSource != 0) {
    EXPECT_EQ(Integer(GL_BLEND_SRC), static_cast<GLint>(row.blendSource)) << where;
    EXPECT_EQ(Integer(GL_BLEND_DST), static_cast<GLint>(row.blendDestination)) << where;
  }
  ExpectSwitch(GL_DEPTH_TEST, row.depthTest, where);
  if (row.depthFunc != 0) {
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), static_cast<GLint>(row.depthFunc)) << where;
  }
  if (row.depthWrite != KEEP_STATE) {
    // Depth writing is a mask, not a glEnable switch, so ExpectSwitch cannot read it.
    GLboolean write = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &write);
    EXPECT_EQ(write == GL_TRUE, row.depthWrite == STATE_ON) << where;
  }
  if (row.colorMask != CRenderState::kKeepColorMask) {
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    for (int i = 0; i < 4; ++i) {
      // Bit i stands for channel i in the order red, green, blue, alpha. A colorMask of 7 wants
      // the first three written and alpha not, as 7 >> 3 & 1 is 0.
      EXPECT_EQ(mask[i] == GL_TRUE, (row.colorMask >> i & 1) != 0) << where;
    }
  }
  ExpectSwitch(GL_STENCIL_TEST, row.stencilTest, where);
  ExpectSwitch(GL_CULL_FACE, row.cullFace, where);
  if (row.cullMode != 0) {
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), static_cast<GLint>(row.cullMode)) << where;
  }
  if (row.frontFace != 0) {
    EXPECT_EQ(Integer(GL_FRONT_FACE), static_cast<GLint>(row.frontFace)) << where;
  }
  // The way the faces are set decides how they can be read back. Any other value leaves both faces
  // unchecked.
  switch (row.stencilFaces) {
    case STENCIL_FACES_SHARED:
      EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST_TWO_SIDE_EXT)) << where;
      ExpectFace(row.front, ReadStencil(), true, where + ", both faces");
      break;
    case STENCIL_FACES_TWO_SIDED: {
      EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST_TWO_SIDE_EXT)) << where;
      // The front face must be the active one here, or the read that follows would report the back
      // face's values.
      EXPECT_EQ(Integer(GL_ACTIVE_STENCIL_FACE_EXT), GL_FRONT) << where;
      ExpectFace(row.front, ReadStencil(), true, where + ", front face");
      glActiveStencilFaceEXT(GL_BACK);
      ExpectFace(row.back, ReadStencil(), true, where + ", back face");
      // Puts the front face back. Left at back, GL would differ from the layer's record, and a
      // following ExpectKnownIsTrue would fail.
      glActiveStencilFaceEXT(GL_FRONT);
      break;
    }
    case STENCIL_FACES_SEPARATE:
      EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST_TWO_SIDE_EXT)) << where;
      ExpectFace(row.front, ReadStencil(), true, where + ", front face");
      ExpectFace(row.back, ReadSeparateBack(), false, where + ", back face");
      break;
    default:
      break;
  }
  ExpectAlphaProgramsAndUnits(row, where);
}

// What the state layer believes is set must be what GL has: a belief that differs would skip a
// change that GL needs.
inline void ExpectKnownIsTrue(const std::string& where) {
  const CGLState::CKnown& known = GLState().Known();
  // A negative entry means the layer does not know the switch, so it is passed over; 1 means on.
  // caps and kCaps share their index.
  for (int i = 0; i < CGLState::CKnown::kCapCount; ++i)
    if (known.caps[i] >= 0) {
      EXPECT_EQ(glIsEnabled(CGLState::kCaps[i]) == GL_TRUE, known.caps[i] == 1)
          << where << ", switch 0x" << std::hex << CGLState::kCaps[i];
    }
  if (known.blendSource != 0) {
    EXPECT_EQ(Integer(GL_BLEND_SRC), static_cast<GLint>(known.blendSource)) << where;
  }
  if (known.depthFunc != 0) {
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), static_cast<GLint>(known.depthFunc)) << where;
  }
  if (known.cullMode != 0) {
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), static_cast<GLint>(known.cullMode)) << where;
  }
  // Picks the slot of the active face, 0 for front and 1 for back, since GL's plain stencil names
  // may report only that face. Used only when the active face is known.
  const int face = known.activeStencilFace == GL_BACK ? 1 : 0;
  if (known.activeStencilFace != 0) {
    EXPECT_EQ(Integer(GL_ACTIVE_STENCIL_FACE_EXT), static_cast<GLint>(known.activeStencilFace)) << where;
    if (known.stencilFunc[face] != 0) {
      EXPECT_EQ(Integer(GL_STENCIL_FUNC), static_cast<GLint>(known.stencilFunc[face])) << where;
    }
    if (known.stencilOps[face][0] != 0) {
      // Slot 0 tells whether the face's operations are known; slot 1 holds the depth-fail
      // operation compared here.
      EXPECT_EQ(Integer(GL_STENCIL_PASS_DEPTH_FAIL), static_cast<GLint>(known.stencilOps[face][1])) << where;
    }
  }
}

}  // namespace passread
