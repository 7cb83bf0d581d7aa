// The 3DS reader on files written by our own writer: the frame conversion, smooth normals, material
// lookups, and damaged files that must end the import cleanly.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "scene/3DSLoader.h"
#include "writers/ThreeDSWriter.h"
#include "writers/WAVWriter.h"

namespace {

using writers::ThreeDSMaterial;
using writers::ThreeDSMesh;
using writers::ThreeDSScene;

// The fixture records message boxes as "caption: text" in boxes and imports into model. GoogleTest
// makes a new fixture object for every test, so both start out fresh, but within one test they are
// kept from one Import to the next.
class ThreeDSLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageBoxRecorder([this](const std::string& text, const std::string& caption, unsigned) {
      boxes.push_back(caption + ": " + text);
      return IDOK;
    });
  }
  // The recorder holds a pointer to this fixture, so it must go before the fixture is destroyed.
  void TearDown() override { platform::SetMessageBoxRecorder({}); }

  // The bytes take the whole way through a file on disk, as a real model would. Each call has a
  // new loader but fills the same model, so a second import in one test also checks that the
  // earlier contents are replaced.
  bool Import(const std::vector<uint8_t>& bytes, const char* path = "model.3ds") {
    EXPECT_TRUE(writers::WriteFileBytes(path, bytes));
    C3DSLoader loader;
    return loader.Import3DS(&model, path);
  }

  C3DSModel model;
  // A test that imports several times clears this list itself when it wants to count the boxes of
  // a single import.
  std::vector<std::string> boxes;
};

// Two triangles covering the unit square in the file's XY plane, counter-clockwise seen from +Z.
ThreeDSMesh FlatQuad(const std::string& name) {
  ThreeDSMesh mesh;
  mesh.name = name;
  mesh.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  // Each vertex has its own x and y as u and v, so vertex 2 at (1, 1) must come back with u = 1
  // and v = 1.
  mesh.texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
  mesh.indices = {0, 1, 2, 0, 2, 3};
  return mesh;
}

// A file holding one hand-built object chunk after the editor's mesh version.
std::vector<uint8_t> FileWithObject(const std::vector<uint8_t>& objectBody) {
  // The version body is the number 3 with its low byte first. The reader has to pass this chunk to
  // reach the object behind it.
  std::vector<uint8_t> editor = writers::Chunk3DS(0x3D3E, {3, 0, 0, 0});
  const std::vector<uint8_t> object = writers::Chunk3DS(0x4000, objectBody);
  editor.insert(editor.end(), object.begin(), object.end());
  // Chunks are built from the inside out, because a chunk's length covers its children and can be
  // written only once they are complete.
  return writers::Chunk3DS(0x4D4D, writers::Chunk3DS(0x3D3D, editor));
}

ThreeDSMaterial Material(const std::string& name, const std::string& file, uint8_t r, uint8_t g, uint8_t b) {
  ThreeDSMaterial material;
  material.name = name;
  material.textureFile = file;
  material.color[0] = r;
  material.color[1] = g;
  material.color[2] = b;
  return material;
}

TEST_F(ThreeDSLoaderTest, ConvertsPositionsToTheYUpFrame) {
  ThreeDSScene scene;
  ThreeDSMesh mesh;
  mesh.name = "point";
  // The reader turns (x, y, z) into (x, z, -y): (1, 2, 3) becomes (1, 3, -2) and (-4, 5, -6)
  // becomes (-4, -6, -5). The values all differ in size, so a swapped axis or a lost sign cannot
  // pass unnoticed.
  mesh.positions = {1, 2, 3, -4, 5, -6, 0, 0, 1};
  mesh.indices = {0, 1, 2};
  scene.meshes.push_back(mesh);
  ASSERT_TRUE(Import(writers::Build3DS(scene)));
  ASSERT_EQ(model.numObjects, 1);
  const C3DSObject& object = model.objects[0];
  EXPECT_STREQ(object.name, "point");
  ASSERT_EQ(object.numVerts, 3);
  EXPECT_FLOAT_EQ(object.verts[0].x, 1);
  EXPECT_FLOAT_EQ(object.verts[0].y, 3);
  EXPECT_FLOAT_EQ(object.verts[0].z, -2);
  EXPECT_FLOAT_EQ(object.verts[1].x, -4);
  EXPECT_FLOAT_EQ(object.verts[1].y, -6);
  EXPECT_FLOAT_EQ(object.verts[1].z, -5);
  EXPECT_TRUE(boxes.empty());
}

// The quad faces +Z in the file, which is +Y after the conversion. The change of frame is a pure
// rotation, so the winding order stays valid and the face indices come through unchanged.
TEST_F(ThreeDSLoaderTest, FlatQuadHasUpNormalsAndItsTextureCoordinates) {
  ThreeDSScene scene;
  scene.meshes.push_back(FlatQuad("floor"));
  ASSERT_TRUE(Import(writers::Build3DS(scene)));
  const C3DSObject& object = model.objects[0];
  ASSERT_EQ(object.numFaces, 2);
  EXPECT_EQ(object.faces[1].vertIndex[0], 0);
  EXPECT_EQ(object.faces[1].vertIndex[1], 2);
  EXPECT_EQ(object.faces[1].vertIndex[2], 3);
  ASSERT_EQ(object.normals.size(), 4u);
  for (const CVector3& normal : object.normals) {
    EXPECT_NEAR(normal.x, 0.0f, 1e-6f);
    EXPECT_NEAR(normal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(normal.z, 0.0f, 1e-6f);
  }
  ASSERT_EQ(object.numTexVertex, 4);
  EXPECT_FLOAT_EQ(object.texVerts[2].u, 1);
  EXPECT_FLOAT_EQ(object.texVerts[2].v, 1);
  // No materials in the file: the material index stays 0.
  EXPECT_EQ(object.materialID, 0);
}

TEST_F(ThreeDSLoaderTest, SharedVertexNormalIsTheMeanOfItsTriangles) {
  // A roof: two faces meeting at a ridge, tilted 45 degrees to either side.
  ThreeDSScene scene;
  ThreeDSMesh mesh;
  mesh.name = "roof";
  // Vertices 0 and 1 are the left eave, 2 and 3 the ridge at height 1, and 4 and 5 the right eave;
  // height is z in the file and y in the model.
  mesh.positions = {0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 2, 0, 0, 2, 1, 0};
  // The first two triangles form the left slope and the last two the right one. The right slope is
  // cut so that both of its triangles touch vertex 2, while only one left triangle does, which
  // makes that ridge normal uneven.
  mesh.indices = {0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3};
  scene.meshes.push_back(mesh);
  ASSERT_TRUE(Import(writers::Build3DS(scene)));
  const C3DSObject& object = model.objects[0];
  // Each vertex takes the plain mean of its triangles' normals: the eaves keep their slope, and
  // ridge vertex 2, used by one left and two right triangles, leans to the right.
  const float half = std::sqrt(0.5f);
  EXPECT_NEAR(object.normals[0].x, -half, 1e-5f);
  EXPECT_NEAR(object.normals[0].y, half, 1e-5f);
  EXPECT_NEAR(object.normals[4].x, half, 1e-5f);
  EXPECT_NEAR(object.normals[4].y, half, 1e-5f);
  // With h for the square root of 0.5, one left normal (-h, h) and two right normals (h, h) add up
  // to (h, 3h). Scaled to length 1 this is (1, 3) divided by the square root of 10. The four
  // triangles have equal areas, so weighting by area would give the same result.
  EXPECT_NEAR(object.normals[2].x, 1.0f / std::sqrt(10.0f), 1e-5f);
  EXPECT_NEAR(object.normals[2].y, 3.0f / std::sqrt(10.0f), 1e-5f);
  EXPECT_NEAR(object.normals[2].z, 0.0f, 1e-5f);
}

TEST_F(ThreeDSLoaderTest, MaterialsAndTheirLookups) {
  ThreeDSScene scene;
  scene.materials.push_back(Material("stone", "", 10, 20, 30));
  scene.materials.push_back(Material("grass", "grass.tga", 40, 50, 60));
  ThreeDSMesh missing = FlatQuad("missing");
  // No material is called marble, so the lookup fails and the object gets -1. The import itself
  // goes on.
  missing.groups = {{"marble", {0, 1}}};
  ThreeDSMesh twoGroups = FlatQuad("twoGroups");
  // An object has one material index, and the last group sets it: grass, index 1, replaces stone,
  // index 0. Indices follow the order of the materials in the file.
  twoGroups.groups = {{"stone", {0}}, {"grass", {1}}};
  ThreeDSMesh plain = FlatQuad("plain");
  plain.groups = {{"stone", {0, 1}}};
  scene.meshes = {missing, twoGroups, plain};
  ASSERT_TRUE(Import(writers::Build3DS(scene)));
  ASSERT_EQ(model.numMaterials, 2);
  EXPECT_STREQ(model.materials[1].name, "grass");
  EXPECT_STREQ(model.materials[1].file, "grass.tga");
  EXPECT_STREQ(model.materials[0].file, "");
  EXPECT_EQ(model.materials[0].color[0], 10);
  EXPECT_EQ(model.materials[0].color[2], 30);
  ASSERT_EQ(model.numObjects, 3);
  EXPECT_EQ(model.objects[0].materialID, -1);
  // hasTexture needs a material that was found and that names a texture file. It is false here for
  // want of a material, and false for the plain object because stone has no file.
  EXPECT_FALSE(model.objects[0].hasTexture);
  EXPECT_EQ(model.objects[1].materialID, 1);
  EXPECT_TRUE(model.objects[1].hasTexture);
  EXPECT_EQ(model.objects[2].materialID, 0);
  EXPECT_FALSE(model.objects[2].hasTexture);
  // The material groups inside the face lists do not disturb the texture coordinates after them.
  EXPECT_EQ(model.objects[1].numTexVertex, 4);
}

// Without the mesh version chunk the editor's first child is already a material or an object.
TEST_F(ThreeDSLoaderTest, EditorWithoutMeshVersionKeepsItsFirstChild) {
  ThreeDSScene scene;
  // Leaving out the version chunk makes the first child a material. A reader that always took the
  // first child for the version would lose it, and the count of 2 below would fail.
  scene.meshVersion = false;
  scene.materials = {Material("first", "first.tga", 1, 2, 3), Material("second", "", 4, 5, 6)};
  ThreeDSMesh quad = FlatQuad("quad");
  quad.groups = {{"first", {0, 1}}};
  scene.meshes = {quad};
  ASSERT_TRUE(Import(writers::Build3DS(scene)));
  ASSERT_EQ(model.numMaterials, 2);
  EXPECT_STREQ(model.materials[0].name, "first");
  EXPECT_STREQ(model.materials[0].file, "first.tga");
  ASSERT_EQ(model.numObjects, 1);
  EXPECT_EQ(model.objects[0].materialID, 0);
  EXPECT_TRUE(model.objects[0].hasTexture);

  // An object as the very first child.
  ThreeDSScene objectFirst;
  objectFirst.meshVersion = false;
  objectFirst.meshes = {FlatQuad("alone")};
  // This import goes into the model that already holds the quad; the count of 1 shows that the old
  // object is gone and not added to.
  ASSERT_TRUE(Import(writers::Build3DS(objectFirst)));
  ASSERT_EQ(model.numObjects, 1);
  EXPECT_STREQ(model.objects[0].name, "alone");
  EXPECT_EQ(model.objects[0].numFaces, 2);
  EXPECT_TRUE(boxes.empty());
}

// Each face keeps the material of its own group; the object's material stays the last group's, and
// a face no group names takes it.
TEST_F(ThreeDSLoaderTest, EveryFaceKeepsItsOwnGroupsMaterial) {
  ThreeDSScene scene;
  scene.materials = {Material("stone", "", 0, 0, 0), Material("grass", "grass.tga", 0, 0, 0)};
  ThreeDSMesh mesh;
  mesh.name = "strip";
  // Two unit quads lie side by side: vertices 0 to 3 make the first, and 1, 4, 5, 2 the second,
  // giving four faces with two shared vertices.
  mesh.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 2, 1, 0};
  mesh.indices = {0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2};
  // Face 3 is in no group; the missing material's face gets -1; index 9 is no face of the mesh.
  mesh.groups = {{"stone", {0, 2}}, {"marble", {9}}, {"grass", {1}}};
  ThreeDSMesh missingLast = FlatQuad("missingLast");
  missingLast.groups = {{"grass", {0}}, {"marble", {1}}};
  scene.meshes = {mesh, missingLast};
  ASSERT_TRUE(Import(writers::Build3DS(scene)));
  ASSERT_EQ(model.numObjects, 2);
  const C3DSObject& strip = model.objects[0];
  // Grass is the last group, so the object has index 1, and face 3, which is in no group, takes
  // that same 1. The group named marble in between leaves no trace, as its only face does not
  // exist.
  EXPECT_EQ(strip.materialID, 1);
  EXPECT_TRUE(strip.hasTexture);
  ASSERT_EQ(strip.faces.size(), 4u);
  EXPECT_EQ(strip.faces[0].materialID, 0);
  EXPECT_EQ(strip.faces[1].materialID, 1);
  EXPECT_EQ(strip.faces[2].materialID, 0);
  EXPECT_EQ(strip.faces[3].materialID, 1);
  const C3DSObject& quad = model.objects[1];
  // The last group's missing material gives the object -1, yet face 0 keeps the grass that its own
  // group gave it. A failed lookup must not spread to faces already set.
  EXPECT_EQ(quad.materialID, -1);
  EXPECT_EQ(quad.faces[0].materialID, 1);
  EXPECT_EQ(quad.faces[1].materialID, -1);
}

// A group's face list is read only as far as its chunk holds it: a count that claims more keeps
// the faces that are there, as the group's material alone loaded before.
TEST_F(ThreeDSLoaderTest, GroupFaceCountPastItsChunkKeepsTheFacesThere) {
  std::vector<uint8_t> material;
  {
    ThreeDSMaterial stone = Material("stone", "", 0, 0, 0);
    material = writers::Build3DSMaterial(stone);
  }
  std::vector<uint8_t> vertices;
  writers::Append3DSU16(vertices, 3);
  for (float value : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 0.f}) writers::Append3DSFloat(vertices, value);
  std::vector<uint8_t> faces;
  writers::Append3DSU16(faces, 2);
  // Each face is stored as four numbers: three vertex indices and a fourth that is no index. The 7
  // would lie outside the three vertices if it were read as one.
  for (uint16_t value : {0, 1, 2, 7, 0, 2, 1, 7}) writers::Append3DSU16(faces, value);
  std::vector<uint8_t> group;
  writers::Append3DSString(group, "stone");
  // The group claims 40000 faces, but its chunk holds just one entry, face 1. The reader must stop
  // at the chunk's end, or it would take the bytes that follow for face numbers.
  writers::Append3DSU16(group, 40000);
  writers::Append3DSU16(group, 1);
  const std::vector<uint8_t> groupChunk = writers::Chunk3DS(0x4130, group);
  // The group is a child of the face list and comes after the faces, so its bytes have to be added
  // before the face chunk is closed and its length fixed.
  faces.insert(faces.end(), groupChunk.begin(), groupChunk.end());
  std::vector<uint8_t> mesh = writers::Chunk3DS(0x4110, vertices);
  const std::vector<uint8_t> faceChunk = writers::Chunk3DS(0x4120, faces);
  mesh.insert(mesh.end(), faceChunk.begin(), faceChunk.end());
  std::vector<uint8_t> object;
  // An object chunk begins with its name, and the child chunks follow the terminating zero.
  writers::Append3DSString(object, "liar");
  const std::vector<uint8_t> meshChunk = writers::Chunk3DS(0x4100, mesh);
  object.insert(object.end(), meshChunk.begin(), meshChunk.end());
  std::vector<uint8_t> editor = material;
  const std::vector<uint8_t> objectChunk = writers::Chunk3DS(0x4000, object);
  editor.insert(editor.end(), objectChunk.begin(), objectChunk.end());
  ASSERT_TRUE(Import(writers::Chunk3DS(0x4D4D, writers::Chunk3DS(0x3D3D, editor))));
  ASSERT_EQ(model.objects[0].faces.size(), 2u);
  EXPECT_EQ(model.objects[0].materialID, 0);
  // Face 1 has its material from the one entry that was there, and no message box appeared, so an
  // excessive count here does not count as damage.
  EXPECT_EQ(model.objects[0].faces[1].materialID, 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ThreeDSLoaderTest, FloatColourAndUnknownChunksAreHandled) {
  std::vector<uint8_t> colorBody;
  // Colours can also be stored as floats from 0 to 1. They must become bytes with rounding: 0.5 *
  // 255 = 127.5 gives 128, where cutting off the fraction would give 127.
  for (float value : {1.0f, 0.5f, 0.0f}) writers::Append3DSFloat(colorBody, value);
  std::vector<uint8_t> nameBody;
  writers::Append3DSString(nameBody, "glow");
  std::vector<uint8_t> material = writers::Chunk3DS(0xA000, nameBody);
  const std::vector<uint8_t> diffuse = writers::Chunk3DS(0xA020, writers::Chunk3DS(0x0010, colorBody));
  material.insert(material.end(), diffuse.begin(), diffuse.end());
  // Nine bytes of filler in an unknown chunk can be passed over only by using its length. One byte
  // too many or too few would put the reader out of step for the object that follows.
  const std::vector<uint8_t> unknown = writers::Chunk3DS(0xA050, std::vector<uint8_t>(9, 0xFF));
  material.insert(material.end(), unknown.begin(), unknown.end());
  std::vector<uint8_t> editor = writers::Chunk3DS(0x3D3E, {3, 0, 0, 0});
  const std::vector<uint8_t> materialChunk = writers::Chunk3DS(0xAFFF, material);
  editor.insert(editor.end(), materialChunk.begin(), materialChunk.end());
  // This chunk stands beside the editor inside the primary chunk, so skipping unknown chunks is
  // tested on the outer level too.
  const std::vector<uint8_t> keyframes = writers::Chunk3DS(0xB000, std::vector<uint8_t>(40, 0xAB));
  const std::vector<uint8_t> object = writers::Build3DSObject(FlatQuad("after"));
  editor.insert(editor.end(), object.begin(), object.end());
  std::vector<uint8_t> primary = writers::Chunk3DS(0x3D3D, editor);
  primary.insert(primary.end(), keyframes.begin(), keyframes.end());
  ASSERT_TRUE(Import(writers::Chunk3DS(0x4D4D, primary)));
  ASSERT_EQ(model.numMaterials, 1);
  EXPECT_EQ(model.materials[0].color[0], 255);
  EXPECT_EQ(model.materials[0].color[1], 128);
  EXPECT_EQ(model.materials[0].color[2], 0);
  ASSERT_EQ(model.numObjects, 1);
  EXPECT_EQ(model.objects[0].numVerts, 4);
}

TEST_F(ThreeDSLoaderTest, MissingFileWrongPrimaryAndNewerVersion) {
  C3DSLoader loader;
  // The loader is called directly, because Import would write the file first.
  EXPECT_FALSE(loader.Import3DS(&model, "nowhere.3ds"));
  std::vector<uint8_t> wrong = writers::Build3DS(ThreeDSScene());
  // The id is stored with its low byte first, so this turns 0x4D4D into 0x4D4C and the file no
  // longer opens with the primary chunk.
  wrong[0] = 0x4C;
  EXPECT_FALSE(Import(wrong, "wrong.3ds"));
  ThreeDSScene newer;
  newer.version = 4;
  newer.meshes.push_back(FlatQuad("quad"));
  // A newer version only warns: the import returns true and the object is there, unlike the two
  // failures before it.
  EXPECT_TRUE(Import(writers::Build3DS(newer), "newer.3ds"));
  EXPECT_EQ(model.numObjects, 1);
  // The boxes were not cleared in between, so the list holds one message per import, in the order
  // of the calls.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], "Erroneous call to filename: Unable to find the file: nowhere.3ds!");
  EXPECT_EQ(boxes[1], "Error: Unable to load PRIMARY chuck from file: wrong.3ds!");
  EXPECT_EQ(boxes[2], "Warning: This 3DS file is over version 3 so it may load incorrectly");
}

TEST_F(ThreeDSLoaderTest, EveryTruncationEndsTheImportWithAnEmptyModel) {
  ThreeDSScene scene;
  scene.materials.push_back(Material("grass", "grass.tga", 1, 2, 3));
  ThreeDSMesh mesh = FlatQuad("quad");
  mesh.groups = {{"grass", {0, 1}}};
  scene.meshes.push_back(mesh);
  const std::vector<uint8_t> full = writers::Build3DS(scene);
  // The cuts begin at 6 bytes, the size of a chunk header with its 2-byte id and 4-byte length.
  // From there on the primary chunk can be recognised, but its length claims more than the
  // shortened file holds, so every cut must fail.
  for (size_t length = 6; length < full.size(); ++length) {
    boxes.clear();
    const std::vector<uint8_t> cut(full.begin(), full.begin() + length);
    // ASSERT stops at the first length that goes wrong, so one fault does not fill the log with a
    // failure for each length after it.
    ASSERT_FALSE(Import(cut)) << "cut at " << length;
    EXPECT_EQ(model.numObjects, 0);
    EXPECT_TRUE(model.objects.empty());
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks how the text begins. The
    // rest of the message may differ with the place of the cut.
    EXPECT_EQ(boxes[0].rfind("Error: The 3DS file model.3ds is damaged", 0), 0u) << boxes[0];
  }
}

// Counts and lengths that claim more than the file holds.
TEST_F(ThreeDSLoaderTest, LyingCountsAndLengthsAreRefused) {
  struct Case {
    const char* name;
    // This is the finished inner chunk, header included; the loop wraps it in a mesh, an object
    // and a file. All lengths are true and only the count inside is false, so the message must
    // come from the count check.
    std::vector<uint8_t> vertexBody;
    std::string expected;
  };
  std::vector<uint8_t> tooManyVertices;
  // The count says 60000, while nine floats are 36 bytes, enough for three positions. The same
  // body serves the texture coordinates, where nine floats make four pairs with one float left
  // over.
  writers::Append3DSU16(tooManyVertices, 60000);
  for (int i = 0; i < 9; ++i) writers::Append3DSFloat(tooManyVertices, 1.0f);
  std::vector<uint8_t> tooManyFaces;
  // The claim is 500 faces, and only a single number follows, less than one face.
  writers::Append3DSU16(tooManyFaces, 500);
  writers::Append3DSU16(tooManyFaces, 0);
  const Case cases[] = {
      {"vertices", writers::Chunk3DS(0x4110, tooManyVertices), "the vertex count is larger than its chunk"},
      {"faces", writers::Chunk3DS(0x4120, tooManyFaces), "the face count is larger than its chunk"},
      {"texture coordinates", writers::Chunk3DS(0x4140, tooManyVertices),
       "the texture coordinate count is larger than its chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    std::vector<uint8_t> object;
    writers::Append3DSString(object, "liar");
    const std::vector<uint8_t> mesh = writers::Chunk3DS(0x4100, c.vertexBody);
    object.insert(object.end(), mesh.begin(), mesh.end());
    EXPECT_FALSE(Import(FileWithObject(object)));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(c.expected), std::string::npos) << boxes[0];
  }

  // A child chunk claiming more than its parent.
  std::vector<uint8_t> file = writers::Build3DS(ThreeDSScene());
  std::vector<uint8_t> grown = file;
  // The primary header takes bytes 0 to 5, so the next chunk has its id at 6 and 7 and its length
  // from 8 on. The third length byte counts in steps of 65536, so 0xFF adds over 16 million bytes
  // to a tiny chunk.
  grown[8 + 2] = 0xFF;  // the version chunk's length
  boxes.clear();
  EXPECT_FALSE(Import(grown));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("a chunk claims more bytes than its parent holds"), std::string::npos);
}

TEST_F(ThreeDSLoaderTest, FacesNamingAbsentVerticesAreDropped) {
  ThreeDSScene scene;
  ThreeDSMesh mesh = FlatQuad("quad");
  // The quad has vertices 0 to 3, so index 9 makes the second triangle invalid. Only that face is
  // dropped, and the import still succeeds.
  mesh.indices = {0, 1, 2, 0, 2, 9};
  scene.meshes.push_back(mesh);
  ASSERT_TRUE(Import(writers::Build3DS(scene)));
  // The count and the vector must shrink together, since code that walks the faces may use either
  // one.
  EXPECT_EQ(model.objects[0].numFaces, 1);
  EXPECT_EQ(model.objects[0].faces.size(), 1u);
  // The vertex only the dropped face used keeps the default up normal.
  EXPECT_FLOAT_EQ(model.objects[0].normals[3].y, 1.0f);
}

TEST_F(ThreeDSLoaderTest, DeepNestingIsRefused) {
  std::vector<uint8_t> nested = writers::Chunk3DS(0x4110, {0, 0});
  // The mesh chunk is put inside itself 100 times, with correct lengths throughout. No length
  // check can object, so only a limit on depth ends the descent before the nesting uses up the
  // stack.
  for (int i = 0; i < 100; ++i) nested = writers::Chunk3DS(0x4100, nested);
  std::vector<uint8_t> object;
  writers::Append3DSString(object, "deep");
  object.insert(object.end(), nested.begin(), nested.end());
  EXPECT_FALSE(Import(FileWithObject(object)));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("nested too deeply"), std::string::npos);
}

}  // namespace
