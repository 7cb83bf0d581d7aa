/*
 * Builds MD5 mesh and animation texts, loads them into CMD5Model and compares joints, skinned
 * vertices and texture requests with values worked out by hand or with a freshly loaded model. A
 * mesh has to be loaded before an animation, whose channels find their joints by name; Animate
 * then places the joints for a wrapped frame number and the vertices follow by skinning. In the
 * shared two-joint square, vertices 0 and 1 hang on the root, vertex 2 on the arm and vertex 3 on
 * both, so vertex 2 shows where the arm went.
 */
#include "models/MD5Model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "models/ModelTextures.h"
#include "platform/MessageBox.h"
#include "support/TestNames.h"

namespace {

// The loader is a plain function that receives nothing but a path, so what it records has to live
// outside the fixture. SetUp empties the list, which lets a test rely on index 0 being its own
// first request.
std::vector<std::string> requestedTextures;

// Colour and normal images exist, height images do not.
unsigned RecordTexture(const char* path) {
  // The path is recorded before the result is chosen, so failed height lookups appear in the list
  // too.
  requestedTextures.push_back(path);
  return std::string(path).find("_height") == std::string::npos ? 7 : 0;
}

class MD5ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    requestedTextures.clear();
    SetModelTextureLoader(RecordTexture);
  }
  void TearDown() override { SetModelTextureLoader(nullptr); }

  // "F" is the folder that texture paths start with; no such folder has to exist. The function
  // returns void because ASSERT macros need that.
  void LoadTwoJoints(CMD5Model& model) {
    ASSERT_TRUE(model.LoadMeshText(writers::BuildMD5Mesh(fixtures::TwoJointMesh()), "F"));
  }
};

// Looks at mesh 0 alone, and the caller has to pass a vertex index that exists there.
void ExpectPosition(const CMD5Model& model, int vertex, float x, float y, float z) {
  const CVector3& p = model.meshes[0].vertices[vertex].position;
  EXPECT_NEAR(p.x, x, 1e-4) << "vertex " << vertex;
  EXPECT_NEAR(p.y, y, 1e-4) << "vertex " << vertex;
  EXPECT_NEAR(p.z, z, 1e-4) << "vertex " << vertex;
}

// One channel moving the arm to (f, 0, 0) in frame f, under the root.
writers::MD5AnimFile SlidingArm(int frameCount) {
  writers::MD5AnimFile anim;
  writers::MD5AnimJoint arm;
  arm.name = "arm";
  arm.parent = 0;
  // Three position flags mean three numbers per frame, so the rows pushed below must have exactly
  // three values.
  arm.flags = writers::kMD5PositionX | writers::kMD5PositionY | writers::kMD5PositionZ;
  anim.joints = {arm};
  for (int f = 0; f < frameCount; ++f) anim.frames.push_back({static_cast<float>(f), 0.0f, 0.0f});
  return anim;
}

TEST_F(MD5ModelTest, MeshLoadsJointsMeshesAndSkinsTheBindPose) {
  CMD5Model model;
  LoadTwoJoints(model);
  EXPECT_TRUE(model.loaded);
  ASSERT_EQ(model.jointCount, 2);
  EXPECT_STREQ(model.joints[0].name, "root");
  EXPECT_STREQ(model.joints[0].parentName, "none");
  EXPECT_EQ(model.joints[0].parent, nullptr);
  EXPECT_STREQ(model.joints[1].parentName, "root");
  // Parent and child links are addresses of elements in joints. Resizing that array after linking
  // would leave them dangling.
  EXPECT_EQ(model.joints[1].parent, &model.joints[0]);
  ASSERT_EQ(model.joints[0].childCount, 1);
  EXPECT_EQ(model.joints[0].children[0], &model.joints[1]);
  // Element 12 of the matrix is the x translation; the arm starts 10 to the right of the root.
  EXPECT_FLOAT_EQ(model.joints[1].matrix.m[12], 10.0f);
  ASSERT_EQ(model.meshCount, 1);
  EXPECT_EQ(model.meshes[0].vertexCount, 4);
  EXPECT_EQ(model.meshes[0].triangleCount, 2);
  EXPECT_EQ(model.meshes[0].weightCount, 5);
  ExpectPosition(model, 0, 0, 0, 0);
  ExpectPosition(model, 1, 10, 0, 0);
  ExpectPosition(model, 2, 10, 10, 0);
  ExpectPosition(model, 3, 0, 10, 0);
}

TEST_F(MD5ModelTest, VertexLineGivesTexCoordsWithTNegatedAndItsWeights) {
  writers::MD5MeshFile file = fixtures::TwoJointMesh();
  writers::MD5Mesh& mesh = file.meshes[0];
  mesh.vertices[3] = {0.25f, 0.75f, 10, 2};
  // Grows the list from 5 weights to 12, so indices 10 and 11 exist and 10 + 2 ends exactly at the
  // limit. Both carry half of (1, 2, 3) on the root, which sits at the origin, so they add up to
  // (1, 2, 3).
  mesh.weights.resize(12, writers::MD5Weight{0, 0.5f, {1, 2, 3}});
  const std::string text = writers::BuildMD5Mesh(file);
  // Confirms that the text really holds the line under test, so that a change in the writer's
  // number format shows up here and not as a parsing failure.
  ASSERT_NE(text.find("vert 3 ( 0.25 0.75 ) 10 2"), std::string::npos);
  CMD5Model model;
  ASSERT_TRUE(model.LoadMeshText(text, "F"));
  const CMD5Vertex& vertex = model.meshes[0].vertices[3];
  EXPECT_FLOAT_EQ(vertex.s, 0.25f);
  EXPECT_FLOAT_EQ(vertex.t, -0.75f);
  EXPECT_EQ(vertex.firstWeight, 10);
  EXPECT_EQ(vertex.weightCount, 2);
  ExpectPosition(model, 3, 1, 2, 3);
}

TEST_F(MD5ModelTest, TexturesComeFromTheShaderNameInTheTexturesFolder) {
  CMD5Model model;
  LoadTwoJoints(model);
  EXPECT_EQ(requestedTextures,
            (std::vector<std::string>{"F\\Textures\\skin.tga", "F\\Textures\\skin_local.tga",
                                      "F\\Textures\\skin_height.tga"}));
  EXPECT_EQ(model.meshes[0].colorTexture, 7);
  EXPECT_EQ(model.meshes[0].normalTexture, 7);
  // A loader result of 0 is stored as -1, so the fields hold -1 for a missing image and not 0.
  EXPECT_EQ(model.meshes[0].heightTexture, -1);
}

TEST_F(MD5ModelTest, FramesWrapByTheAnimationLengthAndDoNotBlend) {
  CMD5Model model;
  LoadTwoJoints(model);
  ASSERT_TRUE(model.LoadAnimationText(writers::BuildMD5Anim(SlidingArm(120)), "slide"));
  // 130 wraps to 130 - 120 = 10, which puts the arm at x = 10.
  model.Animate(130);
  ExpectPosition(model, 2, 10, 10, 0);
  model.Animate(120);
  ExpectPosition(model, 2, 0, 10, 0);
  model.Animate(57);
  ExpectPosition(model, 2, 57, 10, 0);
  // In C++ -1 % 120 is -1, so a negative frame needs an extra step to reach 119.
  model.Animate(-1);
  ExpectPosition(model, 2, 119, 10, 0);
  // The root is not animated and stays in the bind pose.
  ExpectPosition(model, 1, 10, 0, 0);
}

// The root rises to (0, f, 0) and the arm slides to (f, 0, 0) under it; reversed lists the arm's
// channel before its parent's, so that the arm is placed from the root's previous matrix.
writers::MD5AnimFile RisingRootAndArm(bool reversed) {
  writers::MD5AnimFile anim;
  writers::MD5AnimJoint root;
  root.name = "root";
  root.flags = writers::kMD5PositionX | writers::kMD5PositionY | writers::kMD5PositionZ;
  writers::MD5AnimJoint arm;
  arm.name = "arm";
  arm.parent = 0;
  arm.flags = root.flags;
  // The arm hangs on the mesh's root in both orders, even where it is channel 0 itself and its
  // parent number is also 0.
  anim.joints = reversed ? std::vector<writers::MD5AnimJoint>{arm, root}
                         : std::vector<writers::MD5AnimJoint>{root, arm};
  for (int f = 0; f < 8; ++f) {
    const std::vector<float> rootValues = {0.0f, static_cast<float>(f), 0.0f};
    const std::vector<float> armValues = {static_cast<float>(f) * 1.5f, 0.25f, 0.0f};
    // A frame's numbers follow the order of the channels, so the two groups of three have to be
    // swapped together with the joints.
    std::vector<float> values = reversed ? armValues : rootValues;
    const std::vector<float>& second = reversed ? rootValues : armValues;
    values.insert(values.end(), second.begin(), second.end());
    anim.frames.push_back(values);
  }
  return anim;
}

// Bit-for-bit equality of every skinned vertex: position, normals and tangent frame.
void ExpectSameSkin(const CMD5Model& got, const CMD5Model& want, const std::string& what) {
  // The sizes must match before the loop, which uses the same index in both models.
  ASSERT_EQ(got.meshes.size(), want.meshes.size()) << what;
  for (size_t m = 0; m < got.meshes.size(); ++m) {
    const std::vector<CMD5Vertex>& a = got.meshes[m].vertices;
    const std::vector<CMD5Vertex>& b = want.meshes[m].vertices;
    ASSERT_EQ(a.size(), b.size()) << what;
    // The comparison covers the whole vertex record, texture coordinates and weight range
    // included. It also tells 0.0 from -0.0, which == would not, so a repeated pose has to come
    // out of the same arithmetic as a first one.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(CMD5Vertex)), 0) << what << " mesh " << m;
  }
}

TEST_F(MD5ModelTest, PosingAFrameAgainGivesWhatAFreshModelGives) {
  const std::string anim = writers::BuildMD5Anim(RisingRootAndArm(false));
  CMD5Model reused;
  LoadTwoJoints(reused);
  ASSERT_TRUE(reused.LoadAnimationText(anim, "rise"));
  // With 8 frames, 5 + 8 wraps to 5 and -5 wraps to 3. The list therefore repeats a pose under the
  // same number and under a different one, and also returns to a pose after leaving it.
  for (int frame : {3, 3, 5, 5 + 8, 3, -5, 3}) {
    reused.Animate(frame);
    CMD5Model fresh;
    LoadTwoJoints(fresh);
    ASSERT_TRUE(fresh.LoadAnimationText(anim, "rise"));
    fresh.Animate(frame);
    ExpectSameSkin(reused, fresh, "frame " + std::to_string(frame));
  }
  // Loading another animation puts the skeleton in its base frame; the same frame is posed again.
  ASSERT_TRUE(reused.LoadAnimationText(anim, "again"));
  reused.Animate(3);
  CMD5Model fresh;
  LoadTwoJoints(fresh);
  ASSERT_TRUE(fresh.LoadAnimationText(anim, "rise"));
  fresh.Animate(3);
  ExpectSameSkin(reused, fresh, "after loading an animation");
  // The arm is at 1.5 * 3 = 4.5 in x and 3 + 0.25 in y, and vertex 2 lies 10 above it, hence
  // 13.25.
  ExpectPosition(reused, 2, 4.5f, 13.25f, 0);
}

TEST_F(MD5ModelTest, SkinningHandPlacedJointsMakesTheNextAnimatePoseAgain) {
  const std::string anim = writers::BuildMD5Anim(RisingRootAndArm(false));
  CMD5Model model;
  LoadTwoJoints(model);
  ASSERT_TRUE(model.LoadAnimationText(anim, "rise"));
  model.Animate(2);
  model.joints[1].matrix.m[12] += 100.0f;
  // Skinning by hand means the joints may no longer match frame 2. If the model still took frame 2
  // as posed, the next Animate(2) could be skipped and the arm would stay 100 units off.
  model.Skin();
  model.Animate(2);
  CMD5Model fresh;
  LoadTwoJoints(fresh);
  ASSERT_TRUE(fresh.LoadAnimationText(anim, "rise"));
  fresh.Animate(2);
  ExpectSameSkin(model, fresh, "frame 2");
}

TEST_F(MD5ModelTest, ChildListedBeforeItsParentIsPlacedAgainOnARepeatedFrame) {
  const std::string anim = writers::BuildMD5Anim(RisingRootAndArm(true));
  // The first pose of frame 3 after frame 5 hangs the arm on the root of frame 5; posing frame 3
  // again hangs it on the root of frame 3, as two poses of frame 3 from the start do.
  CMD5Model model;
  LoadTwoJoints(model);
  ASSERT_TRUE(model.LoadAnimationText(anim, "rise"));
  model.Animate(5);
  model.Animate(3);
  ExpectPosition(model, 2, 4.5f, 15.25f, 0);
  // The first pose gave 5 + 0.25 + 10 = 15.25, from the root's old height; this one gives 3 + 0.25
  // + 10 = 13.25. A repeated frame may therefore be skipped only when no child is placed before
  // its parent.
  model.Animate(3);
  ExpectPosition(model, 2, 4.5f, 13.25f, 0);
  CMD5Model twice;
  LoadTwoJoints(twice);
  ASSERT_TRUE(twice.LoadAnimationText(anim, "rise"));
  // On a fresh model the first pose hangs the arm on the root as loading left it, so two calls are
  // needed here as well to settle.
  twice.Animate(3);
  twice.Animate(3);
  ExpectSameSkin(model, twice, "frame 3 twice");
}

TEST_F(MD5ModelTest, OrientationOnlyChannelReadsThreeNumbersAndKeepsItsBasePosition) {
  CMD5Model model;
  LoadTwoJoints(model);
  writers::MD5AnimFile anim;
  writers::MD5AnimJoint arm;
  arm.name = "arm";
  arm.parent = 0;
  // These are the three orientation bits. No position bit is set, so x stays at the base value 3
  // in both frames.
  arm.flags = 0x38;
  arm.basePosition[0] = 3;
  anim.joints = {arm};
  const float s = std::sqrt(0.5f);
  anim.frames = {{0, 0, 0}, {0, 0, s}};
  ASSERT_TRUE(model.LoadAnimationText(writers::BuildMD5Anim(anim), "turn"));
  // Frame 1: (0, 0, s) with w rebuilt as -s takes the arm's x axis to -y and its y axis to +x.
  model.Animate(1);
  // Vertex 2 is (0, 10, 0) in the arm's frame. The turn makes that (10, 0, 0), and the base
  // position adds 3.
  ExpectPosition(model, 2, 13, 0, 0);
  // Skinning over two joints: half of the root's (0, 10, 0) and half of the turned arm's (-10, 10, 0).
  ExpectPosition(model, 3, 6.5f, 10, 0);
  model.Animate(0);
  ExpectPosition(model, 2, 3, 10, 0);
}

TEST_F(MD5ModelTest, ChannelWithoutFlagsKeepsItsBaseFrameInEveryFrame) {
  CMD5Model model;
  LoadTwoJoints(model);
  writers::MD5AnimFile anim;
  writers::MD5AnimJoint root;
  root.name = "root";
  root.basePosition[1] = 5;
  writers::MD5AnimJoint arm;
  arm.name = "arm";
  arm.parent = 0;
  arm.flags = writers::kMD5PositionX;
  anim.joints = {root, arm};
  // One number per frame is enough for two channels, because the root has no flags and takes none.
  // If it did take one, nothing would be left for the arm.
  anim.frames = {{1}, {2}, {3}};
  ASSERT_TRUE(model.LoadAnimationText(writers::BuildMD5Anim(anim), "lift"));
  for (int frame = 0; frame < 3; ++frame) {
    model.Animate(frame);
    ExpectPosition(model, 0, 0, 5, 0);
    ExpectPosition(model, 1, 10, 5, 0);
    // The arm inherits the root's base height, so y is 5 + 10 and x is the frame's own number, 1
    // to 3.
    ExpectPosition(model, 2, frame + 1.0f, 15, 0);
  }
}

TEST_F(MD5ModelTest, LoadingAnAnimationLeavesTheSkeletonInItsBaseFrame) {
  CMD5Model model;
  LoadTwoJoints(model);
  writers::MD5AnimFile anim = SlidingArm(2);
  anim.joints[0].basePosition[0] = 4;
  ASSERT_TRUE(model.LoadAnimationText(writers::BuildMD5Anim(anim), "slide"));
  // The value is the base position 4, neither the bind pose's 10 nor the 0 of frame 0.
  EXPECT_FLOAT_EQ(model.joints[1].matrix.m[12], 4.0f);
  EXPECT_EQ(model.animationCount, 1);
  EXPECT_EQ(model.animations[0].frameCount, 2);
  EXPECT_EQ(model.animations[0].frameRate, 24);
}

TEST_F(MD5ModelTest, NormalsAreSmoothAndFrameNormalsFaceTheWindingNormal) {
  CMD5Model model;
  LoadTwoJoints(model);
  for (const CMD5Vertex& vertex : model.meshes[0].vertices) {
    // A vertex carries two normals that point opposite ways here. Triangle 0 2 1 has the edges
    // (10, 10, 0) and (10, 0, 0), whose cross product has z = 10 * 0 - 10 * 10 = -100; the smooth
    // normal is the reverse of that direction.
    EXPECT_NEAR(vertex.normal.z, 1.0f, 1e-5);
    EXPECT_NEAR(vertex.normal.Length(), 1.0f, 1e-5);
    // (P1 - P0) x (P2 - P0) of these triangles points down, and the frame normal follows it.
    EXPECT_NEAR(vertex.frameNormal.z, -1.0f, 1e-5);
    EXPECT_NEAR(vertex.tangent.Length(), 1.0f, 1e-5);
    EXPECT_NEAR(Dot(vertex.tangent, vertex.frameNormal), 0.0f, 1e-5);
  }
}

TEST_F(MD5ModelTest, DegenerateTextureMappingGivesFiniteTangentFrames) {
  writers::MD5MeshFile file = fixtures::TwoJointMesh();
  // With equal texture coordinates the differences along the edges are 0, and so is the
  // determinant a tangent is normally divided by. An unguarded division would give infinities or
  // NaN.
  for (writers::MD5Vertex& vertex : file.meshes[0].vertices) vertex.s = vertex.t = 0.5f;
  CMD5Model model;
  ASSERT_TRUE(model.LoadMeshText(writers::BuildMD5Mesh(file), "F"));
  for (const CMD5Vertex& vertex : model.meshes[0].vertices) {
    for (const CVector3* v : {&vertex.tangent, &vertex.binormal, &vertex.frameNormal, &vertex.normal}) {
      EXPECT_TRUE(std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z));
    }
  }
}

TEST_F(MD5ModelTest, AnimationsOfTheFolderLoadInSortedOrderAndTheFirstPlays) {
  const std::string folder = fixtures::CleanFolder("md5_folder");
  ASSERT_TRUE(writers::WriteMD5Mesh((folder + "/model.md5mesh").c_str(), fixtures::TwoJointMesh()));
  writers::MD5AnimFile walk = SlidingArm(3);
  writers::MD5AnimFile idle = SlidingArm(3);
  // A constant 42 tells idle from walk, which would put the arm at x = 2 in frame 2. Walk is also
  // written first, so creation order differs from sorted order.
  for (auto& frame : idle.frames) frame[0] = 42;
  ASSERT_TRUE(writers::WriteMD5Anim((folder + "/walk.md5anim").c_str(), walk));
  ASSERT_TRUE(writers::WriteMD5Anim((folder + "/idle.md5anim").c_str(), idle));
  fixtures::WriteText(folder + "/notes.txt", "not an animation");
  CMD5Model model;
  ASSERT_TRUE(model.LoadMesh((folder + "\\model.md5mesh").c_str()));
  ASSERT_EQ(model.animationCount, 2);
  EXPECT_EQ(model.animations[0].name, "idle");
  EXPECT_EQ(model.animations[1].name, "walk");
  EXPECT_EQ(requestedTextures[0], folder + "\\Textures\\skin.tga");
  model.Animate(2);
  ExpectPosition(model, 2, 42, 10, 0);
}

TEST_F(MD5ModelTest, AnimateDoesNothingWithoutAnimationsOrWhenSwitchedOff) {
  CMD5Model model;
  LoadTwoJoints(model);
  model.Animate(5);
  ExpectPosition(model, 2, 10, 10, 0);
  ASSERT_TRUE(model.LoadAnimationText(writers::BuildMD5Anim(SlidingArm(10)), "slide"));
  model.animate = false;
  model.Animate(5);
  // Loading moved the arm's joint to its base position, x = 0, but the vertices keep the bind pose
  // until something skins them. Had Animate run, vertex 2 would be at x = 5.
  ExpectPosition(model, 2, 10, 10, 0);
}

TEST_F(MD5ModelTest, AnimationBeforeTheMeshIsAUserError) {
  std::string shownText, shownCaption;
  // The recorder stands in for the dialog and answers OK, so the test does not wait for a user. It
  // holds references to the two local strings and so has to be removed before they go out of
  // scope.
  platform::SetMessageBoxRecorder([&](const std::string& text, const std::string& caption, unsigned) {
    shownText = text;
    shownCaption = caption;
    return IDOK;
  });
  CMD5Model model;
  EXPECT_FALSE(model.LoadAnimationText(writers::BuildMD5Anim(SlidingArm(2)), "slide"));
  platform::SetMessageBoxRecorder(nullptr);
  EXPECT_EQ(shownText, "md5mesh must be loaded before loading md5anim!");
  EXPECT_EQ(shownCaption, "User error");
  EXPECT_EQ(model.animationCount, 0);
}

TEST_F(MD5ModelTest, MissingMeshFileIsFalse) {
  CMD5Model model;
  EXPECT_FALSE(model.LoadMesh("no_such_folder\\none.md5mesh"));
  EXPECT_FALSE(model.loaded);
  EXPECT_FALSE(model.LoadAnimation("no_such.md5anim"));
}

TEST_F(MD5ModelTest, EveryTruncatedMeshFailsCleanly) {
  const std::string text = writers::BuildMD5Mesh(fixtures::TwoJointMesh());
  // Position just past the last closing bracket, which ends the final weight. Each shorter prefix
  // lacks at least that bracket, down to the empty text at size 0.
  const size_t lastItemEnd = text.rfind(')') + 1;
  // One model takes the failures in turn, so each of them has to clear whatever joints and meshes
  // it had already read.
  CMD5Model model;
  for (size_t size = 0; size < lastItemEnd; ++size) {
    ASSERT_FALSE(model.LoadMeshText(text.substr(0, size), "F")) << size;
    ASSERT_FALSE(model.loaded);
    ASSERT_TRUE(model.meshes.empty());
    ASSERT_TRUE(model.joints.empty());
  }
}

// One edit to a valid mesh text: the first occurrence of from is replaced by to, and what supplies
// the name of the test case.
struct MeshDamage {
  const char* what;
  const char* from;
  const char* to;
};

class MD5MeshDamageTest : public MD5ModelTest, public ::testing::WithParamInterface<MeshDamage> {};

TEST_P(MD5MeshDamageTest, LyingCountsAndReferencesAreRefused) {
  std::string text = writers::BuildMD5Mesh(fixtures::TwoJointMesh());
  const size_t at = text.find(GetParam().from);
  // Without a match, replace would throw for a position past the end; this stops first and prints
  // the pattern that was not found.
  ASSERT_NE(at, std::string::npos) << GetParam().from;
  text.replace(at, std::string(GetParam().from).size(), GetParam().to);
  CMD5Model model;
  EXPECT_FALSE(model.LoadMeshText(text, "F")) << GetParam().to;
  EXPECT_FALSE(model.loaded);
  EXPECT_TRUE(model.meshes.empty());
}

// The mesh has 2 joints, 4 vertices and 5 weights, and several cases go just one past a limit:
// weights 4 and 5 where the last index is 4, vertex 4 where it is 3, and joint 2 where it is 1.
// The patterns copy the writer's spacing and tabs, so a change in its layout has to be repeated
// here.
INSTANTIATE_TEST_SUITE_P(
    Cases, MD5MeshDamageTest,
    ::testing::Values(MeshDamage{"too many joints", "numJoints 2", "numJoints 2000000"},
                      MeshDamage{"negative joints", "numJoints 2", "numJoints -2"},
                      MeshDamage{"too many meshes", "numMeshes 1", "numMeshes 99999"},
                      MeshDamage{"too many vertices", "numverts 4", "numverts 100000000"},
                      MeshDamage{"negative triangles", "numtris 2", "numtris -1"},
                      MeshDamage{"too many weights", "numweights 5", "numweights 400000"},
                      MeshDamage{"one weight short", "numweights 5", "numweights 4"},
                      MeshDamage{"vertex weights past the end", ") 3 2", ") 4 2"},
                      MeshDamage{"negative first weight", ") 3 2", ") -1 2"},
                      MeshDamage{"negative weight count", ") 3 2", ") 3 -1"},
                      MeshDamage{"triangle vertex past the end", "tri 1 0 3 2", "tri 1 0 4 2"},
                      MeshDamage{"negative triangle vertex", "tri 0 0 2 1", "tri 0 -7 2 1"},
                      MeshDamage{"weight joint past the end", "weight 2 1", "weight 2 2"},
                      MeshDamage{"negative weight joint", "weight 2 1", "weight 2 -1"},
                      MeshDamage{"parent past the end", "\"arm\"\t0", "\"arm\"\t5"},
                      MeshDamage{"parent before the root", "\"arm\"\t0", "\"arm\"\t-2"},
                      MeshDamage{"joint its own parent", "\"arm\"\t0", "\"arm\"\t1"},
                      MeshDamage{"misspelt keyword", "numverts", "numvertices"}),
    NamedByWhat());

TEST_F(MD5ModelTest, DamagedAnimationsAreRefusedAndLeaveTheModelAsItWas) {
  CMD5Model model;
  LoadTwoJoints(model);
  const std::string good = writers::BuildMD5Anim(SlidingArm(3));
  // End of the last number of the last frame. Each shorter prefix cuts into that number or stops
  // before it, so the final frame is incomplete.
  const size_t lastNumberEnd = good.rfind("0 ") + 1;
  for (size_t size = 0; size < lastNumberEnd; ++size) {
    ASSERT_FALSE(model.LoadAnimationText(good.substr(0, size), "cut")) << size;
  }
  for (const auto& damage :
       std::vector<std::pair<std::string, std::string>>{{"numFrames 3", "numFrames 0"},
                                                        {"numFrames 3", "numFrames 3000000"},
                                                        {"numJoints 1", "numJoints 100000"},
                                                        {"\"arm\"\t0", "\"arm\"\t2"},
                                                        {"\"arm\"\t0", "\"arm\"\t-2"}}) {
    // Starts again from the valid text, so each case contains a single fault. A frame count of 0
    // matters because frame numbers are wrapped by that count, and parent 2 is one past the mesh's
    // two joints.
    std::string text = good;
    text.replace(text.find(damage.first), damage.first.size(), damage.second);
    EXPECT_FALSE(model.LoadAnimationText(text, "damaged")) << damage.second;
  }
  EXPECT_EQ(model.animationCount, 0);
  // A successful load would have moved the arm to its base frame at x = 0, so 10 shows that the
  // skeleton was not touched.
  EXPECT_FLOAT_EQ(model.joints[1].matrix.m[12], 10.0f);
}

TEST_F(MD5ModelTest, AnimationJointsWithoutAMeshJointAreSkipped) {
  CMD5Model model;
  LoadTwoJoints(model);
  writers::MD5AnimFile anim = SlidingArm(2);
  anim.joints[0].name = "tail";
  ASSERT_TRUE(model.LoadAnimationText(writers::BuildMD5Anim(anim), "tail"));
  // A channel whose name matches no mesh joint is kept with a null joint, and posing has to test
  // for that before writing a matrix. The arm then has no channel of its own and stays at its bind
  // position.
  EXPECT_EQ(model.animations[0].channels[0].joint, nullptr);
  model.Animate(1);
  ExpectPosition(model, 2, 10, 10, 0);
}

}  // namespace
