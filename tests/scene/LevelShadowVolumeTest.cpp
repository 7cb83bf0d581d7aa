#include "scene/LevelShadowVolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "math/Frustum.h"
#include "scene/Polygon.h"

namespace {

struct Triangles {
  std::vector<std::unique_ptr<CPolygon>> owned;
  std::vector<const CPolygon*> list;
  void Add(const CVector3& a, const CVector3& b, const CVector3& c) {
    owned.push_back(std::make_unique<CPolygon>(a, b, c));
    list.push_back(owned.back().get());
  }
};

// A light on the side each triangle of the floor square casts from (behind its plane).
CVector3 LightBehind(const CPolygon& polygon) {
  CVector3 light(0.3f, 0.0f, 0.2f);
  light.y = polygon.Distance(CVector3(0.0f, 10.0f, 0.0f)) < 0.0f ? 10.0f : -10.0f;
  return light;
}

bool SameVertex(const float* v, const CVector3& p) { return v[0] == p.x && v[1] == p.y && v[2] == p.z; }

// The side quads of the last build on the edge between a and b, either way: each is drawn as the
// triangle (from, pushed from, to) and one more.
int SidesAlong(const CLevelShadowVolume& volume, const CVector3& a, const CVector3& b,
               const CVector3& light) {
  const std::vector<float>& v = volume.Vertices();
  int sides = 0;
  for (size_t t = 0; t + 9 <= v.size(); t += 9) {
    for (const CVector3* from : {&a, &b}) {
      const CVector3& to = from == &a ? b : a;
      if (SameVertex(&v[t], *from) && SameVertex(&v[t + 3], CPolygon::ExtrudedVertex(*from, light)) &&
          SameVertex(&v[t + 6], to))
        ++sides;
    }
  }
  return sides;
}

const CVector3 kA(0, 0, 0), kB(0, 0, 1), kC(1, 0, 1), kD(1, 0, 0);

TEST(LevelShadowVolumeTest, OneCastingTriangleIsItsWholePrism) {
  Triangles set;
  set.Add(kA, kB, kC);
  CLevelShadowVolume volume(set.list);
  const CVector3 light = LightBehind(*set.list[0]);
  ASSERT_EQ(set.list[0]->ClassifyPoint(light), CPolygon::BEHIND);
  // Near cap, three sides of two triangles, far cap.
  EXPECT_EQ(volume.Build(light), 3 + 3 * 6 + 3);
  const std::vector<float>& v = volume.Vertices();
  EXPECT_TRUE(SameVertex(&v[0], kA) && SameVertex(&v[3], kB) && SameVertex(&v[6], kC));
  // The far cap is the pushed triangle reversed, exactly as the prism pushes it.
  const size_t last = v.size() - 9;
  EXPECT_TRUE(SameVertex(&v[last], CPolygon::ExtrudedVertex(kC, light)));
  EXPECT_TRUE(SameVertex(&v[last + 6], CPolygon::ExtrudedVertex(kA, light)));
  // Edge a -> b: (a, pushed a, b) and (b, pushed a, pushed b), as the prism's strip gives them.
  EXPECT_TRUE(SameVertex(&v[9], kA) && SameVertex(&v[12], CPolygon::ExtrudedVertex(kA, light)) &&
              SameVertex(&v[15], kB));
  EXPECT_TRUE(SameVertex(&v[18], kB) && SameVertex(&v[21], CPolygon::ExtrudedVertex(kA, light)) &&
              SameVertex(&v[24], CPolygon::ExtrudedVertex(kB, light)));
}

// Side quads shared by two casting triangles are drawn once each way, never left out: the two
// strips split such a quad along opposite diagonals, so the pair does not cancel at every pixel.
TEST(LevelShadowVolumeTest, EveryCastingTriangleDrawsAllThreeSidesEvenOnASharedEdge) {
  const float bumped = std::nextafter(1.0f, 2.0f);
  struct Case {
    const char* what;
    CVector3 second[3];
    int vertices;
    int sidesOnDiagonal;
  } cases[] = {
      {"two halves of a square", {kA, kC, kD}, 2 * CLevelShadowVolume::kPrismVertices, 2},
      {"a triangle repeated", {kA, kB, kC}, 2 * CLevelShadowVolume::kPrismVertices, 2},
      {"a corner one bit apart", {kA, CVector3(bumped, 0, 1), kD}, 2 * CLevelShadowVolume::kPrismVertices, 1},
      // The second half wound the other way faces the light and casts nothing.
      {"the second half facing the light", {kA, kD, kC}, CLevelShadowVolume::kPrismVertices, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Triangles set;
    set.Add(kA, kB, kC);
    set.Add(c.second[0], c.second[1], c.second[2]);
    CLevelShadowVolume volume(set.list);
    const CVector3 light = LightBehind(*set.list[0]);
    EXPECT_EQ(volume.Build(light), c.vertices);
    EXPECT_EQ(SidesAlong(volume, kA, kC, light), c.sidesOnDiagonal);
  }
}

// A prism's six corners are stored once, and casting triangles that meet at a corner equal to the
// bit share it and its pushed copy; a corner one bit apart is a corner of its own.
TEST(LevelShadowVolumeTest, CastingTrianglesShareTheirCornersAndThePushedCopies) {
  const float bumped = std::nextafter(1.0f, 2.0f);
  struct Case {
    const char* what;
    CVector3 second[3];
    size_t corners;
  } cases[] = {
      {"two halves of a square", {kA, kC, kD}, 2 * 4},
      {"a triangle repeated", {kA, kB, kC}, 2 * 3},
      {"a corner one bit apart", {kA, CVector3(bumped, 0, 1), kD}, 2 * 5},
      {"the second half facing the light", {kA, kD, kC}, 2 * 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Triangles set;
    set.Add(kA, kB, kC);
    set.Add(c.second[0], c.second[1], c.second[2]);
    CLevelShadowVolume volume(set.list);
    const CVector3 light = LightBehind(*set.list[0]);
    const int drawn = volume.Build(light);
    EXPECT_EQ(volume.SharedVertices().size(), 3 * c.corners);
    ASSERT_EQ(volume.Indices().size(), static_cast<size_t>(drawn));
    for (unsigned index : volume.Indices()) ASSERT_LT(index, c.corners);
    // Each prism still names six different corners, its triangle's and their pushed copies.
    for (size_t first = 0; first < volume.Indices().size(); first += CLevelShadowVolume::kPrismVertices) {
      std::vector<unsigned> prism(volume.Indices().begin() + first,
                                  volume.Indices().begin() + first + CLevelShadowVolume::kPrismVertices);
      std::sort(prism.begin(), prism.end());
      EXPECT_EQ(std::unique(prism.begin(), prism.end()) - prism.begin(), 6);
    }
  }
}

TEST(LevelShadowVolumeTest, ALightInFrontOfEveryTriangleGivesNoVolume) {
  Triangles set;
  set.Add(kA, kB, kC);
  set.Add(kA, kC, kD);
  CLevelShadowVolume volume(set.list);
  CVector3 light = LightBehind(*set.list[0]);
  light.y = -light.y;
  EXPECT_EQ(volume.Build(light), 0);
  EXPECT_TRUE(volume.Vertices().empty());
}

// One volume serves every light in turn: what a build leaves behind must not change the next.
TEST(LevelShadowVolumeTest, EachBuildIsTheSameAsOnAFreshVolume) {
  Triangles set;
  // A strip of quads rising like steps, so that lights at different places cast different parts.
  for (int i = 0; i < 6; ++i) {
    const float x0 = static_cast<float>(i), x1 = x0 + 1.0f, y0 = 0.3f * i * i, y1 = 0.3f * (i + 1) * (i + 1);
    set.Add(CVector3(x0, y0, 0), CVector3(x0, y0, 1), CVector3(x1, y1, 1));
    set.Add(CVector3(x0, y0, 0), CVector3(x1, y1, 1), CVector3(x1, y1, 0));
  }
  const CVector3 lights[] = {CVector3(2, -20, 0.5f), CVector3(-4, 30, 0.5f), CVector3(9, 2, 3),
                             CVector3(2, -20, 0.5f)};
  CLevelShadowVolume reused(set.list);
  int differentBuilds = 0;
  size_t previous = 0;
  for (const CVector3& light : lights) {
    CLevelShadowVolume fresh(set.list);
    const int count = reused.Build(light);
    EXPECT_EQ(count, fresh.Build(light));
    EXPECT_EQ(reused.Vertices(), fresh.Vertices());
    if (reused.Vertices().size() != previous) ++differentBuilds;
    previous = reused.Vertices().size();
  }
  EXPECT_GE(differentBuilds, 2) << "the lights should cast different parts of the steps";
}

// A frustum looking down -z from the origin whose side planes meet at the eye, 90 degrees wide.
CFrustum LookingDownMinusZ() {
  CFrustum frustum;
  const float r = std::sqrt(0.5f);
  frustum.planes[FRUSTUM_RIGHT] = CPlane(-r, 0, -r, 0);
  frustum.planes[FRUSTUM_LEFT] = CPlane(r, 0, -r, 0);
  frustum.planes[FRUSTUM_TOP] = CPlane(0, -r, -r, 0);
  frustum.planes[FRUSTUM_BOTTOM] = CPlane(0, r, -r, 0);
  // Near and far are never used to cull.
  frustum.planes[FRUSTUM_FAR] = CPlane(0, 0, 1, -1000);
  frustum.planes[FRUSTUM_NEAR] = CPlane(0, 0, -1, 1000);
  return frustum;
}

// Floor triangles at height -50, cast by a light far beneath them: each prism rises almost straight
// up from its triangle.
TEST(LevelShadowVolumeTest, OnlyPrismsWhollyBeyondASidePlaneAreLeftOutOfTheView) {
  struct Case {
    const char* what;
    float x, z;  // the triangle's corner; it spans 2 units in x and z
    bool inView;
  } cases[] = {
      {"ahead of the eye", -1, -40, true},
      // The far cap rises 5000 units above the view, but the near corners are in it.
      {"far to the right", 300, -40, false},
      {"straddling the left side", -42, -41, true},
      {"just beyond the margin on the left", -60, -40, false},
      {"behind the eye", -1, 60, false},
      // Beyond the near plane taken literally, but the near plane is not used.
      {"past the far plane's limit", -1, -1500, true},
  };
  const CFrustum frustum = LookingDownMinusZ();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Triangles set;
    set.Add(CVector3(c.x, -50, c.z), CVector3(c.x + 2, -50, c.z), CVector3(c.x, -50, c.z + 2));
    set.Add(CVector3(-1, -50, -40), CVector3(1, -50, -40), CVector3(-1, -50, -38));
    CLevelShadowVolume volume(set.list);
    const CVector3 light(c.x + 0.5f, -100000, c.z + 0.5f);
    ASSERT_EQ(set.list[0]->ClassifyPoint(light), CPolygon::BEHIND);
    const int all = volume.Build(light);
    const std::vector<float> everyPrism = volume.Vertices();
    const int inView = volume.BuildInView(light, frustum);
    ASSERT_EQ(all, 2 * CLevelShadowVolume::kPrismVertices);
    EXPECT_EQ(inView, (c.inView ? 2 : 1) * CLevelShadowVolume::kPrismVertices);
    // What stays is the prisms as built, in their order.
    const std::vector<float> expected(everyPrism.end() - static_cast<long>(inView) * 3, everyPrism.end());
    EXPECT_EQ(volume.Vertices(), expected);
  }
}

// More light positions than are kept: each build still gives what a fresh volume gives.
TEST(LevelShadowVolumeTest, PrismsKeptForEarlierLightsStayRightWhenManyLightsTakeTurns) {
  Triangles set;
  for (int i = 0; i < 5; ++i) {
    const float x = static_cast<float>(i);
    set.Add(CVector3(x, 0.2f * i, 0), CVector3(x, 0.2f * i, 1), CVector3(x + 1, 0.2f * i + 0.5f, 1));
  }
  std::vector<CVector3> lights;
  for (int i = 0; i < CLevelShadowVolume::kKeptLights + 3; ++i)
    lights.push_back(CVector3(0.7f * i - 2.0f, (i % 2) ? -10.0f : 12.0f, 0.5f));
  CLevelShadowVolume reused(set.list);
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < lights.size(); i += (round == 1 ? 2 : 1)) {
      SCOPED_TRACE("round " + std::to_string(round) + ", light " + std::to_string(i));
      CLevelShadowVolume fresh(set.list);
      EXPECT_EQ(reused.Build(lights[i]), fresh.Build(lights[i]));
      EXPECT_EQ(reused.Vertices(), fresh.Vertices());
    }
  }
}

}  // namespace
