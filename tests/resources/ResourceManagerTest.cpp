// The resource manager's tables: one slot and one GL name per key, failed keys remembered, the
// anisotropy clamp, the program folder chosen by the stencil capability, cube maps and animations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Settings.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "renderer/Renderer.h"
#include "resources/AnimatedTexture.h"
#include "resources/GLDraw.h"
#include "resources/ImageFixtures.h"
#include "resources/ResourceManager.h"
#include "writers/TGAWriter.h"

namespace {

// A single colour everywhere makes each mipmap level equal to the base image, so a test can
// compare levels exactly without working out a filter. Four channels give every pixel an alpha of
// 255; the default size with 3 channels makes 4 * 4 * 3 = 48 bytes of pixels.
std::vector<uint8_t> SolidTGA(int channels, uint8_t r, uint8_t g, uint8_t b, int size = 4) {
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<size_t>(size) * size * channels);
  for (int i = 0; i < size * size; ++i) {
    pixels.push_back(r);
    pixels.push_back(g);
    pixels.push_back(b);
    if (channels == 4) pixels.push_back(255);
  }
  return writers::BuildTGA(size, size, channels, pixels);
}

// ASSERT_TRUE needs a function returning void and leaves only this helper, so after a failed write
// the calling test is marked as failed but still runs on. The text is stored without a terminating
// zero.
void WriteText(const std::string& path, const std::string& text) {
  ASSERT_TRUE(fixtures::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end())));
}

// The two loads use the very same string, so the second must be answered from the table: same GL
// name and a count that grows by one, not two.
TEST(ResourceManager, SamePathTwiceGivesOneSlotAndOneName) {
  ASSERT_GL_CONTEXT();
  ASSERT_TRUE(platform::MakeDirectories("Data/Textures"));
  ASSERT_TRUE(fixtures::WriteBytes("Data/Textures/wall.tga", SolidTGA(3, 10, 20, 30)));
  CResourceManager* manager = CResourceManager::Instance();
  // The manager is one instance shared by the tests of this process, so its tables may already
  // hold slots. Counts are therefore compared with their value at the start, never with fixed
  // numbers.
  const int before = manager->textureCount;
  // The doubled slashes are part of the key, while the file system takes them as one separator and
  // finds the file written above.
  const uint32_t first = manager->LoadTexture("Data//Textures//wall.tga");
  const uint32_t second = manager->LoadTexture("Data//Textures//wall.tga");
  EXPECT_NE(first, 0u);
  EXPECT_EQ(first, second);
  EXPECT_EQ(manager->textureCount, before + 1);
  EXPECT_TRUE(glIsTexture(first));
  GLint wrap = 0, minFilter = 0;
  glBindTexture(GL_TEXTURE_2D, first);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
  EXPECT_EQ(wrap, GL_REPEAT);
  EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);

  // Another spelling of the same file is another key: a second slot and a second texture.
  const uint32_t other = manager->LoadTexture("Data/Textures/WALL.tga");
  // This spelling differs in its slashes and its capitals. A non-zero name needs a file lookup
  // that ignores case, while the table still tells the two strings apart.
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, first);
  EXPECT_EQ(manager->textureCount, before + 2);
}

// The slot lets its decoded image go once GL holds the texture; the texture itself keeps every
// texel of the file, down to the last mipmap level.
TEST(ResourceManager, TextureKeepsItsTexelsWhenTheSlotReleasesTheImage) {
  ASSERT_GL_CONTEXT();
  ASSERT_TRUE(platform::MakeDirectories("Data/Textures"));
  // The size of 8 gives four levels, 8, 4, 2 and 1, and the three colour values differ so that
  // swapped channels would show.
  ASSERT_TRUE(fixtures::WriteBytes("Data/Textures/released.tga", SolidTGA(4, 200, 40, 90, 8)));
  CResourceManager* manager = CResourceManager::Instance();
  const uint32_t texture = manager->LoadTexture("Data//Textures//released.tga");
  ASSERT_NE(texture, 0u);
  // A path new to the table goes into the next free slot, so right after the load the last slot is
  // this texture's. The index would be wrong if an earlier test had already loaded the same path.
  const CTexture& slot = manager->textures[manager->textureCount - 1];
  EXPECT_TRUE(slot.pixels.empty());
  // An emptied vector can keep its memory; a capacity of 0 shows that the memory itself was given
  // back, while width and height stay readable in the slot.
  EXPECT_EQ(slot.pixels.capacity(), 0u);
  EXPECT_EQ(slot.width, 8);
  EXPECT_EQ(slot.height, 8);
  glBindTexture(GL_TEXTURE_2D, texture);
  for (int level = 0; level <= 3; ++level) {
    const int size = 8 >> level;
    // The buffer starts as zeros, so a level that GL does not write fails at its first red value
    // of 200. Rows of RGBA bytes are multiples of 4, so GL's default pack alignment adds no
    // padding.
    std::vector<uint8_t> texels(static_cast<size_t>(size) * size * 4, 0);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    for (size_t i = 0; i < texels.size(); i += 4) {
      ASSERT_EQ(texels[i], 200) << "level " << level;
      ASSERT_EQ(texels[i + 1], 40) << "level " << level;
      ASSERT_EQ(texels[i + 2], 90) << "level " << level;
      ASSERT_EQ(texels[i + 3], 255) << "level " << level;
    }
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

// A failure is remembered like a success: the first call prints the message and takes a slot with
// name 0, and the second finds that slot without opening the file. Capturing the output around
// both calls proves it, as the message appears exactly once.
TEST(ResourceManager, FailedPathIsTriedOnce) {
  ASSERT_GL_CONTEXT();
  CResourceManager* manager = CResourceManager::Instance();
  const int before = manager->textureCount;
  testing::internal::CaptureStdout();
  EXPECT_EQ(manager->LoadTexture("Data//Textures//missing.tga"), 0u);
  EXPECT_EQ(manager->LoadTexture("Data//Textures//missing.tga"), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to open Data//Textures//missing.tga\n");
  // One more slot, although nothing was loaded: each distinct bad path uses up room in the table.
  EXPECT_EQ(manager->textureCount, before + 1);
}

TEST(ResourceManager, AnisotropyIsClampedToTheDriversMaximum) {
  ASSERT_GL_CONTEXT();
  ASSERT_TRUE(fixtures::WriteBytes("aniso.tga", SolidTGA(3, 1, 2, 3)));
  CRenderer* renderer = CRenderer::Instance();
  // The renderer is shared as well, so the real maximum is kept here and put back once the texture
  // is loaded.
  const float driverMaximum = renderer->maxAnisotropy;
  renderer->maxAnisotropy = 8.0f;
  g_settings.anisotropy = 16.0f;
  // The manager gets the address of the setting, not its value, which is how the clamped number
  // finds its way back into g_settings. The maximum must be lowered before this point: a wish of
  // 16 against a maximum of 8 becomes 8.
  CResourceManager::Instance()->UseAnisotropySetting(&g_settings.anisotropy);
  const uint32_t name = CResourceManager::Instance()->LoadTexture("aniso.tga");
  renderer->maxAnisotropy = driverMaximum;
  EXPECT_FLOAT_EQ(g_settings.anisotropy, 8.0f);
  glBindTexture(GL_TEXTURE_2D, name);
  GLfloat applied = 0;
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &applied);
  // The texture itself is asked too, since a corrected setting alone would not show that the value
  // reached GL. The driver has to allow at least 8 for this to hold.
  EXPECT_FLOAT_EQ(applied, 8.0f);
}

// The capability is switched by hand to load one program name from both folders on the same
// machine. Because the stored path includes the folder, the two loads are different keys and fill
// two slots.
TEST(ResourceManager, ProgramsComeFromTheFolderTheStencilCapabilityChooses) {
  ASSERT_GL_CONTEXT();
  ASSERT_TRUE(platform::MakeDirectories("Data/Shaders"));
  ASSERT_TRUE(platform::MakeDirectories("Data/ShadersNV"));
  // The program ignores its inputs and writes a constant colour, blue here and yellow in the other
  // folder, so a drawn quad tells which file was loaded.
  WriteText("Data/ShadersNV/colour.fp", "!!ARBfp1.0\nMOV result.color, {0.0, 0.0, 1.0, 1.0};\nEND\n");
  WriteText("Data/Shaders/colour.fp", "!!ARBfp1.0\nMOV result.color, {1.0, 1.0, 0.0, 1.0};\nEND\n");
  CResourceManager* manager = CResourceManager::Instance();
  CRenderer* renderer = CRenderer::Instance();
  const unsigned char twoSide = renderer->caps.stencilTwoSide;
  const int before = manager->programCount;

  renderer->caps.stencilTwoSide = 1;
  const uint32_t nv = manager->LoadProgram("colour.fp", CARBProgram::FRAGMENT_PROGRAM);
  // With the capability unchanged the full path is the same, so the name comes back from the table
  // and the count rises by one for both calls.
  EXPECT_EQ(manager->LoadProgram("colour.fp", CARBProgram::FRAGMENT_PROGRAM), nv);
  EXPECT_EQ(manager->programCount, before + 1);
  // Slots are filled in order, so the first new program sits at index before and the one from the
  // other folder at before + 1.
  EXPECT_STREQ(manager->programs[before].path, "Data//ShadersNV//colour.fp");

  renderer->caps.stencilTwoSide = 0;
  const uint32_t plain = manager->LoadProgram("colour.fp", CARBProgram::FRAGMENT_PROGRAM);
  // The real capability returns directly after the load that needed the changed one, so the
  // drawing below and later tests see the driver's own value.
  renderer->caps.stencilTwoSide = twoSide;
  EXPECT_NE(plain, nv);
  EXPECT_STREQ(manager->programs[before + 1].path, "Data//Shaders//colour.fp");

  // What each program draws shows which file it came from.
  glEnable(GL_FRAGMENT_PROGRAM_ARB);
  glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, nv);
  gldraw::DrawTexturedQuad();
  EXPECT_EQ(gldraw::QuarterColor(0, 0), (std::array<int, 3>{0, 0, 255}));
  glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, plain);
  gldraw::DrawTexturedQuad();
  EXPECT_EQ(gldraw::QuarterColor(0, 0), (std::array<int, 3>{255, 255, 0}));
  glDisable(GL_FRAGMENT_PROGRAM_ARB);

  // A missing program takes a slot with name 0 and is not read again.
  int boxes = 0;
  // The recorder takes the place of the real message box, which would stop the run until someone
  // answers it. The comma expression counts the box first and then returns IDOK as the answer.
  platform::SetMessageBoxRecorder(
      [&](const std::string&, const std::string&, unsigned) { return ++boxes, IDOK; });
  EXPECT_EQ(manager->LoadProgram("absent.vp", CARBProgram::VERTEX_PROGRAM), 0u);
  EXPECT_EQ(manager->LoadProgram("absent.vp", CARBProgram::VERTEX_PROGRAM), 0u);
  // The recorder refers to the local variable boxes, so it has to be removed before the test
  // returns; a later message box would otherwise write to a dead variable.
  platform::SetMessageBoxRecorder({});
  EXPECT_EQ(boxes, 1);
}

// Only the fragment path is compared when looking for a loaded program. A caller that pairs one
// fragment file with two vertex files gets the first pairing both times.
TEST(ResourceManager, GLSLProgramsAreKeyedByTheFragmentPath) {
  ASSERT_GL_CONTEXT();
  WriteText("water.vert", "void main() { gl_Position = ftransform(); }\n");
  WriteText("water.frag", "void main() { gl_FragColor = vec4(1.0); }\n");
  CResourceManager* manager = CResourceManager::Instance();
  const int before = manager->glslCount;
  const GLhandleARB first = manager->LoadGLSLProgram("water.vert", "water.frag");
  EXPECT_NE(first, 0u);
  // This test writes no other.vert, and the load still succeeds: the match on water.frag is found
  // before the vertex path matters.
  EXPECT_EQ(manager->LoadGLSLProgram("other.vert", "water.frag"), first);
  EXPECT_EQ(manager->glslCount, before + 1);
}

// The order is that of GL's face constants, which count up from GL_TEXTURE_CUBE_MAP_POSITIVE_X.
// The colours below and the directions in the cube map test use the same index, so the three lists
// must change together.
const char* const kFaceSuffixes[] = {"posx", "negx", "posy", "negy", "posz", "negz"};
const std::array<int, 3> kFaceColors[] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                          {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};

// Six faces, each a colour of its own; channelsOf gives each face 3 or 4 channels.
void WriteCubeFaces(const std::string& base, int (*channelsOf)(int face)) {
  for (int face = 0; face < 6; ++face) {
    const auto& c = kFaceColors[face];
    // With base "Data/Textures/sky", face 3 becomes "Data/Textures/sky_negy.tga" and is filled
    // with yellow, kFaceColors[3].
    ASSERT_TRUE(fixtures::WriteBytes(base + "_" + kFaceSuffixes[face] + ".tga",
                                     SolidTGA(channelsOf(face), static_cast<uint8_t>(c[0]),
                                              static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]))));
  }
}

TEST(ResourceManager, CubeMapShowsEachFaceAlongItsAxis) {
  ASSERT_GL_CONTEXT();
  ASSERT_TRUE(platform::MakeDirectories("Data/Textures"));
  // All six faces have 3 channels, since GL samples a cube only when its faces agree in size and
  // format.
  WriteCubeFaces("Data/Textures/sky", [](int) { return 3; });
  CResourceManager* manager = CResourceManager::Instance();
  const int before = manager->cubeMapCount;
  const uint32_t cube = manager->LoadCubeMap("Data//Textures//sky");
  EXPECT_NE(cube, 0u);
  EXPECT_EQ(manager->LoadCubeMap("Data//Textures//sky"), cube);
  EXPECT_EQ(manager->cubeMapCount, before + 1);
  EXPECT_STREQ(manager->cubeMaps[before].facePaths[3], "Data//Textures//sky_negy.tga");
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
  GLint wrap = 0;
  glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, &wrap);
  EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);

  // A cube map is looked up by direction, and the largest component picks the face: (0, -1, 0)
  // lands in the middle of face 3, the negy image.
  const float directions[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int face = 0; face < 6; ++face) {
    GLTestContext::Reset();
    glEnable(GL_TEXTURE_CUBE_MAP);
    // GL_REPLACE shows the texel as it is, without mixing in the current vertex colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    // The coordinate stays current for the four vertices that follow, so the whole quad samples
    // one direction and checking a single quarter of the window is enough.
    glTexCoord3fv(directions[face]);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    glDisable(GL_TEXTURE_CUBE_MAP);
    EXPECT_EQ(gldraw::QuarterColor(0, 0), kFaceColors[face]) << kFaceSuffixes[face];
  }
}

// Faces of different depths each get their own formats (GL then finds the cube incomplete, as a
// driver would for such data, and draws it untextured).
TEST(ResourceManager, CubeMapFacesKeepTheirOwnFormats) {
  ASSERT_GL_CONTEXT();
  // Odd faces get 4 channels and even faces 3, so a format taken once from the first face and used
  // for all would fail at face 1.
  WriteCubeFaces("mixed", [](int face) { return face % 2 ? 4 : 3; });
  const uint32_t cube = CResourceManager::Instance()->LoadCubeMap("mixed");
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
  for (int face = 0; face < 6; ++face) {
    GLint internal = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    EXPECT_EQ(internal, face % 2 ? GL_RGBA : GL_RGB) << kFaceSuffixes[face];
  }
}

TEST(AnimatedTexture, StepsThroughItsFramesAndWraps) {
  ASSERT_GL_CONTEXT();
  ASSERT_TRUE(platform::MakeDirectories("Data/Textures/caustic00"));
  for (int frame = 0; frame < 31; ++frame) {
    char path[128];
    // The number has at least two digits, so frame 7 is caust07.tga. The animation is given only
    // the part before the number and must build the same names.
    snprintf(path, sizeof path, "Data/Textures/caustic00/caust%02d.tga", frame);
    // Red rises by 8 per frame and ends at 30 * 8 = 240, which still fits in a byte.
    ASSERT_TRUE(fixtures::WriteBytes(path, SolidTGA(3, static_cast<uint8_t>(frame * 8), 0, 0, 2)));
  }
  CAnimatedTexture caustics("Data//Textures//caustic00//caust", 31, 1.0f);
  EXPECT_EQ(caustics.frameCount, 31);
  EXPECT_FLOAT_EQ(caustics.frameDuration, 1.0f / 31.0f);
  // Asking the manager for the same path returns the name the animation already holds, so the
  // frames live in the shared texture table. The first and last frame together pin the numbering
  // to 0 through 30.
  EXPECT_EQ(caustics.frames[0],
            CResourceManager::Instance()->LoadTexture("Data//Textures//caustic00//caust00.tga"));
  EXPECT_EQ(caustics.frames[30],
            CResourceManager::Instance()->LoadTexture("Data//Textures//caustic00//caust30.tga"));
  for (int frame = 1; frame < 31; ++frame) EXPECT_NE(caustics.frames[frame], caustics.frames[frame - 1]);

  // At 60 frames per second a frame lasts two accumulating calls and one that advances.
  const float dt = 1.0f / 60.0f;
  std::vector<int> results;
  // Two calls add up to 2/60 = 0.0333 s, past the 1/31 = 0.0323 s of a frame, and the third call
  // advances and returns 0. The 93 calls thus make 31 advances. The pattern stays regular only if
  // the small surplus of each frame is dropped; carried over, it would in time shorten a frame.
  for (int call = 0; call < 3 * 31; ++call) results.push_back(caustics.Update(dt));
  for (int call = 0; call < 3 * 31; ++call) EXPECT_EQ(results[call], call % 3 == 2 ? 0 : 1) << call;
  EXPECT_EQ(caustics.currentFrame, 0);  // frame 30 wrapped to 0 on the last advance
  caustics.Update(dt);
  caustics.Update(dt);
  EXPECT_EQ(caustics.Update(dt), 0);
  EXPECT_EQ(caustics.currentFrame, 1);
  EXPECT_EQ(caustics.CurrentTexture(), caustics.frames[1]);
}

// Asking for 80 frames must leave a count of 64. The message is searched for within the output
// instead of compared whole, because missing frame files may print lines of their own.
TEST(AnimatedTexture, MoreThanSixtyFourFramesAreCut) {
  testing::internal::CaptureStdout();
  CAnimatedTexture long_sequence("nowhere", 80, 2.0f);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(long_sequence.frameCount, 64);
  EXPECT_NE(output.find("Animated texture nowhere has 80 frames; only the first 64 are used"),
            std::string::npos);
}

// This test leaves the shared table full for the rest of the process, so a test that loads new
// textures cannot follow it.
TEST(ResourceManager, FullTextureTableRefusesNewPaths) {
  ASSERT_GL_CONTEXT();
  CResourceManager* manager = CResourceManager::Instance();
  testing::internal::CaptureStdout();
  char path[64];
  // The loop ends only because a failed path takes a slot too. Naming each filler after the
  // current count makes every path new; a repeated name would add nothing and the loop would never
  // finish.
  while (manager->textureCount < CResourceManager::TEXTURE_TABLE_SIZE) {
    snprintf(path, sizeof path, "filler%d.xyz", manager->textureCount);
    manager->LoadTexture(path);
  }
  EXPECT_EQ(manager->LoadTexture("one.too.many.tga"), 0u);
  // The result is 0 either way. If the fillers began at 5 or lower, this is a remembered failure;
  // if earlier tests held more slots, it is a new path that the full table refuses. The expected
  // output has room for one message, so a second refusal must be silent.
  EXPECT_EQ(manager->LoadTexture("filler5.xyz"), 0u);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(manager->textureCount, CResourceManager::TEXTURE_TABLE_SIZE);
  EXPECT_EQ(output, "textures: The texture table is full (4096 textures); one.too.many.tga is not loaded\n");
}

}  // namespace
