#include "scene/LevelShadowVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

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

}  // namespace
