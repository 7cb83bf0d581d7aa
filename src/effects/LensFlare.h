#pragma once
// A sun flare: three glows at the light and thirteen rings and glows strung along the line from
// the light through the centre of the view. The light keeps a fixed offset from the camera, so it
// behaves like a light at infinity. Drawn only while the light is inside the view frustum and the
// depth buffer shows nothing in front of it.

#include "math/Frustum.h"
#include "math/Vector3.h"

class CCamera;

class CLensFlare {
 public:
  static constexpr int kElementCount = 16;

  ~CLensFlare();

  // The four flare images; always true (a missing image keeps what the manager returned).
  bool LoadTextures();
  void UpdateFromCamera(const CCamera& camera);
  // True when the depth buffer at p's projected pixel holds something nearer than p.
  bool IsOccluded(CVector3 p) const;
  void DrawElement(unsigned texture, float r, float g, float b, float a, CVector3 centre, float size) const;
  void Draw(const CCamera& camera);

  unsigned streaks = 0, halo = 0, hardGlow = 0, bigGlow = 0;
  CFrustum frustum;
  CVector3 cameraPosition;
  CVector3 lightPosition;
  CVector3 sunOffset;
  CVector3 viewAxis;
  CVector3 toCamera;
  CVector3 axisPoint;
  CVector3 flareAxis;
  CVector3 up, right;
  float distance = 0.0f;
  float scale = 0.0f;
};
