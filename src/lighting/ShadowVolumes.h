#pragma once
// The stencil side of the shadow volumes: which of the three stencil modes the driver allows, and
// the operations each mode sets before the level's prisms and the objects' volumes are drawn.
// Volumes are counted by the depth-fail rule: a volume face changes the stencil value only where
// it lies behind the depth already drawn, so the count also holds with the camera inside a volume.
//
// The two kinds of volume are wound opposite ways round. An object's volume is capped by the faces
// that look at the light, so the face behind a shadowed point is a GL back face (clockwise front
// faces under the camera's projection): objects add 1 on back faces and subtract 1 on front faces.
// A level triangle casts when the light is behind the plane of the normal the level file gave it
// (the side the triangle is seen from), so its prism is capped by a face turned away from the
// light and the level adds 1 on front faces and subtracts 1 on back faces. Either way a shadowed
// pixel counts up, never down, which keeps the clamping two-pass mode equal to the wrapping modes
// and keeps a level shadow and an object shadow on the same pixel from cancelling each other.

#include <string>

struct CCapabilities;

class CShadowVolumes {
 public:
  // Stencil modes, in the order they are tried.
  enum StencilMode : int { SEPARATE = 0, TWO_SIDED = 1, TWO_PASS = 2 };
  static constexpr int kModeCount = 3;
  // ForceMode with this returns to the mode the driver allows.
  static constexpr StencilMode kChosenByDriver = static_cast<StencilMode>(-1);

  // Separate when GL_ATI_separate_stencil and GL_EXT_stencil_wrap are present, else two-sided
  // when GL_EXT_stencil_two_side and wrap are, else two-pass. Both extension modes need wrap: a
  // clamping count would lose a face that comes before the one it balances.
  static StencilMode ChooseMode(const CCapabilities& caps);

  // Makes every later shadow pass use the mode, so that tests and benchmarks compare the three on
  // one driver. A mode outside the three is refused with a message and changes nothing.
  static void ForceMode(StencilMode mode);
  static StencilMode ForcedMode();
  // The forced mode when the capability flags allow it, otherwise ChooseMode.
  static StencilMode ModeFor(const CCapabilities& caps);
  // The mode in force for the renderer's capability flags.
  static StencilMode CurrentMode();
  static const char* ModeName(int mode);
  // Empty when the forced mode is the one drawn with these capability flags (or none is forced);
  // otherwise what is missing and which mode is drawn instead, for the person who asked for it.
  static std::string ForcedModeRefusal(const CCapabilities& caps);

  // How often each volume is drawn: twice in the two-pass mode (once per face side), else once.
  static int PassCount(StencilMode mode);

  // The level: the stencil state of one pass of one casting triangle's prism, set again for every
  // triangle, then EndLevelVolume after its last pass. The two-sided mode ends on GL_FRONT as the
  // active stencil face, so that the frame's later plain stencil calls reach ordinary stencilling.
  static void SetLevelStencil(StencilMode mode, int pass);
  static void EndLevelVolume(StencilMode mode);

  // The objects: BeginObjectVolumes once before the list, SetObjectStencil before each object's
  // volume in each pass (the two-pass mode draws the whole list once per pass), EndObjectVolumes
  // after the list.
  static void BeginObjectVolumes(StencilMode mode);
  static void SetObjectStencil(StencilMode mode, int pass);
  static void EndObjectVolumes(StencilMode mode);
};
