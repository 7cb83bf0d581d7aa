/*
 * Builds small MD3 files in memory, loads them into CMD3Model and checks what comes out: the
 * parsed sections, the blended vertex arrays, the tag placements, the images a skin binds, and the
 * refusal of damaged bytes. Most tests follow one path: a writers::MD3Model description becomes
 * bytes, LoadFromMemory parses them, SetFrame picks the pose and PrepareSurfaces fills renderData.
 * The damage tests overwrite a value at a known offset in a good file before loading it. Image
 * requests go to a recording loader that the fixture installs, so no image file is needed; the
 * record is shared by all tests and is cleared before each.
 */
#include "models/MD3Model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "models/ModelTextures.h"
#include "support/TestNames.h"

namespace {

// Paths in the order the model asked for them. The fixture clears the list before each test,
// because the position in it decides the name that RecordTexture gives out.
std::vector<std::string> requestedTextures;

// Stands in for the real texture loader. The returned name is the request's position plus 100, so
// the first request gets 101 and the third 103; a test can tell from the name which image reached
// a slot, and 0 stays free to mean no texture.
unsigned RecordTexture(const char* path) {
  requestedTextures.push_back(path);
  return static_cast<unsigned>(requestedTextures.size()) + 100;
}

class MD3ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    requestedTextures.clear();
    SetModelTextureLoader(RecordTexture);
  }
  // The loader is set through a free function, not on a model, so it would outlast the test and
  // keep recording if it were not reset here.
  void TearDown() override { SetModelTextureLoader(nullptr); }
};

// Two frames; the square moves one unit along x from frame 0 to frame 1.
std::vector<uint8_t> MovingSquare() {
  // The square reaches 2 units from its centre, so corner 0 is at x = -2 in frame 0 and -1 in
  // frame 1. Frame 1 also turns all four normals to +X, and moves the tag to (4, 8, 0) with a
  // quarter turn about Z. Many expected numbers below are blends of these two poses.
  writers::MD3Model model;
  model.frameCount = 2;
  model.surfaces = {fixtures::Square("s", 2, 2, 0, 0, 1.0f)};
  model.surfaces[0].frameNormals[1] = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
  model.frameTags = {{fixtures::Tag("tag_a", 0, 0, 0, 0.0f)}, {fixtures::Tag("tag_a", 4, 8, 0, 1.5707963f)}};
  return writers::BuildMD3(model);
}

TEST_F(MD3ModelTest, LoadsFramesTagsAndSurfacesAndCountsTheLastFrameInclusively) {
  const std::vector<uint8_t> bytes = MovingSquare();
  CMD3Model model;
  ASSERT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "square.md3"), CMD3Model::kLoaded);
  // After loading, the header holds the index of the last frame, not the number of frames: two
  // frames give 1 here, and FrameCount adds the one back.
  EXPECT_EQ(model.header.numFrames, 1);
  EXPECT_EQ(model.FrameCount(), 2);
  ASSERT_EQ(model.header.numTags, 1);
  ASSERT_EQ(model.surfaces.size(), 1u);
  EXPECT_STREQ(model.surfaces[0].header.name, "s");
  // The vertices of all frames lie in one array, frame after frame: 2 frames of 4 vertices. Vertex
  // v of frame f is at f * 4 + v.
  EXPECT_EQ(model.surfaces[0].vertices.size(), 8u);
  // There is one link slot per tag, and it stays null until Link attaches a child.
  EXPECT_EQ(model.links.size(), 1u);
  EXPECT_EQ(model.links[0], nullptr);
  EXPECT_EQ(model.fileName, "square.md3");
}

TEST_F(MD3ModelTest, NormalTableFollowsTheLatitudeLongitudeFormula) {
  CMD3Model model;
  const double k = 0.02463994306676528;
  // The first index is the angle away from +Z and the second the turn about Z. With a = 0 the sine
  // is 0, so the entry is +Z whatever b is. The sampled values include both ends of the first
  // index, 0 and 255.
  for (int a : {0, 1, 64, 127, 200, 255}) {
    for (int b : {0, 3, 63, 128, 254}) {
      const CVector3& n = model.NormalTableEntry(a, b);
      EXPECT_NEAR(n.x, std::cos(b * k) * std::sin(a * k), 1e-6) << a << "," << b;
      EXPECT_NEAR(n.y, std::sin(b * k) * std::sin(a * k), 1e-6);
      EXPECT_NEAR(n.z, std::cos(a * k), 1e-6);
    }
  }
}

TEST_F(MD3ModelTest, PreparedVerticesBlendPositionsAndNormalsOfBothFrames) {
  const std::vector<uint8_t> bytes = MovingSquare();
  CMD3Model model;
  ASSERT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "square.md3"), CMD3Model::kLoaded);
  model.SetFrame(0, 1, 0.25f);
  model.PrepareSurfaces();
  const CMD3RenderData& data = model.renderData[0];
  // A quarter of the way from x = -2 to x = -1 is -1.75.
  EXPECT_FLOAT_EQ(data.positions[0].x, -2.0f + 0.25f);
  EXPECT_FLOAT_EQ(data.positions[2].y, 2.0f);
  // Frame 0 normals point along +Z, frame 1 along +X; the blend is not renormalised.
  EXPECT_NEAR(data.normals[1].x, 0.25f, 0.01f);
  // The normal is 0.75 of +Z plus 0.25 of +X, about 0.79 long. The tolerance is wider than for
  // positions because the file keeps a normal as two small angle steps, not as floats.
  EXPECT_NEAR(data.normals[1].z, 0.75f, 0.01f);
  EXPECT_EQ(data.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_FLOAT_EQ(data.texCoords[2 * 2], 1.0f);
}

TEST_F(MD3ModelTest, TangentFollowsSAndStoredBinormalFollowsT) {
  const std::vector<uint8_t> bytes = MovingSquare();
  CMD3Model model;
  ASSERT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "square.md3"), CMD3Model::kLoaded);
  model.PrepareSurfaces();
  const CMD3RenderData& data = model.renderData[0];
  // On this square s grows along +X and t along +Y, so all four corners must share the same
  // tangent and binormal. A binormal of the opposite sign would fail the check on y.
  for (int v = 0; v < 4; ++v) {
    EXPECT_NEAR(data.tangents[v].x, 1.0f, 1e-5) << v;
    EXPECT_NEAR(data.tangents[v].y, 0.0f, 1e-5);
    EXPECT_NEAR(data.binormals[v].y, 1.0f, 1e-5) << v;
    EXPECT_NEAR(data.binormals[v].x, 0.0f, 1e-5);
  }
}

TEST_F(MD3ModelTest, FramesTheModelDoesNotHaveShowFrameZero) {
  const std::vector<uint8_t> bytes = MovingSquare();
  CMD3Model model;
  ASSERT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "square.md3"), CMD3Model::kLoaded);
  // Both numbers are outside the two frames, one above and one below. Each falls back to frame 0,
  // so the blend of 0.5 mixes frame 0 with itself and x stays -2; had either become frame 1, x
  // would be -1.5 or more, and the tag would have moved too.
  model.SetFrame(57, -3, 0.5f);
  model.PrepareSurfaces();
  EXPECT_FLOAT_EQ(model.renderData[0].positions[0].x, -2.0f);
  CMatrix4 placement;
  ASSERT_TRUE(model.InterpolateTag(0, placement));
  EXPECT_FLOAT_EQ(placement.m[12], 0.0f);
}

TEST_F(MD3ModelTest, SetFrameKeepsOnlyBlendsBetweenZeroAndOne) {
  CMD3Model model;
  // A blend outside the range becomes 0 rather than being clamped, so 1.5 gives 0 and not 1. NaN
  // must end up as 0 as well, although every ordered comparison with it is false.
  for (float blend : {-0.1f, 1.5f, std::nanf("")}) {
    model.SetFrame(1, 2, blend);
    EXPECT_EQ(model.blend, 0.0f) << blend;
  }
  // The upper end itself is allowed. The model has no file loaded, yet the frame numbers are
  // stored as given: SetFrame does not check them against the frame count, and a frame the model
  // lacks is dealt with when surfaces or tags are worked out.
  model.SetFrame(1, 2, 1.0f);
  EXPECT_EQ(model.blend, 1.0f);
  EXPECT_EQ(model.currentFrame, 1);
  EXPECT_EQ(model.nextFrame, 2);
}

// A 3 x 3 grid bent differently in each of three frames, its normals tilted per frame; the second
// surface has one triangle whose texture mapping is degenerate, so its tangent frame is carried
// over from the first surface.
std::vector<uint8_t> BendingGrid() {
  writers::MD3Model model;
  model.frameCount = 3;
  writers::MD3Surface grid;
  grid.name = "grid";
  grid.shaders = {"shader"};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      grid.texCoords.push_back(column * 0.5f);
      // The column term slants the mapping, so s and t are not at right angles on the surface and
      // the tangent frames are not simply the axes.
      grid.texCoords.push_back(row * 0.5f + column * 0.1f);
    }
  }
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      // Each of the four cells becomes two triangles sharing a diagonal. Cell 0 gives 0, 1, 4 and
      // 0, 4, 3. Inner vertices belong to several triangles, so their tangent frames depend on
      // more than one of them.
      const int corner = row * 3 + column;
      grid.indices.insert(grid.indices.end(),
                          {corner, corner + 1, corner + 4, corner, corner + 4, corner + 3});
    }
  }
  for (int frame = 0; frame < 3; ++frame) {
    std::vector<float> positions, normals;
    for (int v = 0; v < 9; ++v) {
      const float x = static_cast<float>(v % 3), y = static_cast<float>(v / 3);
      positions.insert(positions.end(),
                       {x * 3.0f + frame, y * 2.5f - frame * 0.75f, std::sin(x + frame) * 1.7f});
      normals.insert(normals.end(), {0.3f * frame - 0.2f * x, 0.1f * y, 1.0f});
    }
    grid.framePositions.push_back(positions);
    grid.frameNormals.push_back(normals);
  }
  writers::MD3Surface flat = fixtures::Square("flat", 3, 1.5f, 4, -2, 0.5f);
  // The first three corners share one texture point, so triangle 0, 1, 2 covers no texture area
  // and gives no tangent direction of its own. The result for this surface then depends on the one
  // prepared before it, which reuse of earlier work must reproduce.
  flat.texCoords = {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 1, 1};
  model.surfaces = {grid, flat};
  return writers::BuildMD3(model);
}

// Bit-for-bit equality of everything the draw hands to GL.
template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 differ here, and a NaN equals
  // itself if its bits match. The sizes are compared first, so memcmp never reads past the shorter
  // array.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

void ExpectSameRenderData(const CMD3Model& got, const CMD3Model& want, const std::string& state) {
  // The assertion leaves this helper when the surface counts differ, which keeps the indexing
  // below within both models.
  ASSERT_EQ(got.renderData.size(), want.renderData.size()) << state;
  for (size_t s = 0; s < got.renderData.size(); ++s) {
    const CMD3RenderData& a = got.renderData[s];
    const CMD3RenderData& b = want.renderData[s];
    EXPECT_TRUE(SameBits(a.positions, b.positions)) << state << " surface " << s;
    EXPECT_TRUE(SameBits(a.normals, b.normals)) << state << " surface " << s;
    EXPECT_TRUE(SameBits(a.tangents, b.tangents)) << state << " surface " << s;
    EXPECT_TRUE(SameBits(a.binormals, b.binormals)) << state << " surface " << s;
    EXPECT_TRUE(SameBits(a.texCoords, b.texCoords)) << state << " surface " << s;
    EXPECT_TRUE(SameBits(a.indices, b.indices)) << state << " surface " << s;
  }
}

TEST_F(MD3ModelTest, PreparedArraysAfterRepeatsAndChangesMatchAFreshModel) {
  const std::vector<uint8_t> bytes = BendingGrid();
  struct State {
    int current, next;
    float blend;
  };
  // Repeats, a change of either frame, of the blend alone, a zero of the other sign, and frames the
  // model does not have (which show frame 0, the state before them).
  const State states[] = {{0, 1, 0.25f}, {0, 1, 0.25f}, {0, 1, 0.6f},  {1, 2, 0.6f},
                          {1, 0, 0.6f},  {2, 0, 0.0f},  {2, 0, -0.0f}, {2, 0, 0.0f},
                          {0, 0, 1.0f},  {9, -1, 1.0f}, {0, 1, 0.25f}, {0, 1, 0.25f}};
  // One model goes through all the states in turn and may keep work from the step before; a second
  // one is loaded anew for each state and has nothing to keep. Any array left stale by a change of
  // state shows up as a difference between the two.
  CMD3Model reused;
  ASSERT_EQ(reused.LoadFromMemory(bytes.data(), bytes.size(), "grid.md3"), CMD3Model::kLoaded);
  for (const State& state : states) {
    reused.SetFrame(state.current, state.next, state.blend);
    reused.PrepareSurfaces();
    CMD3Model fresh;
    ASSERT_EQ(fresh.LoadFromMemory(bytes.data(), bytes.size(), "grid.md3"), CMD3Model::kLoaded);
    fresh.SetFrame(state.current, state.next, state.blend);
    fresh.PrepareSurfaces();
    ExpectSameRenderData(reused, fresh,
                         std::to_string(state.current) + "," + std::to_string(state.next) + "," +
                             std::to_string(state.blend) + (std::signbit(state.blend) ? " (-0)" : ""));
  }
}

TEST_F(MD3ModelTest, PreparingAgainAfterInvalidatingSeesChangedVertices) {
  const std::vector<uint8_t> bytes = BendingGrid();
  CMD3Model model;
  ASSERT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "grid.md3"), CMD3Model::kLoaded);
  model.SetFrame(0, 1, 0.5f);
  model.PrepareSurfaces();
  const float before = model.renderData[0].positions[4].x;
  // The edit covers the vertices of both blended frames. 64 file steps are one unit, so any blend
  // of them moves by exactly one unit in x.
  for (CMD3Vertex& vertex : model.surfaces[0].vertices)
    vertex.xyz[0] = static_cast<int16_t>(vertex.xyz[0] + 64);
  // The frames and the blend are unchanged, so the prepared arrays are kept and the direct edit of
  // the vertices is not seen. Code that changes vertices must call InvalidatePreparedSurfaces
  // before preparing again.
  model.PrepareSurfaces();
  EXPECT_EQ(model.renderData[0].positions[4].x, before);
  model.InvalidatePreparedSurfaces();
  model.PrepareSurfaces();
  EXPECT_FLOAT_EQ(model.renderData[0].positions[4].x, before + 1.0f);
}

TEST_F(MD3ModelTest, ReloadingPreparesTheNewFileEvenInTheSameState) {
  const std::vector<uint8_t> grid = BendingGrid();
  const std::vector<uint8_t> square = MovingSquare();
  CMD3Model model;
  ASSERT_EQ(model.LoadFromMemory(grid.data(), grid.size(), "grid.md3"), CMD3Model::kLoaded);
  model.PrepareSurfaces();
  // SetFrame is not called between the two loads, so the frame state cannot show that anything
  // changed. Loading itself has to drop the arrays prepared from the old file, or the grid's
  // vertices would be kept for the square.
  ASSERT_EQ(model.LoadFromMemory(square.data(), square.size(), "square.md3"), CMD3Model::kLoaded);
  model.PrepareSurfaces();
  CMD3Model fresh;
  ASSERT_EQ(fresh.LoadFromMemory(square.data(), square.size(), "square.md3"), CMD3Model::kLoaded);
  fresh.PrepareSurfaces();
  ExpectSameRenderData(model, fresh, "reloaded");
}

TEST_F(MD3ModelTest, TagsSlerpTheirAxesAndInterpolateTheirOrigins) {
  const std::vector<uint8_t> bytes = MovingSquare();
  CMD3Model model;
  ASSERT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "square.md3"), CMD3Model::kLoaded);
  model.SetFrame(0, 1, 0.5f);
  CMatrix4 placement;
  ASSERT_TRUE(model.InterpolateTag(0, placement));
  // Halfway between no turn and a quarter turn about Z is an eighth turn, not a squashed average.
  const float eighth = std::sqrt(0.5f);
  // A quarter turn takes the X axis from (1, 0) to (0, 1). Averaging the two gives (0.5, 0.5),
  // only 0.71 long, which would shrink whatever hangs on the tag; turning halfway gives (0.71,
  // 0.71), of length 1. The matrix is stored by columns, so elements 0 and 1 are the turned X axis
  // and 12 to 14 the origin.
  EXPECT_NEAR(placement.m[0], eighth, 1e-5);
  EXPECT_NEAR(placement.m[1], eighth, 1e-5);
  EXPECT_NEAR(placement.m[4], -eighth, 1e-5);
  EXPECT_NEAR(placement.m[5], eighth, 1e-5);
  EXPECT_NEAR(placement.m[10], 1.0f, 1e-5);
  EXPECT_FLOAT_EQ(placement.m[12], 2.0f);
  EXPECT_FLOAT_EQ(placement.m[13], 4.0f);
  EXPECT_FLOAT_EQ(placement.m[15], 1.0f);
  // The file has a single tag, so index 1 is the first one past the end and is refused.
  EXPECT_FALSE(model.InterpolateTag(1, placement));
}

TEST_F(MD3ModelTest, LinkFindsTagsByName) {
  const std::vector<uint8_t> bytes = MovingSquare();
  CMD3Model model, child;
  ASSERT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "square.md3"), CMD3Model::kLoaded);
  // An unknown name returns -1; a match returns the tag's index and stores the child's pointer in
  // the slot of that index. A model with no file loaded has no tags, so it too returns -1.
  EXPECT_EQ(model.Link("tag_b", &child), -1);
  EXPECT_EQ(model.Link("tag_a", &child), 0);
  EXPECT_EQ(model.links[0], &child);
  CMD3Model empty;
  EXPECT_EQ(empty.Link("tag_a", &child), -1);
}

TEST_F(MD3ModelTest, SkinWordBindsColourNormalAndHeightImagesOfTheModelFolder) {
  writers::MD3Model file;
  file.surfaces = {fixtures::Square("h_head", 1, 1, 0, 0), fixtures::Square("h_other", 1, 1, 0, 0)};
  file.frameTags = {{fixtures::Tag("tag_head", 0, 0, 0)}};
  const std::vector<uint8_t> bytes = writers::BuildMD3(file);
  CMD3Model model;
  ASSERT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "head.md3"), CMD3Model::kLoaded);
  // Each line is a surface name and an image path. Only the file name is kept from the path and
  // placed in the given folder, so models/players/x/head.tga becomes F\head.tga. The tag line asks
  // for no image at all.
  model.LoadSkinText("tag_torso,models/players/x/ignored.tga\nh_head,models/players/x/head.tga\n", "F");

  EXPECT_EQ(requestedTextures, (std::vector<std::string>{"F\\head.tga", "F\\normal_head.tga",
                                                         "F\\height_head.tga", "F\\gloss_head.tga"}));
  const CMD3Surface& head = model.surfaces[0];
  for (int slot = 0; slot < MD3_IMAGE_COUNT; ++slot) EXPECT_TRUE(head.images[slot].present) << slot;
  EXPECT_STREQ(head.images[MD3_IMAGE_NORMAL].texture.path, "F\\normal_head.tga");
  // The requests come in the order colour, normal, height, gloss, so the recorder's first name,
  // 101, must be the colour image and its third, 103, the height image.
  EXPECT_EQ(model.renderData[0].textureNames[MD3_IMAGE_COLOR], 101u);
  EXPECT_EQ(model.renderData[0].textureNames[MD3_IMAGE_HEIGHT], 103u);
  EXPECT_EQ(model.textureCount, 4);
  EXPECT_FALSE(model.surfaces[1].images[MD3_IMAGE_COLOR].present);
  EXPECT_EQ(model.renderData[1].textureNames[MD3_IMAGE_COLOR], 0u);
}

TEST_F(MD3ModelTest, SkinWordsWithoutImageOrForUnknownSurfacesBindNothing) {
  const std::vector<uint8_t> bytes = MovingSquare();
  CMD3Model model;
  ASSERT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "square.md3"), CMD3Model::kLoaded);
  // The first line's path has no image extension, so it requests nothing. The second names a
  // surface that the model lacks, but its path is valid.
  model.LoadSkinText("s,models/noimage\nnobody,x/y.jpg\n", "F");
  EXPECT_FALSE(model.surfaces[0].images[MD3_IMAGE_COLOR].present);
  EXPECT_EQ(model.renderData[0].textureNames[MD3_IMAGE_COLOR], 0u);
  // The unknown surface's images are still loaded, as the skin asked for them.
  EXPECT_EQ(requestedTextures.size(), 4u);
}

TEST_F(MD3ModelTest, SkinImagesPastTheTextureRecordsAreRefused) {
  const std::vector<uint8_t> bytes = MovingSquare();
  CMD3Model model;
  ASSERT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "square.md3"), CMD3Model::kLoaded);
  std::string skin;
  // Every line asks for four images, 160 in total. Each line binds the same surface, so the last
  // image that still found a record is the one left on it.
  for (int i = 0; i < 40; ++i) skin += "s,x/image" + std::to_string(i) + ".tga\n";
  model.LoadSkinText(skin, "F");
  EXPECT_EQ(model.textureCount, CMD3Model::kTextureCapacity);
  EXPECT_EQ(requestedTextures.size(), static_cast<size_t>(CMD3Model::kTextureCapacity));
  // Lines image0 to image24 take 25 * 4 = 100 records, which fills them; gloss_image24 is the last
  // to fit. Later images are turned away before the loader is called, as the request count shows.
  EXPECT_STREQ(model.surfaces[0].images[MD3_IMAGE_GLOSS].texture.path, "F\\gloss_image24.tga");
}

TEST_F(MD3ModelTest, MissingFilesAndForeignFormatsAreReportedByTheirCodes) {
  CMD3Model model;
  EXPECT_EQ(model.Load("no_such_file.md3"), CMD3Model::kCannotOpen);
  std::vector<uint8_t> bytes = MovingSquare();
  // Bytes 0 to 3 are the format's mark and byte 4 is the low byte of the version. Either one being
  // wrong, or a file too short to hold them, means a foreign file and not a damaged one.
  bytes[3] = '2';
  EXPECT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "x"), CMD3Model::kWrongFormat);
  bytes = MovingSquare();
  bytes[4] = 16;
  EXPECT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "x"), CMD3Model::kWrongFormat);
  EXPECT_EQ(model.LoadFromMemory(bytes.data(), 3, "x"), CMD3Model::kWrongFormat);
}

TEST_F(MD3ModelTest, EveryTruncationFailsCleanlyAndLeavesThePartEmpty) {
  const std::vector<uint8_t> bytes = MovingSquare();
  CMD3Model model;
  // Starting at 8 bytes keeps the mark and the version whole, so each cut must be reported as
  // damage. The copy holds exactly the bytes that are left, which lets a memory checker notice a
  // read beyond them.
  for (size_t size = 8; size < bytes.size(); ++size) {
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    ASSERT_EQ(model.LoadFromMemory(cut.data(), cut.size(), "cut.md3"), CMD3Model::kDamaged) << size;
    ASSERT_TRUE(model.surfaces.empty());
    ASSERT_TRUE(model.tags.empty());
    ASSERT_EQ(model.FrameCount(), 0);
  }
}

// Surfaces first, then tags, then frames, and each surface's arrays in reverse: read at the
// offsets the file states, the model is the same as from the usual layout.
TEST_F(MD3ModelTest, SectionsInAnotherOrderLoadTheSameModel) {
  writers::MD3Model file;
  file.frameCount = 2;
  file.surfaces = {fixtures::Square("a", 2, 2, 0, 0, 1.0f), fixtures::Square("b", 2, 1, 5, 5, -1.0f)};
  file.surfaces[1].shaders = {"first", "second"};
  file.surfaces[1].indices = {2, 1, 0};
  file.frameTags = {{fixtures::Tag("tag_a", 1, 2, 3), fixtures::Tag("tag_b", 0, 0, 0)},
                    {fixtures::Tag("tag_a", 4, 5, 6, 0.5f), fixtures::Tag("tag_b", 7, 8, 9)}};
  const std::vector<uint8_t> usual = writers::BuildMD3(file);
  file.reversedSections = true;
  const std::vector<uint8_t> reversed = writers::BuildMD3(file);
  ASSERT_EQ(reversed.size(), usual.size());
  // If the writer ignored the flag, the two files would be equal and the comparison below would
  // prove nothing.
  ASSERT_NE(reversed, usual);

  CMD3Model expected;
  ASSERT_EQ(expected.LoadFromMemory(usual.data(), usual.size(), "usual.md3"), CMD3Model::kLoaded);
  CMD3Model model;
  ASSERT_EQ(model.LoadFromMemory(reversed.data(), reversed.size(), "reversed.md3"), CMD3Model::kLoaded);

  ASSERT_EQ(model.FrameCount(), 2);
  for (int frame = 0; frame < 2; ++frame) {
    EXPECT_STREQ(model.frames[frame].name, expected.frames[frame].name);
    EXPECT_FLOAT_EQ(model.frames[frame].boundsMax.x, expected.frames[frame].boundsMax.x);
    EXPECT_FLOAT_EQ(model.frames[frame].radius, expected.frames[frame].radius);
  }
  ASSERT_EQ(model.tags.size(), 4u);
  for (size_t tag = 0; tag < 4; ++tag) {
    EXPECT_STREQ(model.tags[tag].name, expected.tags[tag].name);
    EXPECT_FLOAT_EQ(model.tags[tag].origin.z, expected.tags[tag].origin.z);
    EXPECT_FLOAT_EQ(model.tags[tag].axis[0][1], expected.tags[tag].axis[0][1]);
  }
  // Tags are stored frame by frame, two to a frame, so index 2 is tag_a of frame 1.
  EXPECT_FLOAT_EQ(model.tags[2].origin.x, 4.0f);
  ASSERT_EQ(model.surfaces.size(), 2u);
  for (size_t s = 0; s < 2; ++s) {
    const CMD3Surface& got = model.surfaces[s];
    const CMD3Surface& want = expected.surfaces[s];
    EXPECT_STREQ(got.header.name, want.header.name);
    ASSERT_EQ(got.shaders.size(), want.shaders.size());
    for (size_t i = 0; i < got.shaders.size(); ++i) EXPECT_STREQ(got.shaders[i].name, want.shaders[i].name);
    EXPECT_EQ(got.triangles, want.triangles);
    EXPECT_EQ(got.texCoords, want.texCoords);
    ASSERT_EQ(got.vertices.size(), want.vertices.size());
    for (size_t v = 0; v < got.vertices.size(); ++v) {
      EXPECT_EQ(got.vertices[v].xyz[0], want.vertices[v].xyz[0]);
      EXPECT_EQ(got.vertices[v].xyz[1], want.vertices[v].xyz[1]);
      EXPECT_EQ(got.vertices[v].normal[0], want.vertices[v].normal[0]);
    }
  }
  EXPECT_STREQ(model.surfaces[1].shaders[1].name, "second");
  EXPECT_EQ(model.surfaces[1].triangles, (std::vector<int32_t>{2, 1, 0}));
  // Frame 1 of surface a is shifted one unit (64 steps) along x.
  EXPECT_EQ(model.surfaces[0].vertices[4].xyz[0] - model.surfaces[0].vertices[0].xyz[0], 64);
}

void PutInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
  // Copying bytes avoids an unaligned write. The value goes in with the machine's own byte order
  // and overwrites four bytes, so the offset must leave room for them.
  std::memcpy(&bytes[offset], &value, sizeof value);
}

// One integer to overwrite in an otherwise good file. Offsets are fixed byte positions in the
// model header or, with inSurface set, in the first surface, whose place depends on the sections
// before it.
struct Damage {
  const char* what;
  bool inSurface;  // offset counted from the first surface's start
  size_t offset;
  int32_t value;
};

class MD3DamageTest : public MD3ModelTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(MD3DamageTest, LyingCountsAndOffsetsAreRefused) {
  writers::MD3Model file;
  file.frameCount = 2;
  file.surfaces = {fixtures::Square("s", 2, 2, 0, 0)};
  file.frameTags = {{fixtures::Tag("t", 0, 0, 0)}, {fixtures::Tag("t", 0, 0, 0)}};
  std::vector<uint8_t> bytes = writers::BuildMD3(file);
  const Damage& damage = GetParam();
  // Only this one field changes, so the refusal must come from checking it against the rest of the
  // file.
  PutInt(bytes, (damage.inSurface ? writers::MD3FirstSurfaceOffset(file) : 0) + damage.offset, damage.value);
  CMD3Model model;
  EXPECT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "lying.md3"), CMD3Model::kDamaged)
      << damage.what;
  EXPECT_TRUE(model.surfaces.empty());
}

// Only the frame count itself refuses this file: a surface with no frames of vertices agrees with
// it and fits anywhere.
TEST_F(MD3ModelTest, AModelWithoutFramesIsRefusedEvenWhenItsSurfacesAgree) {
  writers::MD3Model file;
  file.frameCount = 0;
  file.surfaces = {fixtures::Square("s", 0, 2, 0, 0)};
  const std::vector<uint8_t> bytes = writers::BuildMD3(file);
  CMD3Model model;
  EXPECT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "frameless.md3"), CMD3Model::kDamaged);
  EXPECT_TRUE(model.surfaces.empty());
  // For a loaded file FrameCount is one more than the stored header value, yet a refused model
  // must report 0.
  EXPECT_EQ(model.FrameCount(), 0);
}

TEST_F(MD3ModelTest, SurfacesMayNotReadEachOthersBytes) {
  writers::MD3Model file;
  file.surfaces = {fixtures::Square("a", 1, 1, 0, 0), fixtures::Square("b", 1, 1, 0, 0)};
  std::vector<uint8_t> bytes = writers::BuildMD3(file);
  CMD3Model model;
  ASSERT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "two.md3"), CMD3Model::kLoaded);
  ASSERT_EQ(model.surfaces.size(), 2u);
  // Surface a's vertices moved into surface b: still inside the file, but not inside a.
  const size_t first = writers::MD3FirstSurfaceOffset(file);
  int32_t ofsXyzNormal = 0;
  std::memcpy(&ofsXyzNormal, &bytes[first + 100], sizeof ofsXyzNormal);
  // The offset counts from the surface's own start, and a vertex takes 8 bytes, so the array
  // slides along by one vertex and its last entry falls on the start of surface b. A check against
  // the file's end alone would let this pass.
  PutInt(bytes, first + 100, ofsXyzNormal + 8);
  EXPECT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "two.md3"), CMD3Model::kDamaged);
  EXPECT_TRUE(model.surfaces.empty());
}

void PutFloat(std::vector<uint8_t>& bytes, size_t offset, float value) {
  std::memcpy(&bytes[offset], &value, sizeof value);
}

// Values that no tool writes: damaged bytes that, drawn, would put a spike on the character or
// throw its head off.
struct ValueDamage {
  const char* what;
  void (*damage)(std::vector<uint8_t>& bytes, size_t firstSurface);
};

int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, &bytes[offset], sizeof value);
  return value;
}

// The offsets hold for two frames and one tag: a 108-byte header, two frame records of 56 bytes,
// then tags of 112 bytes with a 64-byte name, the origin and the axes. 108 is the first minimum of
// the first frame's bounds. 108 + 112 + 64 = 284 is the first tag's origin, and 108 + 112 + 112 +
// 76 = 408 the first axis value of the second frame's tag. Changing the frame count in the test
// below would move them all.
const ValueDamage kValueDamage[] = {
    {"frame bounds not a number",
     [](std::vector<uint8_t>& bytes, size_t) { PutFloat(bytes, 108, std::nanf("")); }},
    {"frame bounds inside out", [](std::vector<uint8_t>& bytes, size_t) { PutFloat(bytes, 108, 1e6f); }},
    {"tag origin not a number",
     [](std::vector<uint8_t>& bytes, size_t) { PutFloat(bytes, 108 + 2 * 56 + 64, std::nanf("")); }},
    {"tag axis far from a rotation",
     [](std::vector<uint8_t>& bytes, size_t) { PutFloat(bytes, 108 + 2 * 56 + 112 + 76, 4000.0f); }},
    {"texture coordinate not a number",
     [](std::vector<uint8_t>& bytes, size_t surface) {
       // Offset 96 in the surface says where its texture coordinates begin, counted from the
       // surface's start, so the first s value is found by reading that field.
       PutFloat(bytes, surface + static_cast<size_t>(IntAt(bytes, surface + 96)), std::nanf(""));
     }},
};

class MD3ValueDamageTest : public MD3ModelTest, public ::testing::WithParamInterface<ValueDamage> {};

TEST_P(MD3ValueDamageTest, IsRefusedAndSaysWhy) {
  writers::MD3Model file;
  file.frameCount = 2;
  file.surfaces = {fixtures::Square("s", 2, 2, 0, 0, 1.0f)};
  file.frameTags = {{fixtures::Tag("t", 0, 0, 0)}, {fixtures::Tag("t", 1, 0, 0, 0.5f)}};
  std::vector<uint8_t> bytes = writers::BuildMD3(file);
  CMD3Model model;
  // The untouched file must load first, so the later refusal can only come from the changed value.
  // It also means that the second load has a whole model to clear.
  ASSERT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "good.md3"), CMD3Model::kLoaded);
  EXPECT_EQ(model.Problem(), "");
  GetParam().damage(bytes, writers::MD3FirstSurfaceOffset(file));
  EXPECT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "bad.md3"), CMD3Model::kDamaged);
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // beginning of the text and leaves the reason after it free.
  EXPECT_EQ(model.Problem().rfind("is damaged: ", 0), 0u) << model.Problem();
  EXPECT_TRUE(model.surfaces.empty());
  EXPECT_TRUE(model.tags.empty());
}

INSTANTIATE_TEST_SUITE_P(Values, MD3ValueDamageTest, ::testing::ValuesIn(kValueDamage), NamedByWhat());

// A small square beside a large one, in three frames: the large one sets the bounds, so a vertex
// of the small one thrown across the model stays inside them.
std::vector<uint8_t> SmallAndLargeSquare(writers::MD3Model& file) {
  // The description is filled in for the caller as well, because finding the first surface's
  // offset needs the same one that the bytes were built from. The small square shifts 0.25 units,
  // or 16 file steps, per frame, so a test can tell its frames apart.
  file.frameCount = 3;
  file.surfaces = {fixtures::Square("small", 3, 0.5f, 0, 0, 0.25f), fixtures::Square("large", 3, 8, 0, 0)};
  return writers::BuildMD3(file);
}

void PutShort(std::vector<uint8_t>& bytes, size_t offset, int16_t value) {
  std::memcpy(&bytes[offset], &value, sizeof value);
}

// Damaged vertices are not drawn as a spike: their frame shows the nearest whole frame instead,
// and the file says which.
TEST_F(MD3ModelTest, AFrameWithAVertexOutOfPlaceShowsTheNearestWholeFrame) {
  // With bounds reaching 8 units, the point (7, 7) passes a check against them although the small
  // square reaches only 0.5 from its centre; y = -20 fails it. Frame 1 has whole frames at equal
  // distance on both sides, and the earlier one, 0, is shown.
  struct Case {
    const char* what;
    int frame;
    int16_t x, y;  // in 1/64 units
    int shownFrame;
  } cases[] = {
      {"thrown across the model, inside the bounds", 1, 7 * 64, 7 * 64, 0},
      {"outside the bounds", 0, 0, -20 * 64, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writers::MD3Model file;
    std::vector<uint8_t> bytes = SmallAndLargeSquare(file);
    CMD3Model whole;
    testing::internal::CaptureStdout();
    ASSERT_EQ(whole.LoadFromMemory(bytes.data(), bytes.size(), "whole.md3"), CMD3Model::kLoaded);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    const size_t surface = writers::MD3FirstSurfaceOffset(file);
    // Four vertices of 8 bytes make 32 bytes per frame, so for frame 1 this is 32 bytes past the
    // start of the vertex array. It is the first vertex of that frame; x is at its start and y two
    // bytes on.
    const size_t vertex = surface + static_cast<size_t>(IntAt(bytes, surface + 100)) + 4 * 8 * c.frame;
    PutShort(bytes, vertex, c.x);
    PutShort(bytes, vertex + 2, c.y);
    CMD3Model model;
    testing::internal::CaptureStdout();
    ASSERT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "spike.md3"), CMD3Model::kLoaded);
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "models: MD3 file \"spike.md3\": surface \"small\" has a vertex out of place in 1 of its 3 frames "
        "(the first is frame " +
            std::to_string(c.frame) + "); those frames show the nearest whole frame.\n");
    const std::vector<CMD3Vertex>& got = model.surfaces[0].vertices;
    const std::vector<CMD3Vertex>& want = whole.surfaces[0].vertices;
    for (int v = 0; v < 4; ++v) {
      for (int axis = 0; axis < 3; ++axis) {
        // All four vertices come from the replacement frame, not just the damaged one, so the
        // square keeps its shape.
        EXPECT_EQ(got[c.frame * 4 + v].xyz[axis], want[c.shownFrame * 4 + v].xyz[axis]);
        EXPECT_EQ(got[2 * 4 + v].xyz[axis], want[2 * 4 + v].xyz[axis]);  // the whole frames are kept
      }
    }
  }
}

TEST_F(MD3ModelTest, AVertexOutOfPlaceInEveryFrameRefusesTheFile) {
  writers::MD3Model file;
  std::vector<uint8_t> bytes = SmallAndLargeSquare(file);
  const size_t surface = writers::MD3FirstSurfaceOffset(file);
  const size_t vertices = surface + static_cast<size_t>(IntAt(bytes, surface + 100));
  // The y of the first vertex is thrown out in all three frames. That leaves no whole frame to
  // show instead, so the load is refused rather than repaired.
  for (int frame = 0; frame < 3; ++frame) PutShort(bytes, vertices + 4 * 8 * frame + 2, -20 * 64);
  CMD3Model model;
  EXPECT_EQ(model.LoadFromMemory(bytes.data(), bytes.size(), "spikes.md3"), CMD3Model::kDamaged);
  EXPECT_EQ(model.Problem(), "is damaged: a vertex is out of place in every frame");
}

TEST_F(MD3ModelTest, AnEmptyOrForeignFileSaysWhatItIs) {
  CMD3Model model;
  // A null pointer with size 0 must be handled before any byte is read, and gets its own message
  // instead of the one for foreign files.
  EXPECT_EQ(model.LoadFromMemory(nullptr, 0, "empty.md3"), CMD3Model::kWrongFormat);
  EXPECT_EQ(model.Problem(), "is empty");
  // At 15 bytes, with the closing zero of the literal, this is long enough to hold a mark and a
  // version, so it is the wrong mark that refuses it and not its length.
  const uint8_t ogg[] = "OggS\0\2\0\0\0\0\0\0\0\0";
  EXPECT_EQ(model.LoadFromMemory(ogg, sizeof ogg, "music.md3"), CMD3Model::kWrongFormat);
  EXPECT_EQ(model.Problem(), "is not an MD3 file (it does not begin with \"IDP3\" version 15)");
  EXPECT_EQ(model.Load("no_such_file.md3"), CMD3Model::kCannotOpen);
  EXPECT_EQ(model.Problem(), "cannot be read");
}

// Some counts are chosen to overflow: 1 << 28 tags of 112 bytes, and 1 << 30 vertices of 8 bytes,
// both come to 0 in 32-bit arithmetic and would seem to fit. A surface must have as many frames as
// the model, so 3 and 1 are both refused against 2. The triangle indices start after the 108-byte
// surface header and one 68-byte shader record; with four vertices, 4 is the first index out of
// range.
INSTANTIATE_TEST_SUITE_P(
    Cases, MD3DamageTest,
    ::testing::Values(
        Damage{"frames", false, 76, 100000}, Damage{"no frames", false, 76, 0},
        Damage{"negative frames", false, 76, -5}, Damage{"one negative frame", false, 76, -1},
        Damage{"tags", false, 80, 1 << 28}, Damage{"negative tags", false, 80, -1},
        Damage{"surfaces", false, 84, 50}, Damage{"negative surfaces", false, 84, -2},
        Damage{"frames offset", false, 92, 1 << 20}, Damage{"negative frames offset", false, 92, -56},
        Damage{"tags offset", false, 96, 1 << 20}, Damage{"negative tags offset", false, 96, -1},
        Damage{"surfaces offset", false, 100, 1 << 20}, Damage{"negative surfaces offset", false, 100, -108},
        Damage{"surface frames", true, 72, 3}, Damage{"fewer surface frames", true, 72, 1},
        Damage{"shaders offset", true, 92, 1 << 20}, Damage{"negative shaders offset", true, 92, -4},
        Damage{"shaders", true, 76, 1000}, Damage{"vertices", true, 80, 1 << 30},
        Damage{"triangles", true, 84, 70000}, Damage{"triangles offset", true, 88, 1 << 24},
        Damage{"negative triangles offset", true, 88, -200}, Damage{"st offset", true, 96, 100000},
        Damage{"negative st offset", true, 96, -8}, Damage{"vertex offset", true, 100, -8},
        Damage{"surface end", true, 104, 0}, Damage{"surface end past file", true, 104, 1 << 20},
        Damage{"triangle index", true, 108 + 68 + 4, 4},
        Damage{"negative triangle index", true, 108 + 68, -1}),
    NamedByWhat());

}  // namespace
