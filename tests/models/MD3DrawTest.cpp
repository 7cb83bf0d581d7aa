#include <gtest/gtest.h>

#include "ModelDrawing.h"
#include "ModelFixtures.h"
#include "models/MD3Player.h"
#include "renderer/RenderPass.h"

namespace {

class MD3DrawTest : public ::testing::Test {
 protected:
  // Images come through the resource manager, as in the program.
  void SetUp() override { ASSERT_GL_CONTEXT(); }

  // Legs red, torso green, head blue; each part's normal image magenta.
  std::string WriteColouredPlayer(const std::string& name, const fixtures::PlayerFiles& files) {
    const std::string folder = fixtures::WritePlayer(name, files, fixtures::TwentyFiveAnimations());
    drawing::WriteSolidImage(folder + "/legs.tga", 255, 0, 0);
    drawing::WriteSolidImage(folder + "/torso.tga", 0, 255, 0);
    drawing::WriteSolidImage(folder + "/head.tga", 0, 0, 255);
    for (const char* part : {"legs", "torso", "head"}) {
      drawing::WriteSolidImage(folder + "/normal_" + part + ".tga", 255, 0, 255);
    }
    return folder;
  }
};

TEST_F(MD3DrawTest, PlayerDrawsItsThreePartsWithTheirSkinsAtTheTags) {
  const std::string folder = WriteColouredPlayer("draw_player", fixtures::MakePlayer(2));
  CMD3Player player;
  player.Load(folder.c_str(), "default");
  drawing::StartFrame();
  drawing::UseProgramsShowingUnit(player, 0);
  player.Draw(RENDER_PASS_LIGHT);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_COLOUR(0.0f, 0.0f, 255, 0, 0);
  EXPECT_COLOUR(0.0f, 10.0f, 0, 255, 0);
  EXPECT_COLOUR(0.0f, 20.0f, 0, 0, 255);
  EXPECT_COLOUR(0.0f, 27.0f, 0, 0, 0);
  EXPECT_COLOUR(-20.0f, 0.0f, 0, 0, 0);
  // Once the textures are made, no part keeps the decoded pixels of its skin images.
  for (const CMD3Model* part : {&player.lower, &player.upper, &player.head}) {
    int made = 0;  // the colour and normal images; the others are not written
    for (int i = 0; i < part->textureCount; ++i) {
      if (part->textures[i].width == 0) continue;
      ++made;
      EXPECT_NE(part->textures[i].id, 0u);
      // A skin image has one GL copy: the shared texture that the surface draws with.
      EXPECT_EQ(part->textures[i].id, part->textureNames[i]);
      EXPECT_TRUE(part->textures[i].pixels.empty());
    }
    EXPECT_EQ(made, 2);
    EXPECT_EQ(part->surfaces[0].images[MD3_IMAGE_COLOR].texture.width, 4);
    EXPECT_TRUE(part->surfaces[0].images[MD3_IMAGE_COLOR].texture.pixels.empty());
  }
}

TEST_F(MD3DrawTest, TorsoAndHeadFollowTheLegsTagBetweenFrames) {
  fixtures::PlayerFiles files = fixtures::MakePlayer(2);
  files.lower.frameTags[1][0].origin[0] = 16.0f;
  const std::string folder = WriteColouredPlayer("draw_moving", files);
  CMD3Player player;
  player.Load(folder.c_str(), "default");
  player.lower.SetFrame(0, 1, 0.5f);
  drawing::StartFrame();
  drawing::UseProgramsShowingUnit(player, 0);
  player.Draw(RENDER_PASS_LIGHT);
  // Halfway: the tag sits 8 units right, and the head rides on the torso.
  EXPECT_COLOUR(8.0f, 10.0f, 0, 255, 0);
  EXPECT_COLOUR(8.0f, 20.0f, 0, 0, 255);
  EXPECT_COLOUR(-2.0f, 20.0f, 0, 0, 0);
  EXPECT_COLOUR(0.0f, 0.0f, 255, 0, 0);
}

TEST_F(MD3DrawTest, WorldTransformAndNormalImageOnUnitOne) {
  const std::string folder = WriteColouredPlayer("draw_world", fixtures::MakePlayer(2));
  CMD3Player player;
  player.Load(folder.c_str(), "default");
  player.Translate(-10.0f, -15.0f, 0.0f);
  drawing::StartFrame();
  drawing::UseProgramsShowingUnit(player, 1);
  player.Draw(RENDER_PASS_LIGHT);
  EXPECT_COLOUR(-10.0f, -15.0f, 255, 0, 255);
  EXPECT_COLOUR(-10.0f, 5.0f, 255, 0, 255);
  EXPECT_COLOUR(0.0f, 0.0f, 0, 0, 0);
}

// The box of the placed parts is the box of what Draw draws; out of view, Draw draws nothing and
// changes no state: neither its programs nor its images are bound.
TEST_F(MD3DrawTest, PlacedBoundsAreWhatIsDrawnAndOutOfViewNothingIs) {
  fixtures::PlayerFiles files = fixtures::MakePlayer(2);
  files.lower.frameTags[1][0].origin[0] = 16.0f;
  const std::string folder = WriteColouredPlayer("draw_bounds", files);
  CMD3Player player;
  player.Load(folder.c_str(), "default");
  player.lower.SetFrame(0, 1, 0.5f);
  player.Translate(-10.0f, -15.0f, 0.0f);
  CBoundingBox box;
  ASSERT_TRUE(player.PlacedBounds(box));
  drawing::StartFrame();
  drawing::UseProgramsShowingUnit(player, 0);
  player.Draw(RENDER_PASS_LIGHT);
  drawing::ExpectDrawingFillsBox(box.minX, box.maxX, box.minY, box.maxY);
  drawing::ExpectMaterialStateReleased();

  player.SetInView(false);
  drawing::StartFrame();
  const GLuint sentinel = drawing::BindSentinelTexture();
  player.Draw(RENDER_PASS_LIGHT);
  EXPECT_TRUE(drawing::NothingDrawn());
  drawing::ExpectSentinelStillBound(sentinel);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
