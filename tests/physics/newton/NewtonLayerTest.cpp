// The Newton-style layer on its own: bodies falling onto a two-triangle tree floor under the same
// gravity and step the physics world uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "physics/newton/Newton.h"

namespace {

// Gravity acts along -Y. With a step of 0.01 it adds 1.96 units/s of speed and 0.0196 units of
// extra fall per step, and the height limits in the free-fall tests depend on those numbers.
constexpr float kGravity = 196.0f;
constexpr float kStep = 0.01f;
// The floor spans -20 to 20 in x and z at y = 0. Whatever a test expects to land must start, and
// stay, inside that square.
constexpr float kFloorHalfSize = 20.0f;

void* Allocate(int size) { return std::malloc(size); }
void Release(void* pointer, int) { std::free(pointer); }

// Scales the force by the body's own mass, so bodies accelerate alike whatever they weigh: mass 1
// gets a force of 196 downwards. A mass of zero gives no force.
void ApplyGravity(const NewtonBody* body) {
  float mass = 0.0f, ix = 0.0f, iy = 0.0f, iz = 0.0f;
  NewtonBodyGetMassMatrix(body, &mass, &ix, &iy, &iz);
  const float force[3] = {0.0f, -kGravity * mass, 0.0f};
  NewtonBodySetForce(body, force);
}

// Writes all 16 floats, so callers may pass an uninitialised array. Elements 0-2, 4-6 and 8-10
// hold the body's X, Y and Z axes, and 12-14 its position.
void Translation(float* matrix, float x, float y, float z) {
  std::fill(matrix, matrix + 16, 0.0f);
  matrix[0] = matrix[5] = matrix[10] = matrix[15] = 1.0f;
  matrix[12] = x;
  matrix[13] = y;
  matrix[14] = z;
}

// Gives the y of the body's origin, not of its lowest point, so a resting body reads its half
// height above the floor rather than 0.
float Height(const NewtonBody* body) {
  float matrix[16];
  NewtonBodyGetMatrix(body, matrix);
  return matrix[13];
}

// What the callbacks saw, reset by each test.
struct CallbackLog {
  // begins and ends count once for a touching pair in a step, while processes counts single
  // contacts and can grow faster.
  int begins = 0;
  int processes = 0;
  int ends = 0;
  // Holds one entry per process call, so it stays empty when nothing touched. A test that loops
  // over it has to check for that first.
  std::vector<unsigned> faceAttributes;
  float processElasticity = -1.0f;  // when >= 0 the process callback sets it on every contact
  // Zero counts as a value to set, which is how the sliding test asks for no friction at all; only
  // a negative number leaves the pair's own coefficients in force.
  float processFriction = -1.0f;    // likewise for both friction coefficients
  int transformCalls = 0;
  float lastTransform[16] = {};
  int destructorCalls = 0;
};
// The callbacks are plain functions, not members of the fixture, so they and the tests share their
// counts and settings through this one object.
CallbackLog callbackLog;

// Returns 1 so that the pair's contacts go on to RecordProcess; the tests that count or change
// contacts rely on that.
int CountBegin(const NewtonMaterial*, const NewtonBody*, const NewtonBody*) {
  ++callbackLog.begins;
  return 1;
}
// Records the touched face first, then overrides elasticity and friction on this contact if the
// test asked for it. The override is applied again for each contact, because it is made on the
// contact at hand and not on the pair.
int RecordProcess(const NewtonMaterial* material, const NewtonContact*) {
  ++callbackLog.processes;
  callbackLog.faceAttributes.push_back(NewtonMaterialGetContactFaceAttribute(material));
  if (callbackLog.processElasticity >= 0.0f)
    NewtonMaterialSetContactElasticity(material, callbackLog.processElasticity);
  if (callbackLog.processFriction >= 0.0f) {
    // Both indices get the same coefficient, so the friction does not depend on which of the two
    // directions the body slides along.
    for (int index = 0; index < 2; ++index) {
      NewtonMaterialSetContactStaticFrictionCoef(material, callbackLog.processFriction, index);
      NewtonMaterialSetContactKineticFrictionCoef(material, callbackLog.processFriction, index);
    }
  }
  return 1;
}
void CountEnd(const NewtonMaterial*) { ++callbackLog.ends; }
void RecordTransform(const NewtonBody*, const float* matrix) {
  ++callbackLog.transformCalls;
  // The matrix is copied, not kept as a pointer, so a test can compare it after the step has
  // finished.
  std::copy(matrix, matrix + 16, callbackLog.lastTransform);
}
void CountDestructor(const NewtonBody*) { ++callbackLog.destructorCalls; }

// Gives each test a new world with one material group for the floor and one for the objects. A
// test usually builds the floor, sets up the pair of groups, drops bodies, advances the world and
// then reads matrices or the callback log. Looping tests call TearDown and SetUp themselves for a
// fresh world per case, after which bodies, group ids and log settings from the previous case are
// gone.
class NewtonLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears the override fields as well as the counts, so a test has to set processElasticity or
    // processFriction after SetUp, as the friction test does inside its loop.
    callbackLog = CallbackLog();
    world = NewtonCreate(Allocate, Release);
    floorGroup = NewtonMaterialCreateGroupID(world);
    objectGroup = NewtonMaterialCreateGroupID(world);
  }
  // Destroys whatever world the member holds. A test that destroys the world itself must store a
  // new one there, or it would be destroyed twice.
  void TearDown() override { NewtonDestroy(world); }

  // Two triangles split along the diagonal from (-s, 0, -s) to (s, 0, s): the first covers the
  // corner (s, 0, -s), the second the corner (-s, 0, s). Faces wind so that +Y is their front.
  NewtonBody* BuildFloor(int firstAttribute, int secondAttribute) {
    // Both triangles share the diagonal x = z. A point with x greater than z lies on the first and
    // takes firstAttribute; one with z greater than x takes secondAttribute.
    const float s = kFloorHalfSize;
    const float first[9] = {-s, 0, -s, s, 0, s, s, 0, -s};
    const float second[9] = {-s, 0, -s, -s, 0, s, s, 0, s};
    NewtonCollision* tree = NewtonCreateTreeCollision(world, nullptr);
    NewtonTreeCollisionBeginBuild(tree);
    // Three vertices, 12 bytes apart, which is three packed floats each. Faces go in between
    // BeginBuild and EndBuild, before a body is made from the tree.
    NewtonTreeCollisionAddFace(tree, 3, first, 12, firstAttribute);
    NewtonTreeCollisionAddFace(tree, 3, second, 12, secondAttribute);
    NewtonTreeCollisionEndBuild(tree, 1);
    // The floor gets no mass matrix, which is what keeps it in place while bodies land on it.
    NewtonBody* floor = NewtonCreateBody(world, tree);
    // The body holds its own reference, so giving up this one leaves the tree alive for as long as
    // the floor needs it.
    NewtonReleaseCollision(world, tree);
    float identity[16];
    Translation(identity, 0, 0, 0);
    NewtonBodySetMatrix(floor, identity);
    NewtonBodySetMaterialGroupID(floor, floorGroup);
    return floor;
  }

  // Takes over the caller's reference to the collision: it is released here, so the caller must
  // not release it again. The body starts at rest in objectGroup with mass 1 and all three moments
  // 1, whatever its shape or size.
  NewtonBody* Drop(NewtonCollision* collision, float x, float y, float z) {
    NewtonBody* body = NewtonCreateBody(world, collision);
    NewtonReleaseCollision(world, collision);
    NewtonBodySetForceAndTorqueCallback(body, ApplyGravity);
    NewtonBodySetMassMatrix(body, 1, 1, 1, 1);
    float matrix[16];
    Translation(matrix, x, y, z);
    NewtonBodySetMatrix(body, matrix);
    NewtonBodySetMaterialGroupID(body, objectGroup);
    return body;
  }

  // 100 steps make one second of simulated time.
  void Run(int steps) {
    for (int i = 0; i < steps; ++i) NewtonUpdate(world, kStep);
  }

  // Highest point reached after the body first comes within `contactHeight` of the floor.
  float ReboundHeight(NewtonBody* body, float contactHeight, int steps) {
    bool touched = false;
    // Stays at this very low value until the body has touched, so the height it was dropped from
    // never counts as a rebound.
    float highest = -1e9f;
    for (int i = 0; i < steps; ++i) {
      NewtonUpdate(world, kStep);
      const float height = Height(body);
      if (height < contactHeight) touched = true;
      if (touched) highest = std::max(highest, height);
    }
    // Without this check a body that never came near the floor would return -1e9 and satisfy an
    // upper limit such as the one on deadRebound.
    EXPECT_TRUE(touched);
    return highest;
  }

  NewtonWorld* world = nullptr;
  // The pair of these two groups carries the contact settings, so a setting made on it affects
  // every object on the floor, not a single body.
  int floorGroup = 0;
  int objectGroup = 0;
};

TEST_F(NewtonLayerTest, BoxComesToRestAtHalfItsHeightOnTheTreeFloor) {
  BuildFloor(1, 1);
  NewtonBody* box = Drop(NewtonCreateBox(world, 2, 2, 2, nullptr), 0, 5, 0);
  Run(300);
  EXPECT_NEAR(Height(box), 1.0f, 0.03f);
  // A second reading half a second later shows that the box stays there, and was not merely
  // passing that height when first read.
  Run(50);
  EXPECT_NEAR(Height(box), 1.0f, 0.03f);
}

struct RestCase {
  const char* name;
  // A function and not a finished collision, because the table is built before any world exists.
  // The lambdas capture nothing, which is what lets them convert to this pointer type.
  NewtonCollision* (*make)(const NewtonWorld*);
  // Height of the body's origin above the floor once it lies still, which is the shape's extent
  // below that origin.
  float restHeight;
  float tolerance;
};

const RestCase kRestCases[] = {
    {"flat box", [](const NewtonWorld* w) { return NewtonCreateBox(w, 4, 1, 3, nullptr); }, 0.5f, 0.03f},
    {"sphere", [](const NewtonWorld* w) { return NewtonCreateSphere(w, 1.5f, 1.5f, 1.5f, nullptr); }, 1.5f,
     0.05f},
    {"ellipsoid", [](const NewtonWorld* w) { return NewtonCreateSphere(w, 2, 0.5f, 2, nullptr); }, 0.5f,
     0.06f},
    // Along X, so they lie on their side: the radius is the height above the floor.
    {"cylinder", [](const NewtonWorld* w) { return NewtonCreateCylinder(w, 1, 6, nullptr); }, 1.0f, 0.05f},
    {"capsule", [](const NewtonWorld* w) { return NewtonCreateCapsule(w, 1, 6, nullptr); }, 1.0f, 0.05f},
    {"convex hull",
     [](const NewtonWorld* w) {
       // Eight corners of a cube of side 2 around the origin, so the hull should rest at height 1
       // like a box of that size.
       const float cube[] = {-1, -1, -1, 1, -1, -1, -1, 1, -1, 1, 1, -1,
                             -1, -1, 1,  1, -1, 1,  -1, 1, 1,  1, 1, 1};
       return NewtonCreateConvexHull(w, 8, cube, 12, nullptr);
     },
     1.0f, 0.1f},
};

TEST_F(NewtonLayerTest, EachShapeRestsOnTheFloorAtItsExtentBelowTheOrigin) {
  BuildFloor(1, 1);
  std::vector<NewtonBody*> bodies;
  // Six shapes, 6 units apart, stand at x = -15, -9, -3, 3, 9 and 15. The longest measure 6 along
  // X, so neighbours at most meet end to end, and the last still lies within the floor's edge at
  // 20. A seventh entry in the table would land at 21, beyond it.
  float x = -15.0f;
  for (const RestCase& rest : kRestCases) {
    bodies.push_back(Drop(rest.make(world), x, rest.restHeight + 2.0f, 0));
    x += 6.0f;
  }
  Run(250);
  // Bodies were added in table order, so index i names the same shape in both lists.
  for (size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_NEAR(Height(bodies[i]), kRestCases[i].restHeight, kRestCases[i].tolerance) << kRestCases[i].name;
  }
}

TEST_F(NewtonLayerTest, ChamferCylinderIsADiskAlongX) {
  BuildFloor(1, 1);
  // Radius 3, thickness 1, turned so that its X axis points up: it lies flat on its face.
  NewtonBody* disk = Drop(NewtonCreateChamferCylinder(world, 3, 1, nullptr), 0, 2, 0);
  // Drop has already placed the disk unturned; this matrix replaces that one. It is a quarter turn
  // about Z, with the Z axis left as it was, so the three axes stay right-handed.
  float upright[16];
  Translation(upright, 0, 2, 0);
  upright[0] = 0, upright[1] = 1;   // X axis -> +Y
  upright[4] = -1, upright[5] = 0;  // Y axis -> -X
  NewtonBodySetMatrix(disk, upright);
  Run(150);
  EXPECT_NEAR(Height(disk), 0.5f, 0.08f);
  float matrix[16];
  NewtonBodyGetMatrix(disk, matrix);
  // Element 1 is the vertical part of the disk's own X axis. Near 1 in size means it still lies
  // flat; standing on its rim it would be near 0, with its centre about 3 up instead of 0.5.
  EXPECT_GT(std::abs(matrix[1]), 0.99f);
}

TEST_F(NewtonLayerTest, ElasticityDecidesTheBounce) {
  BuildFloor(1, 1);
  NewtonMaterialSetDefaultElasticity(world, objectGroup, floorGroup, 0.0f);
  NewtonBody* dead = Drop(NewtonCreateSphere(world, 1, 1, 1, nullptr), -5, 10, 0);
  // Measured before the elasticity changes, because the value belongs to the pair of groups and
  // would otherwise reach this sphere too.
  const float deadRebound = ReboundHeight(dead, 1.2f, 150);

  NewtonMaterialSetDefaultElasticity(world, objectGroup, floorGroup, 0.8f);
  NewtonBody* lively = Drop(NewtonCreateSphere(world, 1, 1, 1, nullptr), 5, 10, 0);
  // The fall takes about 30 steps and the rise about 24 more, so 150 steps include the top of the
  // first bounce.
  const float livelyRebound = ReboundHeight(lively, 1.2f, 150);

  EXPECT_LT(deadRebound, 1.3f);
  // Falling 9 units at elasticity 0.8 comes back up about 0.64 x 9.
  EXPECT_GT(livelyRebound, 4.0f);
}

TEST_F(NewtonLayerTest, NonCollidablePairPassesThrough) {
  BuildFloor(1, 1);
  NewtonMaterialSetDefaultCollidable(world, objectGroup, floorGroup, 0);
  NewtonMaterialSetCollisionCallback(world, objectGroup, floorGroup, nullptr, CountBegin, RecordProcess,
                                     CountEnd);
  NewtonBody* box = Drop(NewtonCreateBox(world, 2, 2, 2, nullptr), 0, 5, 0);
  Run(60);
  // Sixty steps of free fall cover 0.0196 x (1 + ... + 60), about 36 units, so a box that meets
  // nothing ends near -31.
  EXPECT_LT(Height(box), -5.0f);
  // A pair that cannot collide must be dropped before the callbacks, not merely have its contacts
  // ignored afterwards.
  EXPECT_EQ(callbackLog.begins, 0);
  EXPECT_EQ(callbackLog.processes, 0);
}

TEST_F(NewtonLayerTest, PairSetBetweenStepsReachesTheNextContacts) {
  // A sphere resting on the floor has its contacts worked out every step before the pair is set.
  struct Case {
    const char* name;
    bool newGroup;
  };
  for (const Case& c : {Case{"new pair of groups in use", false}, Case{"pair of a group made later", true}}) {
    // The framework has already called SetUp once. Starting over here gives each case a world in
    // which the pair has not yet been set.
    TearDown();
    SetUp();
    BuildFloor(1, 1);
    // Placed at its resting height, so the object and floor groups are already in contact during
    // the 20 steps that follow.
    Drop(NewtonCreateSphere(world, 1, 1, 1, nullptr), -5, 1, 0);
    Run(20);
    const int group = c.newGroup ? NewtonMaterialCreateGroupID(world) : objectGroup;
    NewtonMaterialSetDefaultElasticity(world, group, floorGroup, 0.8f);
    // If the new setting were missed, the centre would rise only to about 1 + 1.44 = 2.44. With it
    // the centre reaches about 1 + 5.76 = 6.76, well over the 4.0 asked for.
    NewtonBody* lively = Drop(NewtonCreateSphere(world, 1, 1, 1, nullptr), 5, 10, 0);
    // Drop put the sphere in objectGroup. This moves it to the group under test before its first
    // step, and changes nothing in the first case, where the two are the same.
    NewtonBodySetMaterialGroupID(lively, group);
    // Falling 9 units at elasticity 0.8 comes back up about 0.64 x 9; the default 0.4 gives 0.16 x 9.
    EXPECT_GT(ReboundHeight(lively, 1.2f, 150), 4.0f) << c.name;
  }
}

TEST_F(NewtonLayerTest, PairTurnedNonCollidableAfterStepsLetsTheBodyThrough) {
  BuildFloor(1, 1);
  NewtonBody* box = Drop(NewtonCreateBox(world, 2, 2, 2, nullptr), 0, 3, 0);
  Run(100);
  // The box has to be at rest on the floor first; otherwise the later fall would not show that an
  // existing contact was given up.
  ASSERT_NEAR(Height(box), 1.0f, 0.03f);
  NewtonMaterialSetDefaultCollidable(world, objectGroup, floorGroup, 0);
  // The small downward push sets the resting box moving, so the test does not rely on a body at
  // rest starting to fall by itself. The temporary array lives until the call returns.
  NewtonBodySetVelocity(box, std::array<float, 3>{0, -1, 0}.data());
  Run(60);
  EXPECT_LT(Height(box), -5.0f);
}

TEST_F(NewtonLayerTest, ProcessCallbackSeesTheAttributeOfTheTouchedTriangle) {
  struct Case {
    float x, z;
    unsigned expected;
  };
  // (8, -8) lies on the first triangle, with attribute 3, and (-8, 8) on the second, with 7. Both
  // are far enough from the diagonal that a box 1 wide touches one triangle only.
  const Case cases[] = {{8, -8, 3}, {-8, 8, 7}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    BuildFloor(3, 7);
    NewtonMaterialSetCollisionCallback(world, objectGroup, floorGroup, nullptr, CountBegin, RecordProcess,
                                       CountEnd);
    Drop(NewtonCreateBox(world, 1, 1, 1, nullptr), c.x, 2, c.z);
    Run(60);
    // The loop below would pass on an empty list, so the box must be known to have touched.
    ASSERT_FALSE(callbackLog.faceAttributes.empty());
    for (unsigned attribute : callbackLog.faceAttributes) EXPECT_EQ(attribute, c.expected);
  }
}

TEST_F(NewtonLayerTest, BeginAndEndRunOncePerTouchingPairAndStep) {
  BuildFloor(1, 1);
  NewtonMaterialSetCollisionCallback(world, objectGroup, floorGroup, nullptr, CountBegin, RecordProcess,
                                     CountEnd);
  // The gap of 0.01 is smaller than the first step's fall of 0.0196, so contact starts at once and
  // the five steps below let it settle.
  Drop(NewtonCreateBox(world, 2, 2, 2, nullptr), 0, 1.01f, 0);
  Run(5);
  // Counting from here leaves out any early step in which the box was not yet touching, so ten
  // steps must give exactly ten begins.
  const int beginsBefore = callbackLog.begins;
  const int processesBefore = callbackLog.processes;
  Run(10);
  EXPECT_EQ(callbackLog.begins - beginsBefore, 10);
  EXPECT_EQ(callbackLog.ends, callbackLog.begins);
  // Process runs per contact, and a box on its face may have several, so only a lower limit can be
  // given.
  EXPECT_GE(callbackLog.processes - processesBefore, 10);
}

TEST_F(NewtonLayerTest, ContactSettersInsideProcessReachTheSolver) {
  BuildFloor(1, 1);
  // With the pair's own elasticity at zero, any bounce has to come from the value the process
  // callback sets.
  NewtonMaterialSetDefaultElasticity(world, objectGroup, floorGroup, 0.0f);
  NewtonMaterialSetCollisionCallback(world, objectGroup, floorGroup, nullptr, CountBegin, RecordProcess,
                                     CountEnd);
  callbackLog.processElasticity = 0.8f;
  NewtonBody* sphere = Drop(NewtonCreateSphere(world, 1, 1, 1, nullptr), 0, 10, 0);
  EXPECT_GT(ReboundHeight(sphere, 1.2f, 150), 4.0f);
}

TEST_F(NewtonLayerTest, FrictionSetInsideProcessStopsASlidingBox) {
  const float slide[3] = {20, 0, 0};
  float travelled[2];
  const float frictions[2] = {0.0f, 1.0f};
  for (int i = 0; i < 2; ++i) {
    TearDown();
    SetUp();
    BuildFloor(1, 1);
    NewtonMaterialSetCollisionCallback(world, objectGroup, floorGroup, nullptr, CountBegin, RecordProcess,
                                       CountEnd);
    callbackLog.processFriction = frictions[i];
    // Starts at its resting height, so friction acts from the beginning. Without friction it
    // slides 10 units, from x = -15 to about -5, and is still over the floor.
    NewtonBody* box = Drop(NewtonCreateBox(world, 2, 2, 2, nullptr), -15, 1.0f, 0);
    NewtonBodySetVelocity(box, slide);
    Run(50);
    float matrix[16];
    NewtonBodyGetMatrix(box, matrix);
    // Subtracts the starting x of -15; change both together.
    travelled[i] = matrix[12] + 15.0f;
  }
  // Without friction the box keeps its 20 units/s for half a second; with 1.0 it stops after about
  // v^2 / (2 g) = 1 unit.
  EXPECT_GT(travelled[0], 8.0f);
  EXPECT_LT(travelled[1], 2.5f);
}

TEST_F(NewtonLayerTest, TransformCallbackSeesTheBodyMatrixAfterEachStep) {
  NewtonBody* box = Drop(NewtonCreateBox(world, 1, 1, 1, nullptr), 1, 50, 2);
  NewtonBodySetTransformCallback(box, RecordTransform);
  // Speed is updated before position, so step n falls n x 0.0196 and ten steps fall 1.078, from 50
  // to about 48.922. There is no floor in this world.
  Run(10);
  EXPECT_EQ(callbackLog.transformCalls, 10);
  float matrix[16];
  NewtonBodyGetMatrix(box, matrix);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(callbackLog.lastTransform[i], matrix[i]) << i;
  // Ten steps of free fall: y = 50 - g dt^2 (1 + ... + 10) with the integrator's velocity-first update.
  EXPECT_NEAR(matrix[13], 50.0f - kGravity * kStep * kStep * 55.0f, 0.01f);
  // Gravity has no sideways part, so x and z must keep their starting values.
  EXPECT_FLOAT_EQ(matrix[12], 1.0f);
  EXPECT_FLOAT_EQ(matrix[14], 2.0f);
}

TEST_F(NewtonLayerTest, SettingTheMatrixDoesNotRunTheTransformCallback) {
  NewtonBody* box = Drop(NewtonCreateBox(world, 1, 1, 1, nullptr), 0, 0, 0);
  NewtonBodySetTransformCallback(box, RecordTransform);
  float matrix[16];
  Translation(matrix, 3, 4, 5);
  NewtonBodySetMatrix(box, matrix);
  // Only a step reports a transform. A caller that places a body itself gets no callback for its
  // own change.
  EXPECT_EQ(callbackLog.transformCalls, 0);
  EXPECT_FLOAT_EQ(Height(box), 4.0f);
}

TEST_F(NewtonLayerTest, BodyLeavingTheWorldBoxStops) {
  const float minPoint[3] = {-10, -10, -10};
  const float maxPoint[3] = {10, 10, 10};
  NewtonSetWorldSize(world, minPoint, maxPoint);
  NewtonBody* box = Drop(NewtonCreateBox(world, 1, 1, 1, nullptr), 0, 0, 0);
  const float sideways[3] = {200, 0, 0};
  NewtonBodySetVelocity(box, sideways);
  Run(10);  // 2 units a step: out of the box after 6 steps
  float stopped[16];
  NewtonBodyGetMatrix(box, stopped);
  // The body is left where it got out, not moved back to the edge at 10.
  EXPECT_GT(stopped[12], 10.0f);
  Run(20);
  float later[16];
  NewtonBodyGetMatrix(box, later);
  EXPECT_FLOAT_EQ(later[12], stopped[12]);
  // The height is compared too: the body no longer falls, although its force callback is still
  // set.
  EXPECT_FLOAT_EQ(later[13], stopped[13]);
}

TEST_F(NewtonLayerTest, BodyOutsideTheWorldBoxBetweenStepsIsFrozenBeforeTheNextStep) {
  struct Case {
    const char* name;
    bool moveTheBody;  // otherwise the box shrinks away from the body
  };
  for (const Case& c : {Case{"body placed outside", true}, Case{"box shrunk", false}}) {
    TearDown();
    SetUp();
    const float minPoint[3] = {-50, -50, -50};
    const float maxPoint[3] = {50, 50, 50};
    NewtonSetWorldSize(world, minPoint, maxPoint);
    NewtonBody* box = Drop(NewtonCreateBox(world, 1, 1, 1, nullptr), 0, 40, 0);
    // A few ordinary steps inside the box first, which bring the body down to about 39.7.
    Run(5);
    if (c.moveTheBody) {
      float outside[16];
      Translation(outside, 60, 40, 0);
      NewtonBodySetMatrix(box, outside);
    } else {
      // Lowers the top of the box to 30, below the body, so it is outside without having moved.
      const float smallerMax[3] = {50, 30, 50};
      NewtonSetWorldSize(world, minPoint, smallerMax);
    }
    float before[16];
    NewtonBodyGetMatrix(box, before);
    Run(3);
    // Even one step of gravity would change this height, so equality means that no step moved the
    // body at all.
    EXPECT_FLOAT_EQ(Height(box), before[13]) << c.name;
  }
}

TEST_F(NewtonLayerTest, BodyWithoutMassNeverMoves) {
  // Made by hand because Drop would give the body a mass.
  NewtonCollision* box = NewtonCreateBox(world, 1, 1, 1, nullptr);
  NewtonBody* body = NewtonCreateBody(world, box);
  NewtonReleaseCollision(world, box);
  // The gravity callback is still set, so the body stays put for want of a mass and not for want
  // of a callback.
  NewtonBodySetForceAndTorqueCallback(body, ApplyGravity);
  float matrix[16];
  Translation(matrix, 0, 5, 0);
  NewtonBodySetMatrix(body, matrix);
  Run(20);
  EXPECT_FLOAT_EQ(Height(body), 5.0f);
}

TEST_F(NewtonLayerTest, DestroyingTheWorldRunsEveryDestructorCallback) {
  for (int i = 0; i < 3; ++i) {
    NewtonBody* body = Drop(NewtonCreateBox(world, 1, 1, 1, nullptr), i * 2.0f, 0, 0);
    NewtonBodySetDestructorCallback(body, CountDestructor);
  }
  // Destroyed here so that the count can be read inside the test; the new world on the next line
  // is the one TearDown destroys.
  NewtonDestroy(world);
  world = NewtonCreate(Allocate, Release);
  EXPECT_EQ(callbackLog.destructorCalls, 3);
}

TEST_F(NewtonLayerTest, EmptyTreeCollidesWithNothing) {
  NewtonCollision* tree = NewtonCreateTreeCollision(world, nullptr);
  NewtonTreeCollisionBeginBuild(tree);
  // The build is closed with no face added, which must still give a collision that a body can be
  // made from.
  NewtonTreeCollisionEndBuild(tree, 1);
  NewtonBody* floor = NewtonCreateBody(world, tree);
  NewtonReleaseCollision(world, tree);
  ASSERT_NE(floor, nullptr);
  NewtonBody* box = Drop(NewtonCreateBox(world, 1, 1, 1, nullptr), 0, 1, 0);
  Run(30);
  // Thirty steps of free fall cover about 9.1 units, so the box should be near -8.1.
  EXPECT_LT(Height(box), -5.0f);
}

using MakeCollision = NewtonCollision* (*)(const NewtonWorld*);

// Two collisions made from values that differ in one place only: the kind, one size, one hull point,
// the offset matrix or its presence.
struct ShapePair {
  const char* name;
  MakeCollision first;
  MakeCollision second;
};

// The identity with 0.5 in element 13, an offset of half a unit along Y.
constexpr float kShifted[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, 1};
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kCube[24] = {-1, -1, -1, 1, -1, -1, -1, 1, -1, 1, 1, -1,
                             -1, -1, 1,  1, -1, 1,  -1, 1, 1,  1, 1, 1};

// Each entry shows that one value takes part in deciding whether collisions are shared; a new
// creation parameter needs an entry here. The identity offset and no offset describe the same
// solid but still count as different.
const ShapePair kShapePairs[] = {
    {"box x", [](const NewtonWorld* w) { return NewtonCreateBox(w, 2, 2, 2, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateBox(w, 3, 2, 2, nullptr); }},
    {"box y", [](const NewtonWorld* w) { return NewtonCreateBox(w, 2, 2, 2, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateBox(w, 2, 3, 2, nullptr); }},
    {"box z", [](const NewtonWorld* w) { return NewtonCreateBox(w, 2, 2, 2, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateBox(w, 2, 2, 3, nullptr); }},
    {"box and sphere", [](const NewtonWorld* w) { return NewtonCreateBox(w, 1, 1, 1, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateSphere(w, 1, 1, 1, nullptr); }},
    {"sphere x", [](const NewtonWorld* w) { return NewtonCreateSphere(w, 1, 1, 1, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateSphere(w, 2, 1, 1, nullptr); }},
    {"sphere y", [](const NewtonWorld* w) { return NewtonCreateSphere(w, 1, 1, 1, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateSphere(w, 1, 2, 1, nullptr); }},
    {"sphere z", [](const NewtonWorld* w) { return NewtonCreateSphere(w, 1, 1, 1, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateSphere(w, 1, 1, 2, nullptr); }},
    {"cylinder radius", [](const NewtonWorld* w) { return NewtonCreateCylinder(w, 1, 4, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateCylinder(w, 2, 4, nullptr); }},
    {"cylinder height", [](const NewtonWorld* w) { return NewtonCreateCylinder(w, 1, 4, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateCylinder(w, 1, 5, nullptr); }},
    {"cylinder and cone", [](const NewtonWorld* w) { return NewtonCreateCylinder(w, 1, 4, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateCone(w, 1, 4, nullptr); }},
    {"cone radius", [](const NewtonWorld* w) { return NewtonCreateCone(w, 1, 4, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateCone(w, 2, 4, nullptr); }},
    {"cone height", [](const NewtonWorld* w) { return NewtonCreateCone(w, 1, 4, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateCone(w, 1, 5, nullptr); }},
    {"cone and capsule", [](const NewtonWorld* w) { return NewtonCreateCone(w, 1, 4, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateCapsule(w, 1, 4, nullptr); }},
    {"capsule radius", [](const NewtonWorld* w) { return NewtonCreateCapsule(w, 1, 4, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateCapsule(w, 1.5f, 4, nullptr); }},
    {"capsule height", [](const NewtonWorld* w) { return NewtonCreateCapsule(w, 1, 4, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateCapsule(w, 1, 5, nullptr); }},
    {"capsule and chamfer cylinder",
     [](const NewtonWorld* w) { return NewtonCreateCapsule(w, 1, 4, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateChamferCylinder(w, 1, 4, nullptr); }},
    {"chamfer cylinder radius",
     [](const NewtonWorld* w) { return NewtonCreateChamferCylinder(w, 3, 1, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateChamferCylinder(w, 4, 1, nullptr); }},
    {"chamfer cylinder height",
     [](const NewtonWorld* w) { return NewtonCreateChamferCylinder(w, 3, 1, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateChamferCylinder(w, 3, 2, nullptr); }},
    {"hull point", [](const NewtonWorld* w) { return NewtonCreateConvexHull(w, 8, kCube, 12, nullptr); },
     [](const NewtonWorld* w) {
       float moved[24];
       std::copy(kCube, kCube + 24, moved);
       // The z of the eighth corner, which moves from (1, 1, 1) to (1, 1, 2).
       moved[23] = 2;
       return NewtonCreateConvexHull(w, 8, moved, 12, nullptr);
     }},
    {"hull point count",
     [](const NewtonWorld* w) { return NewtonCreateConvexHull(w, 8, kCube, 12, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateConvexHull(w, 7, kCube, 12, nullptr); }},
    {"offset or none", [](const NewtonWorld* w) { return NewtonCreateBox(w, 2, 2, 2, nullptr); },
     [](const NewtonWorld* w) { return NewtonCreateBox(w, 2, 2, 2, kIdentity); }},
    {"offset", [](const NewtonWorld* w) { return NewtonCreateBox(w, 2, 2, 2, kIdentity); },
     [](const NewtonWorld* w) { return NewtonCreateBox(w, 2, 2, 2, kShifted); }},
};

TEST_F(NewtonLayerTest, PrimitivesShareACollisionOnlyWhenMadeFromTheSameValues) {
  for (const ShapePair& pair : kShapePairs) {
    NewtonCollision* first = pair.first(world);
    NewtonCollision* again = pair.first(world);
    NewtonCollision* second = pair.second(world);
    NewtonCollision* secondAgain = pair.second(world);
    EXPECT_EQ(first, again) << pair.name;
    EXPECT_EQ(second, secondAgain) << pair.name;
    EXPECT_NE(first, second) << pair.name;
    // Each create call counts as a reference even when it returns a pointer already handed out, so
    // four creates need four releases.
    for (NewtonCollision* collision : {first, again, second, secondAgain})
      NewtonReleaseCollision(world, collision);
  }
}

TEST_F(NewtonLayerTest, SharedCollisionLastsUntilItsLastReferenceIsReleased) {
  BuildFloor(1, 1);
  // Has the same values as the two bodies' boxes below, so all three share one collision.
  NewtonCollision* spare = NewtonCreateBox(world, 2, 2, 2, nullptr);
  // Each body takes a reference and Drop releases the caller's: the bodies keep the shape alive.
  NewtonBody* left = Drop(NewtonCreateBox(world, 2, 2, 2, nullptr), -5, 3, 0);
  NewtonBody* right = Drop(NewtonCreateBox(world, 2, 2, 2, nullptr), 5, 3, 0);
  // Gives up the caller's last reference while both bodies still use the shape. They must go on
  // colliding with it.
  NewtonReleaseCollision(world, spare);
  Run(200);
  EXPECT_NEAR(Height(left), 1.0f, 0.03f);
  EXPECT_NEAR(Height(right), 1.0f, 0.03f);
}

TEST_F(NewtonLayerTest, ReleasedCollisionIsNotHandedOutAgain) {
  BuildFloor(1, 1);
  // The only reference is given up at once, so no box of this size is left to share.
  NewtonReleaseCollision(world, NewtonCreateBox(world, 2, 2, 2, nullptr));
  // Shapes of other sizes, which may take the released one's memory.
  std::vector<NewtonCollision*> others;
  // Sides run from 4 to 11. If the request below were answered with one of these, the box would
  // rest at height 2 or more instead of 1.
  for (int i = 0; i < 8; ++i) others.push_back(NewtonCreateBox(world, 4 + i, 4 + i, 4 + i, nullptr));
  NewtonBody* box = Drop(NewtonCreateBox(world, 2, 2, 2, nullptr), 0, 3, 0);
  Run(200);
  EXPECT_NEAR(Height(box), 1.0f, 0.03f);
  for (NewtonCollision* other : others) NewtonReleaseCollision(world, other);
}

TEST_F(NewtonLayerTest, CollisionHeldPastItsWorldCanStillBeUsedAndReleased) {
  NewtonCollision* kept = NewtonCreateSphere(world, 1, 1, 1, nullptr);
  NewtonDestroy(world);
  world = NewtonCreate(Allocate, Release);
  // Group ids belong to a world, so the ids from the destroyed one are replaced before BuildFloor
  // and Drop use them.
  objectGroup = NewtonMaterialCreateGroupID(world);
  floorGroup = NewtonMaterialCreateGroupID(world);
  BuildFloor(1, 1);
  // Drop releases the kept reference through the new world, not the one the sphere was made in.
  NewtonBody* sphere = Drop(kept, 0, 3, 0);
  // A sphere with the same values made in the new world must work beside the kept one.
  NewtonBody* fresh = Drop(NewtonCreateSphere(world, 1, 1, 1, nullptr), 5, 3, 0);
  Run(100);
  EXPECT_NEAR(Height(sphere), 1.0f, 0.05f);
  EXPECT_NEAR(Height(fresh), 1.0f, 0.05f);
}

TEST_F(NewtonLayerTest, GroupIdsAreDistinctAndTheDefaultGroupIsOwnId) {
  const int defaultGroup = NewtonMaterialGetDefaultGroupID(world);
  const int another = NewtonMaterialCreateGroupID(world);
  EXPECT_NE(another, defaultGroup);
  EXPECT_NE(another, floorGroup);
  EXPECT_NE(another, objectGroup);
  NewtonBody* body = Drop(NewtonCreateBox(world, 1, 1, 1, nullptr), 0, 0, 0);
  NewtonBodySetMaterialGroupID(body, another);
  EXPECT_EQ(NewtonBodyGetMaterialGroupID(body), another);
}

// The moments of each convex collision for a unit mass about its centre of mass, against the
// closed forms of the solids Newton.h describes, and the centre of the one solid that has it off
// the origin (the cone, a quarter of its height from the base).
TEST_F(NewtonLayerTest, InertiaOfEachShapeIsItsSolidsForAUnitMass) {
  struct Case {
    const char* name;
    NewtonCollision* collision;
    float inertia[3];
    // The other two coordinates of the centre are expected to be 0 for each shape, so only x is
    // stored.
    float centreX;
  };
  const float r = 4, h = 16;
  // A capsule of radius 4 and whole length 16: a cylinder of length 8 and a ball of radius 4.
  const float pi = 3.14159265f, cylinderVolume = pi * r * r * 8, ballVolume = 4.0f / 3 * pi * r * r * r;
  const float capsuleMass = cylinderVolume + ballVolume;
  // Weights each part by its share of the volume, 0.6 for the cylinder and 0.4 for the ball: 0.6 x
  // 8 + 0.4 x 6.4 = 7.36.
  const float capsuleAxial = (cylinderVolume * r * r / 2 + ballVolume * 2 * r * r / 5) / capsuleMass;
  // Each half ball's own moment across its flat face's centre, moved out to the end of the cylinder.
  const float capsuleAcross =
      (cylinderVolume * (3 * r * r + 64) / 12 + ballVolume * (2 * r * r / 5 + 16 + 3 * r * 4.0f / 8 * 2)) /
      capsuleMass;
  // Boxes take full side lengths and spheres take radii, hence the divisors 12 and 5. The cone of
  // height 14 has its base at x = -7, so its centre lies at -7 + 3.5 = -3.5.
  const Case cases[] = {
      {"box",
       NewtonCreateBox(world, 12, 6, 2, nullptr),
       {(36 + 4) / 12.0f, (144 + 4) / 12.0f, (144 + 36) / 12.0f},
       0},
      {"sphere", NewtonCreateSphere(world, 6, 6, 6, nullptr), {14.4f, 14.4f, 14.4f}, 0},
      {"ellipsoid", NewtonCreateSphere(world, 1, 2, 3, nullptr), {13 / 5.0f, 10 / 5.0f, 5 / 5.0f}, 0},
      {"cylinder",
       NewtonCreateCylinder(world, r, h, nullptr),
       {r * r / 2, (3 * r * r + h * h) / 12, (3 * r * r + h * h) / 12},
       0},
      {"cone",
       NewtonCreateCone(world, 6, 14, nullptr),
       {0.3f * 36, 0.15f * 36 + 0.0375f * 196, 0.15f * 36 + 0.0375f * 196},
       -3.5f},
      {"capsule", NewtonCreateCapsule(world, r, h, nullptr), {capsuleAxial, capsuleAcross, capsuleAcross}, 0},
  };
  for (const Case& c : cases) {
    // The starting values differ from the expected results, so an output left unwritten fails the
    // checks.
    float inertia[3] = {0, 0, 0}, origin[3] = {9, 9, 9};
    NewtonConvexCollisionCalculateInertialMatrix(c.collision, inertia, origin);
    // The tolerance is 0.2 percent of the expected moment, for example 0.0288 on 14.4.
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(inertia[axis], c.inertia[axis], 0.002f * c.inertia[axis]) << c.name << " axis " << axis;
    EXPECT_NEAR(origin[0], c.centreX, 0.01f) << c.name;
    EXPECT_NEAR(origin[1], 0.0f, 1e-4f) << c.name;
    EXPECT_NEAR(origin[2], 0.0f, 1e-4f) << c.name;
    NewtonReleaseCollision(world, c.collision);
  }
}

// A convex hull takes the moments of the polyhedron its points bound: the eight corners of a box
// give the box's, wherever the box lies; a flat cloud bounds no volume and takes its box's.
TEST_F(NewtonLayerTest, InertiaOfAHullIsItsPolyhedronsAndItsCentreTheCentroid) {
  float corners[24];
  // The three bits of the number pick the side on x, y and z, so corner 5 is (7, 0, 1).
  for (int corner = 0; corner < 8; ++corner) {
    corners[3 * corner] = (corner & 1) ? 7.0f : 1.0f;       // 6 across, centre 4
    corners[3 * corner + 1] = (corner & 2) ? 2.0f : 0.0f;   // 2 across, centre 1
    corners[3 * corner + 2] = (corner & 4) ? 1.0f : -3.0f;  // 4 across, centre -1
  }
  NewtonCollision* hull = NewtonCreateConvexHull(world, 8, corners, 12, nullptr);
  float inertia[3] = {0, 0, 0}, origin[3] = {0, 0, 0};
  NewtonConvexCollisionCalculateInertialMatrix(hull, inertia, origin);
  // Moments are about the hull's own centre. About the origin this one would be larger by 1 + 1,
  // or 3.667 instead of 1.667.
  EXPECT_NEAR(inertia[0], (4 + 16) / 12.0f, 1e-3f);
  EXPECT_NEAR(inertia[1], (36 + 16) / 12.0f, 1e-3f);
  EXPECT_NEAR(inertia[2], (36 + 4) / 12.0f, 1e-3f);
  EXPECT_NEAR(origin[0], 4.0f, 1e-3f);
  EXPECT_NEAR(origin[1], 1.0f, 1e-3f);
  EXPECT_NEAR(origin[2], -1.0f, 1e-3f);
  NewtonReleaseCollision(world, hull);

  // A square of side 2 in the plane y = 0. Its box has no thickness, so the moment about Y is (4 +
  // 4) / 12.
  const float flat[12] = {0, 0, 0, 2, 0, 0, 2, 0, 2, 0, 0, 2};
  NewtonCollision* sheet = NewtonCreateConvexHull(world, 4, flat, 12, nullptr);
  // Reuses the arrays from the first hull. Their old values, 4.333 and 4, differ from those
  // checked below, so stale results would fail.
  NewtonConvexCollisionCalculateInertialMatrix(sheet, inertia, origin);
  EXPECT_NEAR(inertia[1], 8 / 12.0f, 1e-3f);
  EXPECT_NEAR(origin[0], 1.0f, 1e-3f);
  NewtonReleaseCollision(world, sheet);
}

// A thin slab thrown down at the floor faster than its half thickness a step (3 units a step
// against 0.5) is stopped at the floor, not carried through it.
TEST_F(NewtonLayerTest, FastThinBodyDoesNotPassThroughTheFloor) {
  BuildFloor(1, 1);
  NewtonBody* slab = Drop(NewtonCreateBox(world, 8, 1, 8, nullptr), 0, 6, 0);
  const float down[3] = {0, -300, 0};
  NewtonBodySetVelocity(slab, down);
  Run(100);
  // Only asks that the centre is above the floor plane, which is looser than the resting height of
  // 0.5. A slab that got through would be hundreds of units below after this second.
  EXPECT_GT(Height(slab), 0.0f);
}

}  // namespace
