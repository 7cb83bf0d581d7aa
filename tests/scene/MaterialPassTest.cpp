// A material applied for a pass: what its programs see on each unit, whatever the drawer before
// left there, and what it leaves for the drawer after it.

#include "scene/MaterialPass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "renderer/GLState.h"
#include "renderer/ProgramParameter.h"
#include "renderer/Renderer.h"
#include "renderer/TextureUnit.h"
#include "support/GLTestContext.h"

namespace {

GLuint SolidTexture(unsigned char r, unsigned char g, unsigned char b) {
  const unsigned char texel[3] = {r, g, b};
  GLuint name = 0;
  glGenTextures(1, &name);
  GLState().ActiveTexture(0);
  GLState().BindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
  GLState().BindTexture(GL_TEXTURE_2D, 0);
  return name;
}

GLuint MakeProgram(GLenum target, const std::string& text) {
  GLuint program = 0;
  glGenProgramsARB(1, &program);
  glBindProgramARB(target, program);
  glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(text.size()), text.c_str());
  glBindProgramARB(target, 0);
  GLState().Forget();
  return program;
}

const char* const kVertexProgram = "!!ARBvp1.0\nOPTION ARB_position_invariant;\nEND\n";

// Shows the image of one unit, plus the light parameter in blue.
std::string ShowUnit(int unit) {
  return "!!ARBfp1.0\nTEMP c;\nTEX c, {0.5, 0.5, 0, 0}, texture[" + std::to_string(unit) +
         "], 2D;\nADD result.color, c, {0, 0, 0, 0};\nMOV result.color.b, program.env[" +
         std::to_string(PP_MATERIAL_PARAMETER) + "].x;\nEND\n";
}

class MaterialPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    GLTestContext::Reset();
    GLState().Forget();
    CRenderer::Instance()->ResetTextureUnits();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    GLState().Forget();
  }

  static void DrawQuad() {
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
  }

  static void Centre(unsigned char rgba[4]) {
    GLTestContext::Pixel(GLTestContext::Width() / 2, GLTestContext::Height() / 2, rgba);
  }

  // A material whose light program shows `unit`; its ambient program shows the same unit.
  static CMaterial Showing(int unit) {
    const GLuint fragment = MakeProgram(GL_FRAGMENT_PROGRAM_ARB, ShowUnit(unit));
    return ProgramMaterial(MakeProgram(GL_VERTEX_PROGRAM_ARB, kVertexProgram), fragment, fragment);
  }
};

// What each pass's programs read on unit 1: the light pass the material's normal map, or nothing
// when it names none, whatever the material before bound; the ambient pass reads no normal map.
TEST_F(MaterialPassTest, AUnitShowsTheMaterialsOwnMapOrNothingWhateverWasBoundBefore) {
  const GLuint red = SolidTexture(255, 0, 0);
  CMaterial withMap = Showing(1);
  withMap.maps[1].used = 1;
  withMap.maps[1].texture = red;
  CMaterial withoutMap = withMap;
  withoutMap.maps[1].used = 0;
  const struct {
    RenderPass pass;
    const CMaterial* second;
    int red;
  } cases[] = {{RENDER_PASS_LIGHT, &withMap, 255},
               {RENDER_PASS_LIGHT, &withoutMap, 0},
               {RENDER_PASS_AMBIENT, &withMap, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pass " << c.pass << ", map " << int(c.second->maps[1].used));
    GLTestContext::Reset();
    CMaterialPass materials(c.pass);
    materials.Apply(withMap);  // what an earlier drawer left bound
    materials.Apply(*c.second);
    DrawQuad();
    unsigned char rgba[4] = {};
    Centre(rgba);
    EXPECT_EQ(rgba[0], c.red);
  }
  GLState().DeleteTextures(1, &red);
}

// The lit pass keeps the caustics the frame bound for the light; every other pass empties the
// unit, so that a fixed-function drawer after it is not textured by it.
TEST_F(MaterialPassTest, OnlyTheLitPassKeepsTheCausticsUnit) {
  const GLuint caustics = SolidTexture(0, 255, 0);
  const CMaterial material = Showing(TEXTURE_UNIT_CAUSTICS);
  for (RenderPass pass : {RENDER_PASS_LIGHT, RENDER_PASS_AMBIENT}) {
    SCOPED_TRACE(::testing::Message() << "pass " << pass);
    GLTestContext::Reset();
    GLState().ActiveTexture(TEXTURE_UNIT_CAUSTICS);
    GLState().BindTexture(GL_TEXTURE_2D, caustics);
    GLState().ActiveTexture(0);
    CMaterialPass materials(pass);
    materials.Apply(material);
    DrawQuad();
    unsigned char rgba[4] = {};
    Centre(rgba);
    EXPECT_EQ(rgba[1], pass == RENDER_PASS_LIGHT ? 255 : 0);
  }
  CRenderer::Instance()->ResetTextureUnits();
  GLState().DeleteTextures(1, &caustics);
}

// The light parameter reaches the light programs, a new one with each material that changes it;
// the object's scale reaches the vertex programs. At the end the programs are off and the
// material's units empty.
TEST_F(MaterialPassTest, ParametersReachTheProgramsAndEndLeavesNothingOn) {
  const GLuint red = SolidTexture(255, 0, 0);
  CMaterial first = Showing(0);
  first.maps[0].used = 1;
  first.maps[0].texture = red;
  first.lightParameter = 1.0f;
  CMaterial second = first;
  second.lightParameter = 0.0f;
  CMaterialPass materials(RENDER_PASS_LIGHT, CVector3(2.0f, 3.0f, 4.0f));
  unsigned char rgba[4] = {};
  for (const CMaterial* material : {&first, &second, &first}) {
    GLTestContext::Reset();
    materials.Apply(*material);
    DrawQuad();
    Centre(rgba);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[2], material->lightParameter > 0.5f ? 255 : 0);
  }
  GLfloat scale[4] = {};
  glGetProgramEnvParameterfvARB(GL_VERTEX_PROGRAM_ARB, PP_OBJECT_SCALE, scale);
  EXPECT_EQ(scale[0], 2.0f);
  EXPECT_EQ(scale[2], 4.0f);
  EXPECT_EQ(scale[3], 1.0f);

  materials.End();
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
  EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
  for (int unit = 0; unit < CMaterialPass::kMaterialUnits; ++unit) {
    glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0) << "unit " << unit;
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "unit " << unit;
  }
  glActiveTextureARB(GL_TEXTURE0_ARB);
  GLState().DeleteTextures(1, &red);
}

// A material without programs is drawn by the fixed pipeline with its colour map: its textured
// pass, or a pass whose program it does not have.
TEST_F(MaterialPassTest, WithoutItsProgramTheFixedPipelineDrawsTheColourMap) {
  const GLuint red = SolidTexture(255, 0, 0);
  CMaterial material;
  material.maps[0].used = 1;
  material.maps[0].texture = red;
  for (RenderPass pass : {RENDER_PASS_TEXTURED, RENDER_PASS_LIGHT}) {
    SCOPED_TRACE(::testing::Message() << "pass " << pass);
    GLTestContext::Reset();
    glColor3f(1, 1, 1);
    glMultiTexCoord2fARB(GL_TEXTURE0_ARB, 0.5f, 0.5f);
    CMaterialPass materials(pass);
    materials.Apply(material);
    EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
    DrawQuad();
    unsigned char rgba[4] = {};
    Centre(rgba);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[1], 0);
  }
  GLState().DeleteTextures(1, &red);
}

}  // namespace
