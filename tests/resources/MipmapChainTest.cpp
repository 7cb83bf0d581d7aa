// The mip level arithmetic on texels worked out by hand: rounding up in the driver's order, sides
// of 1 and 3, padded source rows, and the sizes it is exact for.

#include <gtest/gtest.h>

#include <vector>

#include "resources/MipmapChain.h"

namespace {

std::vector<uint8_t> Halve(const std::vector<uint8_t>& source, int width, int height, int channels,
                           size_t stride) {
  std::vector<uint8_t> next;
  HalveMipmapLevel(source.data(), width, height, channels, stride, next);
  return next;
}

// Pairs along the row round first: (1 + 0 + 1) >> 1 = 1 and (3 + 0 + 1) >> 1 = 2, then
// (1 + 2 + 1) >> 1 = 2. The plain mean (1) and the columns-first order (1) both differ.
TEST(MipmapChain, RowPairsRoundUpBeforeTheRows) {
  EXPECT_EQ(Halve({1, 0, 3, 0}, 2, 2, 1, 2), (std::vector<uint8_t>{2}));
  // A lone 1 among zeros still rounds up to 1; white stays white.
  EXPECT_EQ(Halve({0, 1, 0, 0}, 2, 2, 1, 2), (std::vector<uint8_t>{1}));
  EXPECT_EQ(Halve({255, 255, 255, 254}, 2, 2, 1, 2), (std::vector<uint8_t>{255}));
}

// Each channel of a texel averages on its own, each 2 x 2 block gives one texel.
TEST(MipmapChain, ChannelsAndBlocksStaySeparate) {
  // 4 x 2 of two channels: blocks {10, 20, 30, 40 | 0, 0, 0, 9} and {100, 100, 100, 100 | 7, 8, 9, 10}.
  const std::vector<uint8_t> source = {10, 0, 20, 0, 100, 7, 100, 8,  // upper row
                                       30, 0, 40, 9, 100, 9, 100, 10};
  // (15, 35) -> 25; (0, 5) -> 3; 100; (8, 10) -> 9.
  EXPECT_EQ(Halve(source, 4, 2, 2, 8), (std::vector<uint8_t>{25, 3, 100, 9}));
}

// A side of 1 repeats its one column or row: 1 x 4 and 4 x 1 give the same two texels.
TEST(MipmapChain, SideOfOneRepeatsItself) {
  const std::vector<uint8_t> line = {10, 20, 31, 40};
  const std::vector<uint8_t> expected = {15, 36};  // 15, and 35.5 rounded up
  EXPECT_EQ(Halve(line, 1, 4, 1, 1), expected);
  EXPECT_EQ(Halve(line, 4, 1, 1, 4), expected);
  EXPECT_EQ(Halve({77}, 1, 1, 1, 1), (std::vector<uint8_t>{77}));
}

// A side of 3 becomes 1 through its middle: 3 x 3 keeps its centre, 6 x 3 averages pairs of its
// middle row, 3 x 2 the middle column's two texels.
TEST(MipmapChain, SideOfThreeKeepsItsMiddle) {
  EXPECT_EQ(Halve({0, 255, 0, 255, 77, 255, 0, 255, 0}, 3, 3, 1, 3), (std::vector<uint8_t>{77}));
  const std::vector<uint8_t> sixByThree = {0,  0,  0, 0, 0,   0,  // row 0
                                           10, 21, 5, 5, 200, 0,  // middle row
                                           9,  9,  9, 9, 9,   9};
  EXPECT_EQ(Halve(sixByThree, 6, 3, 1, 6), (std::vector<uint8_t>{16, 5, 100}));
  EXPECT_EQ(Halve({0, 10, 0, 0, 21, 0}, 3, 2, 1, 3), (std::vector<uint8_t>{16}));
}

// Source rows are read at their stride; the bytes padding a row to 4 never reach the next level,
// which comes out packed.
TEST(MipmapChain, PaddedSourceRowsAreSkipped) {
  // 2 x 2 texels of three bytes, rows of 6 bytes padded to 8 with 99.
  const std::vector<uint8_t> source = {0, 10, 20, 2, 12, 23, 99, 99,  // upper row
                                       4, 14, 24, 6, 16, 27, 99, 99};
  // (1, 5) -> 3; (11, 15) -> 13; (22, 26) -> 24.
  EXPECT_EQ(Halve(source, 2, 2, 3, 8), (std::vector<uint8_t>{3, 13, 24}));
  // 4 x 2 grey, rows padded from 4 to 8: the next level is 2 x 1, two bytes.
  const std::vector<uint8_t> grey = {1, 3, 5, 7, 99, 99, 99, 99, 1, 3, 5, 7, 99, 99, 99, 99};
  EXPECT_EQ(Halve(grey, 4, 2, 1, 8), (std::vector<uint8_t>{2, 6}));
}

TEST(MipmapChain, ExactSizesArePowersOfTwoOrThreeTimesThem) {
  struct Case {
    int width, height;
    bool exact;
  } cases[] = {{1, 1, true},      {512, 128, true}, {1, 8, true},   {3, 3, true},    {24, 24, true},
               {128, 24, true},   {3, 1536, true},  {5, 5, false},  {6, 5, false},   {9, 9, false},
               {100, 100, false}, {0, 4, false},    {-4, 4, false}, {256, 36, false}};
  for (const Case& c : cases)
    EXPECT_EQ(IsExactMipmapSize(c.width, c.height), c.exact) << c.width << " x " << c.height;
}

}  // namespace
