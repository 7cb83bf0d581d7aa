/*
 * Checks how CLightManager keeps its lights, loads one of them into OpenGL's light 0 and draws
 * coronas. The first group of cases adds two lights and reads the effect of SelectLight back from
 * the GL state, where the modelview current at the call has its part. The second group draws a
 * single corona through a flat view of known size and compares pixels at the light and away from
 * it. Cases that draw begin with GLTestContext::Reset, and the matrices are set after it.
 */
#include "lighting/LightManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "renderer/Camera.h"
#include "support/GLTestContext.h"

namespace {

// GL hands back the position in eye coordinates, transformed when the light was loaded, so the
// expected values include the modelview of that moment.
void ExpectLight0(GLenum parameter, float x, float y, float z, float w) {
  GLfloat value[4] = {};
  glGetLightfv(GL_LIGHT0, parameter, value);
  EXPECT_FLOAT_EQ(value[0], x);
  EXPECT_FLOAT_EQ(value[1], y);
  EXPECT_FLOAT_EQ(value[2], z);
  EXPECT_FLOAT_EQ(value[3], w);
}

float Light0(GLenum parameter) {
  GLfloat value = 0.0f;
  glGetLightfv(GL_LIGHT0, parameter, &value);
  return value;
}

// The manager keeps pointers to the lights, so they are declared before it and outlive it when the
// members are destroyed in reverse order.
class LightManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first.color.Set(1.0f, 0.5f, 0.25f);
    first.position.Set(10, 20, 30);
    first.attenuation.Set(1.0f, 0.01f, 0.000005f);
    second.color.Set(0.0f, 1.0f, 0.0f);
    second.position.Set(-5, 0, 5);
    second.attenuation.Set(2.0f, 0.0f, 0.0f);
    manager.AddLight(&first);
    manager.AddLight(&second);
  }
  CLight first, second;
  CLightManager manager;
};

TEST_F(LightManagerTest, AddLightCountsInAddingOrder) {
  EXPECT_EQ(manager.lightCount, 2);
  EXPECT_EQ(manager.lights.ElementAt(0), &first);
  EXPECT_EQ(manager.lights.ElementAt(1), &second);
  EXPECT_EQ(manager.currentLight, nullptr);
}

TEST_F(LightManagerTest, SelectLightLoadsItIntoLightZeroAndMakesItCurrent) {
  ASSERT_GL_CONTEXT();
  GLTestContext::Reset();
  // The position goes through the current modelview, as a positional light.
  glTranslatef(1, 0, 0);
  // The modelview moves x by 1, so the second light's -5 arrives as -4.
  manager.SelectLight(1);
  EXPECT_EQ(manager.currentLight, &second);
  ExpectLight0(GL_DIFFUSE, 0, 1, 0, 1);
  ExpectLight0(GL_POSITION, -4, 0, 5, 1);
  EXPECT_FLOAT_EQ(Light0(GL_CONSTANT_ATTENUATION), 2.0f);

  // The identity has to be loaded before SelectLight; afterwards it would no longer change the
  // position GL has stored.
  glLoadIdentity();
  manager.SelectLight(0);
  EXPECT_EQ(manager.currentLight, &first);
  ExpectLight0(GL_DIFFUSE, 1.0f, 0.5f, 0.25f, 1);
  ExpectLight0(GL_POSITION, 10, 20, 30, 1);
  EXPECT_FLOAT_EQ(Light0(GL_CONSTANT_ATTENUATION), 1.0f);
  EXPECT_FLOAT_EQ(Light0(GL_LINEAR_ATTENUATION), 0.01f);
  EXPECT_FLOAT_EQ(Light0(GL_QUADRATIC_ATTENUATION), 0.000005f);
}

TEST_F(LightManagerTest, SelectLightOutsideTheListChangesNothing) {
  ASSERT_GL_CONTEXT();
  GLTestContext::Reset();
  manager.SelectLight(0);
  // With two lights the valid indexes are 0 and 1, so 2 is the first past the end.
  for (int index : {2, 3, -1}) {
    manager.SelectLight(index);
    EXPECT_EQ(manager.currentLight, &first) << index;
    ExpectLight0(GL_DIFFUSE, 1.0f, 0.5f, 0.25f, 1);
    ExpectLight0(GL_POSITION, 10, 20, 30, 1);
    EXPECT_FLOAT_EQ(Light0(GL_CONSTANT_ATTENUATION), 1.0f);
  }
}

TEST_F(LightManagerTest, SetAmbientSetsTheGlobalAmbientLight) {
  ASSERT_GL_CONTEXT();
  manager.SetAmbient(0.2f, 0.3f, 0.4f);
  GLfloat ambient[4] = {};
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
  EXPECT_FLOAT_EQ(ambient[0], 0.2f);
  EXPECT_FLOAT_EQ(ambient[1], 0.3f);
  EXPECT_FLOAT_EQ(ambient[2], 0.4f);
  EXPECT_FLOAT_EQ(ambient[3], 1.0f);
}

// Coronas seen through an orthographic view of the box -1..1 looking along -z, with the camera's
// up and right vectors along +y and +x.
class CoronaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    GLTestContext::Reset();
    glMatrixMode(GL_PROJECTION);
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    const std::vector<unsigned char> texels(4 * 4 * 4, 255);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Only level 0 is loaded, and the default minifying filter expects mipmaps; without this line
    // the texture would be incomplete and not applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    camera.upCopy.Set(0, 1, 0);
    camera.rightCopy.Set(1, 0, 0);
    light.color.Set(1.0f, 0.5f, 0.0f);
    light.position.Set(0.5f, 0.5f, 0.0f);
    light.hasCorona = 1;
    light.coronaEnabled = 1;
    light.coronaSize = 0.25f;
    light.coronaTexture = white;
    manager.AddLight(&light);
  }
  void TearDown() override {
    // TearDown runs even when SetUp stopped early, and the GL calls below need a context.
    if (!GLTestContext::Open()) return;
    glDeleteTextures(1, &white);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
  }
  // Pixel at the light (the upper right quarter's centre) and one outside its quad.
  void AtLight(unsigned char rgba[4]) {
    GLTestContext::Pixel(GLTestContext::Width() * 3 / 4, GLTestContext::Height() * 3 / 4, rgba);
  }
  void Away(unsigned char rgba[4]) {
    GLTestContext::Pixel(GLTestContext::Width() / 4, GLTestContext::Height() / 4, rgba);
  }

  GLuint white = 0;
  CCamera camera{1.5707964f, 0.75f, 1.0f, 10000000.0f, CVector3(0, 0, 0)};
  CLight light;
  CLightManager manager;
};

TEST_F(CoronaTest, ACoronaAddsTheLightsColourAtTheLightWithoutWritingDepth) {
  // A dark blue background the corona adds to.
  glClearColor(0.0f, 0.0f, 0.4f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  manager.DrawCoronas(1, camera);
  unsigned char at[4], away[4];
  AtLight(at);
  Away(away);
  // Blending adds the light's colour to the background: red 0 + 255, green 0 + 128, and blue stays
  // at 0.4 * 255 = 102.
  EXPECT_EQ(at[0], 255);
  EXPECT_NEAR(at[1], 128, 2);
  EXPECT_NEAR(at[2], 102, 2);
  EXPECT_EQ(away[0], 0);
  EXPECT_NEAR(away[2], 102, 2);
  float depth = 0.0f;
  glReadPixels(GLTestContext::Width() * 3 / 4, GLTestContext::Height() * 3 / 4, 1, 1, GL_DEPTH_COMPONENT,
               GL_FLOAT, &depth);
  // 1.0 is the cleared depth, so the corona left none of its own.
  EXPECT_FLOAT_EQ(depth, 1.0f);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_TRUE(depthWrites);
  glClearColor(0, 0, 0, 0);
}

TEST_F(CoronaTest, NearerGeometryHidesTheCorona) {
  // A grey square in front of the light (eye looks along -z; nearer is larger z here).
  glColor3f(0.2f, 0.2f, 0.2f);
  // The view maps z = 1 to depth 0.45 and the light's z = 0 to 0.5, so the corona fails the depth
  // test. Had it been added, red would read 255 instead of 0.2 * 255 = 51.
  glBegin(GL_QUADS);
  glVertex3f(0, 0, 1);
  glVertex3f(1, 0, 1);
  glVertex3f(1, 1, 1);
  glVertex3f(0, 1, 1);
  glEnd();
  manager.DrawCoronas(1, camera);
  unsigned char at[4];
  AtLight(at);
  EXPECT_NEAR(at[0], 51, 2);
  EXPECT_NEAR(at[1], 51, 2);
}

TEST_F(CoronaTest, NoCoronaUnlessEnabledNamedAndSwitchedOn) {
  const struct {
    int enabled;
    unsigned char hasCorona, coronaEnabled;
  } cases[] = {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
  for (const auto& c : cases) {
    // Each case turns off one of the three switches. The view is set up anew after Reset because
    // glOrtho multiplies whatever matrix is current.
    GLTestContext::Reset();
    glMatrixMode(GL_PROJECTION);
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    light.hasCorona = c.hasCorona;
    light.coronaEnabled = c.coronaEnabled;
    manager.DrawCoronas(c.enabled, camera);
    unsigned char at[4];
    AtLight(at);
    EXPECT_EQ(at[0], 0) << c.enabled << " " << int(c.hasCorona) << " " << int(c.coronaEnabled);
  }
}

}  // namespace
