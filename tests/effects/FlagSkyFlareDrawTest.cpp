#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "EffectsGL.h"
#include "effects/Flag.h"
#include "effects/LensFlare.h"
#include "effects/Skybox.h"
#include "renderer/GLState.h"

namespace {

// Textured, unlit: what the test can predict pixel for pixel.
const char* const kVertexProgram =
    "!!ARBvp1.0\nOPTION ARB_position_invariant;\nMOV result.texcoord[0], vertex.texcoord[0];\n"
    "MOV result.color, vertex.color;\nEND\n";
const char* const kFragmentProgram =
    "!!ARBfp1.0\nTEX result.color, fragment.texcoord[0], texture[0], 2D;\nEND\n";

// A red cloth on a blue pole placed at z = 400, drawn through the programs above, simulated once
// for its normals.
std::unique_ptr<CFlag> RedClothBluePole() {
  std::srand(2);
  auto flag = std::make_unique<CFlag>("Data//Flags//absent.bfi");
  flag->clothVertexProgram = flag->poleVertexProgram = MakeProgram(GL_VERTEX_PROGRAM_ARB, kVertexProgram);
  flag->clothFragmentProgram = flag->poleFragmentProgram =
      MakeProgram(GL_FRAGMENT_PROGRAM_ARB, kFragmentProgram);
  flag->clothTexture = SolidTexture(255, 0, 0);
  flag->poleTexture = SolidTexture(0, 0, 255);
  flag->Translate(0.0f, 0.0f, 400.0f);
  flag->Simulate(0.01f);  // normals
  return flag;
}

TEST(FlagDrawTest, ClothAndPoleDrawThroughTheirProgramsAtTheModelPlace) {
  ASSERT_GL_CONTEXT();
  auto flag = RedClothBluePole();

  FrameState();
  CCamera camera(1.5707964f, 1.0f, 1.0f, 10000.0f, CVector3(150.0f, 130.0f, 0.0f));
  LookFrom(camera);
  flag->Draw(true, RENDER_PASS_LIGHT);
  const CPixel cloth = CentrePixel();
  EXPECT_GT(cloth.r, 200);
  EXPECT_EQ(cloth.b, 0);
  // The pole stands at the cloth's pinned edge, 150 units to one side of the view centre.
  int poleColumns = 0;
  for (int x = 0; x < 256; ++x) poleColumns += PixelAt(x, 128).b > 200;
  EXPECT_GT(poleColumns, 2);
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
  EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));

  // Without the pole only the cloth is there; moved away by the model matrix, nothing is.
  FrameState();
  LookFrom(camera);
  flag->Draw(false, RENDER_PASS_LIGHT);
  poleColumns = 0;
  for (int x = 0; x < 256; ++x) poleColumns += PixelAt(x, 128).b > 200;
  EXPECT_EQ(poleColumns, 0);
  EXPECT_GT(CentrePixel().r, 200);
  FrameState();
  LookFrom(camera);
  flag->Translate(5000.0f, 0.0f, 0.0f);
  flag->Draw(true, RENDER_PASS_LIGHT);
  EXPECT_EQ(Brightness(), 0);
}

// In the ambient pass both parts are drawn through the ambient programs the scene gives, not the
// flag's own; its texture is bound for each part all the same.
TEST(FlagDrawTest, TheAmbientPassDrawsThroughTheAmbientProgramsWithEachPartsTexture) {
  ASSERT_GL_CONTEXT();
  auto flag = RedClothBluePole();
  // The flag's own fragment program would show the texture; the ambient one shows half of it.
  const char* const kHalfTexture =
      "!!ARBfp1.0\nTEMP c;\nTEX c, fragment.texcoord[0], texture[0], 2D;\n"
      "MUL result.color, c, 0.5;\nEND\n";
  flag->SetAmbientPrograms(flag->clothVertexProgram, MakeProgram(GL_FRAGMENT_PROGRAM_ARB, kHalfTexture));
  FrameState();
  CCamera camera(1.5707964f, 1.0f, 1.0f, 10000.0f, CVector3(150.0f, 130.0f, 0.0f));
  LookFrom(camera);
  flag->Draw(true, RENDER_PASS_AMBIENT);
  const CPixel cloth = CentrePixel();
  EXPECT_NEAR(cloth.r, 128, 2);
  EXPECT_EQ(cloth.b, 0);
  int poleColumns = 0;
  for (int x = 0; x < 256; ++x) poleColumns += PixelAt(x, 128).b > 100 && PixelAt(x, 128).b < 160;
  EXPECT_GT(poleColumns, 2);
  EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
}

// The cloth's placed box goes with the cloth: the camera's view holds it where the cloth shows
// and not where it is moved away. Marked out of view, the cloth draws nothing; the pole still does.
TEST(FlagDrawTest, ClothOutOfViewSendsNoTrianglesAndThePoleStays) {
  ASSERT_GL_CONTEXT();
  auto flag = RedClothBluePole();
  CCamera camera(1.5707964f, 1.0f, 1.0f, 10000.0f, CVector3(150.0f, 130.0f, 0.0f));
  FrameState();
  LookFrom(camera);
  const CBoundingBox box = flag->PlacedClothBounds();
  EXPECT_TRUE(camera.frustum.BoxInside(box));
  EXPECT_LT(box.minZ, 400.0f + 1.0f);
  EXPECT_GT(box.maxZ, 400.0f - 1.0f);

  flag->clothInView = false;
  flag->Draw(true, RENDER_PASS_LIGHT);
  EXPECT_EQ(CentrePixel().r, 0);
  int poleColumns = 0;
  for (int x = 0; x < 256; ++x) poleColumns += PixelAt(x, 128).b > 200;
  EXPECT_GT(poleColumns, 2);
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));

  flag->Translate(5000.0f, 0.0f, 0.0f);
  EXPECT_FALSE(camera.frustum.BoxInside(flag->PlacedClothBounds()));

  // Without the pole an out-of-view cloth leaves every state as it found it.
  GLState().Enable(GL_FRAGMENT_PROGRAM_ARB);
  GLState().BindProgram(GL_FRAGMENT_PROGRAM_ARB, 0);
  const unsigned other = SolidTexture(0, 255, 0);
  GLState().Forget();
  GLState().BindTexture(GL_TEXTURE_2D, other);
  flag->Draw(false, RENDER_PASS_LIGHT);
  EXPECT_TRUE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<unsigned>(bound), other);
  GLState().Disable(GL_FRAGMENT_PROGRAM_ARB);
  GLState().BindTexture(GL_TEXTURE_2D, 0);
  GLState().DeleteTextures(1, &other);
}

// Six faces in six colours: the face ahead fills the view wherever the camera is.
class SkyboxDrawTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    sky.posX = SolidTexture(255, 0, 0);
    sky.negX = SolidTexture(0, 255, 0);
    sky.posY = SolidTexture(0, 0, 255);
    sky.negY = SolidTexture(255, 255, 0);
    sky.posZ = SolidTexture(255, 0, 255);
    sky.negZ = SolidTexture(0, 255, 255);
    // Set by hand because Load is not used. At 1024 the cube's corners are about 1774 units away,
    // inside the far plane of 10000.
    sky.halfSize = 1024.0f;
  }
  // The frame's cull state: clockwise front faces, back faces culled.
  void Frame() {
    FrameState();
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
  }
  CSkybox sky;
};

TEST_F(SkyboxDrawTest, FaceAheadFillsTheViewAndTheCubeFollowsTheCamera) {
  // The second place lies far beyond the far plane as seen from the origin, so a cube that stayed
  // at the origin would not be seen.
  for (const CVector3& at : {CVector3(0.0f, 0.0f, 0.0f), CVector3(5000.0f, -300.0f, 90000.0f)}) {
    Frame();
    CCamera camera(1.5707964f, 1.0f, 1.0f, 10000.0f, at);
    LookFrom(camera);
    sky.Draw(camera.position.x, camera.position.y, camera.position.z);
    const CPixel ahead = CentrePixel();
    EXPECT_EQ(ahead.r, 255) << at.z;
    EXPECT_EQ(ahead.g, 0);
    EXPECT_EQ(ahead.b, 255) << "the +z face is ahead";
    EXPECT_EQ(PixelAt(1, 1).Sum(), 255 * 2) << "no corner of the view is left unpainted";
  }
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(SkyboxDrawTest, EachDirectionShowsItsOwnFace) {
  struct Case {
    float pitch, yaw;
    CPixel expected;
  } cases[] = {
      {0.0f, 3.1415927f, {0, 255, 255}},  // -z
      {-1.5707964f, 0.0f, {0, 0, 255}},   // pitched up: +y
      {1.5707964f, 0.0f, {255, 255, 0}},  // pitched down: -y
  };
  for (const Case& c : cases) {
    Frame();
    CCamera camera(1.5707964f, 1.0f, 1.0f, 10000.0f, CVector3());
    camera.pitch = c.pitch;
    camera.yaw = c.yaw;
    LookFrom(camera);
    sky.Draw(0.0f, 0.0f, 0.0f);
    const CPixel seen = CentrePixel();
    EXPECT_EQ(seen.r, c.expected.r) << c.pitch << " " << c.yaw;
    EXPECT_EQ(seen.g, c.expected.g);
    EXPECT_EQ(seen.b, c.expected.b);
  }
  // A quarter turn each way shows the two x faces.
  CPixel sides[2];
  for (int side = 0; side < 2; ++side) {
    Frame();
    CCamera camera(1.5707964f, 1.0f, 1.0f, 10000.0f, CVector3());
    // Which sign of yaw faces +x is left open. One red and one green side sum to 255 in each
    // channel; the same face twice would give 510 and 0.
    camera.yaw = side == 0 ? 1.5707964f : -1.5707964f;
    LookFrom(camera);
    sky.Draw(0.0f, 0.0f, 0.0f);
    sides[side] = CentrePixel();
    EXPECT_EQ(sides[side].b, 0);
  }
  EXPECT_EQ(sides[0].r + sides[1].r, 255) << "one red +x, one green -x";
  EXPECT_EQ(sides[0].g + sides[1].g, 255);
}

// The sky is drawn first in a frame, before anything has set the winding: on the first frame GL's
// defaults hold. Whatever was left, it shows the same faces, and leaves the scene's winding set.
TEST_F(SkyboxDrawTest, FillsTheViewWhateverWindingCameBefore) {
  struct Case {
    GLenum frontFace, cullFace;
  } cases[] = {{GL_CCW, GL_BACK}, {GL_CW, GL_FRONT}, {GL_CCW, GL_FRONT}, {GL_CW, GL_BACK}};
  for (const Case& c : cases) {
    FrameState();
    glFrontFace(c.frontFace);
    glCullFace(c.cullFace);
    CCamera camera(1.5707964f, 1.0f, 1.0f, 10000.0f, CVector3());
    LookFrom(camera);
    sky.Draw(0.0f, 0.0f, 0.0f);
    const CPixel ahead = CentrePixel();
    EXPECT_EQ(ahead.r, 255) << c.frontFace << " " << c.cullFace;
    EXPECT_EQ(ahead.g, 0);
    EXPECT_EQ(ahead.b, 255) << "the +z face is ahead";
    EXPECT_EQ(PixelAt(1, 1).Sum(), 255 * 2) << "no corner of the view is left unpainted";
    GLint frontFace = 0;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    EXPECT_EQ(frontFace, GL_CW);
  }
}

TEST_F(SkyboxDrawTest, UnloadedSkyboxCollapsesToNothing) {
  Frame();
  CCamera camera(1.5707964f, 1.0f, 1.0f, 10000.0f, CVector3());
  LookFrom(camera);
  CSkybox unloaded;
  unloaded.Draw(0.0f, 0.0f, 0.0f);
  EXPECT_EQ(Brightness(), 0);
}

TEST_F(SkyboxDrawTest, LaterDrawingCoversTheSky) {
  Frame();
  CCamera camera(1.5707964f, 1.0f, 1.0f, 10000.0f, CVector3());
  LookFrom(camera);
  sky.Draw(0.0f, 0.0f, 0.0f);
  const CPixel skyAhead = CentrePixel();
  EXPECT_EQ(skyAhead.r, 255);
  EXPECT_EQ(skyAhead.g, 0);
  EXPECT_EQ(skyAhead.b, 255) << "the +z face is seen at the centre before the wall";
  glDisable(GL_CULL_FACE);
  // At depth 500 the view spans 1000 units in 256 pixels, so the 20-unit square covers about 5
  // pixels at the centre and leaves the corner alone.
  DrawWall(500.0f, 10.0f);  // a small black square far nearer than the sky's 1024
  EXPECT_EQ(CentrePixel().Sum(), 0) << "the wall covers the sky";
  EXPECT_EQ(PixelAt(1, 1).Sum(), 255 * 2) << "the sky stays around the wall";
}

class LensFlareDrawTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    const unsigned white = SolidTexture(255, 255, 255);
    // The four slots share one name. Deleting it more than once does no harm, because
    // glDeleteTextures ignores names that no longer exist.
    flare.streaks = flare.halo = flare.hardGlow = flare.bigGlow = white;
  }
  CLensFlare flare;
};

TEST_F(LensFlareDrawTest, ScaleFollowsTheSunOffset) {
  ASSERT_GL_CONTEXT();
  CCamera camera(1.5707964f, 1.0f, 1.0f, 10000.0f, CVector3(10.0f, 20.0f, 30.0f));
  LookFrom(camera);
  flare.sunOffset.Set(-200.0f, 200.0f, 200.0f);
  flare.UpdateFromCamera(camera);
  // The offset's length is 200 * sqrt(3) = 346.41, and the scale here is a thirtieth of it,
  // 11.547. The light stands at the camera's place plus the offset, so its x is 10 - 200 = -190.
  EXPECT_FLOAT_EQ(flare.distance, 346.41016f);
  EXPECT_FLOAT_EQ(flare.scale, 11.547005f);
  EXPECT_NEAR(16.0f * flare.scale, 184.75f, 0.01f) << "the big glow's half-width";
  EXPECT_FLOAT_EQ(flare.lightPosition.x, -190.0f);
}

TEST_F(LensFlareDrawTest, LightInViewAndUncoveredDrawsTheFlare) {
  FrameState();
  CCamera camera(1.5707964f, 1.0f, 1.0f, 10000.0f, CVector3());
  LookFrom(camera);
  // About 19 pixels to the side of the centre and 13 above it. The length of 406 gives a scale of
  // 13.5, and the big glow's half-width of about 217 units passes the 60 units to the centre.
  flare.sunOffset.Set(60.0f, 40.0f, 400.0f);
  flare.Draw(camera);
  EXPECT_GT(Brightness(), 0);
  EXPECT_GT(CentrePixel().Sum(), 0) << "the big glow around the light reaches the centre";
  GLint source = 0, destination = 0;
  glGetIntegerv(GL_BLEND_SRC, &source);
  glGetIntegerv(GL_BLEND_DST, &destination);
  EXPECT_EQ(source, GL_ONE);
  EXPECT_EQ(destination, GL_ONE);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(LensFlareDrawTest, LightBehindTheCameraDrawsNothingAndTouchesNoBlendState) {
  FrameState();
  CCamera camera(1.5707964f, 1.0f, 1.0f, 10000.0f, CVector3());
  LookFrom(camera);
  // Another blend mode is set first so that a change would show. With the light behind the camera
  // Draw leaves the caller's blending as it was, unlike the covered light in the next test.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  flare.sunOffset.Set(-200.0f, 200.0f, -200.0f);
  flare.Draw(camera);
  EXPECT_EQ(Brightness(), 0);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  GLint source = 0, destination = 0;
  glGetIntegerv(GL_BLEND_SRC, &source);
  glGetIntegerv(GL_BLEND_DST, &destination);
  EXPECT_EQ(source, GL_SRC_ALPHA);
  EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
}

TEST_F(LensFlareDrawTest, LightBehindGeometryDrawsNothingButEndsOnAdditiveBlending) {
  FrameState();
  CCamera camera(1.5707964f, 1.0f, 1.0f, 10000.0f, CVector3());
  LookFrom(camera);
  // The wall at 100 needs 100 units each way to fill the view and has 1000, so it hides the light
  // at 400. Being black, it leaves the brightness to the flare alone.
  DrawWall(100.0f);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  flare.sunOffset.Set(60.0f, 40.0f, 400.0f);
  flare.Draw(camera);
  EXPECT_EQ(Brightness(), 0);
  // Draw has changed the blending state though nothing shows: blending is off and the function is
  // additive, so a later effect has to set its own function.
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  GLint source = 0, destination = 0;
  glGetIntegerv(GL_BLEND_SRC, &source);
  glGetIntegerv(GL_BLEND_DST, &destination);
  EXPECT_EQ(source, GL_ONE);
  EXPECT_EQ(destination, GL_ONE);
}

TEST_F(LensFlareDrawTest, DestructorDeletesItsTextures) {
  unsigned texture = 0;
  {
    CLensFlare owned;
    owned.halo = texture = SolidTexture(1, 2, 3);
    EXPECT_TRUE(glIsTexture(texture));
  }
  EXPECT_FALSE(glIsTexture(texture));
}

}  // namespace
