// Mip chains built on the CPU hold the very bytes of GL's own generation: a table of images is
// uploaded both ways and every level read back; the textures and cube maps the engine's records
// make are compared with those of the reference drawing, level by level and as drawn minified.

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "renderer/Renderer.h"
#include "resources/CubeMapTexture.h"
#include "resources/GLDraw.h"
#include "resources/ImageFixtures.h"
#include "resources/MipmapChain.h"
#include "resources/MipmapUpload.h"
#include "resources/Texture.h"
#include "support/TestNames.h"
#include "writers/TGAWriter.h"

namespace {

using Levels = std::vector<std::vector<uint8_t>>;

// Random bytes, so that about half of all pairs sum to an odd value and any other rounding shows.
// Rows are `stride` bytes; the padding past each row's texels is 0xEE, which must never show up.
std::vector<uint8_t> RandomImage(int width, int height, int channels, size_t stride, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> pixels(stride * height, 0xEE);
  for (int y = 0; y < height; ++y) {
    for (size_t i = 0; i < static_cast<size_t>(width) * channels; ++i)
      pixels[y * stride + i] = static_cast<uint8_t>(random() & 0xFF);
  }
  return pixels;
}

size_t PaddedStride(int width, int channels, int rowAlignment) {
  const size_t packed = static_cast<size_t>(width) * channels;
  return (packed + rowAlignment - 1) / rowAlignment * rowAlignment;
}

// Every level of the bound texture's `target` (2D or one cube face), read in `format`, rows packed.
Levels ReadLevels(GLenum target, GLenum format, int channels) {
  Levels levels;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int level = 0;; ++level) {
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_HEIGHT, &height);
    if (width == 0 || height == 0) break;
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * channels, 0);
    glGetTexImage(target, level, format, GL_UNSIGNED_BYTE, texels.data());
    levels.push_back(texels);
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  return levels;
}

int ExpectedLevelCount(int width, int height) {
  int count = 1;
  for (; width > 1 || height > 1; ++count) {
    width = NextMipmapSide(width);
    height = NextMipmapSide(height);
  }
  return count;
}

// Both chains have every level, and the levels are equal byte for byte; a difference names its
// level and first byte rather than printing the whole image.
void ExpectSameLevels(const Levels& built, const Levels& generated, int expectedCount) {
  ASSERT_EQ(static_cast<int>(generated.size()), expectedCount);
  ASSERT_EQ(built.size(), generated.size());
  for (size_t level = 0; level < built.size(); ++level) {
    ASSERT_EQ(built[level].size(), generated[level].size()) << "level " << level;
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < built[level].size(); ++i) {
      if (built[level][i] == generated[level][i]) continue;
      if (differing++ == 0) first = i;
    }
    EXPECT_EQ(differing, 0u) << "level " << level << " first differs at byte " << first << ": built "
                             << (differing ? int(built[level][first]) : 0) << ", generated "
                             << (differing ? int(generated[level][first]) : 0);
  }
}

GLint GenerationFlag(GLenum bindTarget) {
  GLint generate = 0;
  glGetTexParameteriv(bindTarget, GL_GENERATE_MIPMAP_SGIS, &generate);
  return generate;
}

// Sets the renderer's reference drawing for one scope and puts it back however the scope ends.
class ReferenceDrawing {
 public:
  explicit ReferenceDrawing(bool on) : saved(CRenderer::Instance()->referenceDrawing) {
    CRenderer::Instance()->referenceDrawing = on;
  }
  ~ReferenceDrawing() { CRenderer::Instance()->referenceDrawing = saved; }

 private:
  bool saved = false;
};

struct ImageCase {
  std::string what;
  int width, height;
  GLenum uploadFormat, internalFormat;
  int channels;
  int rowAlignment;
};

void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.what; }

class MipmapUpload : public testing::TestWithParam<ImageCase> {};

TEST_P(MipmapUpload, EveryLevelEqualsGLsGeneration) {
  ASSERT_GL_CONTEXT();
  const ImageCase& c = GetParam();
  const size_t stride = PaddedStride(c.width, c.channels, c.rowAlignment);
  const std::vector<uint8_t> image =
      RandomImage(c.width, c.height, c.channels, stride, c.width * 7 + c.height);
  ASSERT_TRUE(CanBuildMipmapChain(GL_TEXTURE_2D, c.uploadFormat, c.internalFormat, c.width, c.height,
                                  image.size(), c.rowAlignment));

  GLuint textures[2] = {0, 0};
  glGenTextures(2, textures);
  glBindTexture(GL_TEXTURE_2D, textures[0]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  UploadMipmapChain(GL_TEXTURE_2D, c.uploadFormat, c.internalFormat, c.width, c.height, image.data(),
                    c.rowAlignment);
  const Levels built = ReadLevels(GL_TEXTURE_2D, c.uploadFormat, c.channels);

  glBindTexture(GL_TEXTURE_2D, textures[1]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, c.rowAlignment);
  glTexImage2D(GL_TEXTURE_2D, 0, c.internalFormat, c.width, c.height, 0, c.uploadFormat, GL_UNSIGNED_BYTE,
               image.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  const Levels generated = ReadLevels(GL_TEXTURE_2D, c.uploadFormat, c.channels);

  glDeleteTextures(2, textures);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ExpectSameLevels(built, generated, ExpectedLevelCount(c.width, c.height));
}

// Rows of `rowAlignment` 4 whose texels do not fill them carry padding, as BMP and TGA rows do.
INSTANTIATE_TEST_SUITE_P(
    Images, MipmapUpload,
    testing::Values(ImageCase{"grey 64 x 64", 64, 64, GL_LUMINANCE, GL_LUMINANCE, 1, 1},
                    ImageCase{"grey 2 x 32 padded", 2, 32, GL_LUMINANCE, GL_LUMINANCE, 1, 4},
                    ImageCase{"grey 48 x 3", 48, 3, GL_LUMINANCE, GL_LUMINANCE, 1, 1},
                    ImageCase{"grey alpha 16 x 4", 16, 4, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, 2, 1},
                    ImageCase{"grey alpha 1 x 16 padded", 1, 16, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, 2,
                              4},
                    ImageCase{"RGB 32 x 8", 32, 8, GL_RGB, GL_RGB, 3, 1},
                    ImageCase{"RGB 3 x 3", 3, 3, GL_RGB, GL_RGB, 3, 1},
                    ImageCase{"BGR 2 x 16 padded", 2, 16, GL_BGR_EXT, GL_RGB, 3, 4},
                    ImageCase{"BGR 6 x 12 padded", 6, 12, GL_BGR_EXT, GL_RGB, 3, 4},
                    ImageCase{"BGR 3 x 96 padded", 3, 96, GL_BGR_EXT, GL_RGB, 3, 4},
                    ImageCase{"BGR 512 x 512", 512, 512, GL_BGR_EXT, GL_RGB, 3, 4},
                    ImageCase{"RGBA 8 x 1", 8, 1, GL_RGBA, GL_RGBA, 4, 1},
                    ImageCase{"RGBA 1 x 1", 1, 1, GL_RGBA, GL_RGBA, 4, 1},
                    ImageCase{"BGRA 256 x 64", 256, 64, GL_BGRA_EXT, GL_RGBA, 4, 4},
                    ImageCase{"BGRA 24 x 24", 24, 24, GL_BGRA_EXT, GL_RGBA, 4, 4},
                    ImageCase{"BGRA 128 x 24", 128, 24, GL_BGRA_EXT, GL_RGBA, 4, 4}),
    NamedByWhat());

// What the image readers leave in a record, and the upload GL gets from it.
struct RecordCase {
  std::string what;
  int width, height;
  int bpp;          // BMP and TGA: rows padded to 4 bytes
  int channels;     // PNG and PCX (bpp 0): rows packed
  bool builtOnCPU;  // false: a size whose chain stays with GL
};

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.what; }

int RecordChannels(const RecordCase& c) { return c.bpp != 0 ? c.bpp / 8 : c.channels; }

void FillRecord(CTexture& texture, const RecordCase& c) {
  const int channels = RecordChannels(c);
  texture.width = c.width;
  texture.height = c.height;
  texture.bpp = c.bpp;
  texture.channels = c.channels;
  texture.fileFormat = c.bpp != 0 ? 0 : channels == 3 ? GL_RGB8 : channels == 4 ? GL_RGBA8 : 0;
  texture.stride = static_cast<int>(PaddedStride(c.width, channels, c.bpp != 0 ? 4 : 1));
  texture.pixels = RandomImage(c.width, c.height, channels, texture.stride, c.width * 3 + c.height + c.bpp);
  texture.SetUploadParams(TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_REPEAT, MIPMAPS_BY_HARDWARE, 0.0f);
}

class MipmapRecordUpload : public testing::TestWithParam<RecordCase> {};

// The bound texture drawn onto an 8 x 8 corner of the window, where its small levels are sampled.
std::vector<unsigned char> DrawBoundMinified() {
  gldraw::DrawTexturedQuad(8, 8);
  std::vector<unsigned char> pixels(8 * 8 * 4, 0);
  glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

TEST_P(MipmapRecordUpload, UploadMatchesTheReferenceDrawing) {
  ASSERT_GL_CONTEXT();
  const RecordCase& c = GetParam();
  CTexture fast;
  FillRecord(fast, c);
  CTexture reference;
  FillRecord(reference, c);
  ASSERT_EQ(fast.pixels, reference.pixels);
  const int channels = RecordChannels(c);

  ASSERT_TRUE(fast.Upload());
  // Only GL's own generation leaves the flag set: the two paths really differ where they should.
  EXPECT_EQ(GenerationFlag(GL_TEXTURE_2D), c.builtOnCPU ? 0 : 1);
  const Levels built = ReadLevels(GL_TEXTURE_2D, fast.uploadFormat, channels);
  const std::vector<unsigned char> builtPicture = DrawBoundMinified();
  {
    ReferenceDrawing on(true);
    ASSERT_TRUE(reference.Upload());
  }
  EXPECT_EQ(GenerationFlag(GL_TEXTURE_2D), 1);
  const Levels generated = ReadLevels(GL_TEXTURE_2D, reference.uploadFormat, channels);
  const std::vector<unsigned char> generatedPicture = DrawBoundMinified();

  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ExpectSameLevels(built, generated, ExpectedLevelCount(c.width, c.height));
  EXPECT_EQ(builtPicture, generatedPicture);
  GLuint names[2] = {fast.id, reference.id};
  glDeleteTextures(2, names);
}

INSTANTIATE_TEST_SUITE_P(Records, MipmapRecordUpload,
                         testing::Values(RecordCase{"grey BMP 32 x 32", 32, 32, 8, 0, true},
                                         RecordCase{"grey BMP 2 x 64 padded", 2, 64, 8, 0, true},
                                         RecordCase{"TGA 24 bits 64 x 16", 64, 16, 24, 0, true},
                                         RecordCase{"TGA 24 bits 6 x 24 padded", 6, 24, 24, 0, true},
                                         RecordCase{"TGA 32 bits 128 x 24", 128, 24, 32, 0, true},
                                         RecordCase{"PNG grey 16 x 16", 16, 16, 0, 1, true},
                                         RecordCase{"PNG grey alpha 8 x 32", 8, 32, 0, 2, true},
                                         RecordCase{"PNG RGB 3 x 12", 3, 12, 0, 3, true},
                                         RecordCase{"PNG RGBA 32 x 4", 32, 4, 0, 4, true},
                                         RecordCase{"TGA 24 bits 20 x 20 left to GL", 20, 20, 24, 0, false},
                                         RecordCase{"PNG RGBA 7 x 9 left to GL", 7, 9, 0, 4, false}),
                         NamedByWhat());

// Random grey texels with random alpha: red, green and blue agree in each texel.
std::vector<uint8_t> RandomGreyImage(int width, int height, int channels, size_t stride, unsigned seed) {
  std::vector<uint8_t> pixels = RandomImage(width, height, channels, stride, seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* texel = &pixels[y * stride + static_cast<size_t>(x) * channels];
      texel[1] = texel[2] = texel[0];
    }
  }
  return pixels;
}

// The bound texture blended by its alpha over the window (magnified) and over an 8 x 8 corner
// (its small levels), side by side.
std::vector<unsigned char> DrawBoundBlended() {
  std::vector<unsigned char> pixels(static_cast<size_t>(GLTestContext::Width()) * GLTestContext::Height() * 4,
                                    0);
  gldraw::DrawTexturedQuad(0, 0, true);
  glReadPixels(0, 0, GLTestContext::Width(), GLTestContext::Height(), GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  std::vector<unsigned char> corner(8 * 8 * 4, 0);
  gldraw::DrawTexturedQuad(8, 8, true);
  glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, corner.data());
  pixels.insert(pixels.end(), corner.begin(), corner.end());
  return pixels;
}

// A grey TGA record is kept as luminance, in a quarter or half of the memory, and shows what the
// same bytes kept in colour show, magnified and minified; both where the chain is built here and
// where GL builds it.
TEST(GreyStorageUpload, GreyImagesLookAsTheyDoKeptInColour) {
  ASSERT_GL_CONTEXT();
  struct Case {
    const char* what;
    int width, height, bpp;
  } cases[] = {
      {"24 bits 64 x 32", 64, 32, 24}, {"32 bits 32 x 32", 32, 32, 32}, {"24 bits 20 x 12", 20, 12, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int channels = c.bpp / 8;
    CTexture grey;
    grey.width = c.width;
    grey.height = c.height;
    grey.bpp = c.bpp;
    grey.stride = static_cast<int>(PaddedStride(c.width, channels, 4));
    grey.pixels = RandomGreyImage(c.width, c.height, channels, grey.stride, c.width + c.bpp);
    grey.SetUploadParams(TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_REPEAT, MIPMAPS_BY_HARDWARE, 0.0f);
    ASSERT_TRUE(grey.Upload());
    GLint luminanceBits = 0, redBits = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_LUMINANCE_SIZE, &luminanceBits);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_RED_SIZE, &redBits);
    EXPECT_EQ(luminanceBits, 8);
    EXPECT_EQ(redBits, 0);
    const std::vector<unsigned char> greyPictures = DrawBoundBlended();

    GLuint colour = 0;
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, channels == 3 ? GL_RGB : GL_RGBA, c.width, c.height, 0,
                 channels == 3 ? GL_BGR_EXT : GL_BGRA_EXT, GL_UNSIGNED_BYTE, grey.pixels.data());
    EXPECT_EQ(DrawBoundBlended(), greyPictures);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLuint names[2] = {grey.id, colour};
    glDeleteTextures(2, names);
  }
}

// Six random faces written as TGA files under `base`.
void WriteFaces(const std::string& base, int size, int channels, unsigned seed) {
  const char* suffixes[CCubeMapTexture::kFaceCount] = {"_posx.tga", "_negx.tga", "_posy.tga",
                                                       "_negy.tga", "_posz.tga", "_negz.tga"};
  for (int face = 0; face < CCubeMapTexture::kFaceCount; ++face) {
    const std::vector<uint8_t> pixels =
        RandomImage(size, size, channels, static_cast<size_t>(size) * channels, seed + face);
    ASSERT_TRUE(fixtures::WriteBytes(base + suffixes[face], writers::BuildTGA(size, size, channels, pixels)));
  }
}

std::vector<Levels> ReadFaces(const CCubeMapTexture& cube, GLenum format, int channels) {
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube.id);
  std::vector<Levels> faces;
  for (int face = 0; face < CCubeMapTexture::kFaceCount; ++face)
    faces.push_back(ReadLevels(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, format, channels));
  return faces;
}

TEST(MipmapCubeUpload, FacesMatchTheReferenceDrawing) {
  ASSERT_GL_CONTEXT();
  struct Case {
    const char* base;
    int size, channels;
  } cases[] = {{"cube24", 32, 3}, {"cube32", 24, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    WriteFaces(c.base, c.size, c.channels, c.size);
    const GLenum format = c.channels == 3 ? GL_BGR_EXT : GL_BGRA_EXT;
    CCubeMapTexture fast;
    ASSERT_TRUE(fast.Load(c.base, TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_CLAMP_TO_EDGE,
                          MIPMAPS_BY_HARDWARE, 0.0f));
    EXPECT_EQ(GenerationFlag(GL_TEXTURE_CUBE_MAP), 0);
    const std::vector<Levels> built = ReadFaces(fast, format, c.channels);
    CCubeMapTexture reference;
    {
      ReferenceDrawing on(true);
      ASSERT_TRUE(reference.Load(c.base, TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_CLAMP_TO_EDGE,
                                 MIPMAPS_BY_HARDWARE, 0.0f));
    }
    EXPECT_EQ(GenerationFlag(GL_TEXTURE_CUBE_MAP), 1);
    const std::vector<Levels> generated = ReadFaces(reference, format, c.channels);
    for (int face = 0; face < CCubeMapTexture::kFaceCount; ++face) {
      SCOPED_TRACE(face);
      ExpectSameLevels(built[face], generated[face], ExpectedLevelCount(c.size, c.size));
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLuint names[2] = {fast.id, reference.id};
    glDeleteTextures(2, names);
  }
}

// A cube with a face that could not be read is not complete; GL keeps building its chains.
TEST(MipmapCubeUpload, CubeWithAMissingFaceIsLeftToGL) {
  ASSERT_GL_CONTEXT();
  WriteFaces("partial", 16, 3, 5);
  ASSERT_EQ(std::remove("partial_negy.tga"), 0);
  CCubeMapTexture cube;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(cube.Load("partial", TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_CLAMP_TO_EDGE,
                        MIPMAPS_BY_HARDWARE, 0.0f));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(GenerationFlag(GL_TEXTURE_CUBE_MAP), 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  GLuint name = cube.id;
  glDeleteTextures(1, &name);
}

}  // namespace
