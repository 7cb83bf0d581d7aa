#include "renderer/Renderer.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

namespace {

class RenderStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    renderer = CRenderer::Instance();
    renderer->ResetTextureUnits();
  }
  CRenderer* renderer = nullptr;
};

TEST_F(RenderStateTest, EnableTextureLeavesExactlyOneTargetOnTheActiveUnit) {
  renderer->SetActiveTextureUnit(2);
  renderer->EnableTexture(TEX_2D);
  renderer->EnableTexture(TEX_CUBE_MAP);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));
  renderer->DisableTexture(7);  // unknown code: nothing changes
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));
  renderer->DisableTexture(TEX_CUBE_MAP);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));
  renderer->SetActiveTextureUnit(0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));  // other units untouched
}

TEST_F(RenderStateTest, ResetTextureUnitsClearsEightUnitsAndSelectsUnitZero) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  for (int unit = 0; unit < 8; ++unit) {
    renderer->SetActiveTextureUnit(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    renderer->EnableTexture(TEX_2D);
  }
  renderer->ResetTextureUnits();
  EXPECT_EQ(renderer->activeUnit, 0);
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  EXPECT_EQ(active, GL_TEXTURE0_ARB);
  for (int unit = 0; unit < 8; ++unit) {
    glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0) << unit;
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << unit;
  }
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glDeleteTextures(1, &texture);
}

TEST_F(RenderStateTest, TexGenIssuesGLCallsOnlyOnAChange) {
  renderer->SetActiveTextureUnit(1);
  renderer->SetTexGen(TEXGEN_NONE);
  renderer->SetTexGen(TEXGEN_EYE_LINEAR);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
  GLint mode = 0;
  glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
  EXPECT_EQ(mode, GL_EYE_LINEAR);

  // Change GL behind the cache's back: a repeated request must not touch GL.
  glDisable(GL_TEXTURE_GEN_S);
  renderer->SetTexGen(TEXGEN_EYE_LINEAR);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));

  renderer->SetTexGen(TEXGEN_OBJECT_LINEAR);  // a change of mode keeps generation on
  glGetTexGeniv(GL_Q, GL_TEXTURE_GEN_MODE, &mode);
  EXPECT_EQ(mode, GL_OBJECT_LINEAR);
  renderer->SetTexGen(TEXGEN_NONE);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
  EXPECT_EQ(renderer->texGenMode[1], TEXGEN_NONE);
  renderer->SetActiveTextureUnit(0);
}

TEST_F(RenderStateTest, ResetStateOnADriverWithMoreUnitsThanTheCacheStaysInsideIt) {
  const int units = renderer->numTextureUnits;
  CLog* log = renderer->log;
  renderer->numTextureUnits = 40;
  renderer->ResetState();
  EXPECT_EQ(renderer->log, log);  // the member after the cache is intact
  EXPECT_EQ(renderer->activeUnit, 0);
  for (int mode : renderer->texGenMode) EXPECT_EQ(mode, TEXGEN_NONE);
  renderer->numTextureUnits = units;
  renderer->SetActiveTextureUnit(0);
}

}  // namespace
