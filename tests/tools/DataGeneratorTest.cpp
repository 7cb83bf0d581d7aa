// The generated Data tree: every file the program loads is there and reads with the engine's own
// readers, the files the definitions name exist, two runs write the same bytes, and the tree stays
// small and quick to make.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include "audio/OGGFile.h"
#include "models/MD3Model.h"
#include "physics/CollisionPair.h"
#include "platform/FileSystem.h"
#include "resources/Texture.h"
#include "datagen/Generator.h"
#include "tools/GeneratedTree.h"

using testing_tree::InTree;
using testing_tree::OpenOrTangledEdges;
using testing_tree::ReadBytes;
using testing_tree::ReadText;
using testing_tree::Tree;
using testing_tree::WeldIds;

namespace {

std::vector<std::string> ExpectedPaths() {
  std::vector<std::string> paths = {
      "config.cfg",
      "Data/Levels/level.3DS",
      "Data/Levels/example.3DS",
      "Data/Skyboxes/stars_skybox.bsb",
      "Data/Textures/font.tga",
      "Data/Textures/font.bmp",
      "Data/Textures/Console01.tga",
      "Data/Textures/Console02.tga",
      "Data/Textures/credits.tga",
      "Data/Textures/help.tga",
      "Data/Textures/Lens/Streaks.tga",
      "Data/Textures/Lens/Halo.tga",
      "Data/Textures/Lens/HardGlow.tga",
      "Data/Textures/Lens/BigGlow.tga",
      "Data/Flags/flag1.bfi",
      "Data/Music/Music.ogg",
      "Data/Models/nrk/lower.md3",
      "Data/Models/nrk/upper.md3",
      "Data/Models/nrk/head.md3",
      "Data/Models/nrk/lower_default.skin",
      "Data/Models/nrk/upper_default.skin",
      "Data/Models/nrk/head_default.skin",
      "Data/Models/nrk/animation.cfg",
      "Data/Models/hellknight/hellknight.md5mesh",
  };
  for (const char* folder : {"Data/Shaders/", "Data/ShadersNV/"})
    for (const char* program :
         {"parallax.vp", "parallax_diffuse.fp", "parallax_diffuse_nocaustics.fp", "parallax_ambient.fp"})
      paths.push_back(std::string(folder) + program);
  for (int frame = 0; frame < 31; ++frame) {
    char name[64];
    std::snprintf(name, sizeof(name), "Data/Textures/caustic00/caust%02d.tga", frame);
    paths.push_back(name);
  }
  for (const char* face : {"posx", "negx", "posy", "negy", "posz", "negz"})
    paths.push_back(std::string("Data/Skyboxes/stars_") + face + ".tga");
  for (const char* name : {"cube", "sphere", "cylinder", "chamfer", "cone", "capsule"}) {
    paths.push_back(std::string("Data/basicprimitives/") + name + ".3DS");
    paths.push_back(std::string("Data/DynamicObjectInfo/") + name);
  }
  const char* const gui[] = {"cursor_normal",
                             "font",
                             "fontBold",
                             "fontItalic",
                             "window",
                             "windowTitleBar",
                             "windowButtonClose",
                             "windowButtonClosePressed",
                             "windowButtonCloseFocused",
                             "windowButtonMinimize",
                             "windowButtonMinimizePressed",
                             "windowButtonMinimizeFocused",
                             "windowButtonMaximize",
                             "windowButtonMaximizePressed",
                             "windowButtonMaximizeFocused",
                             "windowButtonRestore",
                             "windowButtonRestorePressed",
                             "windowButtonRestoreFocused",
                             "button",
                             "buttonFocused",
                             "buttonPressed",
                             "scrollBarUpButton",
                             "scrollBarUpButtonFocused",
                             "scrollBarUpButtonPressed",
                             "scrollBarDownButton",
                             "scrollBarDownButtonFocused",
                             "scrollBarDownButtonPressed",
                             "scrollBarLeftButton",
                             "scrollBarLeftButtonFocused",
                             "scrollBarLeftButtonPressed",
                             "scrollBarRightButton",
                             "scrollBarRightButtonFocused",
                             "scrollBarRightButtonPressed",
                             "scrollBarHSlider",
                             "scrollBarHSliderFocused",
                             "scrollBarHSliderPressed",
                             "scrollBarVSlider",
                             "scrollBarVSliderFocused",
                             "scrollBarVSliderPressed",
                             "scrollBarH",
                             "scrollBarV"};
  for (const char* name : gui) paths.push_back(std::string("Data/GUI/default/") + name + ".tga");
  const char* const kinds[] = {"concrete", "metal", "wood", "ground", "plastic", "ice"};
  const std::string general = "Data/CollisionMaterialInformation/General/";
  const std::string level = "Data/CollisionMaterialInformation/Level/";
  paths.push_back(general + "default_default.mce");
  paths.push_back(level + "level-default_default.mce");
  for (int a = 0; a < 6; ++a) {
    for (int b = a; b < 6; ++b) paths.push_back(general + kinds[a] + "_" + kinds[b] + ".mce");
    for (int b = 0; b < 6; ++b) paths.push_back(level + "level-" + kinds[a] + "_" + kinds[b] + ".mce");
    paths.push_back(level + "level_" + kinds[a] + ".mce");
  }
  return paths;
}

// The engine's "Data//X//y" spelling as a path below the tree.
std::string EnginePath(const std::string& enginePath) {
  std::string path = enginePath;
  for (size_t at = 0; (at = path.find("//")) != std::string::npos;) path.replace(at, 2, "/");
  return InTree(path);
}

std::vector<std::string> Tokens(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> tokens;
  for (std::string token; stream >> token;) tokens.push_back(token);
  return tokens;
}

}  // namespace

TEST(GeneratedTree, HoldsEveryFileTheProgramLoads) {
  ASSERT_TRUE(Tree().failed.empty());
  for (const std::string& path : ExpectedPaths())
    EXPECT_TRUE(platform::FileExists(InTree(path).c_str())) << path;
  // The MD5 model is asked for as "data\Models\hellknight\..." and must resolve to the generated folder.
  EXPECT_TRUE(platform::FileExists((Tree().root + "/data\\Models\\hellknight\\hellknight.md5mesh").c_str()));
  EXPECT_EQ(ReadText(InTree("config.cfg")), "1024 768 32 0 8 0 1\n");
}

// Every file a definition names is in the tree too, so no load falls back to a missing texture.
TEST(GeneratedTree, EveryFileADefinitionNamesExists) {
  std::vector<std::string> named;
  for (const std::string& file : Tree().written) {
    if (file.rfind("Data/Materials/", 0) == 0) {
      const std::vector<std::string> tokens = Tokens(ReadText(InTree(file)));
      ASSERT_GE(tokens.size(), 29u) << file;
      for (int i = 1; i <= 3; ++i) named.push_back("Data//Shaders//" + tokens[i]);
      for (int slot = 0; slot < 8; ++slot)
        if (tokens[4 + slot * 3] != "NONE") named.push_back(tokens[4 + slot * 3]);
    }
  }
  // Particle, light, flag, skybox, water and object definitions, token by token: every token
  // that looks like a path must exist (cube maps and skyboxes name a base of six faces).
  for (const std::string& file : Tree().written) {
    const bool definition = file.rfind("Data/Lights/", 0) == 0 ||
                            file.rfind("Data/ParticleSystems/", 0) == 0 ||
                            file.rfind("Data/Flags/flag", 0) == 0 || file.rfind("Data/Waters/pool", 0) == 0 ||
                            file.rfind("Data/Skyboxes/stars_skybox", 0) == 0;
    if (!definition) continue;
    for (const std::string& token : Tokens(ReadText(InTree(file)))) {
      if (token.rfind("Data//", 0) != 0) continue;
      if (token.find('.') != std::string::npos) {
        named.push_back(token);
      } else {
        for (const char* face : {"posx", "negx", "posy", "negy", "posz", "negz"})
          named.push_back(token + "_" + face + ".tga");
      }
    }
  }
  for (const char* program : {"water.vp", "water.fp", "cloth.vp", "cloth.fp", "pole.vp", "pole.fp"})
    named.push_back(std::string("Data//ShadersNV//") + program);
  // Object definitions name materials.
  for (const char* info :
       {"Data/StaticObjectInfo/crate", "Data/DynamicObjectInfo/cube", "Data/DynamicObjectInfo/capsule"})
    named.push_back("Data//Materials//" + Tokens(ReadText(InTree(info)))[0]);
  ASSERT_GT(named.size(), 40u);
  for (const std::string& path : named) EXPECT_TRUE(platform::FileExists(EnginePath(path).c_str())) << path;
}

TEST(GeneratedTree, TwoRunsWriteTheSameBytesAndStaySmall) {
  const testing_tree::Generated& first = Tree();
  datagen::CDataTree second("second");
  ASSERT_TRUE(datagen::GenerateAll(second));
  ASSERT_EQ(first.written, second.Written());
  uint64_t total = 0;
  for (const std::string& file : first.written) {
    const std::vector<uint8_t> a = ReadBytes(InTree(file)), b = ReadBytes("second/" + file);
    ASSERT_FALSE(a.empty()) << file;
    EXPECT_TRUE(a == b) << file << " differs between two runs";
    total += a.size();
  }
  std::printf("generated %zu files, %.1f MB in %.2f s\n", first.written.size(), total / 1e6, first.seconds);
  EXPECT_LT(total, 200u * 1000u * 1000u);
  // The generation time is reported, not asserted: timings belong to the benchmarks.
}

// Each image reads with the texture readers at the size and depth its user needs.
// Every control the README lists is on the help page, the screenshot key and the console included.
TEST(GeneratedImages, TheHelpPageListsEveryControl) {
  const std::vector<std::string> lines = datagen::HelpPageLines();
  auto listed = [&](const std::string& key, const std::string& action) {
    for (const std::string& line : lines)
      if (line.rfind(key, 0) == 0 && line.find(action) != std::string::npos) return true;
    return false;
  };
  const std::pair<const char*, const char*> controls[] = {
      {"W  S  A  D", "fly"}, {"Z  X", "fly"},         {"Mouse", "look"},       {"1  2  3", "throw"},
      {"4  5  6", "throw"},  {"Keypad 8  5", "lamp"}, {"Keypad 4  6", "lamp"}, {"Keypad 1  2", "lamp"},
      {"I", "frame rate"},   {"`", "console"},        {"F12", "screenshot"},   {"Escape", "menu"},
  };
  for (const auto& control : controls) EXPECT_TRUE(listed(control.first, control.second)) << control.first;
}

TEST(GeneratedImages, ReadWithTheTextureReaders) {
  for (const std::string& file : Tree().written) {
    const std::string ending = file.substr(file.size() - 4);
    if (ending != ".tga" && ending != ".bmp") continue;
    CTexture texture;
    ASSERT_TRUE(texture.LoadImageFile(InTree(file).c_str())) << file;
    EXPECT_GT(texture.width, 0) << file;
  }
  for (const char* surface : {"stone", "brick", "tiles", "metal", "wood", "ground"}) {
    for (const char* map : {"", "_normal", "_height"}) {
      CTexture texture;
      ASSERT_TRUE(
          texture.LoadImageFile(InTree(std::string("Data/Textures/") + surface + map + ".tga").c_str()));
      EXPECT_GE(texture.width, 512);
      EXPECT_GE(texture.height, 512);
    }
  }
}

// A tileable texture has no seam: across its wrap-around edge neighbouring pixels differ no more
// than neighbours inside the image do. The caustic sequence also wraps from its last frame to its
// first no harder than from one frame to the next.
TEST(GeneratedImages, SurfacesTileAndCausticsLoop) {
  const auto columnDifference = [](const CTexture& t, int a, int b) {
    double sum = 0.0;
    for (int y = 0; y < t.height; ++y)
      for (int c = 0; c < 3; ++c)
        sum += std::abs(t.pixels[y * t.stride + a * 3 + c] - t.pixels[y * t.stride + b * 3 + c]);
    return sum / t.height;
  };
  const auto rowDifference = [](const CTexture& t, int a, int b) {
    double sum = 0.0;
    for (int x = 0; x < t.width * 3; ++x)
      sum += std::abs(t.pixels[a * t.stride + x] - t.pixels[b * t.stride + x]);
    return sum / t.width;
  };
  for (const char* surface : {"stone", "brick", "tiles", "metal", "wood", "ground"}) {
    CTexture t;
    ASSERT_TRUE(t.LoadImageFile(InTree(std::string("Data/Textures/") + surface + ".tga").c_str()));
    ASSERT_EQ(t.bpp, 24);
    double inside = 0.0, insideRows = 0.0;
    for (int x = 1; x < t.width; ++x) inside += columnDifference(t, x - 1, x);
    for (int y = 1; y < t.height; ++y) insideRows += rowDifference(t, y - 1, y);
    inside /= t.width - 1;
    insideRows /= t.height - 1;
    EXPECT_LT(columnDifference(t, t.width - 1, 0), inside * 3.0 + 2.0) << surface;
    EXPECT_LT(rowDifference(t, t.height - 1, 0), insideRows * 3.0 + 2.0) << surface;
  }
  const auto frameDifference = [](int a, int b) {
    CTexture x, y;
    char pa[80], pb[80];
    std::snprintf(pa, sizeof(pa), "Data/Textures/caustic00/caust%02d.tga", a);
    std::snprintf(pb, sizeof(pb), "Data/Textures/caustic00/caust%02d.tga", b);
    EXPECT_TRUE(x.LoadImageFile(InTree(pa).c_str()) && y.LoadImageFile(InTree(pb).c_str()));
    double sum = 0.0;
    for (size_t i = 0; i < x.pixels.size() && i < y.pixels.size(); ++i)
      sum += std::abs(x.pixels[i] - y.pixels[i]);
    return sum / x.pixels.size();
  };
  double steps = 0.0;
  for (int frame = 1; frame < 31; ++frame) steps += frameDifference(frame - 1, frame);
  steps /= 30.0;
  EXPECT_GT(steps, 1.0);  // the caustics do move
  EXPECT_LT(frameDifference(30, 0), steps * 1.5);
}

// The GUI's fonts measure glyph widths from alpha: a letter's cell has opaque pixels and the blank's
// has none; the application's fixed-cell font keeps the blank in its first cell.
TEST(GeneratedImages, GlyphSheetsCarryTheirGlyphsWhereTheReadersLook) {
  for (const char* font : {"font.tga", "fontBold.tga", "fontItalic.tga"}) {
    CTexture t;
    ASSERT_TRUE(t.LoadImageFile(InTree(std::string("Data/GUI/default/") + font).c_str()));
    ASSERT_EQ(t.width, 512);
    ASSERT_EQ(t.height, 512);
    ASSERT_EQ(t.bpp, 32);
    const auto cellAlpha = [&](int glyph) {
      int sum = 0;
      const int row = glyph / 16, column = glyph % 16;
      for (int y = row * 32; y < row * 32 + 32; ++y)
        for (int x = column * 32; x < column * 32 + 32; ++x) sum += t.pixels[y * t.stride + x * 4 + 3];
      return sum;
    };
    EXPECT_GT(cellAlpha('A'), 8000) << font;
    EXPECT_GT(cellAlpha('w'), cellAlpha('i')) << font;
    EXPECT_EQ(cellAlpha(' '), 0) << font;
    // The reader takes the first stored row as the top of each glyph: the top of a 'T' (its bar)
    // is wider than its bottom (the stem).
    const int cellTop = ('T' / 16) * 32, cellLeft = ('T' % 16) * 32;
    int topRowInk = 0, bottomRowInk = 0;
    for (int y = cellTop; y < cellTop + 32; ++y) {
      int ink = 0;
      for (int x = cellLeft; x < cellLeft + 32; ++x) ink += t.pixels[y * t.stride + x * 4 + 3] > 128;
      if (ink > 0 && topRowInk == 0) topRowInk = ink;
      if (ink > 0) bottomRowInk = ink;
    }
    EXPECT_GT(topRowInk, bottomRowInk * 2) << font;
    // The reader measures a glyph's width from its non-zero alpha columns and advances by 0.625 of
    // it; that advance must clear the glyph's visible ink, or letters run into each other.
    for (const char letter : std::string("AMWmow0@")) {
      const int left = (letter % 16) * 32, rowTop = (letter / 16) * 32;
      int first = -1, last = -1, inkFirst = -1, inkLast = -1;
      for (int x = 0; x < 32; ++x) {
        int alpha = 0;
        for (int y = rowTop; y < rowTop + 32; ++y)
          alpha = std::max<int>(alpha, t.pixels[y * t.stride + (left + x) * 4 + 3]);
        if (alpha > 0) last = x, first = first < 0 ? x : first;
        if (alpha > 64) inkLast = x, inkFirst = inkFirst < 0 ? x : inkFirst;
      }
      ASSERT_GE(inkFirst, 0) << font << " " << letter;
      EXPECT_GE((last - first + 1) * 0.625f, inkLast - first + 1) << font << " " << letter;
    }
  }
}

// The fixed-cell fonts advance one whole cell per character, so their glyphs fill the cell the way
// a monospace face fills its advance: wide letters span most of it, narrow ones sit in its middle,
// and no glyph touches the cell's sides, where it would run into its neighbour.
TEST(GeneratedImages, FixedCellGlyphsFillTheirCells) {
  const struct {
    const char* file;
    int size;
    int firstCode;  // the character in the first cell
  } sheets[] = {{"Data/Textures/font.tga", 512, 32}, {"Data/Textures/font.bmp", 256, 0}};
  for (const auto& sheet : sheets) {
    CTexture t;
    ASSERT_TRUE(t.LoadImageFile(InTree(sheet.file).c_str())) << sheet.file;
    ASSERT_EQ(t.width, sheet.size);
    const int cell = sheet.size / 16, channels = t.bpp / 8;
    // Columns of a cell holding ink; the rows of pixel data run from the picture's bottom.
    const auto inkColumns = [&](char letter, int& first, int& last) {
      const int index = static_cast<unsigned char>(letter) - sheet.firstCode;
      const int left = (index % 16) * cell, bottom = (15 - index / 16) * cell;
      first = -1, last = -1;
      for (int x = 0; x < cell; ++x) {
        int ink = 0;
        for (int y = bottom; y < bottom + cell; ++y)
          ink = std::max<int>(ink, t.pixels[y * t.stride + (left + x) * channels]);
        if (ink > 96) last = x, first = first < 0 ? x : first;
      }
    };
    for (const char letter : std::string("MWmw@#")) {
      int first = 0, last = 0;
      inkColumns(letter, first, last);
      ASSERT_GE(first, 0) << sheet.file << " " << letter;
      EXPECT_GE(last - first + 1, cell * 0.7f) << sheet.file << " " << letter;
    }
    for (const char letter : std::string("il!.")) {
      int first = 0, last = 0;
      inkColumns(letter, first, last);
      ASSERT_GE(first, 0) << sheet.file << " " << letter;
      EXPECT_NEAR((first + last + 1) * 0.5f, cell * 0.5f, cell * 0.12f) << sheet.file << " " << letter;
    }
    for (int code = 33; code < 127; ++code) {
      if (code == '_') continue;  // drawn to join its neighbours
      int first = 0, last = 0;
      inkColumns(static_cast<char>(code), first, last);
      if (first < 0) continue;
      EXPECT_GT(first, 0) << sheet.file << " " << static_cast<char>(code);
      EXPECT_LT(last, cell - 1) << sheet.file << " " << static_cast<char>(code);
    }
  }
}

TEST(GeneratedMusic, DecodesToOverAMinuteAndLoopsWithoutAClick) {
  ALenum format = 0;
  std::vector<char> bytes;
  ALsizei frequency = 0;
  ASSERT_TRUE(LoadOGGFile(InTree("Data/Music/Music.ogg").c_str(), &format, &bytes, &frequency));
  ASSERT_EQ(format, AL_FORMAT_STEREO16);
  const int16_t* samples = reinterpret_cast<const int16_t*>(bytes.data());
  const size_t frames = bytes.size() / 4;
  EXPECT_GE(static_cast<double>(frames) / frequency, 60.0);
  // The jump from the last frame back to the first is no bigger than the steps inside the piece.
  std::vector<int> steps;
  for (size_t i = 1; i < frames; ++i) steps.push_back(std::abs(samples[i * 2] - samples[(i - 1) * 2]));
  std::sort(steps.begin(), steps.end());
  const int typicalLargeStep = steps[steps.size() * 99 / 100];
  ASSERT_GT(typicalLargeStep, 100);  // not silence
  for (int channel = 0; channel < 2; ++channel)
    EXPECT_LE(std::abs(samples[channel] - samples[(frames - 1) * 2 + channel]), typicalLargeStep) << channel;
}

// The player's parts read with the MD3 reader, carry the tags they are joined at, and hold every
// frame that animation.cfg asks for once the legs' frames are rebased.
TEST(GeneratedModels, PlayerPartsHoldTheirTagsAndEveryAnimationFrame) {
  CMD3Model lower, upper, head;
  ASSERT_EQ(lower.Load(InTree("Data/Models/nrk/lower.md3").c_str()), CMD3Model::kLoaded);
  ASSERT_EQ(upper.Load(InTree("Data/Models/nrk/upper.md3").c_str()), CMD3Model::kLoaded);
  ASSERT_EQ(head.Load(InTree("Data/Models/nrk/head.md3").c_str()), CMD3Model::kLoaded);
  EXPECT_GE(lower.Link("tag_torso", &upper), 0);
  EXPECT_GE(upper.Link("tag_head", &head), 0);

  std::vector<std::vector<int>> entries;
  std::istringstream cfg(ReadText(InTree("Data/Models/nrk/animation.cfg")));
  for (std::string line; std::getline(cfg, line);) {
    line = line.substr(0, line.find("//"));
    std::istringstream fields(line);
    std::vector<int> numbers;
    for (std::string field; fields >> field;) {
      if (field == "sex" || field == "headoffset" || field == "footsteps") break;
      numbers.push_back(std::atoi(field.c_str()));
    }
    if (numbers.size() >= 4) entries.push_back(numbers);
  }
  ASSERT_EQ(entries.size(), 25u);
  const int rebase = entries[6][0] - entries[13][0];
  for (int i = 0; i < 25; ++i) {
    const int first = entries[i][0] + (i >= 13 ? rebase : 0);
    const int last = first + entries[i][1] - 1;
    EXPECT_GT(entries[i][1], 0) << i;
    if (i <= 5 || i >= 13) {
      EXPECT_LT(last, lower.FrameCount()) << "legs animation " << i;
    }
    if (i <= 12) {
      EXPECT_LT(last, upper.FrameCount()) << "torso animation " << i;
    }
  }
  // The demo's idle legs (22) and standing torso (11) move visibly from frame to frame.
  const auto largestMove = [](const CMD3Model& model, int a, int b) {
    const CMD3Surface& surface = model.surfaces[0];
    const int vertices = surface.header.numVerts;
    int largest = 0;
    for (int v = 0; v < vertices; ++v)
      for (int axis = 0; axis < 3; ++axis)
        largest = std::max(largest, std::abs(surface.vertices[a * vertices + v].xyz[axis] -
                                             surface.vertices[b * vertices + v].xyz[axis]));
    return largest / 64.0f;
  };
  const int idle = entries[22][0] + rebase, stand = entries[11][0];
  EXPECT_GT(largestMove(lower, idle, idle + entries[22][1] / 4), 0.5f);
  EXPECT_GT(largestMove(upper, stand, stand + entries[11][1] / 4), 1.0f);

  // While idling the feet stay planted: the soles stay on the ground (24 units below the legs'
  // origin, where the placement puts the pedestal's top) and do not slide.
  const CMD3Surface& legs = lower.surfaces[0];
  const int vertices = legs.header.numVerts;
  float firstX = 0.0f, firstY = 0.0f;
  for (int frame = idle; frame < idle + entries[22][1]; ++frame) {
    float lowest = 1e9f, soleX = 0.0f, soleY = 0.0f;
    int soleCount = 0;
    for (int v = 0; v < vertices; ++v)
      lowest = std::min(lowest, legs.vertices[frame * vertices + v].xyz[2] / 64.0f);
    for (int v = 0; v < vertices; ++v) {
      const CMD3Vertex& vertex = legs.vertices[frame * vertices + v];
      if (vertex.xyz[2] / 64.0f > lowest + 0.1f) continue;
      soleX += vertex.xyz[0] / 64.0f;
      soleY += vertex.xyz[1] / 64.0f;
      ++soleCount;
    }
    soleX /= soleCount;
    soleY /= soleCount;
    if (frame == idle) firstX = soleX, firstY = soleY;
    EXPECT_NEAR(lowest, -24.0f, 0.1f) << "frame " << frame;
    EXPECT_NEAR(soleX, firstX, 0.3f) << "frame " << frame;
    EXPECT_NEAR(soleY, firstY, 0.3f) << "frame " << frame;
  }
}

// The player's parts are closed surfaces in every frame (each edge crossed once each way, so a
// silhouette or shadow volume built from them closes), within the triangle budget of a character
// drawn in several passes, and without collapsed triangles.
TEST(GeneratedModels, PlayerPartsAreClosedAndWithinTheirBudget) {
  int triangles = 0;
  for (const char* part : {"lower.md3", "upper.md3", "head.md3"}) {
    CMD3Model model;
    ASSERT_EQ(model.Load(InTree(std::string("Data/Models/nrk/") + part).c_str()), CMD3Model::kLoaded);
    ASSERT_EQ(model.surfaces.size(), 1u) << part;
    const CMD3Surface& surface = model.surfaces[0];
    const int vertices = surface.header.numVerts;
    triangles += surface.header.numTriangles;
    const std::vector<int> indices(surface.triangles.begin(), surface.triangles.end());
    for (int frame = 0; frame < model.FrameCount(); frame += 7) {
      std::vector<std::array<int, 3>> keys;
      for (int v = 0; v < vertices; ++v) {
        const CMD3Vertex& vertex = surface.vertices[frame * vertices + v];
        keys.push_back({vertex.xyz[0], vertex.xyz[1], vertex.xyz[2]});
      }
      EXPECT_EQ(OpenOrTangledEdges(indices, WeldIds(keys)), 0) << part << " frame " << frame;
      int collapsed = 0;
      for (size_t i = 0; i < indices.size(); i += 3) {
        float p[3][3];
        for (int k = 0; k < 3; ++k)
          for (int axis = 0; axis < 3; ++axis)
            p[k][axis] = surface.vertices[frame * vertices + indices[i + k]].xyz[axis] / 64.0f;
        const float e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const float e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        const float cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]};
        if (std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]) < 1e-4f) ++collapsed;
      }
      EXPECT_EQ(collapsed, 0) << part << " frame " << frame;
    }
  }
  EXPECT_GE(triangles, 1500);
  EXPECT_LE(triangles, 3000);
}

// Contact values make physical sense: ice is slippery against anything, metal and plastic bounce
// more than wood, which bounces more than the ground.
TEST(GeneratedCollisionPairs, ReadWithThePairReaderAndBehaveLikeTheirMaterials) {
  const auto pair = [](const std::string& name) {
    CCollisionPair record;
    EXPECT_TRUE(record.ReadFromFile(InTree("Data/CollisionMaterialInformation/" + name + ".mce").c_str()))
        << name;
    EXPECT_EQ(record.collidable, 1) << name;
    return record;
  };
  const CCollisionPair iceConcrete = pair("Level/level-concrete_ice"),
                       woodConcrete = pair("Level/level-concrete_wood");
  EXPECT_LT(iceConcrete.staticFriction, 0.3f);
  EXPECT_GT(woodConcrete.staticFriction, 0.6f);
  EXPECT_LT(iceConcrete.kineticFriction, iceConcrete.staticFriction);
  const float metal = pair("General/metal_metal").elasticity,
              plastic = pair("General/plastic_plastic").elasticity;
  const float wood = pair("General/wood_wood").elasticity, ground = pair("General/ground_ground").elasticity;
  EXPECT_GT(metal, wood);
  EXPECT_GT(plastic, wood);
  EXPECT_GT(wood, ground);
  EXPECT_LT(pair("General/metal_ice").staticFriction, 0.3f);
}

// A light is seen across the room it stands in: its attenuation (constant and linear in
// thousandths, quadratic in millionths) still passes a good part of its colour 150 units away.
TEST(GeneratedLights, ReachAcrossTheRoomsTheyLight) {
  int lights = 0;
  for (const std::string& file : Tree().written) {
    if (file.rfind("Data/Lights/", 0) != 0) continue;
    const std::vector<std::string> t = Tokens(ReadText(InTree(file)));
    ASSERT_GE(t.size(), 9u) << file;
    ASSERT_EQ(t[0], "USERDEFINE") << file;
    const float brightest =
        std::max({std::atof(t[1].c_str()), std::atof(t[2].c_str()), std::atof(t[3].c_str())}) * 0.001;
    ASSERT_EQ(t[5], "1") << file;
    const double constant = std::atof(t[6].c_str()) * 0.001, linear = std::atof(t[7].c_str()) * 0.001,
                 quadratic = std::atof(t[8].c_str()) * 0.000001;
    const double at150 = brightest / (constant + linear * 150.0 + quadratic * 150.0 * 150.0);
    EXPECT_GT(at150, 0.5) << file;
    EXPECT_LT(brightest / constant, 2.0) << file << " would wash out what stands next to it";
    ++lights;
  }
  EXPECT_GE(lights, 2);
}
