// Which images are kept as luminance: grey colour images only, judged on their texels alone.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "resources/GreyStorage.h"
#include "support/TestNames.h"

namespace {

// One image with its two formats and the internal format it should be stored as. A grey image
// expects GL_LUMINANCE, or GL_LUMINANCE_ALPHA when it carries alpha; in the refusal cases
// `expected` equals `internalFormat`, which means left as it was.
struct GreyCase {
  std::string what;
  GLenum uploadFormat, internalFormat;
  // Rows start at multiples of `rowAlignment` bytes: two RGB texels take 6 bytes, so rows are 8
  // bytes apart with alignment 4 and 6 apart with alignment 1.
  int width, height, rowAlignment;
  std::vector<uint8_t> pixels;
  GLenum expected;
};

// GoogleTest finds this by argument-dependent lookup when it describes a parameter, so a failure
// shows the case's words instead of a dump of its bytes.
void PrintTo(const GreyCase& c, std::ostream* out) { *out << c.what; }

class GreyStorage : public testing::TestWithParam<GreyCase> {};

TEST_P(GreyStorage, KeepsOnlyGreyColourImagesAsLuminance) {
  const GreyCase& c = GetParam();
  // The byte count goes in beside the pointer so that a short image can be refused. Two padded RGB
  // rows need 8 + 6 = 14 bytes, as the last row may lack its padding; the case with 11 bytes keeps
  // GL_RGB.
  EXPECT_EQ(GreyStorageFormat(c.uploadFormat, c.internalFormat, c.width, c.height, c.pixels.data(),
                              c.pixels.size(), c.rowAlignment),
            c.expected);
}

// 2 x 2 images; with 4-byte rows the two bytes after each 6-byte RGB row are padding.
INSTANTIATE_TEST_SUITE_P(
    Images, GreyStorage,
    testing::Values(
        GreyCase{
            "grey RGB", GL_RGB, GL_RGB, 2, 2, 1, {9, 9, 9, 0, 0, 0, 255, 255, 255, 70, 70, 70}, GL_LUMINANCE},
        GreyCase{"grey BGR rows padded, padding not grey",
                 GL_BGR_EXT,
                 GL_RGB,
                 2,
                 2,
                 4,
                 {9, 9, 9, 1, 1, 1, 5, 200, 9, 9, 9, 1, 1, 1},
                 GL_LUMINANCE},
        GreyCase{"grey BGRA with its own alpha",
                 GL_BGRA_EXT,
                 GL_RGBA,
                 2,
                 2,
                 4,
                 {9, 9, 9, 0, 1, 1, 1, 128, 4, 4, 4, 255, 0, 0, 0, 7},
                 GL_LUMINANCE_ALPHA},
        GreyCase{"green differs in the first texel",
                 GL_RGB,
                 GL_RGB,
                 2,
                 2,
                 1,
                 {9, 8, 9, 0, 0, 0, 255, 255, 255, 70, 70, 70},
                 GL_RGB},
        GreyCase{"blue differs in the last texel",
                 GL_BGR_EXT,
                 GL_RGB,
                 2,
                 2,
                 4,
                 {9, 9, 9, 1, 1, 1, 0, 0, 9, 9, 9, 1, 1, 2},
                 GL_RGB},
        GreyCase{"alpha is not a colour", GL_RGBA, GL_RGBA, 1, 1, 1, {3, 3, 3, 9}, GL_LUMINANCE_ALPHA},
        GreyCase{"RGBA differs in blue", GL_RGBA, GL_RGBA, 1, 1, 1, {3, 3, 4, 3}, GL_RGBA},
        GreyCase{"too few bytes for the last row",
                 GL_RGB,
                 GL_RGB,
                 2,
                 2,
                 4,
                 {9, 9, 9, 1, 1, 1, 0, 0, 9, 9, 9},
                 GL_RGB},
        GreyCase{"already luminance", GL_LUMINANCE, GL_LUMINANCE, 2, 1, 1, {5, 6}, GL_LUMINANCE},
        GreyCase{"three channels kept in four", GL_RGB, GL_RGBA, 1, 1, 1, {3, 3, 3}, GL_RGBA},
        GreyCase{"no texels", GL_RGB, GL_RGB, 0, 0, 1, {}, GL_RGB}),
    NamedByWhat());

}  // namespace
