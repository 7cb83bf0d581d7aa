#pragma once
// The free-flying first-person viewer. The application stores the mouse motion of the frame in
// mouseDX and mouseDY and adds the basis vectors of the pressed movement keys to pendingMove; once
// per frame Update turns and moves the camera, loads its projection and view matrices into
// OpenGL and rebuilds the view frustum that the culling code queries.
//
// View space is left-handed: the camera looks along +z in eye space and clip w is the eye z.

#include "math/Frustum.h"
#include "math/Matrix4.h"
#include "math/Vector3.h"

class CCamera {
 public:
  // fov is the horizontal field of view in radians at the height-over-width ratio `ratio`; together
  // they fix the vertical field of view, which every window size keeps.
  CCamera(float fov, float ratio, float nearPlane, float farPlane, CVector3 position);

  // A window of width x height pixels sees the same vertical field of view, and as much more or
  // less of the scene across as its aspect gives; at the constructor's ratio nothing changes.
  void SetViewSize(int width, int height);

  // Turns by the stored mouse motion (per frame, not scaled by dt), moves by pendingMove x dt x
  // speed (halved while halfSpeed is set), loads the projection and view matrices into GL (the
  // matrix mode is left at GL_MODELVIEW), clears pendingMove and extracts the frustum.
  void Update(float dt);

  CVector3 position;
  // Copies of the basis vectors taken in the update (view axis, up, right); the listener, the
  // spawned objects, the billboards and the lens flare read these.
  CVector3 forwardCopy, upCopy, rightCopy;
  CVector3 pendingMove;
  // Rows 0, 1 and 2 of the previous frame's view matrix (of the starting pose before the first
  // update), the axes the movement keys push along.
  CVector3 right, up, forward;
  CMatrix4 projection;
  CMatrix4 view;
  CFrustum frustum;
  float pitch = 0.0f, pitchDelta = 0.0f, yaw = 0.0f, yawDelta = 0.0f, roll = 0.0f;
  float speed = 100.0f;
  float mouseSensitivity = 0.002f;  // radians per mouse count
  int mouseDX = 0, mouseDY = 0;
  int turnSign = 1;
  unsigned char halfSpeed = 1;
  unsigned char invertMouse = 0;
  float fov, aspectRatio, nearPlane, farPlane;

 private:
  // The view matrix of the current pitch, yaw, roll and position.
  void BuildView();
};
