#include <gtest/gtest.h>

#include "ModelDrawing.h"
#include "ModelFixtures.h"
#include "models/MD5Model.h"
#include "renderer/RenderPass.h"

namespace {

class MD5DrawTest : public ::testing::Test {
 protected:
  // Images come through the resource manager, as in the program.
  void SetUp() override { ASSERT_GL_CONTEXT(); }

  // The two-joint square with a yellow colour image and a magenta normal image, and one animation
  // that slides the arm to (f, 0, 0) in frame f.
  void LoadModel(const std::string& name, CMD5Model& model, bool blueHeightImage = false) {
    const std::string folder = fixtures::CleanFolder(name);
    platform::MakeDirectories((folder + "/Textures").c_str());
    drawing::WriteSolidImage(folder + "/Textures/skin.tga", 255, 255, 0);
    drawing::WriteSolidImage(folder + "/Textures/skin_local.tga", 255, 0, 255);
    if (blueHeightImage) drawing::WriteSolidImage(folder + "/Textures/skin_height.tga", 0, 0, 255);
    ASSERT_TRUE(writers::WriteMD5Mesh((folder + "/model.md5mesh").c_str(), fixtures::TwoJointMesh()));
    writers::MD5AnimFile anim;
    writers::MD5AnimJoint arm;
    arm.name = "arm";
    arm.parent = 0;
    arm.flags = writers::kMD5PositionX;
    anim.joints = {arm};
    for (int f = 0; f < 40; ++f) anim.frames.push_back({static_cast<float>(f)});
    ASSERT_TRUE(writers::WriteMD5Anim((folder + "/slide.md5anim").c_str(), anim));
    ASSERT_TRUE(model.LoadMesh((folder + "\\model.md5mesh").c_str()));
    ASSERT_EQ(model.animationCount, 1);
  }
};

TEST_F(MD5DrawTest, AmbientPassShowsTheColourImageOverTheSkinnedMesh) {
  CMD5Model model;
  LoadModel("md5_draw", model);
  model.Animate(10);
  drawing::StartFrame();
  drawing::UseProgramsShowingUnit(model, 0);
  model.Draw(RENDER_PASS_AMBIENT);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_COLOUR(5.0f, 3.0f, 255, 255, 0);
  EXPECT_COLOUR(20.0f, 8.0f, 0, 0, 0);

  // With the arm slid out to x = 30, the square's far corners follow it.
  model.Animate(30);
  drawing::StartFrame();
  model.Draw(RENDER_PASS_AMBIENT);
  EXPECT_COLOUR(20.0f, 8.0f, 255, 255, 0);
  EXPECT_COLOUR(5.0f, 3.0f, 255, 255, 0);
  EXPECT_COLOUR(-5.0f, 3.0f, 0, 0, 0);
}

TEST_F(MD5DrawTest, OnlyTheLitPassBindsTheNormalImage) {
  CMD5Model model;
  LoadModel("md5_lit", model);
  model.Animate(10);
  drawing::StartFrame();
  drawing::UseProgramsShowingUnit(model, 1);
  model.Draw(RENDER_PASS_AMBIENT);
  EXPECT_COLOUR(5.0f, 3.0f, 0, 0, 0);
  drawing::StartFrame();
  model.Draw(RENDER_PASS_LIGHT);
  EXPECT_COLOUR(5.0f, 3.0f, 255, 0, 255);
}

// The ambient programs read the height map on unit 2: the model's own, never the red image a drawer
// before left bound there; without one the unit is empty.
TEST_F(MD5DrawTest, TheAmbientPassReadsTheModelsOwnHeightMapOrNone) {
  for (bool withHeight : {true, false}) {
    SCOPED_TRACE(withHeight ? "with a height map" : "without");
    CMD5Model model;
    LoadModel(withHeight ? "md5_height" : "md5_no_height", model, withHeight);
    model.Animate(10);
    drawing::StartFrame();
    drawing::UseProgramsShowingUnit(model, 2);
    const GLuint sentinel = drawing::BindSentinelTexture();
    model.Draw(RENDER_PASS_AMBIENT);
    if (withHeight) {
      EXPECT_COLOUR(5.0f, 3.0f, 0, 0, 255);
    } else {
      EXPECT_COLOUR(5.0f, 3.0f, 0, 0, 0);
    }
    drawing::ExpectMaterialStateReleased();
    GLState().DeleteTextures(1, &sentinel);
  }
}

TEST_F(MD5DrawTest, WorldTransformMovesTheModel) {
  CMD5Model model;
  LoadModel("md5_world", model);
  model.Animate(10);
  model.Translate(-20.0f, -20.0f, 0.0f);
  drawing::StartFrame();
  drawing::UseProgramsShowingUnit(model, 0);
  model.Draw(RENDER_PASS_AMBIENT);
  EXPECT_COLOUR(-15.0f, -17.0f, 255, 255, 0);
  EXPECT_COLOUR(5.0f, 3.0f, 0, 0, 0);
}

// The box of the placed, skinned meshes is the box of what Draw draws; out of view, Draw draws
// nothing and changes no state.
TEST_F(MD5DrawTest, PlacedBoundsAreWhatIsDrawnAndOutOfViewNothingIs) {
  CMD5Model model;
  LoadModel("md5_bounds", model);
  // In frame 10 the arm holds the square's right side, whose edges then meet the box's sides.
  model.Animate(10);
  model.Translate(-20.0f, -10.0f, 0.0f);
  CBoundingBox box;
  ASSERT_TRUE(model.PlacedBounds(box));
  drawing::StartFrame();
  drawing::UseProgramsShowingUnit(model, 0);
  model.Draw(RENDER_PASS_AMBIENT);
  drawing::ExpectDrawingFillsBox(box.minX, box.maxX, box.minY, box.maxY);
  drawing::ExpectMaterialStateReleased();

  model.inView = false;
  drawing::StartFrame();
  const GLuint sentinel = drawing::BindSentinelTexture();
  model.Draw(RENDER_PASS_AMBIENT);
  EXPECT_TRUE(drawing::NothingDrawn());
  drawing::ExpectSentinelStillBound(sentinel);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
