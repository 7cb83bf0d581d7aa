#include "renderer/Camera.h"

#include <cmath>

#include "math/Pi.h"
#include "renderer/GLExtensions.h"

namespace {

// An angle past a full turn either way is reset to 0 rather than wrapped.
constexpr float kFullTurn = 2.0f * kPi;

}  // namespace

CCamera::CCamera(float fov, float ratio, float nearPlane, float farPlane, CVector3 startPosition)
    : position(startPosition), fov(fov), aspectRatio(ratio), nearPlane(nearPlane), farPlane(farPlane) {
  const float t = std::tan(fov / 2.0f);
  projection.m[0] = 1.0f / t;
  projection.m[5] = 1.0f / (t * ratio);
  projection.m[10] = (nearPlane + farPlane) / (farPlane - nearPlane);
  projection.m[11] = 1.0f;
  projection.m[14] = -(2.0f * nearPlane * farPlane) / (farPlane - nearPlane);
  // The first update reads its axes from the view before it, as every later one does: the view of
  // the starting pose, so that the first frame's billboards, coronas and flare face the camera.
  BuildView();
}

void CCamera::BuildView() {
  view.FromEuler(-pitch, -yaw, -roll);
  CVector3 eyeOffset;
  position.Negate(eyeOffset);
  view.Translate(eyeOffset);
}

void CCamera::SetViewSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  const float t = std::tan(fov / 2.0f);
  // ratio x width / height is exactly 1 at the constructor's aspect (0.75 x 1024 / 768).
  projection.m[0] = 1.0f / t / static_cast<float>(static_cast<double>(width) * aspectRatio / height);
}

// The basis vectors come from the view matrix of the previous frame (of the starting pose in the
// first frame).
void CCamera::Update(float dt) {
  turnSign = invertMouse ? -1 : 1;

  right.Set(view.m[0], view.m[4], view.m[8]);
  up.Set(view.m[1], view.m[5], view.m[9]);
  forward.Set(view.m[2], view.m[6], view.m[10]);

  roll = 0.0f;
  pitchDelta = mouseDY * mouseSensitivity * turnSign;
  yawDelta = -(mouseDX * mouseSensitivity * turnSign);
  pitch += pitchDelta;
  yaw += yawDelta;

  if (pitch > kFullTurn || pitch < -kFullTurn) pitch = 0.0f;
  if (yaw > kFullTurn || yaw < -kFullTurn) yaw = 0.0f;

  float step = 0.0f;
  if (halfSpeed) {
    upCopy = up;
    rightCopy = right;
    forwardCopy = forward;
    step = dt * speed * 0.5f;
  } else {
    step = dt * speed;
  }

  // Diagonal requests are not normalised: two keys move sqrt(2) times faster.
  CVector3 move;
  pendingMove.Scale(move, step);
  position += move;

  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(projection.m);
  glMatrixMode(GL_MODELVIEW);

  BuildView();
  glLoadMatrixf(view.m);

  pendingMove.Zero();

  frustum.Extract(view, projection);
}
