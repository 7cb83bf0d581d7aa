#include "renderer/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The program's camera. Without a GL context the matrix loads of Update do nothing; the turning,
// moving and culling state is what these tests read back.
CCamera ProgramCamera() { return CCamera(1.5707964f, 0.75f, 1.0f, 10000000.0f, CVector3(0, 42, -100)); }

// One frame of the application: movement keys add basis vectors of the previous update.
void Frame(CCamera& camera, float dt, bool forwardKey, bool rightKey = false, int mouseDX = 0,
           int mouseDY = 0) {
  camera.mouseDX = mouseDX;
  camera.mouseDY = mouseDY;
  if (forwardKey) camera.pendingMove += camera.forward;
  if (rightKey) camera.pendingMove += camera.right;
  camera.Update(dt);
}

TEST(CameraTest, ProjectionIsBuiltOnceFromTheFieldOfView) {
  const CCamera camera = ProgramCamera();
  const float* p = camera.projection.m;
  EXPECT_FLOAT_EQ(p[0], 1.0f);
  EXPECT_FLOAT_EQ(p[5], 1.3333334f);
  EXPECT_FLOAT_EQ(p[10], 1.0000002f);
  EXPECT_FLOAT_EQ(p[11], 1.0f);
  EXPECT_FLOAT_EQ(p[14], -2.0000002f);
  for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15}) EXPECT_EQ(p[i], 0.0f) << i;
  // Before the first update the view is the starting pose's: looking along +z from the position.
  CVector3 eye;
  CMatrix4::TransformPoint(eye, camera.view, camera.position);
  EXPECT_NEAR(eye.Length(), 0.0f, 1e-5f);
  EXPECT_TRUE(CVector3(camera.view.m[2], camera.view.m[6], camera.view.m[10]).Equals(CVector3(0, 0, 1)));
  EXPECT_EQ(camera.frustum.planes[FRUSTUM_NEAR].normal.x, 1.0f);
  EXPECT_EQ(camera.speed, 100.0f);
  EXPECT_EQ(camera.halfSpeed, 1);
}

TEST(CameraTest, MouseTurnsPerFrameWhateverTheFrameTime) {
  for (float dt : {0.0f, 0.016f, 0.5f}) {
    CCamera camera = ProgramCamera();
    Frame(camera, dt, false, false, 0, 100);
    EXPECT_NEAR(camera.pitch, 0.2f, 1e-6f) << dt;
    EXPECT_NEAR(camera.pitchDelta, 0.2f, 1e-6f);
    Frame(camera, dt, false, false, 100, 0);
    EXPECT_NEAR(camera.yaw, -0.2f, 1e-6f) << dt;
    EXPECT_NEAR(camera.pitch, 0.2f, 1e-6f);
  }
  CCamera inverted = ProgramCamera();
  inverted.invertMouse = 1;
  Frame(inverted, 0.016f, false, false, 100, 100);
  EXPECT_EQ(inverted.turnSign, -1);
  EXPECT_NEAR(inverted.pitch, -0.2f, 1e-6f);
  EXPECT_NEAR(inverted.yaw, 0.2f, 1e-6f);
}

TEST(CameraTest, AnglesPastAFullTurnResetToZero) {
  CCamera camera = ProgramCamera();
  camera.yaw = 6.28f;
  Frame(camera, 0.016f, false, false, -10, 0);  // yaw 6.30
  EXPECT_EQ(camera.yaw, 0.0f);

  camera.yaw = 6.2f;
  Frame(camera, 0.016f, false, false, -10, 0);
  EXPECT_NEAR(camera.yaw, 6.22f, 1e-5f);

  camera.pitch = -6.28f;
  Frame(camera, 0.016f, false, false, 0, -10);
  EXPECT_EQ(camera.pitch, 0.0f);
}

// The keys of the first frame are added before any update has given the camera its axes, so they
// do not move it. The first update reads the axes of the starting pose, as every later one reads
// the view before it: the first frame's billboards face the camera, and the next frame's keys move it.
TEST(CameraTest, FirstUpdateTakesTheStartingAxes) {
  CCamera camera = ProgramCamera();
  Frame(camera, 0.1f, true, true);
  EXPECT_TRUE(camera.position.Equals(CVector3(0, 42, -100)));
  EXPECT_TRUE(camera.forwardCopy.Equals(CVector3(0, 0, 1)));
  EXPECT_TRUE(camera.upCopy.Equals(CVector3(0, 1, 0)));
  EXPECT_TRUE(camera.rightCopy.Equals(CVector3(1, 0, 0)));

  Frame(camera, 0.1f, true);
  EXPECT_NEAR(camera.position.z, -100.0f + 0.1f * 100.0f * 0.5f, 1e-4f);
  EXPECT_EQ(camera.position.x, 0.0f);
}

TEST(CameraTest, HoldingForwardForASecondMovesFiftyUnitsAlongTheViewAxis) {
  CCamera camera = ProgramCamera();
  Frame(camera, 0.02f, false, false, 100, 50);  // turn first, so the axis is not a world axis
  Frame(camera, 0.02f, false);
  const CVector3 start = camera.position, axis = camera.forward;
  EXPECT_NEAR(axis.Length(), 1.0f, 1e-5f);
  EXPECT_GT(axis.x, 0.1f);    // a turn to the right looks towards +x
  EXPECT_LT(axis.y, -0.05f);  // and the downward mouse motion looks down

  for (int frame = 0; frame < 50; ++frame) Frame(camera, 0.02f, true);
  CVector3 moved;
  moved.SetDifference(camera.position, start);
  EXPECT_NEAR(moved.Length(), 50.0f, 1e-3f);
  EXPECT_NEAR(moved.Dot(axis), 50.0f, 1e-3f);
  EXPECT_TRUE(camera.pendingMove.Equals(CVector3(0, 0, 0)));
}

TEST(CameraTest, DiagonalsAreNotNormalisedAndFullSpeedSkipsTheCopies) {
  CCamera camera = ProgramCamera();
  Frame(camera, 0.02f, false);
  Frame(camera, 0.02f, false);
  const CVector3 start = camera.position;
  for (int frame = 0; frame < 50; ++frame) Frame(camera, 0.02f, true, true);
  CVector3 moved;
  moved.SetDifference(camera.position, start);
  EXPECT_NEAR(moved.Length(), 50.0f * std::sqrt(2.0f), 1e-3f);

  CCamera fast = ProgramCamera();
  fast.halfSpeed = 0;
  Frame(fast, 0.02f, false);
  Frame(fast, 0.02f, false);
  Frame(fast, 1.0f, true);
  EXPECT_NEAR(fast.position.z, 0.0f, 1e-4f);
  EXPECT_TRUE(fast.forwardCopy.Equals(CVector3(0, 0, 0)));
}

TEST(CameraTest, ViewPutsTheEyeAtTheOriginAndTheFrustumFollows) {
  CCamera camera = ProgramCamera();
  Frame(camera, 0.02f, false, false, 500, 0);  // a turn of 1 radian to the right
  CVector3 eye;
  CMatrix4::TransformPoint(eye, camera.view, camera.position);
  EXPECT_NEAR(eye.Length(), 0.0f, 1e-4f);

  CVector3 ahead, behind;
  const CVector3 axis(camera.view.m[2], camera.view.m[6], camera.view.m[10]);
  for (float distance : {5.0f, 500.0f}) {
    ahead = camera.position;
    behind = camera.position;
    CVector3 offset;
    axis.Scale(offset, distance);
    ahead += offset;
    behind -= offset;
    EXPECT_TRUE(camera.frustum.PointsInside(&ahead, 1)) << distance;
    EXPECT_FALSE(camera.frustum.PointsInside(&behind, 1)) << distance;
  }
  // The world-axis point straight ahead of the start is now off to the left, outside 45 degrees.
  const CVector3 formerAhead(0, 42, 0);
  EXPECT_FALSE(camera.frustum.PointsInside(&formerAhead, 1));
}

}  // namespace
