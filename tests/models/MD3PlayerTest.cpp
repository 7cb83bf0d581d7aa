/*
 * Feeds CMD3Player model folders on disk or configuration text in memory, then checks the
 * animation table, the playback states and the tag transforms that result. Configuration text goes
 * through ParseAnimationConfig into the table, SetAnimation copies an entry into the legs' state,
 * the torso's or both, and Update turns a clock reading into current frame, next frame and blend
 * on the lower and upper models. The table has to be filled before SetAnimation, which reads it as
 * it stands. The fixture installs a texture loader that finds no images, so the tests depend on
 * geometry and timing alone.
 */
#include "models/MD3Player.h"

#include <gtest/gtest.h>

#include <string>

#include "ModelFixtures.h"
#include "models/ModelTextures.h"

namespace {

unsigned NoTexture(const char*) { return 0; }

class MD3PlayerTest : public ::testing::Test {
 protected:
  // The loader is one setting shared by the whole process, so TearDown puts back null and no later
  // test inherits this one.
  void SetUp() override { SetModelTextureLoader(NoTexture); }
  void TearDown() override { SetModelTextureLoader(nullptr); }
};

CVector3 Apply(const CMatrix4& m, const CVector3& p) {
  CVector3 out;
  CMatrix4::TransformPoint(out, m, p);
  return out;
}

TEST_F(MD3PlayerTest, ThreePartsLoadLinkAndPutTheHeadOnTheTorsosTag) {
  const std::string folder =
      fixtures::WritePlayer("player_link", fixtures::MakePlayer(300), fixtures::TwentyFiveAnimations());
  CMD3Player player;
  player.Load(folder.c_str(), "default");
  ASSERT_EQ(player.lower.surfaces.size(), 1u);
  ASSERT_EQ(player.upper.surfaces.size(), 1u);
  ASSERT_EQ(player.head.surfaces.size(), 1u);
  EXPECT_EQ(player.lower.links[0], &player.upper);
  // A link slot without a matching part holds null, so code that walks the links has to test for
  // it.
  EXPECT_EQ(player.lower.links[1], nullptr);
  EXPECT_EQ(player.upper.links[0], &player.head);

  // Torso halfway between its frames 0 and 1: the head tag is turned an eighth of a turn.
  player.upper.SetFrame(0, 1, 0.5f);
  CMatrix4 torsoOnLegs, headOnTorso, headOnLegs;
  ASSERT_TRUE(player.lower.InterpolateTag(0, torsoOnLegs));
  ASSERT_TRUE(player.upper.InterpolateTag(0, headOnTorso));
  // The parent's matrix comes first: a head point passes through headOnTorso and then torsoOnLegs.
  // Swapped, the head tag's rotation would also turn the torso's offset.
  CMatrix4::Multiply(headOnLegs, torsoOnLegs, headOnTorso);
  player.head.PrepareSurfaces();
  // The head square's corner (4, 4) in its own frame.
  const CVector3 corner = Apply(headOnLegs, player.head.renderData[0].positions[2]);
  // Turning (4, 4) by 45 degrees gives (0, 8 * 0.7071) = (0, 5.657). The two tags together add 20
  // along y, so the corner ends near (0, 25.657, 0).
  const float eighth = std::sqrt(0.5f);
  EXPECT_NEAR(corner.x, 4 * eighth - 4 * eighth, 1e-4);
  EXPECT_NEAR(corner.y, 20 + 4 * eighth + 4 * eighth, 1e-4);
  EXPECT_NEAR(corner.z, 0.0f, 1e-5);
}

TEST_F(MD3PlayerTest, MissingPartsAndConfigurationLeaveAnEmptyPlayer) {
  const std::string folder = fixtures::CleanFolder("player_missing");
  CMD3Player player;
  player.Load(folder.c_str(), "default");
  EXPECT_TRUE(player.lower.surfaces.empty());
  EXPECT_TRUE(player.upper.links.empty());
  for (const CMD3Animation& animation : player.animations) EXPECT_EQ(animation.framesPerSecond, 0);
  // Both calls have to cope with empty models and a zero frame rate; the frame then stays at 0.
  player.Update(1.0f);
  player.PrepareDraw();
  EXPECT_EQ(player.lower.currentFrame, 0);
}

// The stored numFrames is the count in the text less one, the distance from the first frame to the
// last: 30 becomes 29 and 2 becomes 1. Tabs separate numbers as well as spaces do, and text after
// the fourth number is ignored. Entry 2 gets no record and keeps its zero rate.
TEST_F(MD3PlayerTest, ConfigurationLinesFillOneRecordEachAndSkipTheKeywordLines) {
  CMD3Player player;
  player.ParseAnimationConfig(
      "sex m\nheadoffset 0 0 0\nfootsteps boot\n0 30 0 25 // BOTH_DEATH1\n31\t2\t2\t20\n");
  EXPECT_EQ(player.animations[0].firstFrame, 0);
  EXPECT_EQ(player.animations[0].numFrames, 29);
  EXPECT_EQ(player.animations[0].framesPerSecond, 25);
  EXPECT_EQ(player.animations[1].firstFrame, 31);
  EXPECT_EQ(player.animations[1].numFrames, 1);
  EXPECT_EQ(player.animations[1].loopingFrames, 2);
  EXPECT_EQ(player.animations[1].framesPerSecond, 20);
  EXPECT_EQ(player.animations[2].framesPerSecond, 0);
}

TEST_F(MD3PlayerTest, LegsAnimationsAreRebasedOntoTheLowerModelsFrames) {
  std::string text;
  for (int i = 0; i < 25; ++i) {
    // Starts run 0 to 50 for entries 0 to 5, then 90 to 144 for 6 to 12, and 153 upwards from 13.
    // Entries from 13 on are shifted by start[6] - start[13] = 90 - 153 = -63, so 158 becomes 95
    // and 208 becomes 145, while entry 12 keeps 144.
    int first = i < 6 ? 10 * i : 90 + 9 * (i - 6);
    if (i == 13) first = 153;
    if (i > 13) first = 153 + 5 * (i - 13);
    text += std::to_string(first) + " 5 0 20\n";
  }
  CMD3Player player;
  player.ParseAnimationConfig(text);
  EXPECT_EQ(player.animations[6].firstFrame, 90);
  EXPECT_EQ(player.animations[13].firstFrame, 90);
  EXPECT_EQ(player.animations[14].firstFrame, 95);
  EXPECT_EQ(player.animations[24].firstFrame, 145);
  EXPECT_EQ(player.animations[5].firstFrame, 50);
  EXPECT_EQ(player.animations[12].firstFrame, 90 + 9 * 6);
}

TEST_F(MD3PlayerTest, RecordsPastTheTableAreIgnored) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += std::to_string(i) + " 3 0 10\n";
  CMD3Player player;
  player.ParseAnimationConfig(text);
  EXPECT_EQ(player.animations[24].numFrames, 2);
  // Entry 24 is the last in the table and is itself rebased: 24 + 6 - 13 = 17.
  EXPECT_EQ(player.animations[24].firstFrame, 24 + (6 - 13));
}

TEST_F(MD3PlayerTest, HugeNumbersAreHeldToAMillionFrames) {
  CMD3Player player;
  // These values reach or pass the limits of int. They are clamped to 1000000 either way before
  // the count loses one, so the end frame 1000000 + 999999 still fits.
  player.ParseAnimationConfig("99999999999 2147483647 0 25\n-99999999999 5 0 25\n");
  EXPECT_EQ(player.animations[0].firstFrame, 1000000);
  EXPECT_EQ(player.animations[0].numFrames, 999999);
  EXPECT_EQ(player.animations[1].firstFrame, -1000000);
  player.SetAnimation(0);
  EXPECT_EQ(player.lowerState.endFrame, 1999999);
}

TEST_F(MD3PlayerTest, LoadStartsLegsOnFifteenAndTorsoOnSeven) {
  const std::string folder =
      fixtures::WritePlayer("player_start", fixtures::MakePlayer(2), fixtures::TwentyFiveAnimations());
  CMD3Player player;
  player.Load(folder.c_str(), "default");
  // Entry 15 starts at 150, rebased by 60 - 130.
  EXPECT_EQ(player.lowerState.animation, 15);
  EXPECT_EQ(player.lowerState.startFrame, 80);
  EXPECT_EQ(player.lowerState.endFrame, 84);
  // A new range is entered through nextFrame, so the first step makes frame 80 current.
  EXPECT_EQ(player.lowerState.nextFrame, 80);
  EXPECT_EQ(player.lowerState.framesPerSecond, 25);
  EXPECT_EQ(player.upperState.animation, 7);
  EXPECT_EQ(player.upperState.startFrame, 70);
  EXPECT_EQ(player.upperState.nextFrame, 70);
}

TEST_F(MD3PlayerTest, AtTwentyFiveFramesASecondTheFrameStepsEveryFifthHundredth) {
  CMD3Player player;
  player.ParseAnimationConfig(fixtures::TwentyFiveAnimations());
  player.SetAnimation(22);
  player.SetAnimation(11);
  const int start = player.lowerState.startFrame;
  int steps = 0;
  for (int call = 1; call <= 20; ++call) {
    // The clock's reading, as the application passes it each frame (not a running sum of steps).
    const float now = call / 100.0f;
    const int before = player.lowerState.currentFrame;
    const int nextBefore = player.lowerState.nextFrame;
    player.Update(now);
    const bool stepped =
        player.lowerState.currentFrame != before || player.lowerState.nextFrame != nextBefore;
    EXPECT_EQ(stepped, call % 5 == 0) << "call " << call;
    steps += stepped;
    // One frame lasts 1 / 25 = 0.04 s. Call 4 brings the blend to 1 without a step; call 5 steps
    // and restarts the blend at 0 from its own reading, 0.05, so the next step falls on call 10
    // and not on call 9.
    EXPECT_NEAR(player.lower.blend, 0.25f * (call % 5), 1e-3) << "call " << call;
  }
  EXPECT_EQ(steps, 4);
  // Four steps through a five-frame range (start .. start + 4): current is start + 3.
  EXPECT_EQ(player.lowerState.currentFrame, start + 3);
  EXPECT_EQ(player.lower.currentFrame, start + 3);
  EXPECT_EQ(player.lower.nextFrame, start + 4);
}

TEST_F(MD3PlayerTest, NewHalfAnimationsBlendFromTheCurrentFrameToTheirFirstFrame) {
  CMD3Player player;
  player.ParseAnimationConfig(fixtures::TwentyFiveAnimations());
  player.SetAnimation(15);
  player.SetAnimation(7);
  for (int call = 1; call <= 10; ++call) player.Update(0.05f * call);
  const int legsBefore = player.lowerState.currentFrame;
  const int torsoBefore = player.upperState.currentFrame;
  player.SetAnimation(22);
  player.SetAnimation(11);
  // Until the next step both halves blend from where they stand towards their new first frames.
  player.Update(0.52f);
  EXPECT_EQ(player.lower.currentFrame, legsBefore);
  EXPECT_EQ(player.lower.nextFrame, player.animations[22].firstFrame);
  EXPECT_NEAR(player.lower.blend, 0.5f, 1e-3);
  EXPECT_EQ(player.upper.currentFrame, torsoBefore);
  EXPECT_EQ(player.upper.nextFrame, player.animations[11].firstFrame);
  // The last step was at 0.5, so 0.1 s have passed, more than two frame times, yet one call
  // advances a single frame.
  player.Update(0.6f);
  EXPECT_EQ(player.lower.currentFrame, player.animations[22].firstFrame);
  EXPECT_EQ(player.lower.nextFrame, player.animations[22].firstFrame + 1);
  EXPECT_EQ(player.upper.currentFrame, player.animations[11].firstFrame);
  EXPECT_EQ(player.lowerState.animation, 22);
  EXPECT_EQ(player.upperState.animation, 11);
}

TEST_F(MD3PlayerTest, BothHalvesAnimationRunsOnFromTheCurrentFramesUntilItWraps) {
  CMD3Player player;
  player.ParseAnimationConfig(fixtures::TwentyFiveAnimations());
  player.SetAnimation(15);  // legs at 80..84
  // Unlike a change of one half, this leaves nextFrame at 80, so the step first makes 80 current
  // and only then checks 81 against the new end, 34.
  player.SetAnimation(3);   // both: 30..34
  EXPECT_EQ(player.lowerState.startFrame, 30);
  EXPECT_EQ(player.upperState.endFrame, 34);
  EXPECT_EQ(player.lowerState.nextFrame, 80);
  player.Update(0.05f);
  // 81 is past the new range's last frame, so the legs wrap to its first frame.
  EXPECT_EQ(player.lower.currentFrame, 80);
  EXPECT_EQ(player.lower.nextFrame, 30);
}

TEST_F(MD3PlayerTest, OutOfRangeAnimationIndicesChangeNothing) {
  CMD3Player player;
  player.ParseAnimationConfig(fixtures::TwentyFiveAnimations());
  player.SetAnimation(20);
  const CMD3AnimationState lowerBefore = player.lowerState;
  player.SetAnimation(-1);
  // Valid indices are 0 to 24, so 25 is the first one past the table.
  player.SetAnimation(25);
  EXPECT_EQ(player.lowerState.animation, lowerBefore.animation);
  EXPECT_EQ(player.lowerState.startFrame, lowerBefore.startFrame);
}

TEST_F(MD3PlayerTest, ZeroFrameRateNeverSteps) {
  CMD3Player player;
  player.SetAnimation(15);
  // Without a configuration the rate is 0 and a frame has no finite length. However much time
  // passes, the blend has to stay exactly 0 and not become infinite or NaN.
  for (int call = 1; call <= 5; ++call) player.Update(10.0f * call);
  EXPECT_EQ(player.lowerState.currentFrame, 0);
  EXPECT_EQ(player.lower.blend, 0.0f);
}

}  // namespace
