#include "renderer/GLState.h"
#include "renderer/PassStateRead.h"
#include "renderer/PassStates.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using passread::ExpectFace;
using passread::ExpectKnownIsTrue;
using passread::ExpectState;
using passread::Integer;
using passread::ReadSeparateBack;
using passread::ReadStencil;

class PassStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    GLTestContext::Reset();
    ASSERT_NE(glActiveStencilFaceEXT, nullptr) << "the driver has the two-sided stencil extension";
    ASSERT_NE(glStencilOpSeparateATI, nullptr) << "the driver has the separate stencil extension";
  }
  void TearDown() override { SetPassEntryObserver(nullptr); }
};

// Whatever pass came before, entering a pass gives its row: the table, not the order of the
// frame, says what a pass starts from.
TEST_F(PassStateTest, EnteringAPassAfterAnyOtherGivesItsRow) {
  for (int from = 0; from < FRAME_PASS_COUNT; ++from) {
    for (int to = 0; to < FRAME_PASS_COUNT; ++to) {
      const FramePass before = static_cast<FramePass>(from), pass = static_cast<FramePass>(to);
      EnterPass(before);
      EnterPass(pass);
      const std::string where = std::string(PassName(pass)) + " after " + PassName(before);
      ExpectState(PassEntryState(pass), where);
      ExpectKnownIsTrue(where);
    }
  }
}

// State set behind the layer's back, then forgotten, does not survive the entry of a pass.
TEST_F(PassStateTest, APassEntryAfterForgetOverridesWhatWasSetStraightThroughGL) {
  for (int to = 0; to < FRAME_PASS_COUNT; ++to) {
    const FramePass pass = static_cast<FramePass>(to);
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_GREATER);
    glDepthMask(GL_FALSE);
    glColorMask(0, 1, 0, 1);
    glEnable(GL_STENCIL_TEST);
    glActiveStencilFaceEXT(GL_BACK);
    glStencilFunc(GL_NEVER, 3, 1);
    glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
    glActiveStencilFaceEXT(GL_FRONT);
    glStencilFunc(GL_NEVER, 3, 1);
    glStencilOp(GL_INVERT, GL_INVERT, GL_INVERT);
    glEnable(GL_STENCIL_TEST_TWO_SIDE_EXT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    GLState().Forget();
    EnterPass(pass);
    ExpectState(PassEntryState(pass), PassName(pass));
    ExpectKnownIsTrue(PassName(pass));
  }
}

int g_programBinds = 0;
PFNGLBINDPROGRAMARBPROC g_driverBindProgram = nullptr;
void APIENTRY CountingBindProgram(GLenum target, GLuint program) {
  ++g_programBinds;
  g_driverBindProgram(target, program);
}

int g_faceSelections = 0;
PFNGLACTIVESTENCILFACEEXTPROC g_driverStencilFace = nullptr;
void APIENTRY CountingStencilFace(GLenum face) {
  ++g_faceSelections;
  g_driverStencilFace(face);
}

// The same record applied again sends nothing: counted on two entry points the layer reaches
// through pointers.
TEST_F(PassStateTest, ARecordAppliedAgainSendsNothing) {
  // A program name keeps the target it was first bound to: the change binds a third name.
  GLuint programs[3] = {};
  glGenProgramsARB(3, programs);
  g_driverBindProgram = glBindProgramARB;
  g_driverStencilFace = glActiveStencilFaceEXT;
  glBindProgramARB = &CountingBindProgram;
  glActiveStencilFaceEXT = &CountingStencilFace;

  CRenderState record = PassEntryState(FRAME_PASS_SHADOW_LEVEL_TWO_SIDED);
  record.vertexProgramBound = programs[0];
  record.fragmentProgramBound = programs[1];
  GLState().Forget();
  GLState().Apply(record);
  const int binds = g_programBinds, selections = g_faceSelections;
  GLState().Apply(record);
  GLState().Apply(record);
  const int bindsAgain = g_programBinds - binds, selectionsAgain = g_faceSelections - selections;
  record.vertexProgramBound = programs[2];
  GLState().Apply(record);
  const int bindsChanged = g_programBinds - binds;
  const GLenum error = glGetError();

  glBindProgramARB = g_driverBindProgram;
  glActiveStencilFaceEXT = g_driverStencilFace;
  glDeleteProgramsARB(3, programs);
  EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(binds, 2);
  EXPECT_EQ(selections, 2) << "back face, then front face";
  EXPECT_EQ(bindsAgain, 0);
  EXPECT_EQ(selectionsAgain, 0) << "two-sided faces set again, the active face already front";
  EXPECT_EQ(bindsChanged, 1) << "only the vertex program changed";
}

// glPopAttrib puts back what was pushed: the layer must then know the pushed values, or a change
// made after the pop that equals what was set inside would be skipped.
TEST_F(PassStateTest, PoppedAttributesAreKnownAsRestored) {
  GLState().Forget();
  GLState().Disable(GL_BLEND);
  GLState().BlendFunc(GL_ONE, GL_ZERO);
  GLState().Enable(GL_DEPTH_TEST);
  GLState().PushAttributes(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT);
  GLState().Enable(GL_BLEND);
  GLState().BlendFunc(GL_SRC_ALPHA, GL_ONE);
  GLState().Disable(GL_DEPTH_TEST);
  GLState().DepthFunc(GL_GREATER);  // not in the groups pushed: stays
  GLState().PopAttributes();
  ExpectKnownIsTrue("after the pop");
  GLState().Enable(GL_BLEND);
  GLState().BlendFunc(GL_SRC_ALPHA, GL_ONE);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(Integer(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_GREATER);
  GLState().Disable(GL_BLEND);
  GLState().DepthFunc(GL_LESS);
}

// A deleted texture leaves its unit at 0; a new texture given the same name must still be bound.
TEST_F(PassStateTest, ATextureNameDeletedAndMadeAgainIsBoundAgain) {
  GLState().Forget();
  GLState().ActiveTexture(0);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  GLState().BindTexture(GL_TEXTURE_2D, texture);
  GLState().DeleteTextures(1, &texture);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
  GLuint again = 0;
  glGenTextures(1, &again);
  GLState().BindTexture(GL_TEXTURE_2D, again);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(again));
  GLState().DeleteTextures(1, &again);
}

// A stencil call made after the separate-stencil extension changed both faces is always sent.
TEST_F(PassStateTest, SharedStencilAfterSeparateFacesIsSetOnBothFaces) {
  EnterPass(FRAME_PASS_SHADOW);
  EnterPass(FRAME_PASS_SHADOW_LEVEL_SEPARATE);
  EnterPass(FRAME_PASS_LIT);
  ExpectFace(PassEntryState(FRAME_PASS_LIT).front, ReadSeparateBack(), false,
             "back face after the lit entry");
  ExpectFace(PassEntryState(FRAME_PASS_LIT).front, ReadStencil(), true, "front face after the lit entry");
}

FramePass g_entered[8] = {};
int g_entries = 0;
void NoteEntry(FramePass pass) {
  if (g_entries < 8) g_entered[g_entries] = pass;
  ++g_entries;
  ExpectState(PassEntryState(pass), std::string("observed ") + PassName(pass));
}

TEST_F(PassStateTest, TheObserverSeesEachEntryWithItsStateSet) {
  g_entries = 0;
  SetPassEntryObserver(&NoteEntry);
  EnterPass(FRAME_PASS_AMBIENT);
  EnterPass(FRAME_PASS_LIT);
  EnterPass(FRAME_PASS_2D);
  SetPassEntryObserver(nullptr);
  EnterPass(FRAME_PASS_EFFECTS);
  ASSERT_EQ(g_entries, 3);
  EXPECT_EQ(g_entered[0], FRAME_PASS_AMBIENT);
  EXPECT_EQ(g_entered[1], FRAME_PASS_LIT);
  EXPECT_EQ(g_entered[2], FRAME_PASS_2D);
}

}  // namespace
