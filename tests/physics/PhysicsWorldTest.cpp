// The physics world: the collision pair files, the material groups, the level body and the
// per-face contact values, observed through bodies falling onto a small level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "physics/PhysicsWorld.h"
#include "physics/newton/Newton.h"
#include "platform/FileSystem.h"

namespace {

// Seconds per update; the step counts in the tests are tuned to it, 100 to a second.
constexpr float kStep = 0.01f;

// A failed assertion returns from this helper only: the test is marked as failed but carries on.
void WriteText(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr) << path;
  std::fputs(text.c_str(), file);
  std::fclose(file);
}

// The table's spelling of a path is not the one on disk, so files are always written through this
// conversion.
std::string PairPathOnDisk(int index) {
  char path[512];
  CPhysicsWorld::PairPath(index, path, sizeof(path));
  return platform::ResolvePath(path);
}

// Every pair file present with the same values: colliding, no bounce, ordinary friction.
void WriteAllPairFiles(const char* contents = "50 0 1 1000 500") {
  platform::MakeDirectories("Data/CollisionMaterialInformation/General");
  platform::MakeDirectories("Data/CollisionMaterialInformation/Level");
  for (int index = 0; index < CPhysicsWorld::kPairCount; ++index) WriteText(PairPathOnDisk(index), contents);
}

int RecordIndex(const char* name) {
  for (int index = 0; index < CPhysicsWorld::kPairCount; ++index) {
    char path[512];
    CPhysicsWorld::PairPath(index, path, sizeof(path));
    const std::string text(path);
    // The leading backslash pins the match to the whole file name. Without it "concrete_metal"
    // would also fit the end of "level-concrete_metal.mce".
    const std::string tail = std::string("\\") + name + ".mce";
    if (text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
      return index;
  }
  ADD_FAILURE() << "no record " << name;
  // Index 0 is a real record, default_default; the failure recorded above is what tells a miss
  // from a hit.
  return 0;
}

void Translation(float* matrix, float x, float y, float z) {
  // Elements 0, 5, 10 and 15 are the diagonal, so this is the identity before the translation goes
  // in.
  for (int i = 0; i < 16; ++i) matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  matrix[12] = x;
  matrix[13] = y;
  matrix[14] = z;
}

// Elements 12, 13 and 14 are x, y and z; the tests mostly ask for 13, the height.
float Coordinate(const NewtonBody* body, int element) {
  float matrix[16];
  NewtonBodyGetMatrix(body, matrix);
  return matrix[element];
}

// A falling body made directly in the world's Newton world, with the world's gravity callback.
NewtonBody* DropSphere(CPhysicsWorld& world, int group, float x, float y, float z) {
  NewtonCollision* sphere = NewtonCreateSphere(world.World(), 1, 1, 1, nullptr);
  NewtonBody* body = NewtonCreateBody(world.World(), sphere);
  // The body holds its own reference to the shape, so the creator's one can be given up here, but
  // not before the body exists.
  NewtonReleaseCollision(world.World(), sphere);
  NewtonBodySetForceAndTorqueCallback(body, ApplyGravity);
  NewtonBodySetMassMatrix(body, 1, 1, 1, 1);
  float matrix[16];
  Translation(matrix, x, y, z);
  NewtonBodySetMatrix(body, matrix);
  // With `kNoGroup` the call is skipped and the body stays in the group that new bodies get.
  if (group != CPhysicsWorld::kNoGroup) NewtonBodySetMaterialGroupID(body, group);
  return body;
}

// Highest point after first coming within `contactHeight` of the floor.
float Rebound(CPhysicsWorld& world, NewtonBody* body, int steps) {
  // The drop itself must not count, so heights are collected only after the first touch. A sphere
  // of radius 1 rests with its centre at 1, so 1.2 means nearly down. If it never gets there the
  // result stays at -1e9 and fails any "greater than" check.
  bool touched = false;
  float highest = -1e9f;
  for (int i = 0; i < steps; ++i) {
    world.Update(kStep);
    const float height = Coordinate(body, 13);
    if (height < 1.2f) touched = true;
    if (touched) highest = std::max(highest, height);
  }
  return highest;
}

// A level floor at y = 0 made the way the level's are: a courtyard-sized quad on each side of
// x = 0 (265 x 300 units), two large triangles each, one surface kind for x < 0 and another for
// x > 0. The right half's second triangle is cut into pieces as the tree's splitting planes cut
// the level's triangles (x = 60 and z = 40), with the T-junctions and slivers that leaves.
struct LevelFloor {
  std::vector<std::vector<float>> triangles = {
      {-265, 0, -150, -265, 0, 150, 0, 0, 150},
      {-265, 0, -150, 0, 0, 150, 0, 0, -150},
      {0, 0, -150, 265, 0, 150, 265, 0, -150},
      // The triangle (0, -150) (0, 150) (265, 150), cut by x = 60 and then by z = 40.
      {0, 0, -150, 0, 0, 40, 60, 0, 40},
      {0, 0, -150, 60, 0, 40, 60, 0, -82.0755f},
      {0, 0, 40, 0, 0, 150, 60, 0, 150},
      {0, 0, 40, 60, 0, 150, 60, 0, 40},
      {60, 0, -82.0755f, 60, 0, 150, 265, 0, 150},
  };
  std::vector<CCollisionFace> Faces(int leftKind, int rightKind) const {
    std::vector<CCollisionFace> faces;
    for (size_t i = 0; i < triangles.size(); ++i)
      faces.push_back({i < 2 ? leftKind : rightKind, triangles[i].data(), 3});
    return faces;
  }
};

class PhysicsWorldTest : public ::testing::Test {
 protected:
  // Runs before each test, so files that another test changed or deleted are back to the common
  // values.
  void SetUp() override { WriteAllPairFiles(); }
};

// The folder the program was started in, read before the tests move to their own.
const std::filesystem::path kStartFolder = std::filesystem::current_path();

// Run by hand in the build folder, the tests leave the generated pair files there alone: they
// write in a folder outside the one they started in.
TEST(PhysicsTestFolderTest, TheTestsWriteOnlyIntoAFolderOfTheirOwn) {
  const std::filesystem::path here = std::filesystem::current_path();
  const std::string start = kStartFolder.string();
  const std::string herePath = here.string();
  const bool within =
      herePath == start || (herePath.size() > start.size() && herePath.compare(0, start.size(), start) == 0 &&
                            herePath[start.size()] == '/');
  EXPECT_FALSE(within) << here << " is in the folder the tests started in, " << kStartFolder;
  const std::string marker = "7 7 0 7 7 written by the physics tests";
  WriteAllPairFiles(marker.c_str());
  for (int index = 0; index < CPhysicsWorld::kPairCount; ++index) {
    const std::filesystem::path written = PairPathOnDisk(index);
    ASSERT_TRUE(written.is_relative()) << written;
    std::ifstream there(kStartFolder / written);
    const std::string text((std::istreambuf_iterator<char>(there)), std::istreambuf_iterator<char>());
    EXPECT_NE(text, marker) << kStartFolder / written;
  }
}

TEST(CollisionPairPathTest, TableHoldsTheGeneralThenTheLevelFilesInOrder) {
  struct Expected {
    int index;
    const char* path;
  };
  // The numbering has a pattern. General holds the default, then each unordered pair of six kinds
  // once: 1 + 21 = 22. Level holds its default, all 36 ordered pairs in rows of six, then one file
  // per kind: 1 + 36 + 6 = 43. So level-metal_concrete is 23 + 6 = 29.
  const Expected expected[] = {
      {0, "Data//CollisionMaterialInformation//General\\default_default.mce"},
      {1, "Data//CollisionMaterialInformation//General\\concrete_concrete.mce"},
      {2, "Data//CollisionMaterialInformation//General\\concrete_metal.mce"},
      {7, "Data//CollisionMaterialInformation//General\\metal_metal.mce"},
      {21, "Data//CollisionMaterialInformation//General\\ice_ice.mce"},
      {22, "Data//CollisionMaterialInformation//Level\\level-default_default.mce"},
      {23, "Data//CollisionMaterialInformation//Level\\level-concrete_concrete.mce"},
      {24, "Data//CollisionMaterialInformation//Level\\level-concrete_metal.mce"},
      {29, "Data//CollisionMaterialInformation//Level\\level-metal_concrete.mce"},
      {46, "Data//CollisionMaterialInformation//Level\\level-ground_ice.mce"},
      {52, "Data//CollisionMaterialInformation//Level\\level-plastic_ice.mce"},
      {58, "Data//CollisionMaterialInformation//Level\\level-ice_ice.mce"},
      {59, "Data//CollisionMaterialInformation//Level\\level_concrete.mce"},
      {64, "Data//CollisionMaterialInformation//Level\\level_ice.mce"},
  };
  char path[512];
  for (const Expected& e : expected) {
    CPhysicsWorld::PairPath(e.index, path, sizeof(path));
    EXPECT_STREQ(path, e.path) << e.index;
  }
  int general = 0, level = 0;
  std::vector<std::string> seen;
  for (int index = 0; index < CPhysicsWorld::kPairCount; ++index) {
    CPhysicsWorld::PairPath(index, path, sizeof(path));
    const std::string text(path);
    // Adds 1 when the folder occurs in the path.
    general += text.find("//General\\") != std::string::npos;
    level += text.find("//Level\\") != std::string::npos;
    // Compares with every earlier path, since two records sharing a file would silently load the
    // same values.
    for (const std::string& other : seen) EXPECT_NE(other, text);
    seen.push_back(text);
  }
  EXPECT_EQ(general, 22);
  EXPECT_EQ(level, 43);
}

TEST(CollisionPairReadTest, ReadsFiveIntegersWhateverTheWhiteSpace) {
  struct Case {
    const char* text;
    float softness, elasticity;
    int collidable;
    float staticFriction, kineticFriction;
  };
  // Values are in thousandths except the flag, and anything after the fifth number is ignored.
  // Reading stops at the first field that is no number: in "50 soft 1 1000 500" the last three are
  // never reached, although they are valid.
  const Case cases[] = {
      {"50 400 1 1000 500", 0.05f, 0.4f, 1, 1.0f, 0.5f},
      {"50\n400\n1\n1000\n500\n", 0.05f, 0.4f, 1, 1.0f, 0.5f},
      {"  50\t400 1\r\n1000   500 777 888", 0.05f, 0.4f, 1, 1.0f, 0.5f},
      {"-100 2500 0 0 1", -0.1f, 2.5f, 0, 0.0f, 0.001f},
      // Short or broken files keep what was read before the gap.
      {"50 400", 0.05f, 0.4f, 0, 0.0f, 0.0f},
      {"50 soft 1 1000 500", 0.05f, 0.0f, 0, 0.0f, 0.0f},
      {"", 0.0f, 0.0f, 0, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    WriteText("pair.mce", c.text);
    CCollisionPair pair;
    // Filled with 9 so that the zeros expected for short files prove the read clears the fields
    // first.
    pair.softness = pair.elasticity = pair.staticFriction = pair.kineticFriction = 9.0f;
    pair.collidable = 9;
    // The result tells only that the file could be opened; even an empty one counts as read.
    EXPECT_TRUE(pair.ReadFromFile("pair.mce")) << c.text;
    EXPECT_FLOAT_EQ(pair.softness, c.softness) << c.text;
    EXPECT_FLOAT_EQ(pair.elasticity, c.elasticity) << c.text;
    EXPECT_EQ(pair.collidable, c.collidable) << c.text;
    EXPECT_FLOAT_EQ(pair.staticFriction, c.staticFriction) << c.text;
    EXPECT_FLOAT_EQ(pair.kineticFriction, c.kineticFriction) << c.text;
  }
}

TEST(CollisionPairReadTest, MissingFileIsReportedAndKeepsTheRecord) {
  CCollisionPair pair;
  // A value that no default would give, to show that a missing file leaves the record untouched,
  // unlike an empty one.
  pair.elasticity = 0.25f;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(pair.ReadFromFile("Data//nowhere\\missing.mce"));
  // The fixed message names no file: the file follows on a line of its own.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n CAN NOT OPEN COLLISION INFO MATERIAL FILE!!!!\nData//nowhere\\missing.mce\n");
  EXPECT_FLOAT_EQ(pair.elasticity, 0.25f);
}

TEST_F(PhysicsWorldTest, EveryRecordHoldsItsOwnFile) {
  for (int index = 0; index < CPhysicsWorld::kPairCount; ++index) {
    // Each file gets its own values: number 7 holds "7 1007 1 2007 3007", which loads as 0.007,
    // 1.007, 1, 2.007 and 3.007. A record filled from a neighbour's file would differ.
    WriteText(PairPathOnDisk(index), std::to_string(index) + " " + std::to_string(1000 + index) + " " +
                                         std::to_string(index % 2) + " " + std::to_string(2000 + index) +
                                         " " + std::to_string(3000 + index));
  }
  testing::internal::CaptureStdout();
  CPhysicsWorld world;
  // With every file present the constructor prints nothing, so any output means that a file was
  // not found.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  for (int index = 0; index < CPhysicsWorld::kPairCount; ++index) {
    const CCollisionPair& pair = world.pairs[index];
    EXPECT_FLOAT_EQ(pair.softness, index * 0.001f) << index;
    EXPECT_FLOAT_EQ(pair.elasticity, (1000 + index) * 0.001f) << index;
    EXPECT_EQ(pair.collidable, index % 2) << index;
    EXPECT_FLOAT_EQ(pair.staticFriction, (2000 + index) * 0.001f) << index;
    EXPECT_FLOAT_EQ(pair.kineticFriction, (3000 + index) * 0.001f) << index;
  }
}

TEST_F(PhysicsWorldTest, GroupsAreSevenDistinctIdsBesideTheDefault) {
  CPhysicsWorld world;
  const int groups[] = {world.concreteGroup, world.metalGroup, world.woodGroup, world.groundGroup,
                        world.plasticGroup,  world.iceGroup,   world.levelGroup};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_NE(groups[i], world.defaultGroup);
    for (size_t j = i + 1; j < 7; ++j) EXPECT_NE(groups[i], groups[j]);
  }
  // Six surface kinds have a group. The other rows, including 0 and 11, must give `kNoGroup`,
  // which is not a group number to pass on to Newton.
  const struct {
    int surface;
    int group;
  } mapping[] = {{1, world.concreteGroup},     {2, world.metalGroup},        {3, world.woodGroup},
                 {4, world.groundGroup},       {7, world.plasticGroup},      {10, world.iceGroup},
                 {5, CPhysicsWorld::kNoGroup}, {6, CPhysicsWorld::kNoGroup}, {8, CPhysicsWorld::kNoGroup},
                 {9, CPhysicsWorld::kNoGroup}, {0, CPhysicsWorld::kNoGroup}, {11, CPhysicsWorld::kNoGroup}};
  for (const auto& m : mapping) EXPECT_EQ(world.GroupForSurface(m.surface), m.group) << m.surface;
}

TEST_F(PhysicsWorldTest, MissingLevelFileMakesItsKindFallThroughTheLevel) {
  // Must come before the world is made, as the constructor is what reads the files.
  std::remove(PairPathOnDisk(RecordIndex("level_ice")).c_str());
  testing::internal::CaptureStdout();
  CPhysicsWorld world;
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n CAN NOT OPEN COLLISION INFO MATERIAL "
            "FILE!!!!\nData//CollisionMaterialInformation//Level\\level_ice.mce\n");
  const CCollisionPair& ice = world.pairs[RecordIndex("level_ice")];
  // The record of a missing file stays zero, and a zero flag means that the pair does not collide.
  EXPECT_EQ(ice.collidable, 0);
  EXPECT_EQ(ice.elasticity, 0.0f);

  LevelFloor floor;
  world.BuildLevelCollision(floor.Faces(1, 1), true);
  // Both spheres fall on concrete faces from the same height; they differ only in their group, so
  // the missing file is the only reason for one to pass through.
  NewtonBody* iceBody = DropSphere(world, world.iceGroup, -10, 3, 0);
  NewtonBody* concreteBody = DropSphere(world, world.concreteGroup, 10, 3, 0);
  for (int i = 0; i < 60; ++i) world.Update(kStep);
  EXPECT_LT(Coordinate(iceBody, 13), -2.0f);
  EXPECT_NEAR(Coordinate(concreteBody, 13), 1.0f, 0.05f);
}

TEST_F(PhysicsWorldTest, LevelFaceKindChoosesTheContactValues) {
  // Bouncy only where a metal object meets a wood face; the object-level default does not bounce.
  WriteText(PairPathOnDisk(RecordIndex("level_metal")), "50 0 1 1000 500");
  // The 900 is an elasticity of 0.9. The file name has the face's kind first and the object's
  // second.
  WriteText(PairPathOnDisk(RecordIndex("level-wood_metal")), "50 900 1 1000 500");
  CPhysicsWorld world;
  LevelFloor floor;
  world.BuildLevelCollision(floor.Faces(5 /* ROCK */, 3 /* WOOD */), true);

  NewtonBody* onRock = DropSphere(world, world.metalGroup, -10, 10, 0);
  NewtonBody* onWood = DropSphere(world, world.metalGroup, 10, 10, 0);
  // A plastic object on wood takes level-wood_plastic, which is as dead as the defaults here.
  NewtonBody* plasticOnWood = DropSphere(world, world.plasticGroup, 10, 10, 10);
  // `Rebound` steps the world for one body alone, so its loop is repeated here to watch three in
  // the same run.
  bool touched[3] = {false, false, false};
  float highest[3] = {-1e9f, -1e9f, -1e9f};
  NewtonBody* bodies[3] = {onRock, onWood, plasticOnWood};
  for (int step = 0; step < 150; ++step) {
    world.Update(kStep);
    for (int i = 0; i < 3; ++i) {
      const float height = Coordinate(bodies[i], 13);
      if (height < 1.2f) touched[i] = true;
      if (touched[i]) highest[i] = std::max(highest[i], height);
    }
  }
  // Without a touch the height stays at -1e9 and would pass the "less than" checks for nothing.
  for (bool t : touched) EXPECT_TRUE(t);
  EXPECT_LT(highest[0], 1.3f);
  // From 10 the centre falls 9 units, and an elasticity of 0.9 could return 0.81 of that, up to
  // about 8.3. The limit of 4 leaves room for losses and is still far above a dead landing near 1.
  EXPECT_GT(highest[1], 4.0f);
  EXPECT_LT(highest[2], 1.3f);
}

TEST_F(PhysicsWorldTest, DefaultGroupKeepsItsFixedValuesWhateverItsFileSays) {
  // Read as written, this file would switch collision off and let the sphere drop through the
  // table.
  WriteText(PairPathOnDisk(0), "0 0 0 0 0");
  CPhysicsWorld world;
  // Two default-group bodies: a fixed box and a sphere dropped on it. They collide (the fixed
  // collidable flag) and bounce (the fixed elasticity 0.4).
  NewtonCollision* box = NewtonCreateBox(world.World(), 10, 2, 10, nullptr);
  // Given no mass, so it does not move; being 2 high and centred at y = -1, its top is at 0, as
  // `Rebound` expects.
  NewtonBody* table = NewtonCreateBody(world.World(), box);
  NewtonReleaseCollision(world.World(), box);
  float matrix[16];
  Translation(matrix, 0, -1, 0);
  NewtonBodySetMatrix(table, matrix);
  NewtonBody* ball = DropSphere(world, CPhysicsWorld::kNoGroup, 0, 10, 0);
  const float highest = Rebound(world, ball, 150);
  // With 0.4 the rebound could reach about 1 + 9 * 0.16 = 2.4, so 1.5 separates a bounce from a
  // dead landing.
  EXPECT_GT(highest, 1.5f);
  EXPECT_GT(Coordinate(ball, 13), 0.5f);
}

TEST_F(PhysicsWorldTest, LevelBoundsAndTheWorldBoxGrownByTen) {
  CPhysicsWorld world;
  // A single face with four corners. Only the last one has a height other than 0, and it alone
  // must raise `maxY` to 40.
  const float a[12] = {-100, 0, -50, 300, 0, -50, 300, 0, 80, -100, 40, 80};
  std::vector<CCollisionFace> faces = {{1, a, 4}};
  world.BuildLevelCollision(faces, true);
  const CBoundingBox& bounds = world.levelShape.bounds;
  // The level's bounds fit the vertices exactly, without the margin of 0.1 that an object's bounds
  // get.
  EXPECT_FLOAT_EQ(bounds.minX, -100);
  EXPECT_FLOAT_EQ(bounds.minY, 0);
  EXPECT_FLOAT_EQ(bounds.minZ, -50);
  EXPECT_FLOAT_EQ(bounds.maxX, 300);
  EXPECT_FLOAT_EQ(bounds.maxY, 40);
  EXPECT_FLOAT_EQ(bounds.maxZ, 80);
  ASSERT_NE(world.levelShape.body, nullptr);
  EXPECT_EQ(NewtonBodyGetMaterialGroupID(world.levelShape.body), world.levelGroup);

  // The world box is (-110, -10, -60) .. (310, 50, 90): a body just inside its edge moves on, one
  // just outside is frozen.
  NewtonBody* inside = DropSphere(world, world.concreteGroup, 308, 48, 88);
  NewtonBody* outside = DropSphere(world, world.concreteGroup, 312, 48, 88);
  for (int i = 0; i < 5; ++i) world.Update(kStep);
  EXPECT_LT(Coordinate(inside, 13), 48.0f);
  // Still exactly at its start: a frozen body is not moved even by gravity.
  EXPECT_FLOAT_EQ(Coordinate(outside, 13), 48.0f);
}

TEST_F(PhysicsWorldTest, EmptyLevelBuildsNoBody) {
  CPhysicsWorld world;
  testing::internal::CaptureStdout();
  // With no faces there is nothing to build from: a message is printed and `body` stays null, so
  // it has to be checked before use.
  world.BuildLevelCollision({}, true);
  EXPECT_NE(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(world.levelShape.body, nullptr);
}

// Bodies the size of the demo's primitives (a 12-unit box, a 16-unit cylinder) with the unit mass
// every dynamic body has, dropped on the level floor in the middle of a large triangle, across the
// diagonal of a quad and across the cut pieces (each cylinder 30 units beyond its box): each rests
// on the floor, none sinks into it. (The world box reaches 10 units above the floor.)
TEST_F(PhysicsWorldTest, LargeBodiesRestOnTheLevelFloorWhereverTheyLand) {
  CPhysicsWorld world;
  LevelFloor floor;
  world.BuildLevelCollision(floor.Faces(1, 1), true);
  struct Drop {
    float x, z;
  };
  const Drop drops[] = {{-180, 60}, {-130, 0}, {30, 40}, {60, 40}, {60, -82}, {150, 30}};
  std::vector<NewtonBody*> boxes, cylinders;
  for (const Drop& drop : drops) {
    for (int kind = 0; kind < 2; ++kind) {
      NewtonCollision* collision = kind == 0 ? NewtonCreateBox(world.World(), 12, 12, 12, nullptr)
                                             : NewtonCreateCylinder(world.World(), 4, 16, nullptr);
      NewtonBody* body = NewtonCreateBody(world.World(), collision);
      NewtonBodySetForceAndTorqueCallback(body, ApplyGravity);
      float inertia[3] = {0, 0, 0}, origin[3] = {0, 0, 0};
      NewtonConvexCollisionCalculateInertialMatrix(collision, inertia, origin);
      NewtonReleaseCollision(world.World(), collision);
      NewtonBodySetMassMatrix(body, 1, inertia[0], inertia[1], inertia[2]);
      float matrix[16];
      Translation(matrix, drop.x, 9.0f, kind == 0 ? drop.z : drop.z + 30.0f);
      NewtonBodySetMatrix(body, matrix);
      NewtonBodySetMaterialGroupID(body, world.woodGroup);
      (kind == 0 ? boxes : cylinders).push_back(body);
    }
  }
  for (int step = 0; step < 400; ++step) world.Update(kStep);
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_NEAR(Coordinate(boxes[i], 13), 6.0f, 0.1f) << "box " << i;
    EXPECT_NEAR(Coordinate(cylinders[i], 13), 4.0f, 0.1f) << "cylinder " << i;
  }
}

}  // namespace
