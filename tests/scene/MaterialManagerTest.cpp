// Material files read once and shared: programs from the shader folder, maps by kind, numbers and
// surface keywords, and files that are missing, short or use unknown words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "renderer/Renderer.h"
#include "resources/ResourceManager.h"
#include "scene/MaterialManager.h"
#include "support/GLTestContext.h"
#include "writers/TGAWriter.h"
#include "writers/WAVWriter.h"

namespace {

// A failed ASSERT returns from this helper only, so the calling test runs on and fails again at
// what it reads. The bytes are written as given, with no terminator added.
void WriteText(const std::string& path, const std::string& text) {
  ASSERT_TRUE(writers::WriteFileBytes(path.c_str(), std::vector<uint8_t>(text.begin(), text.end())));
}

// A grey 2 x 2 image of 3 bytes a pixel, hence the 12 bytes.
void WriteTexture(const std::string& path) {
  ASSERT_TRUE(writers::WriteTGA(path.c_str(), 2, 2, 3, std::vector<uint8_t>(12, 128)));
}

// Pads the map section to its full eight lines, because the numbers and the surface word are read
// after them by position. One entry gives that line and seven of "NONE MAPNONE 100"; entries past
// the eighth are dropped.
std::string MapLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t slot = 0; slot < 8; ++slot)
    text += (slot < lines.size() ? lines[slot] : "NONE MAPNONE 100") + "\n";
  return text;
}

class MaterialManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    ASSERT_TRUE(platform::MakeDirectories("Data/Materials"));
    ASSERT_TRUE(platform::MakeDirectories("Data/Textures"));
    ASSERT_TRUE(platform::MakeDirectories("Data/ShadersNV"));
    ASSERT_TRUE(platform::MakeDirectories("Data/Shaders"));
    // The renderer's caps decide which of the two folders is read, so both get the same programs
    // and the tests pass on either kind of driver.
    for (const char* folder : {"Data/ShadersNV/", "Data/Shaders/"}) {
      WriteText(std::string(folder) + "light.fp", "!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n");
      WriteText(std::string(folder) + "ambient.fp", "!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n");
      WriteText(std::string(folder) + "surface.vp",
                "!!ARBvp1.0\nMOV result.position, vertex.position;\nEND\n");
    }
    WriteTexture("Data/Textures/stone.tga");
    WriteTexture("Data/Textures/stone_normal.tga");
    // A cube map is asked for by the common prefix "sky"; the six faces are separate files with
    // these endings.
    for (const char* face : {"posx", "negx", "posy", "negy", "posz", "negz"}) {
      WriteTexture(std::string("Data/Textures/sky_") + face + ".tga");
    }
  }
  // The one manager outlives each test and its records stay. That is why tests use paths of their
  // own and compare the count with its value before the load, not with a fixed number.
  CMaterialManager* manager = CMaterialManager::Instance();
};

// Covers the whole layout in order: the program kind with the light, vertex and ambient programs,
// eight map lines, then tiling, flag, light parameter and surface word.
TEST_F(MaterialManagerTest, FullFileIsReadIntoTheRecord) {
  WriteText("Data/Materials/stone",
            "ASM light.fp surface.vp ambient.fp\n" +
                MapLines({"Data//Textures//stone.tga DECALMAP 100",
                          "Data//Textures//stone_normal.tga NORMALMAP 250", "NONE DECALMAP 100",
                          "NONE MAPNONE 100", "NONE MAPNONE 100", "Data//Textures//sky CUBEMAP 100"}) +
                "150\n258\n42\nCONCRETE\n");
  // The doubled slashes name the same file as the single ones used for writing, but the record
  // keeps the spelling it was asked for.
  const CMaterial material = manager->LoadMaterial("Data//Materials//stone");
  EXPECT_STREQ(material.name, "Data//Materials//stone");
  EXPECT_EQ(material.programKind, PROGRAM_ASM);
  EXPECT_EQ(material.hasLightProgram, 1);
  EXPECT_EQ(material.hasVertexProgram, 1);
  EXPECT_EQ(material.hasAmbientProgram, 1);
  EXPECT_NE(material.lightProgram, 0u);
  EXPECT_NE(material.vertexProgram, 0u);
  // Both files hold the same text, so differing names show that each path gets a program of its
  // own.
  EXPECT_NE(material.lightProgram, material.ambientProgram);
  EXPECT_TRUE(glIsProgramARB(material.vertexProgram));

  EXPECT_EQ(material.maps[0].type, MAP_DECAL);
  EXPECT_EQ(material.maps[0].used, 1);
  // Asking the resource manager for the same path gives the texture the material holds, so the
  // image is shared. The check for nonzero that follows rules out two failed loads comparing
  // equal.
  EXPECT_EQ(material.maps[0].texture, CResourceManager::Instance()->LoadTexture("Data//Textures//stone.tga"));
  EXPECT_NE(material.maps[0].texture, 0u);
  // Map scales are written in hundredths: 250 becomes 2.5.
  EXPECT_FLOAT_EQ(material.maps[1].scale, 2.5f);
  EXPECT_EQ(material.maps[1].type, MAP_NORMAL);
  // "NONE DECALMAP 100": the kind is kept, nothing is loaded.
  EXPECT_EQ(material.maps[2].used, 0);
  EXPECT_EQ(material.maps[2].type, MAP_DECAL);
  EXPECT_FLOAT_EQ(material.maps[2].scale, 1.0f);
  EXPECT_EQ(material.maps[2].texture, 0u);
  EXPECT_EQ(material.maps[5].type, MAP_CUBE);
  // The target follows from the kind of map; slots of other kinds, even unused ones, keep the 2D
  // target.
  EXPECT_EQ(material.maps[5].target, static_cast<GLenum>(GL_TEXTURE_CUBE_MAP));
  EXPECT_EQ(material.maps[5].texture, CResourceManager::Instance()->LoadCubeMap("Data//Textures//sky"));
  EXPECT_NE(material.maps[5].texture, 0u);
  EXPECT_EQ(material.maps[7].used, 0);
  EXPECT_EQ(material.maps[7].target, static_cast<GLenum>(GL_TEXTURE_2D));

  // Tiling is in hundredths too, 150 giving 1.5, whereas the light parameter below is taken as it
  // stands.
  EXPECT_FLOAT_EQ(material.tiling, 1.5f);
  EXPECT_EQ(material.flag, 2);  // low byte of 258
  EXPECT_FLOAT_EQ(material.lightParameter, 42.0f);
  EXPECT_EQ(material.surfaceKind, CONCRETE);
}

TEST_F(MaterialManagerTest, SamePathIsReadOnceAndShared) {
  WriteText(
      "Data/Materials/shared",
      "ASM light.fp NONE NONE\n" + MapLines({"Data//Textures//stone.tga DECALMAP 100"}) + "100 0 1 ICE\n");
  const int before = manager->count;
  const CMaterial first = manager->LoadMaterial("Data//Materials//shared");
  // A changed file is not read again: the second copy is the first record.
  WriteText("Data/Materials/shared", "GLSL NONE NONE NONE\n" + MapLines({}) + "0 0 0 WOOD\n");
  // Had the file been read again, the surface would be WOOD and the light program gone.
  const CMaterial second = manager->LoadMaterial("Data//Materials//shared");
  EXPECT_EQ(manager->count, before + 1);
  EXPECT_EQ(second.surfaceKind, ICE);
  EXPECT_EQ(second.lightProgram, first.lightProgram);
  EXPECT_EQ(second.maps[0].texture, first.maps[0].texture);
  EXPECT_NE(first.maps[0].texture, 0u);
}

TEST_F(MaterialManagerTest, OnlyTheVertexProgramFromTheChosenFolder) {
  WriteText("Data/Materials/vertexonly", "ASM NONE surface.vp NONE\n" + MapLines({}) + "0 0 0 METAL\n");
  CResourceManager* resources = CResourceManager::Instance();
  // New programs are appended, so the count before the load is also the index of the one this
  // material adds.
  const int programsBefore = resources->programCount;
  const CMaterial material = manager->LoadMaterial("Data//Materials//vertexonly");
  EXPECT_EQ(material.hasLightProgram, 0);
  EXPECT_EQ(material.hasAmbientProgram, 0);
  EXPECT_EQ(material.lightProgram, 0u);
  EXPECT_EQ(material.ambientProgram, 0u);
  EXPECT_EQ(material.hasVertexProgram, 1);
  // Exactly one entry is added: the two NONE words load nothing. This is an ASSERT because the
  // lines below index the entry.
  ASSERT_EQ(resources->programCount, programsBefore + 1);
  const char* folder = CRenderer::Instance()->caps.stencilTwoSide ? "Data//ShadersNV//" : "Data//Shaders//";
  EXPECT_EQ(std::string(resources->programs[programsBefore].path), std::string(folder) + "surface.vp");
  EXPECT_EQ(resources->programs[programsBefore].type, 1);
  EXPECT_EQ(material.vertexProgram, resources->programs[programsBefore].programId);
  EXPECT_EQ(material.surfaceKind, METAL);
}

TEST_F(MaterialManagerTest, SurfaceKeywordsAreExactUpperCase) {
  // The kinds are given as numbers, so a renumbered enum fails here. The last two words are near
  // misses: wrong case, and a known word with a letter added, which a prefix comparison would
  // accept.
  const struct {
    const char* word;
    int kind;
  } cases[] = {{"CONCRETE", 1}, {"METAL", 2}, {"WOOD", 3},  {"GROUND", 4}, {"ROCK", 5}, {"THINMETAL", 6},
               {"PLASTIC", 7},  {"GLASS", 8}, {"GRASS", 9}, {"ICE", 10},   {"ice", -1}, {"GRASSY", -1}};
  for (const auto& c : cases) {
    // Each word needs its own file, since a path already loaded returns its first record.
    const std::string path = std::string("Data/Materials/surface_") + c.word;
    WriteText(path, "ASM NONE NONE NONE\n" + MapLines({}) + "0 0 0 " + c.word + "\n");
    EXPECT_EQ(manager->LoadMaterial(path.c_str()).surfaceKind, c.kind) << c.word;
  }
}

// Every parsed field starts afresh for each file: a short file or unknown words never inherit
// from the material read before.
TEST_F(MaterialManagerTest, ShortOrUnknownFilesDoNotInherit) {
  // Sets values that would show if they leaked: a cube target in slot 0, a height map in slot 1,
  // tiling 5, flag 7 and a known surface.
  WriteText(
      "Data/Materials/rich",
      "GLSL NONE NONE NONE\n" + MapLines({"NONE CUBEMAP 300", "NONE HEIGHTMAP 100"}) + "500 7 9 GLASS\n");
  const CMaterial rich = manager->LoadMaterial("Data/Materials/rich");
  EXPECT_EQ(rich.programKind, PROGRAM_GLSL);
  EXPECT_EQ(rich.maps[0].target, static_cast<GLenum>(GL_TEXTURE_CUBE_MAP));

  // The program kind and the map kind are unknown words, and the file ends after the first map
  // line, so slot 1 onwards and all the numbers must come from the defaults.
  WriteText("Data/Materials/short", "HLSL NONE NONE NONE\nNONE SHINYMAP 100\n");
  const CMaterial poor = manager->LoadMaterial("Data/Materials/short");
  EXPECT_EQ(poor.programKind, PROGRAM_NONE);
  EXPECT_EQ(poor.maps[0].type, MAP_NONE);
  EXPECT_EQ(poor.maps[0].target, static_cast<GLenum>(GL_TEXTURE_2D));
  EXPECT_EQ(poor.maps[1].type, MAP_NONE);
  EXPECT_FLOAT_EQ(poor.maps[1].scale, 1.0f);
  EXPECT_FLOAT_EQ(poor.tiling, 0.0f);
  EXPECT_EQ(poor.flag, 0);
  EXPECT_EQ(poor.surfaceKind, SURFACE_NONE);
  for (const CMaterialMap& map : poor.maps) EXPECT_EQ(map.used, 0);
}

TEST_F(MaterialManagerTest, MissingFileTakesASlotWithItsNameOnly) {
  const int before = manager->count;
  int boxes = 0;
  // Counts the boxes instead of showing them; the comma expression adds one and still answers
  // IDOK.
  platform::SetMessageBoxRecorder(
      [&](const std::string&, const std::string&, unsigned) { return ++boxes, IDOK; });
  const CMaterial missing = manager->LoadMaterial("Data//Materials//nothing");
  const CMaterial again = manager->LoadMaterial("Data//Materials//nothing");
  // The recorder holds a reference to the local counter, so it has to be removed before the test
  // returns.
  platform::SetMessageBoxRecorder({});
  EXPECT_EQ(boxes, 0);
  // The failed load is remembered by name, so the second request finds that record and takes no
  // further slot.
  EXPECT_EQ(manager->count, before + 1);
  EXPECT_STREQ(missing.name, "Data//Materials//nothing");
  EXPECT_STREQ(again.name, "Data//Materials//nothing");
  EXPECT_EQ(missing.hasLightProgram + missing.hasVertexProgram + missing.hasAmbientProgram, 0);
  for (const CMaterialMap& map : missing.maps) EXPECT_EQ(map.used, 0);
  EXPECT_EQ(missing.surfaceKind, SURFACE_NONE);
}

// A word longer than the reader keeps is cut, and its remainder is not taken for the next entry.
TEST_F(MaterialManagerTest, OverlongWordsDoNotShiftTheEntries) {
  const std::string longName(300, 'n');
  WriteText("Data/Materials/long",
            "ASM NONE NONE NONE\n" + MapLines({longName + " GLOSSMAP 300"}) + "0 0 0 ROCK\n");
  // Whatever the load prints is swallowed and not checked.
  testing::internal::CaptureStdout();
  const CMaterial material = manager->LoadMaterial("Data/Materials/long");
  testing::internal::GetCapturedStdout();
  // If the tail of the long name were read as the next word, the kind, the scale and every later
  // entry would move along by one.
  EXPECT_EQ(material.maps[0].type, MAP_GLOSS);
  EXPECT_FLOAT_EQ(material.maps[0].scale, 3.0f);
  // The map counts as used because its name is not NONE, although no such image was written.
  EXPECT_EQ(material.maps[0].used, 1);
  EXPECT_EQ(material.surfaceKind, ROCK);
}

// Needs no fixture or GL context: texture 12 is only a number here and is never created.
TEST(Material, ResetAndCopy) {
  CMaterial material;
  material.maps[3].scale = 5.0f;
  material.maps[3].texture = 12;
  material.surfaceKind = WOOD;
  material.name[0] = 'x';
  const CMaterial copy = material;
  EXPECT_EQ(copy.maps[3].texture, 12u);
  material.Reset();
  // The default scale is 1, not 0.
  EXPECT_FLOAT_EQ(material.maps[3].scale, 1.0f);
  EXPECT_EQ(material.maps[3].texture, 0u);
  EXPECT_EQ(material.maps[3].target, static_cast<GLenum>(GL_TEXTURE_2D));
  EXPECT_EQ(material.surfaceKind, -1);
  EXPECT_STREQ(material.name, "");
}

}  // namespace

// Level geometry whose material file is missing takes the default material: the parallax programs
// by name and three made textures, so that the surface is drawn and lit, not left out.
TEST_F(MaterialManagerTest, AMissingFileForLevelGeometryTakesTheDefaultMaterial) {
  // The second argument asks for the default material, where the same call without it leaves the
  // record empty but for its name.
  const int before = manager->count;
  const CMaterial missing = manager->LoadMaterial("Data//Materials//absent", true);
  const CMaterial again = manager->LoadMaterial("Data//Materials//absent", true);
  EXPECT_EQ(manager->count, before + 1);
  EXPECT_STREQ(missing.name, "Data//Materials//absent");
  // The flags are 0 or 1, so a sum of 3 needs all the programs.
  EXPECT_EQ(missing.hasLightProgram + missing.hasVertexProgram + missing.hasAmbientProgram, 3);
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_EQ(missing.maps[slot].used, 1) << slot;
    EXPECT_NE(missing.maps[slot].texture, 0u) << slot;
    // GL reports a texture only once its name has been bound, so a name merely generated would
    // fail here.
    EXPECT_TRUE(glIsTexture(missing.maps[slot].texture)) << slot;
    // The second request gets the textures made for the first, not new ones.
    EXPECT_EQ(again.maps[slot].texture, missing.maps[slot].texture) << slot;
  }
  EXPECT_NE(missing.maps[0].texture, missing.maps[1].texture);
  EXPECT_EQ(missing.surfaceKind, CONCRETE);
}
