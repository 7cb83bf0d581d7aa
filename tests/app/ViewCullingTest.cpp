// Characters and the flag are left out of a frame only when their placed box, grown by the culling
// margin, is wholly outside the view.

#include "app/ViewCulling.h"

#include <gtest/gtest.h>

namespace {

// The view of an identity projection and eye: the cube of -1 to 1 on every axis, whose six sides
// are planes at one unit from the centre.
CFrustum UnitCubeView() {
  CMatrix4 identity;
  identity.Identity();
  CFrustum frustum;
  frustum.Extract(identity, identity);
  return frustum;
}

// A slab a fifth of a unit thick beside the side of the view on `axis` (0 x, 1 y, 2 z) towards
// `direction` (+1 or -1), its face `gap` units outside that side (negative: inside it).
CBoundingBox SlabBeside(int axis, float direction, float gap) {
  float low[3] = {-0.5f, -0.5f, -0.5f};
  float high[3] = {0.5f, 0.5f, 0.5f};
  const float face = direction * (1.0f + gap);
  low[axis] = direction > 0 ? face : face - 0.2f;
  high[axis] = direction > 0 ? face + 0.2f : face;
  CBoundingBox box;
  box.Set(low[0], low[1], low[2], high[0], high[1], high[2]);
  return box;
}

TEST(ViewCullingTest, ABoxIsKeptWithinTheMarginOfEverySideAndLeftOutBeyondIt) {
  const CFrustum view = UnitCubeView();
  struct Case {
    float gap;
    bool kept;
  } cases[] = {
      {-0.5f, true},  // 0.5 units inside a side
      {0.5f, true},   // outside, but within the margin of a unit
      {1.5f, false},  // past the margin
  };
  for (int axis = 0; axis < 3; ++axis) {
    for (float direction : {1.0f, -1.0f}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << axis << " direction " << direction << " gap " << c.gap);
        EXPECT_EQ(PlacedBoxInView(view, SlabBeside(axis, direction, c.gap)), c.kept);
      }
    }
  }
}

}  // namespace
