// The thrown primitives on the demo's own level: its collision triangles with their materials, the
// real pair files, primitive models and definitions of the Data tree, thrown as the demo throws
// them (from a point, at 50 along the view, doubled by the physics). Each must come to rest on
// what it hit, above the floor under it and never through a wall.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/level/Level.h"
#include "physics/Object.h"
#include "physics/PhysicsWorld.h"
#include "physics/newton/Newton.h"
#include "scene/3DSLoader.h"
#include "scene/Polygon.h"
#include "support/DemoLevel.h"
#include "support/GLTestContext.h"

namespace {

constexpr float kStep = 0.01f;
// The demo's throw: the view direction times 50, doubled by the physics.
constexpr float kThrowSpeed = 50.0f;
// How far a resting shape's mesh may dip into the surface under it (contact slop and the mesh
// lying a little outside the collision shape's rounded parts).
constexpr float kPenetration = 0.5f;
// How far a body may dip into a surface in the step it strikes it at the throwing speed (a unit a
// step) or while others press on it.
constexpr float kImpactPenetration = 2.0f;

const char* const kKinds[] = {"cube", "sphere", "cylinder", "chamfer", "cone", "capsule"};
constexpr int kKindCount = 6;

struct Vec {
  float x = 0, y = 0, z = 0;
};

// The demo level's physics as the program builds it, with room for thrown objects.
class CDemoPhysics {
 public:
  void Load() {
    ASSERT_GL_CONTEXT();
    ASSERT_NO_FATAL_FAILURE(demo.Load());
    // The pair files are the Data tree's, read from the build folder the level loader entered.
    world.reset(new CPhysicsWorld);
    std::vector<CCollisionFace> faces;
    for (const CPolygon* polygon : demo.level->collisionPolygons) {
      CCollisionFace face;
      face.surfaceKind = polygon->material.surfaceKind;
      face.positions = &polygon->vertices[0].x;
      face.vertexCount = polygon->vertexCount;
      faces.push_back(face);
      if (polygon->vertexCount >= 3) triangles.push_back(polygon);
    }
    world->BuildLevelCollision(faces, true);
    ASSERT_NE(world->levelShape.body, nullptr);
    for (int kind = 0; kind < kKindCount; ++kind) {
      const std::string path = std::string("Data//basicprimitives//") + kKinds[kind] + ".3DS";
      C3DSLoader loader;
      ASSERT_TRUE(loader.Import3DS(&models[kind], path.c_str())) << path;
    }
  }

  // Places a primitive with its origin at `at`, unturned, as the object manager does, and gives it
  // a body with the demo's throw velocity along `direction` times `speed`.
  CObject* Throw(int kind, Vec at, Vec direction, float speed) {
    objects.emplace_back(new CObject);
    CObject* object = objects.back().get();
    EXPECT_TRUE(object->LoadFromModel(models[kind], 0, false)) << kKinds[kind];
    if (!object->shape) return object;
    object->shape->matrix.Identity();
    object->shape->matrix.m[12] = at.x;
    object->shape->matrix.m[13] = at.y;
    object->shape->matrix.m[14] = at.z;
    world->CreateDynamicBody(object, direction.x * speed, direction.y * speed, direction.z * speed);
    return object;
  }

  void Step(int steps) {
    for (int i = 0; i < steps; ++i) world->Update(kStep);
  }

  // The highest level floor at (x, z) not above `top`: an upward-facing triangle of the level whose
  // span in x and z holds the point. -1e9 when there is none.
  float FloorUnder(float x, float z, float top) const {
    float best = -1e9f;
    for (const CPolygon* polygon : triangles) {
      const CVector3& a = polygon->vertices[0];
      const CVector3& b = polygon->vertices[1];
      const CVector3& c = polygon->vertices[2];
      const float area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
      if (std::fabs(area) < 1e-3f) continue;  // a wall seen from above
      const float u = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / area;
      const float v = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / area;
      if (u < -1e-4f || v < -1e-4f || u + v > 1.0001f) continue;
      const float y = a.y + u * (b.y - a.y) + v * (c.y - a.y);
      if (y <= top && y > best) best = y;
    }
    return best;
  }

  CDemoLevel demo;
  std::unique_ptr<CPhysicsWorld> world;
  C3DSModel models[kKindCount];
  std::vector<const CPolygon*> triangles;
  // Destroyed before the world: the bodies keep the shapes, which the world's teardown deletes.
  std::vector<std::unique_ptr<CObject>> objects;
};

Vec Centre(const CObject& object) {
  const float* m = object.shape->matrix.m;
  return {m[12], m[13], m[14]};
}

// The lowest and highest points of the object's mesh where its matrix puts them.
void MeshSpan(const CObject& object, float axisLow[3], float axisHigh[3]) {
  const float* m = object.shape->matrix.m;
  for (int axis = 0; axis < 3; ++axis) {
    axisLow[axis] = 1e9f;
    axisHigh[axis] = -1e9f;
  }
  for (const CVector3& p : object.positions) {
    for (int axis = 0; axis < 3; ++axis) {
      const float world = m[axis] * p.x + m[4 + axis] * p.y + m[8 + axis] * p.z + m[12 + axis];
      axisLow[axis] = std::min(axisLow[axis], world);
      axisHigh[axis] = std::max(axisHigh[axis], world);
    }
  }
}

float LowestPoint(const CObject& object) {
  float low[3], high[3];
  MeshSpan(object, low, high);
  return low[1];
}

Vec Normalised(Vec v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / length, v.y / length, v.z / length};
}

// Where a case expects its object to end: inside an x-z rectangle, resting on the level's floor
// there (or on `floor` when it is given: the one surface it must stay on).
struct Landing {
  float minX, maxX, minZ, maxZ;
  float floor = kAnyFloor;
  static constexpr float kAnyFloor = -1e9f;
};

struct ThrowCase {
  const char* name;
  Vec from;
  Vec direction;  // along the view; (0, 0, 0) for an object let go at rest
  float speed;
  Landing landing;
};

// The level's surfaces (tools/datagen/Level.cpp): the courtyard ground at 0 east of the dividing
// wall (x -130 to 400), the hall's floor at 0 west of it (x -400 to -140), the pool's floor at -24
// (x and z 50 to 170), the player's pedestal (x and z -12 to 12, top 30) on its plinth (x and z
// -20 to 20, top 5). A thrown ball rolls on until it stops or meets a wall, so a thrown case
// expects the whole floor it landed on.
const ThrowCase kCases[] = {
    {"CourtyardDropped", {250, 14, -150}, {0, 0, 0}, 0, {200, 300, -200, -100, 0}},
    {"CourtyardThrown", {250, 42, -200}, {0, -0.3f, 1}, kThrowSpeed, {-130, 400, -240, 360}},
    {"HallDropped", {-260, 14, 50}, {0, 0, 0}, 0, {-310, -210, 0, 100, 0}},
    {"HallThrown", {-200, 100, 220}, {-1, -0.5f, 0}, kThrowSpeed, {-400, -140, 150, 360, 0}},
    {"PoolDropped", {110, -10, 120}, {0, 0, 0}, 0, {70, 150, 80, 160, -24}},
    {"PoolThrown", {60, 40, 120}, {0.6f, -1, 0}, kThrowSpeed, {50, 170, 60, 180, -24}},
    // The dividing wall's courtyard face is at x = -130, the hall behind it: let go against the
    // wall, or thrown at it from the courtyard away from the doorway. Either ends at its foot on the
    // courtyard's side.
    {"WallDropped", {-122, 30, -180}, {-1, 0, 0}, 2, {-130, -100, -210, -150, 0}},
    {"WallThrown", {-70, 40, -180}, {-1, -0.1f, 0}, kThrowSpeed, {-130, 400, -240, -111, 0}},
    {"PedestalDropped", {0, 44, 0}, {0, 0, 0}, 0, {-12, 12, -12, 12, 30}},
    // Thrown down onto the pedestal's top it may bounce off its 24 units; it ends on the top, the
    // plinth or the ground beside them, never inside them.
    {"PedestalThrown", {0, 70, 0}, {0, -1, 0}, kThrowSpeed, {-80, 80, -80, 80}},
};

class DemoLevelThrowTest : public ::testing::TestWithParam<int> {};

std::vector<int> AllCaseIndexes() {
  std::vector<int> indexes;
  for (int i = 0; i < static_cast<int>(sizeof(kCases) / sizeof(kCases[0])); ++i) indexes.push_back(i);
  return indexes;
}

// Seconds a case runs, and the last of them in which its object must have stopped.
constexpr int kCaseSteps = 2000;
constexpr int kRestSteps = 100;

// Each kind alone in the level: it comes to rest on the surface it was thrown at, inside that
// surface's bounds, resting on it (neither under it nor floating above it).
TEST_P(DemoLevelThrowTest, EachKindComesToRestOnTheSurfaceItHit) {
  const ThrowCase& c = kCases[GetParam()];
  CDemoPhysics physics;
  ASSERT_NO_FATAL_FAILURE(physics.Load());
  const Vec direction = c.speed > 0 ? Normalised(c.direction) : Vec{0, 0, 0};
  const float lowestFloor = c.landing.floor != Landing::kAnyFloor ? c.landing.floor : -24.0f;
  for (int kind = 0; kind < kKindCount; ++kind) {
    SCOPED_TRACE(kKinds[kind]);
    CObject* object = physics.Throw(kind, c.from, direction, c.speed);
    ASSERT_NE(object->body, nullptr);
    Vec before = Centre(*object);
    float lastMove = 0;
    for (int step = 0; step < kCaseSteps; ++step) {
      physics.world->Update(kStep);
      const Vec now = Centre(*object);
      if (step >= kCaseSteps - kRestSteps)
        lastMove += std::fabs(now.x - before.x) + std::fabs(now.y - before.y) + std::fabs(now.z - before.z);
      before = now;
    }
    const Vec at = Centre(*object);
    EXPECT_GT(at.y, lowestFloor) << "its centre is below the surface";
    EXPECT_GE(at.x, c.landing.minX);
    EXPECT_LE(at.x, c.landing.maxX);
    EXPECT_GE(at.z, c.landing.minZ);
    EXPECT_LE(at.z, c.landing.maxZ);
    const float floor =
        c.landing.floor != Landing::kAnyFloor ? c.landing.floor : physics.FloorUnder(at.x, at.z, at.y);
    const float lowest = LowestPoint(*object);
    EXPECT_GT(lowest, floor - kPenetration) << "it sank into the surface at " << floor;
    EXPECT_LT(lowest, floor + kPenetration) << "it does not rest on the surface at " << floor;
    EXPECT_LT(lastMove, 1.0f) << "still moving at the end";
    // The next kind starts alone: this one leaves the level, out of the world box.
    const float away[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1000, 1000, 1000, 1};
    NewtonBodySetMatrix(object->body, away);
  }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, DemoLevelThrowTest, ::testing::ValuesIn(AllCaseIndexes()),
                         [](const ::testing::TestParamInfo<int>& info) { return kCases[info.param].name; });

// Every object above the level's floor under it (it may lie on others), and none below the
// level's lowest floor or out of the world box.
void ExpectEveryObjectOnAFloor(const CDemoPhysics& physics, const char* when, float penetration) {
  int under = 0;
  for (size_t i = 0; i < physics.objects.size(); ++i) {
    const CObject& object = *physics.objects[i];
    const Vec at = Centre(object);
    const float floor = physics.FloorUnder(at.x, at.z, at.y);
    const float lowest = LowestPoint(object);
    if (floor > -1e8f && lowest > floor - penetration && at.y > -24.0f) continue;
    if (++under <= 5)
      ADD_FAILURE() << when << ": object " << i << " (" << object.Name() << ") at " << at.x << " " << at.y
                    << " " << at.z << ", lowest point " << lowest << ", floor " << floor;
  }
  EXPECT_EQ(under, 0) << when << ": objects under the floor";
}

// The thrown-objects run of the demo: from where the demo starts (the camera at (0, 42, -100)
// looking along +z), keys 1 to 6 in turn, one throw every 4 frames, 300 in all, then 13 s to come
// to rest. Every object ends above the floor it rests on, and but for a few rolling the pile has
// stopped moving.
TEST(DemoLevelPileTest, ThreeHundredThrownObjectsEndAboveTheFloor) {
  CDemoPhysics physics;
  ASSERT_NO_FATAL_FAILURE(physics.Load());
  for (int thrown = 0; thrown < 300; ++thrown) {
    physics.Throw(thrown % kKindCount, {0, 42, -100}, {0, 0, 1}, kThrowSpeed);
    physics.Step(4);
  }
  physics.Step(1200);
  std::vector<Vec> settled;
  for (const auto& object : physics.objects) settled.push_back(Centre(*object));
  physics.Step(100);
  ExpectEveryObjectOnAFloor(physics, "after the pile settled", kPenetration);
  int moving = 0;
  for (size_t i = 0; i < settled.size(); ++i) {
    const Vec now = Centre(*physics.objects[i]);
    const float d =
        std::fabs(now.x - settled[i].x) + std::fabs(now.y - settled[i].y) + std::fabs(now.z - settled[i].z);
    moving += d > 2.0f;
  }
  EXPECT_LE(moving, 10) << "objects still moving in the last second";
}

// A soak of the physics: 3000 frames of throws from where a user flies, across the courtyard, the
// hall, over the pool, at the walls and the pedestal and through the doorway, one every 10 frames.
// Every 500 frames no object may be under the level's floor.
TEST(DemoLevelPileTest, ThrowsAllOverTheLevelForThreeThousandFramesLoseNoneUnderIt) {
  CDemoPhysics physics;
  ASSERT_NO_FATAL_FAILURE(physics.Load());
  struct Spot {
    Vec from, direction;
  };
  const Spot spots[] = {
      {{0, 42, -100}, {0, 0, 1}},
      {{0, 60, -60}, {0, -0.5f, 1}},
      {{250, 80, -150}, {0.3f, -1, 0.5f}},
      {{110, 30, 40}, {0, -0.8f, 1}},
      {{60, 50, 200}, {1, -1, -1}},
      {{-70, 40, -180}, {-1, -0.1f, 0}},
      {{-260, 100, -100}, {0, -0.5f, 1}},
      {{-60, 30, 20}, {-1, 0, 0}},
      {{-250, 40, 20}, {1, 0, 0}},
      {{300, 60, 300}, {1, -0.2f, 1}},
      {{0, 80, 0}, {0, -1, 0}},
      {{-300, 150, 300}, {-1, 0.2f, 1}},
      {{290, 80, -48}, {0, -1, 0.05f}},
      {{180, 20, 120}, {-1, -0.3f, 0}},
  };
  const int spotCount = static_cast<int>(sizeof(spots) / sizeof(spots[0]));
  for (int frame = 1; frame <= 3000; ++frame) {
    if (frame % 10 == 0) {
      const int thrown = frame / 10;
      const Spot& spot = spots[thrown % spotCount];
      physics.Throw(thrown % kKindCount, spot.from, Normalised(spot.direction), kThrowSpeed);
    }
    physics.Step(1);
    if (frame % 500 == 0)
      ExpectEveryObjectOnAFloor(physics, ("frame " + std::to_string(frame)).c_str(), kImpactPenetration);
  }
  EXPECT_EQ(physics.objects.size(), 300u);
}

}  // namespace
