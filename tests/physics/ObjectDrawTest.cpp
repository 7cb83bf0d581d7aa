// Drawing placed objects: what a person would see of a cube placed above the origin, drawn
// through an orthographic view of 40 x 40 units centred on the origin.

#include <gtest/gtest.h>

#include <cstring>

#include "physics/Object.h"
#include "physics/ObjectManager.h"
#include "support/GLTestContext.h"
#include "ObjectFixtures.h"
#include "ScratchFolder.h"

namespace {

// Draws small cubes offscreen with CObject and reads window pixels back to check where they land
// and in what colour. The fixture's SetUp gives a white frame, an orthographic view and plain
// fixed-pipeline state. A test then builds a cube, places it through a CObjectManager, draws one
// pass and compares chosen points through PixelOf. Tests that loop over render modes call SetUp
// again for each round, because they share one GL context and its frame.
constexpr float kViewHalfSize = 20.0f;

// The window pixel of a world point (x, y) on the z = 0 plane.
void PixelOf(float x, float y, int& px, int& py) {
  // Maps -20..20 to 0..1 and then to the window's size: x = 10 gives 10 / 20 * 0.5 + 0.5 = 0.75,
  // three quarters across. A point at exactly +20 would give the width itself, one past the last
  // pixel, so test points must stay inside the view.
  px = static_cast<int>((x / kViewHalfSize * 0.5f + 0.5f) * GLTestContext::Width());
  py = static_cast<int>((y / kViewHalfSize * 0.5f + 0.5f) * GLTestContext::Height());
}

// The view looks straight along z without perspective, so a face at z = 2 covers the same pixels
// as the plane z = 0. Each channel may differ by 8 of 255, which absorbs rounding.
void ExpectColourAt(float x, float y, int red, int green, int blue, const char* what) {
  int px = 0, py = 0;
  PixelOf(x, y, px, py);
  unsigned char rgba[4];
  GLTestContext::Pixel(px, py, rgba);
  EXPECT_NEAR(rgba[0], red, 8) << what << " at (" << x << ", " << y << ")";
  EXPECT_NEAR(rgba[1], green, 8) << what << " at (" << x << ", " << y << ")";
  EXPECT_NEAR(rgba[2], blue, 8) << what << " at (" << x << ", " << y << ")";
}

class ObjectDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    GLTestContext::Reset();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Depth runs from -100 to 100 around the origin, so a cube reaching 2 units either way in z is
    // not clipped.
    glOrtho(-kViewHalfSize, kViewHalfSize, -kViewHalfSize, kViewHalfSize, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // With culling off the winding of the faces does not matter; with lighting and texturing off,
    // the current colour reaches the pixels unchanged.
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
  }

  // A 4 x 4 x 4 cube around its own origin.
  bool BuildCube(CObject& object) {
    fixtures::WriteDefinition(false, "drawcube", fixtures::Definition("BOX", "WOOD"));
    // The half size of 2 fixes the test points: a cube placed at (0, 10) covers x -2 to 2 and y 8
    // to 12.
    return object.LoadFromModel(fixtures::BoxModel("drawcube", -2, -2, -2, 2, 2, 2), 0, false);
  }
};

TEST_F(ObjectDrawTest, ObjectPlacedAtHeightTenWithoutABodyIsDrawnThereInEveryMode) {
  struct Case {
    RenderMode renderMode;
    const char* what;
  };
  const Case cases[] = {{RENDER_MODE_BUFFERS, "buffers"}, {RENDER_MODE_CLIENT_ARRAYS, "client arrays"}};
  for (const Case& c : cases) {
    // Wipes the previous round's cube; otherwise its black pixels would satisfy the checks even if
    // this mode drew nothing.
    SetUp();
    CObject object;
    ASSERT_TRUE(BuildCube(object));
    if (c.renderMode == RENDER_MODE_BUFFERS) {
      // Checked before SetRenderMode, so the buffer has to exist from loading alone.
      EXPECT_NE(object.vertexBuffer, 0u);
    }
    object.SetRenderMode(c.renderMode);
    // Declared after the object, so it is destroyed first, while the object it was given still
    // exists.
    CObjectManager manager;
    ASSERT_TRUE(manager.AddDynamicObject(&object, false, 0, 10, 0, 0, 0, 0, 0, 0, 0));
    object.Draw(RENDER_PASS_BLACK);
    glFinish();
    ExpectColourAt(0, 10, 0, 0, 0, c.what);
    // Half a unit inside the cube's corner at (2, 12), so the size is checked as well as the
    // centre.
    ExpectColourAt(1.5f, 11.5f, 0, 0, 0, c.what);
    // The origin would be black if the object's matrix were not applied; (0, 13) lies one unit
    // above the top face.
    ExpectColourAt(0, 0, 255, 255, 255, c.what);
    ExpectColourAt(0, 13, 255, 255, 255, c.what);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
  }
}

TEST_F(ObjectDrawTest, AmbientPassWithoutProgramsDrawsWithTheFixedPipelineColour) {
  CObject object;
  ASSERT_TRUE(BuildCube(object));
  CObjectManager manager;
  ASSERT_TRUE(manager.AddDynamicObject(&object, false, -8, -5, 0, 0, 0, 0, 0, 0, 0));
  glColor3f(1, 0, 0);
  object.Draw(RENDER_PASS_AMBIENT);
  glFinish();
  ExpectColourAt(-8, -5, 255, 0, 0, "ambient pass");
  // The mirror image of the cube's position, which would be red if x were negated.
  ExpectColourAt(8, -5, 255, 255, 255, "elsewhere");
  EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

GLuint CompileFragmentProgram(const char* text) {
  GLuint program = 0;
  glGenProgramsARB(1, &program);
  glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, program);
  // The length is passed explicitly, without the terminating zero. A syntax error in the program
  // only sets the GL error state, so the caller has to check glGetError.
  glProgramStringARB(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
                     static_cast<GLsizei>(std::strlen(text)), text);
  glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, 0);
  return program;
}

// The ambient pass binds the ambient program, the light pass the light program; the light program
// here shows the material parameter that the object hands it through environment parameter 5.
TEST_F(ObjectDrawTest, EachPassBindsItsOwnProgramOfTheMaterial) {
  const GLuint ambient = CompileFragmentProgram("!!ARBfp1.0\nMOV result.color, {1, 0, 0, 1};\nEND\n");
  const GLuint light = CompileFragmentProgram("!!ARBfp1.0\nMOV result.color, program.env[5];\nEND\n");
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  struct Case {
    RenderPass pass;
    int red, green, blue;
  };
  // The light parameter 0.5 written to all three channels gives 0.5 * 255 = 127.5, hence the grey
  // of 128.
  const Case cases[] = {{RENDER_PASS_AMBIENT, 255, 0, 0}, {RENDER_PASS_LIGHT, 128, 128, 128}};
  for (const Case& c : cases) {
    for (RenderMode renderMode : {RENDER_MODE_CLIENT_ARRAYS, RENDER_MODE_BUFFERS}) {
      SetUp();
      CObject object;
      ASSERT_TRUE(BuildCube(object));
      object.SetRenderMode(renderMode);
      object.material.programKind = PROGRAM_ASM;
      object.material.hasAmbientProgram = 1;
      object.material.ambientProgram = ambient;
      object.material.hasLightProgram = 1;
      object.material.lightProgram = light;
      object.material.lightParameter = 0.5f;
      CObjectManager manager;
      ASSERT_TRUE(manager.AddDynamicObject(&object, false, 0, 0, 0, 0, 0, 0, 0, 0, 0));
      // Blue matches neither expected colour, so a draw that ignored the program would fail.
      glColor3f(0, 0, 1);
      object.Draw(c.pass);
      glFinish();
      ExpectColourAt(0, 0, c.red, c.green, c.blue,
                     c.pass == RENDER_PASS_AMBIENT ? "ambient program" : "light program");
      // The programs are unbound again.
      EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
    }
  }
}

// Layer 0 reaches texture unit 0 with the object's texture coordinates: a texture whose left half
// is red and right half green shows both halves across the cube's face.
TEST_F(ObjectDrawTest, DecalLayerIsTexturedWithTheObjectCoordinates) {
  const unsigned char texels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 255, 0, 0, 0, 255, 0};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // A row is 2 texels of 3 bytes, 6 in all; the default alignment of 4 would make GL read each row
  // as 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
  // The default minifying filter needs mipmaps, and only level 0 is loaded, so the texture would
  // be incomplete. Nearest sampling also keeps red and green unmixed.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  for (RenderMode renderMode : {RENDER_MODE_CLIENT_ARRAYS, RENDER_MODE_BUFFERS}) {
    SetUp();
    CObject object;
    ASSERT_TRUE(BuildCube(object));
    object.SetRenderMode(renderMode);
    object.material.maps[0].used = 1;
    object.material.maps[0].target = GL_TEXTURE_2D;
    object.material.maps[0].texture = texture;
    CObjectManager manager;
    ASSERT_TRUE(manager.AddDynamicObject(&object, false, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    // White leaves the texel colours unchanged when the texture is multiplied by the current
    // colour.
    glColor3f(1, 1, 1);
    object.Draw(RENDER_PASS_AMBIENT);
    glFinish();
    ExpectColourAt(-1.5f, 0, 255, 0, 0, "left half of the face");
    ExpectColourAt(1.5f, 0, 0, 255, 0, "right half of the face");
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    // Pass 0 binds no texture and draws black.
    SetUp();
    object.Draw(RENDER_PASS_BLACK);
    glFinish();
    ExpectColourAt(-1.5f, 0, 0, 0, 0, "black pass");
  }
  glDeleteTextures(1, &texture);
}

TEST_F(ObjectDrawTest, BoundsAreDrawnInTheObjectMatrix) {
  CObject object;
  ASSERT_TRUE(BuildCube(object));
  CObjectManager manager;
  ASSERT_TRUE(manager.AddDynamicObject(&object, false, 10, 0, 0, 0, 0, 0, 0, 0, 0));
  object.DrawBounds();
  glFinish();
  unsigned char rgba[4];
  int px = 0, py = 0;
  PixelOf(10, 0, px, py);
  GLTestContext::Pixel(px, py, rgba);
  // The bounds draw green, filled.
  EXPECT_LT(rgba[0], 64);
  // Loose limits accept any clearly green shade, yet the white background fails on red and a black
  // cube fails on green.
  EXPECT_GT(rgba[1], 128);
  ExpectColourAt(-10, 0, 255, 255, 255, "away from the bounds");
}

}  // namespace
