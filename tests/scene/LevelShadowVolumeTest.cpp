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

// The side quads of the last build over the edge from -> to: each is drawn as the two triangles
// CPolygon::SideTriangles gives for its direction.
int SidesFrom(CLevelShadowVolume& volume, const CVector3& from, const CVector3& to, const CVector3& light) {
  const std::vector<float> v = volume.Vertices();
  const CVector3 quad[4] = {from, volume.FarCopy(from, light), to, volume.FarCopy(to, light)};
  int order[6] = {0, 0, 0, 0, 0, 0};
  CPolygon::SideTriangles(from, to, order);
  int sides = 0;
  for (size_t t = 0; t + 18 <= v.size(); t += 9) {
    bool same = true;
    for (int k = 0; k < 6 && same; ++k) same = SameVertex(&v[t + 3 * k], quad[order[k]]);
    if (same) ++sides;
  }
  return sides;
}

// Either way round.
int SidesAlong(CLevelShadowVolume& volume, const CVector3& a, const CVector3& b, const CVector3& light) {
  return SidesFrom(volume, a, b, light) + SidesFrom(volume, b, a, light);
}

const CVector3 kA(0, 0, 0), kB(0, 0, 1), kC(1, 0, 1), kD(1, 0, 0);

// Triangle corners of one casting triangle's prism: near cap, far cap, three side quads.
constexpr int kPrismCorners = 3 + 3 + 3 * 6;

TEST(LevelShadowVolumeTest, OneCastingTriangleIsItsWholePrism) {
  Triangles set;
  set.Add(kA, kB, kC);
  CLevelShadowVolume volume(set.list);
  const CVector3 light = LightBehind(*set.list[0]);
  ASSERT_EQ(set.list[0]->ClassifyPoint(light), CPolygon::BEHIND);
  EXPECT_EQ(volume.Build(light), kPrismCorners);
  EXPECT_EQ(volume.SideCount(), 3);
  const std::vector<float>& v = volume.Vertices();
  EXPECT_TRUE(SameVertex(&v[0], kA) && SameVertex(&v[3], kB) && SameVertex(&v[6], kC));
  // The far cap is the pushed triangle reversed, exactly as the prism pushes it.
  EXPECT_TRUE(SameVertex(&v[9], volume.FarCopy(kC, light)));
  EXPECT_TRUE(SameVertex(&v[15], volume.FarCopy(kA, light)));
  for (const auto& edge : {std::pair{kA, kB}, std::pair{kB, kC}, std::pair{kC, kA}})
    EXPECT_EQ(SidesAlong(volume, edge.first, edge.second, light), 1);
}

// Sides stand only on the silhouette: an edge two casting triangles share, run once each way, has
// none; an edge two casting triangles run the same way has two; an edge whose other triangle casts
// nothing, or is a corner apart, has one.
TEST(LevelShadowVolumeTest, SidesStandOnlyOnTheSilhouette) {
  const float bumped = std::nextafter(1.0f, 2.0f);
  struct Case {
    const char* what;
    CVector3 second[3];
    int sides;
    int sidesOnDiagonal;
  } cases[] = {
      {"two halves of a square", {kA, kC, kD}, 4, 0},
      {"a triangle repeated", {kA, kB, kC}, 6, 2},
      {"a corner one bit apart", {kA, CVector3(bumped, 0, 1), kD}, 6, 1},
      // The second half wound the other way faces the light and casts nothing.
      {"the second half facing the light", {kA, kD, kC}, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Triangles set;
    set.Add(kA, kB, kC);
    set.Add(c.second[0], c.second[1], c.second[2]);
    CLevelShadowVolume volume(set.list);
    const CVector3 light = LightBehind(*set.list[0]);
    const int casting = c.sides == 3 ? 1 : 2;
    EXPECT_EQ(volume.Build(light), casting * 6 + c.sides * 6);
    EXPECT_EQ(volume.SideCount(), c.sides);
    EXPECT_EQ(SidesAlong(volume, kA, kC, light), c.sidesOnDiagonal);
  }
}

// Only an edge of exactly two triangles, run once each way, is shared: on an edge of three casting
// triangles each casts its own side, as its prism does.
TEST(LevelShadowVolumeTest, AnEdgeOfThreeTrianglesKeepsEverySide) {
  Triangles set;
  set.Add(kA, kB, kC);
  set.Add(kA, kC, kD);
  set.Add(kA, CVector3(0.2f, 0.0f, 0.8f), kC);
  CLevelShadowVolume volume(set.list);
  const CVector3 light = LightBehind(*set.list[0]);
  for (const CPolygon* polygon : set.list) ASSERT_EQ(polygon->ClassifyPoint(light), CPolygon::BEHIND);
  volume.Build(light);
  EXPECT_EQ(SidesFrom(volume, kC, kA, light), 2);
  EXPECT_EQ(SidesFrom(volume, kA, kC, light), 1);
}

// A polygon of four corners casts as the two triangles of its fan do: no side on the inner diagonal.
TEST(LevelShadowVolumeTest, APolygonCastsAsItsFan) {
  const CVector3 square[4] = {kA, kB, kC, kD};
  std::vector<std::unique_ptr<CPolygon>> owned;
  owned.push_back(std::make_unique<CPolygon>(square, 4));
  CLevelShadowVolume quad({owned[0].get()});
  Triangles fan;
  fan.Add(kA, kB, kC);
  fan.Add(kA, kC, kD);
  for (const std::unique_ptr<CPolygon>& triangle : fan.owned) triangle->SetNormal(owned[0]->normal);
  CLevelShadowVolume triangles(fan.list);
  const CVector3 light = LightBehind(*owned[0]);
  ASSERT_EQ(owned[0]->ClassifyPoint(light), CPolygon::BEHIND);
  EXPECT_EQ(quad.Build(light), triangles.Build(light));
  EXPECT_EQ(quad.Vertices(), triangles.Vertices());
  EXPECT_EQ(quad.SideCount(), 4);
}

// The corners are stored once: casting triangles that meet at a corner equal to the bit share it and
// its pushed copy; a corner one bit apart is a corner of its own.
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
    // Every triangle of the volume names three different corners.
    for (size_t first = 0; first + 3 <= volume.Indices().size(); first += 3) {
      std::vector<unsigned> triangle(volume.Indices().begin() + first, volume.Indices().begin() + first + 3);
      std::sort(triangle.begin(), triangle.end());
      EXPECT_EQ(std::unique(triangle.begin(), triangle.end()) - triangle.begin(), 3);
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
// up from its triangle to beyond the level's ceiling (which faces the light and casts nothing), its
// far cap far above the view. A triangle of the volume is left out only when all its corners lie
// beyond one side plane by the margin.
TEST(LevelShadowVolumeTest, OnlyTrianglesWhollyBeyondASidePlaneAreLeftOutOfTheView) {
  struct Case {
    const char* what;
    float x, z;  // the triangle's corner; it spans 2 units in x and z
    bool inView;
  } cases[] = {
      {"ahead of the eye", -1, -40, true},
      {"far to the right", 300, -40, false},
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
    set.Add(CVector3(0, 3000, 0), CVector3(0, 3000, 2), CVector3(2, 3000, 0));
    CLevelShadowVolume volume(set.list);
    const CVector3 light(c.x + 0.5f, -100000, c.z + 0.5f);
    ASSERT_EQ(set.list[0]->ClassifyPoint(light), CPolygon::BEHIND);
    ASSERT_EQ(volume.Build(light), kPrismCorners);
    const std::vector<float> everything = volume.Vertices();
    const int inView = volume.BuildInView(light, frustum);
    const std::vector<float> kept = volume.Vertices();
    if (!c.inView) {
      EXPECT_EQ(inView, 0);
      continue;
    }
    // The far cap above the view goes; what stays is in the built order.
    EXPECT_GT(inView, 0);
    EXPECT_LT(inView, kPrismCorners);
    size_t at = 0;
    for (size_t t = 0; t < everything.size() && at < kept.size(); t += 9)
      if (std::equal(everything.begin() + t, everything.begin() + t + 9, kept.begin() + at)) at += 9;
    EXPECT_EQ(at, kept.size());
  }
}

// The volume ends where nothing can take its shadow: every point of each far cap and of each
// side's far edge lies outside the level's box grown by the receivers' margin, and no corner is
// pushed farther than the full extrusion. Lights inside, beside and far from the level; a triangle
// the light sees wide is pushed in full.
TEST(LevelShadowVolumeTest, TheVolumeEndsBeyondEveryReceiverAndNoFartherThanTheFullPush) {
  Triangles set;
  // Tilted shards over a floor of 200 units.
  for (int i = 0; i < 8; ++i) {
    const float x = -80.0f + 20.0f * i, y = 10.0f + 7.0f * i, z = 30.0f - 9.0f * i;
    set.Add(CVector3(x, y, z), CVector3(x + 12, y + 5, z + 3), CVector3(x + 2, y - 4, z + 15));
    set.Add(CVector3(x, y, z), CVector3(x + 2, y - 4, z + 15), CVector3(x + 12, y + 5, z + 3));
  }
  set.Add(CVector3(-100, 0, -100), CVector3(-100, 0, 100), CVector3(100, 0, 100));
  set.Add(CVector3(-100, 0, -100), CVector3(100, 0, 100), CVector3(100, 0, -100));
  float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
  for (const CPolygon* polygon : set.list)
    for (const CVector3& v : polygon->vertices) {
      const float p[3] = {v.x, v.y, v.z};
      for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::min(low[axis], p[axis] - CLevelShadowVolume::kReceiverMargin);
        high[axis] = std::max(high[axis], p[axis] + CLevelShadowVolume::kReceiverMargin);
      }
    }
  auto inside = [&](const CVector3& v) {
    const float p[3] = {v.x, v.y, v.z};
    for (int axis = 0; axis < 3; ++axis)
      if (p[axis] <= low[axis] || p[axis] >= high[axis]) return false;
    return true;
  };
  const CVector3 lights[] = {CVector3(5, 120, -7), CVector3(-300, 40, 20), CVector3(30, -2000, 10),
                             CVector3(-79, 9, 31)};
  int shortened = 0, full = 0;
  for (const CVector3& light : lights) {
    SCOPED_TRACE(::testing::Message() << "light " << light.x << " " << light.y << " " << light.z);
    CLevelShadowVolume volume(set.list);
    volume.Build(light);
    for (const CPolygon* polygon : set.list) {
      if (polygon->ClassifyPoint(light) != CPolygon::BEHIND) continue;
      CVector3 far[3];
      for (int k = 0; k < 3; ++k) {
        far[k] = volume.FarCopy(polygon->vertices[k], light);
        const CVector3 fullPush = CPolygon::ExtrudedVertex(polygon->vertices[k], light);
        CVector3 pushed, reach;
        pushed.SetDifference(far[k], polygon->vertices[k]);
        reach.SetDifference(fullPush, polygon->vertices[k]);
        EXPECT_LE(pushed.Length(), reach.Length() * 1.0001f);
        if (pushed.Length() < 0.5f * reach.Length()) ++shortened;
        if (far[k].x == fullPush.x && far[k].y == fullPush.y && far[k].z == fullPush.z) ++full;
      }
      // The far cap, edges included.
      for (int a = 0; a <= 10; ++a)
        for (int b = 0; a + b <= 10; ++b) {
          const float u = a / 10.0f, v = b / 10.0f, w = 1.0f - u - v;
          const CVector3 point(u * far[0].x + v * far[1].x + w * far[2].x,
                               u * far[0].y + v * far[1].y + w * far[2].y,
                               u * far[0].z + v * far[1].z + w * far[2].z);
          EXPECT_FALSE(inside(point)) << "a far cap point inside the receivers' box";
        }
    }
  }
  EXPECT_GT(shortened, 0) << "some volume should end well before the full push";
  EXPECT_GT(full, 0) << "the light beside a shard sees it wide";
}

// A triangle straddling a side plane keeps the volume's triangles that reach into the view and
// loses those wholly beyond it.
TEST(LevelShadowVolumeTest, ATriangleAcrossASidePlaneKeepsWhatReachesTheView) {
  Triangles set;
  set.Add(CVector3(-42, -50, -41), CVector3(-40, -50, -41), CVector3(-42, -50, -39));
  CLevelShadowVolume volume(set.list);
  const CVector3 light(-41.5f, -100000, -40.5f);
  ASSERT_EQ(volume.Build(light), kPrismCorners);
  const int inView = volume.BuildInView(light, LookingDownMinusZ());
  EXPECT_GT(inView, 0);
  EXPECT_LE(inView, kPrismCorners);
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
