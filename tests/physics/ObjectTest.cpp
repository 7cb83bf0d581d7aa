// Objects built from small in-memory models and definition files: the scaled mesh, its tangent
// frames, face planes and neighbours, the collision shapes and their bodies in the world.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "physics/Object.h"
#include "physics/ObjectManager.h"
#include "physics/PhysicsWorld.h"
#include "physics/newton/Newton.h"
#include "ObjectFixtures.h"
#include "ScratchFolder.h"

namespace {

using fixtures::BoxModel;
using fixtures::Definition;
using fixtures::WriteDefinition;

// Every pair file present: colliding, no bounce.
void WritePairFiles() {
  // Both folders have to exist before the loop writes into them, since PairPath yields names under
  // General and under Level.
  platform::MakeDirectories("Data/CollisionMaterialInformation/General");
  platform::MakeDirectories("Data/CollisionMaterialInformation/Level");
  for (int index = 0; index < CPhysicsWorld::kPairCount; ++index) {
    char path[512];
    CPhysicsWorld::PairPath(index, path, sizeof(path));
    // The five integers are softness, elasticity, a collidable flag, static and kinetic friction.
    // All but the flag are thousandths, so this text gives 0.05, 0, 1, 1.0 and 0.5.
    fixtures::WriteText(platform::ResolvePath(path), "50 0 1 1000 500");
  }
}

// Builds a dynamic object from a box model and a definition written for it.
bool BuildBox(CObject& object, const std::string& definition, float lowX, float lowY, float lowZ, float highX,
              float highY, float highZ, bool isStatic = false) {
  // The file must be written before the load that reads it. Every call reuses the name "boxdef",
  // so a later call overwrites the text of the one before, and isStatic must be the same in both
  // calls so that the load looks where the file was put.
  WriteDefinition(isStatic, "boxdef", definition);
  return object.LoadFromModel(BoxModel("boxdef", lowX, lowY, lowZ, highX, highY, highZ), 0, isStatic);
}

// Compares with a small tolerance, because bounds such as -0.5 - 0.1 are not exact in floats.
void ExpectBounds(const CBoundingBox& bounds, float lowX, float lowY, float lowZ, float highX, float highY,
                  float highZ) {
  EXPECT_NEAR(bounds.minX, lowX, 1e-5f);
  EXPECT_NEAR(bounds.minY, lowY, 1e-5f);
  EXPECT_NEAR(bounds.minZ, lowZ, 1e-5f);
  EXPECT_NEAR(bounds.maxX, highX, 1e-5f);
  EXPECT_NEAR(bounds.maxY, highY, 1e-5f);
  EXPECT_NEAR(bounds.maxZ, highZ, 1e-5f);
}

TEST(ObjectTest, UnitCubeBoxIsCentredWhereverTheMeshLies) {
  CObject centred;
  ASSERT_TRUE(BuildBox(centred, Definition("BOX", "CONCRETE"), -0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
  // Checking the class here is what makes the static_cast on the next line valid.
  ASSERT_NE(dynamic_cast<CBoxShape*>(centred.shape), nullptr);
  const CVector3 half = static_cast<CBoxShape*>(centred.shape)->halfExtents;
  EXPECT_FLOAT_EQ(half.x, 0.5f);
  EXPECT_FLOAT_EQ(half.y, 0.5f);
  EXPECT_FLOAT_EQ(half.z, 0.5f);
  // The bounds stand 0.1 outside the mesh on each side, -0.5 - 0.1 = -0.6, while the half extents
  // above stay at 0.5 without that margin.
  ExpectBounds(centred.bounds, -0.6f, -0.6f, -0.6f, 0.6f, 0.6f, 0.6f);

  CObject offCentre;
  ASSERT_TRUE(BuildBox(offCentre, Definition("BOX", "CONCRETE"), 0, 0, 0, 1, 1, 1));
  // Half extents come from the size of the mesh and not from its farthest vertex: (1 - 0) / 2 =
  // 0.5, where the farthest coordinate would give 1.
  const CVector3 sameHalf = static_cast<CBoxShape*>(offCentre.shape)->halfExtents;
  EXPECT_FLOAT_EQ(sameHalf.x, 0.5f);
  EXPECT_FLOAT_EQ(sameHalf.y, 0.5f);
  EXPECT_FLOAT_EQ(sameHalf.z, 0.5f);
  // The bounds follow the vertices; the shape's matrix does not move to their centre.
  ExpectBounds(offCentre.bounds, -0.1f, -0.1f, -0.1f, 1.1f, 1.1f, 1.1f);
  // Elements 12 to 14 hold the translation, so a zero here shows that the mesh's centre of 0.5 was
  // not moved into the matrix.
  EXPECT_FLOAT_EQ(offCentre.shape->matrix.m[12], 0.0f);
  EXPECT_FLOAT_EQ(offCentre.shape->matrix.m[15], 1.0f);
}

TEST(ObjectTest, ScaleLineScalesTheMeshBeforeTheShapeIsSized) {
  CObject object;
  // The scale line is in thousandths, so it means 2, 3, 0.5 and 1. The mesh reaches from -1 to 1,
  // so each half extent equals its axis's factor; a shape sized before the scaling would give 1 on
  // all three axes.
  ASSERT_TRUE(BuildBox(object, Definition("BOX", "METAL", "2000 3000 500 1000"), -1, -1, -1, 1, 1, 1));
  const CVector3 half = static_cast<CBoxShape*>(object.shape)->halfExtents;
  EXPECT_FLOAT_EQ(half.x, 2.0f);
  EXPECT_FLOAT_EQ(half.y, 3.0f);
  EXPECT_FLOAT_EQ(half.z, 0.5f);
  // Vertex 7 is the corner with the highest coordinates, (1, 1, 1) in the model, so after scaling
  // it reads back the three factors directly.
  EXPECT_FLOAT_EQ(object.positions[7].x, 2.0f);
  EXPECT_FLOAT_EQ(object.positions[7].y, 3.0f);
  EXPECT_FLOAT_EQ(object.positions[7].z, 0.5f);
  EXPECT_FLOAT_EQ(object.scale[0], 2.0f);
  EXPECT_FLOAT_EQ(object.scale[3], 1.0f);
}

// The model's three sizes all differ, so a shape that takes a measure from the wrong axis fails.
// The expected radius is half of Y, 2 / 2 = 1, and the expected height is the whole of X, 4; the
// depth of 6 plays no part except in the sphere.
TEST(ObjectTest, RoundShapesTakeTheRadiusFromYAndTheHeightFromX) {
  // A model 4 wide in X, 2 high in Y and 6 deep in Z.
  struct Case {
    const char* keyword;
    int kind;
  };
  const Case cases[] = {{"SPHERE", SHAPE_SPHERE},
                        {"CYLINDER", SHAPE_CYLINDER},
                        {"CONE", SHAPE_CONE},
                        {"CAPSULE", SHAPE_CAPSULE},
                        {"CHAMFER_CYLINDER", SHAPE_CHAMFER_CYLINDER}};
  for (const Case& c : cases) {
    CObject object;
    ASSERT_TRUE(BuildBox(object, Definition(c.keyword, "WOOD"), -2, -1, -3, 2, 1, 3)) << c.keyword;
    EXPECT_EQ(object.shapeKind, c.kind) << c.keyword;
    ASSERT_NE(object.shape, nullptr) << c.keyword;
    if (auto* sphere = dynamic_cast<CSphereShape*>(object.shape)) {
      // The sphere takes three half sizes, in the order Y, X, Z: 2 / 2 = 1, 4 / 2 = 2 and 6 / 2 =
      // 3.
      EXPECT_FLOAT_EQ(sphere->radius1, 1.0f);
      EXPECT_FLOAT_EQ(sphere->radius2, 2.0f);
      EXPECT_FLOAT_EQ(sphere->radius3, 3.0f);
      continue;
    }
    float radius = 0, height = 0;
    // CHAMFER_CYLINDER has no branch of its own, so its shape has to pass one of these three
    // casts.
    if (auto* cylinder = dynamic_cast<CCylinderShape*>(object.shape)) {
      radius = cylinder->radius, height = cylinder->height;
    } else if (auto* cone = dynamic_cast<CConeShape*>(object.shape)) {
      radius = cone->radius, height = cone->height;
    } else if (auto* capsule = dynamic_cast<CCapsuleShape*>(object.shape)) {
      radius = capsule->radius, height = capsule->height;
    } else {
      // This records a failure without leaving the loop; radius and height are still 0, so the two
      // checks below fail for the same case too.
      ADD_FAILURE() << c.keyword << " built the wrong shape class";
    }
    EXPECT_FLOAT_EQ(radius, 1.0f) << c.keyword;
    EXPECT_FLOAT_EQ(height, 4.0f) << c.keyword;
  }
}

TEST(ObjectTest, ConvexHullHoldsTheScaledPositions) {
  CObject object;
  ASSERT_TRUE(
      BuildBox(object, Definition("CONVEX_HULL", "PLASTIC", "2000 2000 2000 1000"), 0, 0, 0, 1, 1, 1));
  auto* hull = dynamic_cast<CConvexHullShape*>(object.shape);
  ASSERT_NE(hull, nullptr);
  ASSERT_EQ(hull->vertexCount, 8);
  // The array packs x, y, z per vertex, so vertex 7 starts at element 21. Its model corner (1, 1,
  // 1) doubled gives 2; the count asserted above keeps the index in range.
  EXPECT_FLOAT_EQ(hull->VertexArray()[3 * 7 + 0], 2.0f);
  EXPECT_FLOAT_EQ(hull->VertexArray()[3 * 7 + 1], 2.0f);
}

TEST(ObjectTest, KeywordsMatchExactly) {
  struct Case {
    const char* shape;
    const char* surface;
    int shapeKind;
    int surfaceKind;
  };
  // The surface names are near misses of each other: THINMETAL ends in METAL but is kind 6, METALS
  // begins with it and "metal" differs only in case, and both give 0. A prefix, substring or
  // case-blind comparison would fail one of these rows.
  const Case cases[] = {{"BOX", "THINMETAL", SHAPE_BOX, 6}, {"BOX", "METALS", SHAPE_BOX, 0},
                        {"BOX", "metal", SHAPE_BOX, 0},     {"BOX", "ICE", SHAPE_BOX, 10},
                        {"CYLINDERS", "ROCK", 0, 5},        {"box", "GRASS", 0, 9}};
  for (const Case& c : cases) {
    CObject object;
    ASSERT_TRUE(BuildBox(object, Definition(c.shape, c.surface), -1, -1, -1, 1, 1, 1));
    EXPECT_EQ(object.shapeKind, c.shapeKind) << c.shape;
    EXPECT_EQ(object.surfaceKind, c.surfaceKind) << c.surface;
    // An unknown shape keyword still lets the load succeed. It leaves kind 0 and a null shape,
    // while the surface kind is read all the same, as the ROCK and GRASS rows show, so callers
    // must test the shape and not only the result of the load.
    EXPECT_EQ(object.shape != nullptr, c.shapeKind != 0) << c.shape;
    if (object.shape) {
      EXPECT_EQ(object.shape->surfaceKind, c.surfaceKind);
    }
  }
}

TEST(ObjectTest, DefinitionValuesReachTheObjectAndItsShape) {
  CObject object;
  // The numbers are four groups of four, the third being the scale, then one value and three
  // triples, then the keywords and a last value, all in thousandths. Nearly every number differs,
  // so a value read one place off shows up. The literals are joined without a separator, so the
  // space ending each one is needed.
  const std::string text =
      "objectmaterial 1 2 3 4 5 6 7 8 1000 1000 1000 1000 9 10 11 12 250 100 200 300 400 500 600 700 800 900 "
      "BOX "
      "SIMPLECALCULATION WOOD 1500";
  ASSERT_TRUE(BuildBox(object, text, -1, -1, -1, 1, 1, 1));
  EXPECT_FLOAT_EQ(object.vector0[3], 0.004f);
  EXPECT_FLOAT_EQ(object.vector1[0], 0.005f);
  // The scale is the third group, so vector3 is the fourth: 9 10 11 12, whose element 2 is 11, or
  // 0.011.
  EXPECT_FLOAT_EQ(object.vector3[2], 0.011f);
  EXPECT_FLOAT_EQ(object.shape->param0, 0.25f);
  EXPECT_FLOAT_EQ(object.shape->param1.x, 0.1f);
  // param2 is the second triple, 400 500 600, so its y is 0.5.
  EXPECT_FLOAT_EQ(object.shape->param2.y, 0.5f);
  EXPECT_FLOAT_EQ(object.shape->param3.z, 0.9f);
  EXPECT_FLOAT_EQ(object.param4, 1.5f);
  EXPECT_FALSE(object.noParam4);
  // The last value is held twice, by the object and by its shape, and the two must agree.
  EXPECT_FLOAT_EQ(object.shape->param4, 1.5f);
  EXPECT_FALSE(object.shape->noParam4);
  EXPECT_EQ(object.surfaceKind, 3);
}

TEST(ObjectTest, UnusableDefinitionsLeaveTheObjectEmptyAndUnplaced) {
  struct Case {
    const char* what;
    bool writeFile;
    std::string text;
    bool loads;
  };
  // The first three rows fail to load. The last one loads, since its text is well formed, but a
  // word other than SIMPLECALCULATION leaves it without a shape, so it is the placement that has
  // to refuse it.
  const Case cases[] = {
      {"missing file", false, "", false},
      {"text for a number", true,
       "objectmaterial 0 0 0 1000 zero 0 0 0 1000 1000 1000 1000 0 0 0 0 0 0 0 0 0 0 0 0 "
       "0 0 0 BOX SIMPLECALCULATION WOOD 0",
       false},
      {"cut short", true, "objectmaterial 0 0 0 1000 0 0 0 0 1000 1000", false},
      {"no simple calculation", true, Definition("BOX", "WOOD", "1000 1000 1000 1000", "EXACT"), true},
  };
  // One manager serves all the cases, so the zero counts at the end prove that none of them got
  // into the list.
  CObjectManager manager;
  for (const Case& c : cases) {
    // Clears a file left by the case before or by an earlier run, otherwise the missing-file case
    // could find one. The result is ignored because there may be nothing to remove.
    std::remove("Data/DynamicObjectInfo/ghost");
    if (c.writeFile) WriteDefinition(false, "ghost", c.text);
    CObject object;
    // The capture covers both the load and the placement, because the refusal may be printed by
    // either: the last case loads and is turned away only by the manager.
    testing::internal::CaptureStdout();
    const bool loaded = object.LoadFromModel(BoxModel("ghost", -1, -1, -1, 1, 1, 1), 0, false);
    const bool placed = manager.AddDynamicObject(&object, false, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(loaded, c.loads) << c.what;
    EXPECT_EQ(object.shape, nullptr) << c.what;
    EXPECT_FALSE(placed) << c.what;
    // The refusal names the object.
    EXPECT_NE(output.find("ghost"), std::string::npos) << c.what << ": " << output;
  }
  EXPECT_EQ(manager.dynamicCount, 0);
  EXPECT_EQ(manager.dynamicObjects.count, 0);
}

TEST(ObjectTest, ObjectWithoutMaterialIsReportedByName) {
  C3DSModel model = BoxModel("none", -1, -1, -1, 1, 1, 1);
  // With -1 as its material index the object refers to no material, so the load must refuse it.
  // The report is searched for "box" and not for "none", the name passed to BoxModel.
  model.objects[0].materialID = -1;
  CObject object;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(object.LoadFromModel(model, 0, false));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("box"), std::string::npos);
  EXPECT_EQ(object.vertexCount, 0);
}

TEST(ObjectTest, ClosedMeshHasThreeNeighboursPerFaceAndAnOpenEdgeHasNone) {
  CObject closed;
  ASSERT_TRUE(BuildBox(closed, Definition("BOX", "WOOD"), -1, -1, -1, 1, 1, 1));
  ASSERT_EQ(closed.faceCount, 12);
  for (int face = 0; face < closed.faceCount; ++face) {
    for (int edge = 0; edge < 3; ++edge) {
      // Entry 3 * face + edge belongs to the edge from corner edge to corner (edge + 1) % 3, so
      // edge 2 runs from corner 2 back to corner 0. The value is a face number, or -1 where no
      // other face has that edge.
      const int other = closed.neighbours[3 * face + edge];
      ASSERT_GE(other, 0) << face << "/" << edge;
      EXPECT_NE(other, face);
      // The neighbour shares the edge's two vertices.
      const int v0 = closed.indices[3 * face + edge], v1 = closed.indices[3 * face + (edge + 1) % 3];
      // Counts how many of the other face's corners are ends of this edge. Comparing indices works
      // because the box's faces share its 8 vertices and do not carry copies of them.
      int shared = 0;
      for (int k = 0; k < 3; ++k) {
        const int w = closed.indices[3 * other + k];
        shared += (w == v0 || w == v1);
      }
      EXPECT_EQ(shared, 2) << face << "/" << edge;
    }
  }

  // Without the top face's two triangles, the four top edges of the sides are open.
  WriteDefinition(false, "open", Definition("BOX", "WOOD"));
  C3DSModel model = BoxModel("open", -1, -1, -1, 1, 1, 1);
  // Removes faces 6 and 7. The diagonal between them goes as well, so only the square's outer
  // edges lose a neighbour.
  model.objects[0].faces.erase(model.objects[0].faces.begin() + 6, model.objects[0].faces.begin() + 8);
  CObject open;
  ASSERT_TRUE(open.LoadFromModel(model, 0, false));
  ASSERT_EQ(open.faceCount, 10);
  int openEdges = 0;
  // Each open edge now belongs to one face only, so it adds a single -1 to the list and the sum is
  // the number of edges.
  for (int neighbour : open.neighbours) openEdges += neighbour == -1;
  EXPECT_EQ(openEdges, 4);
}

// A light straight above a closed box parts the top's two triangles from the other ten: one side is
// the near cap, the other pushed away the far one, and the top's four edges are the silhouette. Each of the
// box's corners is stored once near and once pushed, and the caps' indices give back every corner of every
// face in the face order.
TEST(ObjectTest, CachedShadowCapsStoreEachCornerOnceNearAndOncePushed) {
  CObject box;
  ASSERT_TRUE(BuildBox(box, Definition("BOX", "WOOD"), -1, -1, -1, 1, 1, 1));
  ASSERT_NE(box.shape, nullptr);
  // With the identity matrix the object's space and the world's are the same, so the light can be
  // compared with the stored vertices without a transform.
  box.shape->matrix.Identity();
  const CVector3 light(0.0f, 50.0f, 0.0f);
  const CObject::CachedShadowVolume* volume = box.CachedShadowVolumeFor(light);
  ASSERT_NE(volume, nullptr);
  int flagged = 0;
  // The flags are set by the CachedShadowVolumeFor call above, so they can be read only after it.
  // Either side may be the flagged one, the top's 2 faces or the other 10; the sizes checked below
  // are the same both ways.
  for (int face = 0; face < box.faceCount; ++face) flagged += box.faceFlags[face];
  ASSERT_TRUE(flagged == 2 || flagged == 10) << flagged;
  // The top's four outer edges, four corners each.
  EXPECT_EQ(volume->sideVertices, 16);
  // Four floats per vertex: 16 * 4 = 64.
  EXPECT_EQ(volume->sides.size(), 4u * 16);
  EXPECT_EQ(volume->capIndices, 3 * box.faceCount);
  // The top's two triangles use 4 corners and the other ten touch all 8, so 12 vertices of four
  // floats are stored, 48 in all. Storing a vertex per face corner would take 36.
  EXPECT_EQ(volume->vertices.size(), 4u * (4 + 8));
  for (int corner = 0; corner < volume->capIndices; ++corner) {
    // The caps keep the face order, three indices a face, so corner 7 is the second corner of face
    // 2.
    const int face = corner / 3;
    const unsigned index = volume->indices[corner];
    ASSERT_LT(index, volume->vertices.size() / 4);
    const float* stored = &volume->vertices[4 * static_cast<size_t>(index)];
    // A shadow record is six floats, position and then normal, hence the stride of 6 here against
    // 4 in the volume.
    const float* position = &box.shadowVertices[6 * static_cast<size_t>(box.indices[corner])];
    // The push scales the offset from the light and does not add the light back. For the corner
    // (1, 1, 1) the offset is (1, -49, 1), which becomes (10000, -490000, 10000).
    const float pushed[3] = {(position[0] - light.x) * 10000.0f, (position[1] - light.y) * 10000.0f,
                             (position[2] - light.z) * 10000.0f};
    const float* expected = box.faceFlags[face] ? position : pushed;
    // The comparison is exact, so the volume has to compute the push with the same float steps as
    // above; w is 1 for pushed corners too.
    EXPECT_TRUE(stored[0] == expected[0] && stored[1] == expected[1] && stored[2] == expected[2] &&
                stored[3] == 1.0f)
        << "corner " << corner;
  }
}

// A view from the origin down -z, 90 degrees wide and high, from z = -1 to z = -10000.
CFrustum ViewDownMinusZ() {
  // With h = 0.7071 the side normals have unit length and point into the view. A point is inside
  // where the distance is positive: at z = -100 the right plane gives h * (100 - x), so the view
  // ends at x = 100 there.
  const float h = std::sqrt(0.5f);
  CFrustum frustum;
  frustum.planes[FRUSTUM_RIGHT] = CPlane(-h, 0, -h, 0);
  frustum.planes[FRUSTUM_LEFT] = CPlane(h, 0, -h, 0);
  frustum.planes[FRUSTUM_TOP] = CPlane(0, -h, -h, 0);
  frustum.planes[FRUSTUM_BOTTOM] = CPlane(0, h, -h, 0);
  frustum.planes[FRUSTUM_FAR] = CPlane(0, 0, 1, 10000);
  frustum.planes[FRUSTUM_NEAR] = CPlane(0, 0, -1, -1);
  return frustum;
}

// A volume is out of view only when the box and its shadow, pushed away from the light, both lie
// beyond one plane: a box beside or behind the view still counts when its light throws the shadow
// into it.
TEST(ObjectTest, ShadowVolumeIsOutOfViewOnlyWhenItsShadowIsToo) {
  struct Case {
    const char* what;
    CVector3 place, light;
    bool outOfView;
  } cases[] = {
      {"ahead, lit from above", {0, 0, -100}, {0, 200, -100}, false},
      {"left of the view, light to its right", {-1000, 0, -100}, {-500, 0, -100}, true},
      {"left of the view, light further left", {-1000, 0, -100}, {-3000, 0, -100}, false},
      {"behind, light ahead", {0, 0, 100}, {0, 0, -100}, true},
      {"behind, light further behind", {0, 0, 100}, {0, 0, 500}, false},
      {"far beyond the far plane, light behind the camera", {0, 0, -20000}, {0, 0, 100}, false},
  };
  // At z = -100 the view's left edge is x = -100, so a box at x = -1000 is outside. A light at
  // -500 throws the shadow further left, one at -3000 throws it to the right across the view. The
  // last case lies wholly past the far plane and is still expected to count, so that plane must
  // not rule a volume out.
  const CFrustum frustum = ViewDownMinusZ();
  for (const Case& c : cases) {
    CObject box;
    ASSERT_TRUE(BuildBox(box, Definition("BOX", "WOOD"), -1, -1, -1, 1, 1, 1));
    ASSERT_NE(box.shape, nullptr);
    box.shape->matrix.Identity();
    box.shape->matrix.m[12] = c.place.x;
    box.shape->matrix.m[13] = c.place.y;
    box.shape->matrix.m[14] = c.place.z;
    EXPECT_EQ(box.ShadowVolumeOutOfView(c.light, frustum), c.outOfView) << c.what;
  }
  CObject shapeless;
  // Without a shape there is no matrix to place the object by, and the answer is false, the one
  // that drops nothing.
  EXPECT_FALSE(shapeless.ShadowVolumeOutOfView(CVector3(), frustum));
}

// A volume can be counted in front of the depth only when no segment from the light to a point of
// the near rectangle, within `reach` of the eye, meets the object: the box must keep clear of the
// segment from the light to the eye by its sphere and the reach.
TEST(ObjectTest, VolumeMissesTheNearRectangleOnlyClearOfTheSegmentFromTheLightToTheEye) {
  struct Case {
    const char* what;
    CVector3 place, light, eye;
    float reach;
    bool misses;
  } cases[] = {
      {"beside the segment", {0, 0, 0}, {-20, 10, 0}, {20, 10, 0}, 1.0f, true},
      {"on the segment", {0, 10, 0}, {-20, 10, 0}, {20, 10, 0}, 1.0f, false},
      {"the eye inside the box", {20, 10, 0}, {-20, 10, 0}, {20, 10, 0}, 0.1f, false},
      {"the light inside the box", {-20, 10, 0}, {-20, 10, 0}, {20, 10, 0}, 0.1f, false},
      // The box's sphere reaches sqrt(3) from its centre; the near rectangle's reach adds to it.
      {"clear by less than the reach", {0, 12.5f, 0}, {-20, 10, 0}, {20, 10, 0}, 1.0f, false},
      {"clear by more than the reach", {0, 13.5f, 0}, {-20, 10, 0}, {20, 10, 0}, 1.0f, true},
      {"past the eye, away from the light", {30, 10, 0}, {-20, 10, 0}, {20, 10, 0}, 1.0f, true},
      {"behind the light", {-30, 10, 0}, {-20, 10, 0}, {20, 10, 0}, 1.0f, true},
  };
  for (const Case& c : cases) {
    CObject box;
    ASSERT_TRUE(BuildBox(box, Definition("BOX", "WOOD"), -1, -1, -1, 1, 1, 1));
    ASSERT_NE(box.shape, nullptr);
    box.shape->matrix.Identity();
    box.shape->matrix.m[12] = c.place.x;
    box.shape->matrix.m[13] = c.place.y;
    box.shape->matrix.m[14] = c.place.z;
    // The sphere and the reach together are 1.732 + 1 = 2.732. A box at y = 12.5 is 2.5 from the
    // segment at y = 10 and may be hit, one at 13.5 is 3.5 away and misses. Boxes at x = 30 and x
    // = -30 lie on the segment's line but 10 past its ends, so the distance has to be taken to the
    // segment and not to the endless line.
    EXPECT_EQ(CObjectManager::VolumeMissesNearRectangle(box, c.light, c.eye, c.reach), c.misses) << c.what;
  }
  CObject shapeless;
  EXPECT_FALSE(CObjectManager::VolumeMissesNearRectangle(shapeless, CVector3(), CVector3(1, 0, 0), 1.0f));
}

TEST(ObjectTest, FacePlanesPassThroughTheirFaces) {
  CObject object;
  // X is doubled so that planes computed from the unscaled mesh would be found out: they would lie
  // at x = 1 while the positions are at x = 2.
  ASSERT_TRUE(BuildBox(object, Definition("BOX", "WOOD", "2000 1000 1000 1000"), -1, -1, -1, 1, 1, 1));
  for (int face = 0; face < object.faceCount; ++face) {
    const CPlane& plane = object.facePlanes[face];
    EXPECT_NEAR(plane.normal.Length(), 1.0f, 1e-5f);
    for (int corner = 0; corner < 3; ++corner) {
      EXPECT_NEAR(plane.Distance(object.positions[object.indices[3 * face + corner]]), 0.0f, 1e-5f);
    }
  }
}

// One quad in the XY plane facing +Z, texture u along +X and v along +Y: the tangent follows u,
// the binormal is flipped to -v by the handedness test, and the buffer holds its negation.
TEST(ObjectTest, InterleavedVertexHoldsTheTangentFrame) {
  // The box model serves as a frame with a material and an object; its mesh is replaced below.
  C3DSModel model = BoxModel("quad", 0, 0, 0, 1, 1, 1);
  C3DSObject& quad = model.objects[0];
  quad.verts = {CVector3(0, 0, 0), CVector3(1, 0, 0), CVector3(1, 1, 0), CVector3(0, 1, 0)};
  quad.normals.assign(4, CVector3(0, 0, 1));
  quad.texVerts.resize(4);
  const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int v = 0; v < 4; ++v) quad.texVerts[v].u = st[v][0], quad.texVerts[v].v = st[v][1];
  quad.faces.resize(2);
  const int faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (int f = 0; f < 2; ++f) {
    for (int c = 0; c < 3; ++c) quad.faces[f].vertIndex[c] = faces[f][c];
  }
  // The counts are fields apart from the vectors and must be set to match the new sizes.
  quad.numVerts = quad.numTexVertex = 4;
  quad.numFaces = 2;
  WriteDefinition(false, "quad", Definition("BOX", "WOOD"));
  CObject object;
  ASSERT_TRUE(object.LoadFromModel(model, 0, false));
  ASSERT_EQ(object.interleaved.size(), 4u * CObject::kInterleavedFloats);
  // Vertex 2 is the corner (1, 1, 0), which both triangles share, so its frame is built from two
  // faces.
  const float* vertex2 = &object.interleaved[2 * CObject::kInterleavedFloats];
  // The 14 floats are texture coordinates (1, 1), normal (0, 0, 1), position (1, 1, 0), tangent
  // (1, 0, 0) and the negated binormal (0, 1, 0).
  const float expected[CObject::kInterleavedFloats] = {1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0, 0, 1, 0};
  for (int i = 0; i < CObject::kInterleavedFloats; ++i) EXPECT_NEAR(vertex2[i], expected[i], 1e-5f) << i;
  EXPECT_NEAR(object.binormals[2].y, -1.0f, 1e-5f);
  EXPECT_NEAR(object.tangents[2].x, 1.0f, 1e-5f);
  // The shadow record: position, then normal.
  EXPECT_FLOAT_EQ(object.shadowVertices[6 * 2 + 0], 1.0f);
  EXPECT_FLOAT_EQ(object.shadowVertices[6 * 2 + 5], 1.0f);
}

class ObjectBodyTest : public ::testing::Test {
 protected:
  // The pair files must be on disk before a CPhysicsWorld is made, since its constructor reads
  // them; SetUp runs before the test body that declares one.
  void SetUp() override { WritePairFiles(); }
};

TEST_F(ObjectBodyTest, DynamicBodyFallsWithGravityAndTwiceTheGivenVelocity) {
  CPhysicsWorld world;
  CObject object;
  ASSERT_TRUE(BuildBox(object, Definition("BOX", "METAL"), -1, -1, -1, 1, 1, 1));
  // The start height goes into the shape's matrix before the body is created, because the body
  // takes its place from there.
  object.shape->matrix.m[13] = 50.0f;
  world.CreateDynamicBody(&object, 1.5f, 0, 0);
  ASSERT_NE(object.body, nullptr);
  EXPECT_EQ(NewtonBodyGetMaterialGroupID(object.body), world.metalGroup);
  for (int i = 0; i < 10; ++i) world.Update(0.01f);
  // The shape carries the body's matrix: x advanced at 3 units/s, y fell under 196.
  EXPECT_NEAR(object.shape->matrix.m[12], 0.3f, 1e-4f);
  // Each step adds to the speed before it moves the body, so after ten steps the fall is 196 *
  // 0.0001 * (1 + 2 + ... + 10) = 1.078. The closed formula would give 0.98, well outside the
  // tolerance.
  EXPECT_NEAR(object.shape->matrix.m[13], 50.0f - 196.0f * 0.0001f * 55.0f, 1e-3f);
  float bodyMatrix[16];
  NewtonBodyGetMatrix(object.body, bodyMatrix);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(object.shape->matrix.m[i], bodyMatrix[i]);
}

TEST_F(ObjectBodyTest, SurfaceKindsWithoutAGroupStayInTheDefaultGroup) {
  CPhysicsWorld world;
  // These are the kinds 5, 6, 8 and 9, for which the world has no group. The body is still made
  // and just keeps the group that a new body starts in.
  const char* kinds[] = {"ROCK", "THINMETAL", "GLASS", "GRASS"};
  for (const char* kind : kinds) {
    CObject object;
    ASSERT_TRUE(BuildBox(object, Definition("BOX", kind), -1, -1, -1, 1, 1, 1));
    world.CreateDynamicBody(&object, 0, 0, 0);
    ASSERT_NE(object.body, nullptr);
    EXPECT_EQ(NewtonBodyGetMaterialGroupID(object.body), world.defaultGroup) << kind;
  }
}

TEST_F(ObjectBodyTest, ConvexHullBodyListsItsVertices) {
  CPhysicsWorld world;
  CObject object;
  ASSERT_TRUE(BuildBox(object, Definition("CONVEX_HULL", "WOOD"), 0, 0, 0, 1, 1, 1));
  testing::internal::CaptureStdout();
  world.CreateDynamicBody(&object, 0, 0, 0);
  const std::string listing = testing::internal::GetCapturedStdout();
  // rfind with position 0 can match only at the very start, so nothing may be printed before the
  // listing.
  EXPECT_EQ(listing.rfind("\n nVertices: 8\nVertex 0 : (0.000000, 0.000000, 0.000000)", 0), 0u) << listing;
  EXPECT_NE(listing.find("\nVertex 7 : (1.000000, 1.000000, 1.000000)"), std::string::npos);
  EXPECT_NE(object.body, nullptr);
}

TEST_F(ObjectBodyTest, PrimitivesComeToRestOnAStaticObject) {
  CPhysicsWorld world;
  // A 20 x 2 x 20 static slab whose top is at y = 0, placed at the origin.
  CObject slab;
  // The shape's matrix stays at the origin although the mesh's centre is at y = -1. The rest
  // heights of 1 below hold only if the static body follows the mesh, from -2 to 0; a box centred
  // on the matrix would have its top at y = 1.
  ASSERT_TRUE(BuildBox(slab, Definition("BOX", "CONCRETE"), -10, -2, -10, 10, 0, 10, true));
  world.CreateStaticBody(&slab);
  ASSERT_NE(slab.body, nullptr);
  EXPECT_EQ(NewtonBodyGetMaterialGroupID(slab.body), world.concreteGroup);

  struct Case {
    const char* keyword;
    float restHeight;
  };
  // Unit mass and the same gravity for every shape: each settles at its own half height.
  const Case cases[] = {{"BOX", 1.0f}, {"SPHERE", 1.0f}, {"CYLINDER", 1.0f}, {"CAPSULE", 1.0f}};
  // The objects are declared outside the loop because their shapes must still be there when the
  // world updates and writes the matrices.
  CObject objects[4];
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(BuildBox(objects[i], Definition(cases[i].keyword, "WOOD"), -1, -1, -1, 1, 1, 1));
    // The centres are at x = -6, -2, 2 and 6. Each shape is 2 wide, so there is a gap of 2 between
    // neighbours, and all of them land within the slab's 10 units.
    objects[i].shape->matrix.m[12] = -6.0f + 4.0f * i;
    objects[i].shape->matrix.m[13] = 4.0f;
    world.CreateDynamicBody(&objects[i], 0, 0, 0);
  }
  // Three seconds in all. The drop of 3 units takes about 0.17 s under 196, so the rest of the
  // time is for settling.
  for (int step = 0; step < 300; ++step) world.Update(0.01f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(objects[i].shape->matrix.m[13], cases[i].restHeight, 0.06f) << cases[i].keyword;
  }
}

TEST_F(ObjectBodyTest, ManagerPlacesWithTranslationTimesRotation) {
  CObjectManager manager;
  CObject object;
  ASSERT_TRUE(BuildBox(object, Definition("BOX", "WOOD"), -1, -1, -1, 1, 1, 1));
  const float quarterTurn = static_cast<float>(M_PI / 2);
  ASSERT_TRUE(manager.AddDynamicObject(&object, false, 3, 10, -2, 0, quarterTurn, 0, 5, 5, 5));
  CMatrix4 rotation, expected;
  rotation.FromEuler(0, quarterTurn, 0);
  expected.FromTranslation(CVector3(3, 10, -2));
  // Translation times rotation turns the object about its own origin and then moves it; the other
  // order would swing the offset round Y as well. The result is written over the first operand.
  CMatrix4::Multiply(expected, expected, rotation);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(object.shape->matrix.m[i], expected.m[i]) << i;
  // Placing sets the matrix and enters the object in the list, but makes no body; that is left to
  // CreateDynamicBody.
  EXPECT_EQ(object.body, nullptr);
  EXPECT_EQ(manager.dynamicCount, 1);
  EXPECT_EQ(manager.dynamicObjects.ElementAt(0), &object);
}

TEST_F(ObjectBodyTest, ListRefusesTheObjectPastItsCapacity) {
  CObjectManager manager;
  CObject object;
  ASSERT_TRUE(BuildBox(object, Definition("BOX", "WOOD"), -1, -1, -1, 1, 1, 1));
  // The same object goes in every time: the list does not refuse duplicates, and its capacity
  // counts entries.
  for (int i = 0; i < CObjectManager::kMaxObjects; ++i) {
    ASSERT_TRUE(manager.AddStaticObject(&object, false, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  }
  testing::internal::CaptureStdout();
  EXPECT_FALSE(manager.AddStaticObject(&object, false, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  const std::string message = testing::internal::GetCapturedStdout();
  EXPECT_NE(message.find("boxdef"), std::string::npos) << message;
  // The counter and the list's own count are kept apart, so a refused object must leave both as
  // they were.
  EXPECT_EQ(manager.staticCount, CObjectManager::kMaxObjects);
  EXPECT_EQ(manager.staticObjects.count, CObjectManager::kMaxObjects);
  // The dynamic list has its own room.
  EXPECT_TRUE(manager.AddDynamicObject(&object, false, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}

}  // namespace
