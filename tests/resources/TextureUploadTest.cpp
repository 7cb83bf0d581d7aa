// Every format reaches GL looking as it should: an image of four coloured quarters is uploaded and
// drawn over the window, and each quarter of the window shows its colour the right way round.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "renderer/Renderer.h"
#include "resources/GLDraw.h"
#include "resources/ImageFixtures.h"
#include "resources/Texture.h"
#include "writers/BMPWriter.h"
#include "writers/DDSWriter.h"
#include "writers/PCXWriter.h"
#include "writers/TGAWriter.h"

namespace {

using Color = std::array<int, 3>;
// Each of the first three colours fills a single channel, so swapped red and blue show at once,
// and the four quarters differ so that any flip or mirroring shows too.
const Color kRed = {255, 0, 0}, kGreen = {0, 255, 0}, kBlue = {0, 0, 255}, kWhite = {255, 255, 255};

// Pixels of `channels` bytes, rows in file order: the first half of the rows is red then green,
// the second half blue then white.
std::vector<uint8_t> Quarters(int size, int channels) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // For size 6 the halves split at 3: row 1, column 4 is green and row 4, column 1 is blue.
      // The size must be even for the quarters to be equal.
      const Color& color = y < size / 2 ? (x < size / 2 ? kRed : kGreen) : (x < size / 2 ? kBlue : kWhite);
      for (int c = 0; c < 3; ++c) pixels.push_back(static_cast<uint8_t>(color[c]));
      if (channels == 4) pixels.push_back(255);
    }
  }
  return pixels;
}

// QuarterColor takes the column first and then the row, with row 0 at the bottom of the window, so
// the arguments run in the same order as the rows of Quarters.
void ExpectQuarters(const Color& bottomLeft, const Color& bottomRight, const Color& topLeft,
                    const Color& topRight) {
  EXPECT_EQ(gldraw::QuarterColor(0, 0), bottomLeft);
  EXPECT_EQ(gldraw::QuarterColor(1, 0), bottomRight);
  EXPECT_EQ(gldraw::QuarterColor(0, 1), topLeft);
  EXPECT_EQ(gldraw::QuarterColor(1, 1), topRight);
}

// The image is built through a function, so its bytes are made only when the loop reaches the case
// and a skipped case costs nothing. hardwareMipmaps holds one of the mipmap modes, not a yes or
// no.
struct UploadCase {
  const char* path;
  std::function<std::vector<uint8_t>()> build;
  TextureFilter minFilterMode;
  TextureMipmaps hardwareMipmaps;
};

// The first stored row of every format lands at texture coordinate 0, the bottom of the window.
TEST(TextureUpload, EveryFormatShowsItsQuartersTheRightWayRound) {
  ASSERT_GL_CONTEXT();
  // Size 6 is no power of two, and its 3-channel rows of 18 bytes are no multiple of 4, so a wrong
  // row alignment would skew the picture. The DDS images use 8 because DXT works in blocks of 4 by
  // 4: the quarters then meet at block edges and each block holds a single colour.
  const UploadCase cases[] = {
      {"quarters24.tga", [] { return writers::BuildTGA(6, 6, 3, Quarters(6, 3)); },
       TEXTURE_FILTER_MIPMAP_LINEAR, MIPMAPS_BY_HARDWARE},
      {"quarters32.tga", [] { return writers::BuildTGA(6, 6, 4, Quarters(6, 4), true); },
       TEXTURE_FILTER_MIPMAP_LINEAR, MIPMAPS_BY_HARDWARE},
      {"gluquarters.tga", [] { return writers::BuildTGA(6, 6, 3, Quarters(6, 3)); },
       TEXTURE_FILTER_MIPMAP_LINEAR, MIPMAPS_BY_GLU},
      {"quarters.bmp", [] { return writers::BuildBMP24(6, 6, Quarters(6, 3)); }, TEXTURE_FILTER_LINEAR,
       MIPMAPS_BY_HARDWARE},
      {"quarters.png", [] { return fixtures::BuildPNG(6, 6, 2, 8, Quarters(6, 3)); },
       TEXTURE_FILTER_MIPMAP_LINEAR, MIPMAPS_BY_HARDWARE},
      {"quartersa.png", [] { return fixtures::BuildPNG(6, 6, 6, 8, Quarters(6, 4)); },
       TEXTURE_FILTER_MIPMAP_LINEAR, MIPMAPS_BY_HARDWARE},
      {"quarters.pcx", [] { return writers::BuildPCX24(6, 6, Quarters(6, 3)); }, TEXTURE_FILTER_MIPMAP_LINEAR,
       MIPMAPS_BY_HARDWARE},
      {"quarters.dds",
       [] { return writers::BuildDDS("DXT1", 8, 8, {writers::EncodeDXT("DXT1", 8, 8, Quarters(8, 4))}); },
       TEXTURE_FILTER_MIPMAP_LINEAR, MIPMAPS_BY_HARDWARE},
      {"quarterschain.dds", [] { return writers::BuildDDSWithMipmaps("DXT5", 8, 8, Quarters(8, 4)); },
       TEXTURE_FILTER_MIPMAP_LINEAR, MIPMAPS_BY_HARDWARE},
  };
  // Compressed textures need this extension. Without it the DDS cases are passed over before their
  // files are written, and the others still run.
  const bool s3tc = CRenderer::Instance()->extensions.HasGL("GL_EXT_texture_compression_s3tc");
  for (const UploadCase& c : cases) {
    SCOPED_TRACE(c.path);
    if (std::string(c.path).find(".dds") != std::string::npos && !s3tc) continue;
    ASSERT_TRUE(fixtures::WriteBytes(c.path, c.build()));
    // Each case starts with a fresh object, so no id or size is left over from the case before.
    CTexture texture;
    ASSERT_TRUE(texture.Load(c.path, c.minFilterMode, TEXTURE_WRAP_REPEAT, c.hardwareMipmaps, 0.0f));
    EXPECT_NE(texture.id, 0u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Load must leave its texture bound, because DrawTexturedQuad is given no texture and the
    // drawing below relies on this binding.
    EXPECT_EQ(static_cast<uint32_t>(bound), texture.id);
    gldraw::DrawTexturedQuad();
    ExpectQuarters(kRed, kGreen, kBlue, kWhite);
    // Reading the error at the end of each case ties a GL error to the case that raised it, which
    // the trace names.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST(TextureUpload, EightBitGreyImagesUploadTheirIndicesAsGrey) {
  ASSERT_GL_CONTEXT();
  std::vector<uint8_t> indices(36);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x)
      indices[y * 6 + x] = static_cast<uint8_t>(y < 3 ? (x < 3 ? 40 : 90) : (x < 3 ? 160 : 220));
  }
  std::vector<uint8_t> palette(768);
  // Three neighbouring bytes share one value: bytes 120 to 122 are all 40, so entry 40 is the grey
  // (40, 40, 40). With such a palette an index is its own grey level, and the indices can be
  // uploaded directly.
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i / 3);
  ASSERT_TRUE(fixtures::WriteBytes("grey.bmp", writers::BuildBMP8(6, 6, indices, palette)));
  CTexture texture;
  ASSERT_TRUE(
      texture.Load("grey.bmp", TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_REPEAT, MIPMAPS_BY_HARDWARE, 0.0f));
  gldraw::DrawTexturedQuad();
  // The middle greys would not come out exactly if the index were scaled or looked up in the wrong
  // entry.
  ExpectQuarters({40, 40, 40}, {90, 90, 90}, {160, 160, 160}, {220, 220, 220});
}

// A colour palette reaches the screen as its colours, whatever header and coding carry it.
TEST(TextureUpload, EightBitColourImagesShowTheirPaletteColours) {
  ASSERT_GL_CONTEXT();
  std::vector<uint8_t> palette(768, 0);
  const Color colours[4] = {kRed, kGreen, kBlue, kWhite};
  for (int entry = 0; entry < 4; ++entry) {
    // The colours start at entry 1, so red fills bytes 3 to 5. Entry 0 stays black, and a lookup
    // that is off by one would turn the red quarter black.
    for (int c = 0; c < 3; ++c) palette[(entry + 1) * 3 + c] = static_cast<uint8_t>(colours[entry][c]);
  }
  // The index is 1, plus 2 in the second half of the rows, plus 1 in the right half: row 4, column
  // 4 gives 1 + 2 + 1 = 4, which is white.
  std::vector<uint8_t> indices(36);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x)
      indices[y * 6 + x] = static_cast<uint8_t>(1 + (y < 3 ? 0 : 2) + (x < 3 ? 0 : 1));
  }
  // Run-length rows of the same quarters: two runs of three per row, then end of line.
  std::vector<uint8_t> runs;
  for (int y = 0; y < 6; ++y) {
    const uint8_t left = y < 3 ? 1 : 3;
    // A run is a count followed by an index. A row of the first half is 3, 1, 3, 2 and then 0, 0
    // to close the line: three red pixels and three green ones.
    runs.insert(runs.end(), {3, left, 3, static_cast<uint8_t>(left + 1), 0, 0});
  }
  // The pair 0, 1 marks the end of the bitmap in this coding.
  runs.insert(runs.end(), {0, 1});
  // The builders capture the local vectors by reference, which works because the loop calls them
  // while those vectors still exist.
  const UploadCase cases[] = {
      {"palette40.bmp", [&] { return writers::BuildBMP8(6, 6, indices, palette); },
       TEXTURE_FILTER_MIPMAP_LINEAR, MIPMAPS_BY_HARDWARE},
      {"palettev5.bmp",
       [&] {
         return writers::BuildBMP8(6, 6, indices, palette, {124, 0, 5});
       },
       TEXTURE_FILTER_MIPMAP_LINEAR, MIPMAPS_BY_HARDWARE},
      {"paletterle.bmp",
       [&] {
         return writers::BuildBMP(6, 6, 8, runs, palette, {108, 1, 256});
       },
       TEXTURE_FILTER_MIPMAP_LINEAR, MIPMAPS_BY_GLU},
  };
  for (const UploadCase& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(fixtures::WriteBytes(c.path, c.build()));
    CTexture texture;
    ASSERT_TRUE(texture.Load(c.path, c.minFilterMode, TEXTURE_WRAP_REPEAT, c.hardwareMipmaps, 0.0f));
    gldraw::DrawTexturedQuad();
    ExpectQuarters(kRed, kGreen, kBlue, kWhite);
  }
}

// A TGA stored from its top-left corner shows the same picture as one stored from the bottom.
TEST(TextureUpload, TopLeftTGAShowsTheRightWayUp) {
  ASSERT_GL_CONTEXT();
  std::vector<uint8_t> topFirst;
  const std::vector<uint8_t> bottomFirst = Quarters(6, 4);
  // A row is 6 * 4 = 24 bytes. Copying from row 5 down to row 0 turns the image over by whole rows
  // and keeps left and right in place.
  for (int row = 5; row >= 0; --row)
    topFirst.insert(topFirst.end(), bottomFirst.begin() + row * 24, bottomFirst.begin() + row * 24 + 24);
  std::vector<uint8_t> file = writers::BuildTGA(6, 6, 4, topFirst, true);
  // Byte 17 is the TGA image descriptor: 0x20 says that the rows start at the top, and the low
  // bits give 8 bits of alpha. Only this byte tells the loader to turn the rows; if it were
  // ignored, blue and white would appear at the bottom.
  file[17] = 0x28;
  ASSERT_TRUE(fixtures::WriteBytes("topleft.tga", file));
  CTexture texture;
  ASSERT_TRUE(texture.Load("topleft.tga", TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_REPEAT,
                           MIPMAPS_BY_HARDWARE, 0.0f));
  gldraw::DrawTexturedQuad();
  ExpectQuarters(kRed, kGreen, kBlue, kWhite);
}

TEST(TextureUpload, SettingsReachTheTexture) {
  ASSERT_GL_CONTEXT();
  ASSERT_TRUE(fixtures::WriteBytes("settings.tga", writers::BuildTGA(4, 4, 3, Quarters(4, 3))));
  // Each row pairs the two settings given to Load with the GL values they must become, so a new
  // filter or wrap mode needs a row here.
  struct Case {
    TextureFilter minFilterMode;
    TextureWrap wrapMode;
    GLint minFilter, wrap;
  } cases[] = {
      {TEXTURE_FILTER_LINEAR, TEXTURE_WRAP_CLAMP, GL_LINEAR, GL_CLAMP},
      {TEXTURE_FILTER_MIPMAP_NEAREST, TEXTURE_WRAP_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_NEAREST, GL_CLAMP_TO_EDGE},
      {TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_CLAMP_TO_BORDER, GL_LINEAR_MIPMAP_LINEAR,
       GL_CLAMP_TO_BORDER},
      {TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_REPEAT, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT}};
  for (const Case& c : cases) {
    CTexture texture;
    // The queries below name no texture; they read the one that Load leaves bound.
    ASSERT_TRUE(texture.Load("settings.tga", c.minFilterMode, c.wrapMode, MIPMAPS_BY_HARDWARE, 2.0f));
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, c.minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, c.wrap);
    GLfloat anisotropy = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    // With the value passed straight to Load the number arrives unchanged. The clamp is tested
    // with the resource manager.
    EXPECT_FLOAT_EQ(anisotropy, 2.0f);
  }
}

TEST(TextureUpload, FailedReadMakesNoTexture) {
  ASSERT_GL_CONTEXT();
  CTexture texture;
  // The capture keeps the message about the missing file out of the test log; its text is not
  // checked here.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(texture.Load("absent.tga", TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_REPEAT,
                            MIPMAPS_BY_HARDWARE, 0.0f));
  testing::internal::GetCapturedStdout();
  // An id of 0 means that no texture exists, so a failed load must not leave a GL name behind.
  EXPECT_EQ(texture.id, 0u);
}

}  // namespace
