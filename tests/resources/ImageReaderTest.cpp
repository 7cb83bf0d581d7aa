// The five image readers on files written by our own writers: decoded pixels compared with the
// source, the refusals with their messages, and damaged files that must fail without harm.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "resources/ImageFixtures.h"
#include "resources/Texture.h"
#include "writers/BMPWriter.h"
#include "writers/DDSWriter.h"
#include "writers/PCXWriter.h"
#include "writers/TGAWriter.h"

namespace {

// `output` is what LoadImageFile printed to standard output, the channel on which the readers
// explain a refusal.
struct LoadResult {
  bool loaded = false;
  std::string output;
};

// Writes the bytes to `path`, has the texture load that file and returns the verdict with the
// printed text. Capturing begins after the write, so the output belongs to the load alone. The
// caller keeps the texture and may pass the same one again, in which case the later load replaces
// the earlier image. The write is checked with EXPECT because GoogleTest's ASSERT macros return
// without a value and do not compile in a function that returns one.
LoadResult LoadFile(CTexture& texture, const std::string& path, const std::vector<uint8_t>& bytes) {
  EXPECT_TRUE(fixtures::WriteBytes(path, bytes));
  testing::internal::CaptureStdout();
  LoadResult result;
  result.loaded = texture.LoadImageFile(path.c_str());
  result.output = testing::internal::GetCapturedStdout();
  return result;
}

// The decoded BMP/TGA rows hold blue, green, red (, alpha) at `stride` spacing; the source is
// red, green, blue (, alpha) packed.
void ExpectBGRRows(const CTexture& texture, const std::vector<uint8_t>& rgba, int channels) {
  // Checked before any pixel is read, since the indexing below relies on a full stride for each
  // row. A fatal failure here leaves this helper but not the test that called it.
  ASSERT_EQ(texture.pixels.size(), static_cast<size_t>(texture.stride) * texture.height);
  for (int y = 0; y < texture.height; ++y) {
    for (int x = 0; x < texture.width; ++x) {
      // Decoded rows are stepped by stride and source rows by width, so padding bytes at a row's
      // end are not compared.
      const uint8_t* decoded = &texture.pixels[static_cast<size_t>(y) * texture.stride + x * channels];
      const uint8_t* source = &rgba[(static_cast<size_t>(y) * texture.width + x) * channels];
      ASSERT_EQ(decoded[0], source[2]) << "pixel " << x << "," << y;
      ASSERT_EQ(decoded[1], source[1]) << "pixel " << x << "," << y;
      ASSERT_EQ(decoded[2], source[0]) << "pixel " << x << "," << y;
      if (channels == 4) {
        ASSERT_EQ(decoded[3], source[3]) << "pixel " << x << "," << y;
      }
    }
  }
}

// One image layout and the row length it must decode to. Rows are rounded up to a multiple of four
// bytes: 5 pixels of 3 bytes make 15, stored as 16, and 130 pixels make 390, stored as 392, while
// 4-byte pixels need no padding.
struct TGACase {
  int width, height, channels;
  bool runLength;
  int expectedStride;
};

TEST(TGAReader, DecodesEveryLayoutPixelForPixel) {
  const TGACase cases[] = {
      {5, 4, 3, false, 16}, {3, 2, 4, false, 12},   {5, 4, 3, true, 16},
      {7, 3, 4, true, 28},  {130, 2, 3, true, 392},
  };
  for (const TGACase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " channels " << c.channels << " rle "
                                    << c.runLength);
    std::vector<uint8_t> source = fixtures::Pattern(c.width, c.height, c.channels);
    // Runs that cross row ends and long runs exercise both packet kinds.
    for (size_t i = 0; i + c.channels * 3 < source.size() && i < static_cast<size_t>(c.channels) * 140; ++i) {
      // Of nine consecutive pixels the first five are overwritten with the colour of pixel 0 and
      // the other four keep the pattern, so runs and literal stretches alternate. In the image 130
      // wide, pixels 126 to 130 form one run, and pixel 130 is already the first of the second
      // row.
      if ((i / c.channels) % 9 < 5) source[i] = source[i % c.channels];
    }
    CTexture texture;
    const LoadResult result =
        LoadFile(texture, "image.tga", writers::BuildTGA(c.width, c.height, c.channels, source, c.runLength));
    ASSERT_TRUE(result.loaded) << result.output;
    EXPECT_EQ(texture.bpp, c.channels * 8);
    EXPECT_EQ(texture.stride, c.expectedStride);
    // The format tells three channels from four, not their order: the bytes are blue first all the
    // same. SetUploadParams picks the matching BGR upload format from the depth.
    EXPECT_EQ(texture.fileFormat, static_cast<GLenum>(c.channels == 3 ? GL_RGB : GL_RGBA));
    ExpectBGRRows(texture, source, c.channels);
  }
}

// The descriptor's bits 4 and 5 say where the first stored pixel is; whatever they say, the
// decoded rows are bottom row first, each from left to right.
TEST(TGAReader, BringsEveryOriginIntoBottomFirstLeftToRightOrder) {
  const int width = 5, height = 3;
  for (int channels : {3, 4}) {
    const std::vector<uint8_t> image = fixtures::Pattern(width, height, channels);
    for (uint8_t descriptor : {0x00, 0x10, 0x20, 0x30}) {
      for (bool runLength : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << "channels " << channels << " descriptor " << int(descriptor) << " rle " << runLength);
        // Bit 0x20 set means that the first stored row is the top one, bit 0x10 that the first
        // stored pixel of a row is the rightmost.
        const bool topFirst = descriptor & 0x20, rightToLeft = descriptor & 0x10;
        std::vector<uint8_t> stored;
        for (int row = 0; row < height; ++row) {
          // Works out which row of the bottom-first image belongs at this place in the file. With
          // height 3 and a top-first file, stored row 0 is y = 2; the column is mirrored in the
          // same way.
          const int y = topFirst ? height - 1 - row : row;
          for (int column = 0; column < width; ++column) {
            const int x = rightToLeft ? width - 1 - column : column;
            const uint8_t* pixel = &image[(static_cast<size_t>(y) * width + x) * channels];
            stored.insert(stored.end(), pixel, pixel + channels);
          }
        }
        std::vector<uint8_t> file = writers::BuildTGA(width, height, channels, stored, runLength);
        // Byte 17 is the image descriptor. Its low four bits give the number of alpha bits, 8 for
        // four channels, and must be kept beside the origin bits: a top-first 32-bit file gets
        // 0x28.
        file[17] = static_cast<uint8_t>(descriptor | (channels == 4 ? 8 : 0));
        CTexture texture;
        const LoadResult result = LoadFile(texture, "origin.tga", file);
        ASSERT_TRUE(result.loaded) << result.output;
        ExpectBGRRows(texture, image, channels);
      }
    }
  }
}

// An image-ID field, a colour map that a true-colour file declares and a screen origin are
// skipped; the pixels after them are read as usual.
TEST(TGAReader, SkipsImageIDColourMapAndScreenOrigin) {
  const std::vector<uint8_t> image = fixtures::Pattern(4, 3, 3);
  for (bool runLength : {false, true}) {
    SCOPED_TRACE(runLength);
    std::vector<uint8_t> file = writers::BuildTGA(4, 3, 3, image, runLength);
    const std::vector<uint8_t> id = {'o', 'r', 'v', 'e', 'l'};
    const std::vector<uint8_t> colourMap(3 * 2, 0xAB);  // three entries of 16 bits
    // Byte 0 is the length of the ID field. Byte 1 announces a colour map, byte 5 is the low byte
    // of its entry count and byte 7 the bits per entry, so the reader has 5 + 3 * 2 = 11 bytes to
    // pass over between header and pixels.
    file[0] = static_cast<uint8_t>(id.size());
    file[1] = 1;
    file[5] = 3;
    file[7] = 16;
    file[8] = 40;  // x origin 40
    file[11] = 2;  // y origin 512
    // Both blocks go in at offset 18, right behind the header. The map is inserted first and the
    // ID second, which pushes the map back and gives the order the format asks for: ID, map,
    // pixels.
    file.insert(file.begin() + 18, colourMap.begin(), colourMap.end());
    file.insert(file.begin() + 18, id.begin(), id.end());
    CTexture texture;
    const LoadResult result = LoadFile(texture, "fields.tga", file);
    ASSERT_TRUE(result.loaded) << result.output;
    EXPECT_EQ(texture.width, 4);
    EXPECT_EQ(texture.height, 3);
    ExpectBGRRows(texture, image, 3);
  }
}

TEST(BMPReader, Decodes24BitRowsAndPadding) {
  // Three widths for three amounts of padding: 9 bytes are padded to 12, 12 need none, and 15 are
  // padded to 16.
  for (int width : {3, 4, 5}) {
    const std::vector<uint8_t> source = fixtures::Pattern(width, 3, 3);
    CTexture texture;
    const LoadResult result = LoadFile(texture, "image.bmp", writers::BuildBMP24(width, 3, source));
    ASSERT_TRUE(result.loaded) << result.output;
    EXPECT_EQ(texture.bpp, 24);
    // Rounds the row's bits up to whole 32-bit words: width 5 gives (120 + 31) / 32 = 4 words, or
    // 16 bytes.
    EXPECT_EQ(texture.stride, ((24 * width + 31) / 32) * 4);
    EXPECT_EQ(texture.fileFormat, static_cast<GLenum>(GL_RGB));
    ExpectBGRRows(texture, source, 3);
  }
}

// Entry i is (i, i, i), so an index is its own grey level and the reader can keep the indices as
// pixels.
std::vector<uint8_t> GreyRamp() {
  std::vector<uint8_t> palette(768);
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i / 3);
  return palette;
}

// Entry i of the 256 is (i * 7 + 3, i * 7 + 4, i * 7 + 5): every colour differs in each channel.
std::vector<uint8_t> ColourPalette() {
  std::vector<uint8_t> palette(768);
  // i / 3 is the entry and i % 3 the channel. The cast wraps past 255: entry 37 starts at 37 * 7 +
  // 3 = 262, stored as 6. As 7 is odd, the 256 entries still differ from one another in each
  // channel.
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>((i / 3) * 7 + 3 + i % 3);
  return palette;
}

// Blue, green, red rows at `stride` spacing, each pixel the palette colour of its index.
void ExpectPaletteColours(const CTexture& texture, const std::vector<uint8_t>& indices, int width, int height,
                          const std::vector<uint8_t>& rgbPalette) {
  // The shape is settled first, with fatal checks, because the loops index both the texture and
  // `indices` by the width and height the test expects.
  ASSERT_EQ(texture.width, width);
  ASSERT_EQ(texture.height, height);
  ASSERT_EQ(texture.bpp, 24);
  ASSERT_EQ(texture.stride, ((24 * width + 31) / 32) * 4);
  ASSERT_EQ(texture.pixels.size(), static_cast<size_t>(texture.stride) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* decoded = &texture.pixels[static_cast<size_t>(y) * texture.stride + x * 3];
      const uint8_t* colour = &rgbPalette[indices[y * width + x] * 3u];
      ASSERT_EQ(decoded[0], colour[2]) << "pixel " << x << "," << y;
      ASSERT_EQ(decoded[1], colour[1]) << "pixel " << x << "," << y;
      ASSERT_EQ(decoded[2], colour[0]) << "pixel " << x << "," << y;
    }
  }
}

TEST(BMPReader, EightBitGreyRampKeepsItsIndices) {
  const std::vector<uint8_t> palette = GreyRamp();
  const std::vector<uint8_t> indices = fixtures::Pattern(5, 3, 1);
  CTexture texture;
  const LoadResult result = LoadFile(texture, "image.BMP", writers::BuildBMP8(5, 3, indices, palette));
  ASSERT_TRUE(result.loaded) << result.output;
  EXPECT_EQ(texture.bpp, 8);
  // Five one-byte indices padded to the next multiple of four.
  EXPECT_EQ(texture.stride, 8);
  EXPECT_EQ(texture.fileFormat, static_cast<GLenum>(GL_COLOR_INDEX));
  EXPECT_EQ(texture.hasPalette, 1);
  EXPECT_EQ(texture.paletteBpp, 24);
  EXPECT_EQ(texture.palette, palette);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(texture.pixels[y * 8 + x], indices[y * 5 + x]);
  }
}

// Same indices as in the grey test, but here an index is no longer its own colour, so the reader
// has to look each one up and deliver 24-bit pixels. The palette stays with the texture all the
// same.
TEST(BMPReader, EightBitColourPaletteIsAppliedToThePixels) {
  const std::vector<uint8_t> palette = ColourPalette();
  const std::vector<uint8_t> indices = fixtures::Pattern(5, 3, 1);
  CTexture texture;
  const LoadResult result = LoadFile(texture, "colour.bmp", writers::BuildBMP8(5, 3, indices, palette));
  ASSERT_TRUE(result.loaded) << result.output;
  EXPECT_EQ(texture.fileFormat, static_cast<GLenum>(GL_RGB));
  EXPECT_EQ(texture.hasPalette, 1);
  EXPECT_EQ(texture.palette, palette);
  ExpectPaletteColours(texture, indices, 5, 3, palette);
}

// The palette follows the information header at the size the file states, with the entry size
// of its kind and only as many entries as it says it uses.
TEST(BMPReader, PaletteFollowsEveryKindOfInformationHeader) {
  const std::vector<uint8_t> palette = ColourPalette();
  std::vector<uint8_t> indices = fixtures::Pattern(7, 4, 1);
  struct Case {
    const char* name;
    // In the order the rows below use it: the size of the information header, the compression code
    // and the number of palette entries the file says it uses. A count of 0 goes with a full
    // palette of 256.
    writers::BMPLayout layout;
    int usedEntries;
  } cases[] = {{"BITMAPINFOHEADER", {40, 0, 256}, 256},
               {"BITMAPV4HEADER", {108, 0, 256}, 256},
               {"BITMAPV5HEADER", {124, 0, 256}, 256},
               {"BITMAPV5HEADER, 16 colours", {124, 0, 16}, 16},
               {"OS/2 2.x", {64, 0, 256}, 256},
               {"OS/2 2.x cut to 16 bytes", {16, 0, 0}, 256},
               {"OS/2 1.x", {12, 0, 0}, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Keeps the indices inside the entries the file gives. The vector is changed in place, so the
    // cases after the one with 16 colours also run with indices below 16.
    for (uint8_t& index : indices) index = static_cast<uint8_t>(index % c.usedEntries);
    CTexture texture;
    const LoadResult result =
        LoadFile(texture, "header.bmp", writers::BuildBMP8(7, 4, indices, palette, c.layout));
    ASSERT_TRUE(result.loaded) << result.output;
    ExpectPaletteColours(texture, indices, 7, 4, palette);
  }
  // Indices past the entries a file gives are black.
  indices.assign(28, 20);
  CTexture texture;
  // The file states 16 entries and its 28 pixels have index 20. The load must still succeed, with
  // no colour taken from beyond the palette.
  ASSERT_TRUE(LoadFile(texture, "few.bmp", writers::BuildBMP8(7, 4, indices, palette, {124, 0, 16})).loaded);
  ASSERT_EQ(texture.bpp, 24);
  // The bytes are unsigned, so a sum of 0 means that blue, green and red are each 0.
  EXPECT_EQ(texture.pixels[0] + texture.pixels[1] + texture.pixels[2], 0);
}

TEST(BMPReader, TwentyFourBitRowsBehindALongerHeader) {
  const std::vector<uint8_t> source = fixtures::Pattern(5, 3, 3);
  std::vector<uint8_t> rows;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      // Counts the channels down because the source is red first while the file stores blue first.
      for (int c = 2; c >= 0; --c) rows.push_back(source[(y * 5 + x) * 3 + c]);
    }
    rows.push_back(0);  // 15 bytes padded to 16
  }
  CTexture texture;
  // The rows are handed over ready padded; the 124-byte header checks that the pixels are found by
  // the header size the file states and not at a fixed offset.
  const LoadResult result = LoadFile(texture, "v5.bmp", writers::BuildBMP(5, 3, 24, rows, {}, {124, 0, 0}));
  ASSERT_TRUE(result.loaded) << result.output;
  ExpectBGRRows(texture, source, 3);
}

// Run-length codes: runs, a literal stretch with its pad byte, end of line, a delta move and end of
// bitmap; pixels that no code reaches keep index 0, as do pixels a run sends past the row's end.
TEST(BMPReader, DecodesRunLengthEightAndFourBitIndices) {
  const std::vector<uint8_t> palette = ColourPalette();
  const std::vector<uint8_t> rle8 = {
      3,  5, 0, 3, 7, 8, 9, 0,  // row 0: three of 5, then a literal 7 8 9 and its pad byte
      0,  0,                    // end of line
      0,  2, 2, 1,              // row 1 left blank by a delta of (2, 1): the pen is at (2, 2)
      10, 6,                    // row 2: 6 from x = 2 on, the last four past the row's end
      0,  1,                    // end of bitmap: row 3 stays blank
  };
  // Rows stand in file order, bottom row first. In row 2 the pen starts at x = 2, so a run of ten
  // in a row of seven fills x = 2 to 6 and the remaining five are dropped; they do not wrap into
  // row 3.
  const std::vector<uint8_t> expected8 = {5, 5, 5, 7, 8, 9, 0,  //
                                          0, 0, 0, 0, 0, 0, 0,  //
                                          0, 0, 6, 6, 6, 6, 6,  //
                                          0, 0, 0, 0, 0, 0, 0};
  CTexture texture;
  // Compression code 1 is 8-bit run-length coding; the 4-bit file further down uses code 2.
  LoadResult result = LoadFile(texture, "rle8.bmp", writers::BuildBMP(7, 4, 8, rle8, palette, {40, 1, 256}));
  ASSERT_TRUE(result.loaded) << result.output;
  ExpectPaletteColours(texture, expected8, 7, 4, palette);

  // Four-bit pairs alternate their two nibbles; a literal of five takes three bytes and a pad byte.
  const std::vector<uint8_t> rle4 = {
      5, 0x12, 0, 5, 0x34, 0x56, 0x70, 0,  // row 0: 1 2 1 2 1, then 3 4 5 6 7
      0, 0,                                // end of line
      4, 0xFF,                             // row 1: four of 15
      0, 1,                                // end of bitmap
  };
  // The literal's bytes 0x34, 0x56 and 0x70 hold six nibbles for five pixels, so the last nibble
  // is not drawn. Row 1 gets four pixels of index 15, and the six after them keep index 0.
  const std::vector<uint8_t> expected4 = {1,  2,  1,  2,  1, 3, 4, 5, 6, 7,  //
                                          15, 15, 15, 15, 0, 0, 0, 0, 0, 0};
  result = LoadFile(texture, "rle4.bmp", writers::BuildBMP(10, 2, 4, rle4, palette, {40, 2, 16}));
  ASSERT_TRUE(result.loaded) << result.output;
  ExpectPaletteColours(texture, expected4, 10, 2, palette);
}

TEST(PCXReader, Decodes8BitAnd24BitImagesTopRowFirst) {
  std::vector<uint8_t> palette(768);
  // Descending values make a swapped channel or a wrong entry show: entry 0 is (255, 254, 253),
  // entry 1 is (252, 251, 250).
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(255 - i);
  // Indices of 0xC0 and more must survive the run-length escape.
  std::vector<uint8_t> indices = fixtures::Pattern(67, 5, 1);
  // A PCX byte with its two top bits set is a run count, so 0xC7 cannot stand for itself and has
  // to be written as a run. The 70 equal indices fill the first row of 67 and go three into the
  // next; as a count holds at most 63, that row also needs more than one run.
  for (size_t i = 0; i < 70; ++i) indices[i] = 0xC7;
  CTexture eightBit;
  LoadResult result = LoadFile(eightBit, "image.pcx", writers::BuildPCX8(67, 5, indices, palette));
  ASSERT_TRUE(result.loaded) << result.output;
  // The indices are already replaced by colours: three bytes per pixel, packed, with no padding
  // after the odd width.
  ASSERT_EQ(eightBit.pixels.size(), 67u * 5 * 3);
  for (size_t i = 0; i < indices.size(); ++i) {
    ASSERT_EQ(eightBit.pixels[i * 3], palette[indices[i] * 3]);
    ASSERT_EQ(eightBit.pixels[i * 3 + 2], palette[indices[i] * 3 + 2]);
  }
  // PCX images leave the depth at 0. SetUploadParams then goes by fileFormat, which fits pixels
  // that are red first, unlike those from BMP and TGA.
  EXPECT_EQ(eightBit.bpp, 0);
  EXPECT_EQ(eightBit.fileFormat, static_cast<GLenum>(GL_RGB));

  std::vector<uint8_t> rgb = fixtures::Pattern(9, 4, 3);
  // The first row, 9 pixels of 3 bytes, is set to 200, which is 0xC8 and so also falls in the
  // range of run counts.
  for (size_t i = 0; i < 27; ++i) rgb[i] = 200;
  CTexture planes;
  result = LoadFile(planes, "image.PCX", writers::BuildPCX24(9, 4, rgb));
  ASSERT_TRUE(result.loaded) << result.output;
  EXPECT_EQ(planes.width, 9);
  EXPECT_EQ(planes.height, 4);
  // The file holds a line of red, then one of green, then one of blue; equality with the source
  // shows that the reader wove them back into pixels.
  EXPECT_EQ(planes.pixels, rgb);
}

// Plane lines are stored at the header's line length; the padding past the width is not image.
TEST(PCXReader, OddWidthsUseTheStatedLineLength) {
  std::vector<uint8_t> palette(768);
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i * 3 + 1);
  struct Case {
    // Width 5 in lines of 6 leaves one byte of padding, width 3 in lines of 10 leaves seven.
    int width, lineBytes;
  } cases[] = {{5, 6}, {7, 0}, {3, 10}, {1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " line " << c.lineBytes);
    const std::vector<uint8_t> indices = fixtures::Pattern(c.width, 4, 1);
    CTexture eightBit;
    LoadResult result =
        LoadFile(eightBit, "odd8.pcx", writers::BuildPCX8(c.width, 4, indices, palette, c.lineBytes, 0xD7));
    ASSERT_TRUE(result.loaded) << result.output;
    // The size follows the width, not the line length: width 5 gives 5 * 4 * 3 = 60 bytes, where
    // lines of 6 would give 72. A reader that kept the padding would fail here before any colour
    // is compared.
    ASSERT_EQ(eightBit.pixels.size(), indices.size() * 3);
    for (size_t i = 0; i < indices.size(); ++i) {
      ASSERT_EQ(eightBit.pixels[i * 3], palette[indices[i] * 3]) << i;
      ASSERT_EQ(eightBit.pixels[i * 3 + 1], palette[indices[i] * 3 + 1]) << i;
      ASSERT_EQ(eightBit.pixels[i * 3 + 2], palette[indices[i] * 3 + 2]) << i;
    }
    const std::vector<uint8_t> rgb = fixtures::Pattern(c.width, 4, 3);
    CTexture planes;
    result = LoadFile(planes, "odd24.pcx", writers::BuildPCX24(c.width, 4, rgb, c.lineBytes, 0xD7));
    ASSERT_TRUE(result.loaded) << result.output;
    EXPECT_EQ(planes.pixels, rgb);
  }
}

TEST(PNGReader, DeliversRGBAndRGBARowsAfterExpansion) {
  CTexture texture;
  const std::vector<uint8_t> rgb = fixtures::Pattern(6, 5, 3);
  LoadResult result = LoadFile(texture, "rgb.png", fixtures::BuildPNG(6, 5, 2, 8, rgb));
  ASSERT_TRUE(result.loaded);
  // PNG images carry the sized format and a depth of 0, which is how SetUploadParams tells their
  // red-first rows from the blue-first rows of BMP and TGA.
  EXPECT_EQ(texture.fileFormat, static_cast<GLenum>(GL_RGB8));
  EXPECT_EQ(texture.bpp, 0);
  // Rows are packed: 6 pixels make 18 bytes, not rounded up to 20.
  EXPECT_EQ(texture.pixels, rgb);

  const std::vector<uint8_t> rgba = fixtures::Pattern(3, 4, 4);
  // The ending is accepted in capitals as well as in small letters. A mixture such as .Tga is
  // refused, as a case further down shows.
  result = LoadFile(texture, "rgba.PNG", fixtures::BuildPNG(3, 4, 6, 8, rgba));
  ASSERT_TRUE(result.loaded);
  EXPECT_EQ(texture.fileFormat, static_cast<GLenum>(GL_RGBA8));
  EXPECT_EQ(texture.pixels, rgba);

  // A 4-bit palette image expands to red, green, blue samples.
  std::vector<uint8_t> palette(48);
  for (int i = 0; i < 48; ++i) palette[i] = static_cast<uint8_t>(i * 5);
  // The high nibble is the left pixel, so 0x01 gives the indices 0 and 1. Two bytes make a row of
  // four.
  const std::vector<uint8_t> packed = {0x01, 0x23, 0x45, 0x67};  // two rows of four indices
  result = LoadFile(texture, "palette.png", fixtures::BuildPNG(4, 2, 3, 4, packed, palette));
  ASSERT_TRUE(result.loaded);
  EXPECT_EQ(texture.fileFormat, static_cast<GLenum>(GL_RGB8));
  ASSERT_EQ(texture.pixels.size(), 24u);
  const int rowIndices[2][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(texture.pixels[(y * 4 + x) * 3], palette[rowIndices[y][x] * 3]);
      EXPECT_EQ(texture.pixels[(y * 4 + x) * 3 + 2], palette[rowIndices[y][x] * 3 + 2]);
    }
  }
}

// A background colour is a hint for viewers: images with alpha or transparency keep it, and an
// opaque image loads as it does without one.
TEST(PNGReader, BackgroundChunkKeepsAlpha) {
  const std::vector<uint8_t> rgba = fixtures::Pattern(4, 3, 4);
  CTexture texture;
  LoadResult result =
      LoadFile(texture, "cutout.png", fixtures::BuildPNG(4, 3, 6, 8, rgba, {}, {{10, 200, 30}, {}, {}, ""}));
  ASSERT_TRUE(result.loaded) << result.output;
  EXPECT_EQ(texture.fileFormat, static_cast<GLenum>(GL_RGBA8));
  // The alpha samples must come back as written. Had the decoder blended the image over the
  // background colour, they would be gone.
  EXPECT_EQ(texture.pixels, rgba);

  const std::vector<uint8_t> greyAlpha = fixtures::Pattern(3, 2, 2);
  result =
      LoadFile(texture, "greyalpha.png", fixtures::BuildPNG(3, 2, 4, 8, greyAlpha, {}, {{90}, {}, {}, ""}));
  ASSERT_TRUE(result.loaded) << result.output;
  // Grey with alpha stays at two bytes per pixel and is not widened to RGBA.
  EXPECT_EQ(texture.channels, 2);
  EXPECT_EQ(texture.pixels, greyAlpha);

  // Palette transparency: entry 0 clear, entry 1 half, entry 2 opaque (no tRNS value given).
  const std::vector<uint8_t> palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  const std::vector<uint8_t> indices = {0, 1, 2, 1};
  // Two alpha values are given for three palette entries; an entry without a value counts as
  // opaque.
  result = LoadFile(texture, "trns.png",
                    fixtures::BuildPNG(2, 2, 3, 8, indices, palette, {{2}, {0, 128}, {}, ""}));
  ASSERT_TRUE(result.loaded) << result.output;
  // Four RGBA pixels for the indices 0, 1, 2, 1: red with alpha 0, green with 128, blue with 255,
  // and green with 128 again.
  const std::vector<uint8_t> expected = {255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255, 0, 255, 0, 128};
  EXPECT_EQ(texture.fileFormat, static_cast<GLenum>(GL_RGBA8));
  EXPECT_EQ(texture.pixels, expected);

  // One transparent colour of an RGB image becomes alpha 0; the others stay opaque.
  std::vector<uint8_t> rgb = fixtures::Pattern(2, 2, 3);
  // Gives pixel 1 the colour (1, 2, 3), the one the transparency chunk below names.
  rgb[3] = 1, rgb[4] = 2, rgb[5] = 3;
  result =
      LoadFile(texture, "key.png", fixtures::BuildPNG(2, 2, 2, 8, rgb, {}, {{0, 0, 0}, {}, {1, 2, 3}, ""}));
  ASSERT_TRUE(result.loaded) << result.output;
  // The transparent colour adds an alpha channel to the whole image, so 2 * 2 pixels take 4 bytes
  // each. Index 3 is then the alpha of pixel 0, index 7 that of pixel 1, and index 4 the red of
  // pixel 1, which keeps its value although the pixel is clear.
  ASSERT_EQ(texture.pixels.size(), 16u);
  EXPECT_EQ(texture.pixels[3], 255);
  EXPECT_EQ(texture.pixels[7], 0);
  EXPECT_EQ(texture.pixels[4], 1);

  // With neither alpha nor transparency in the file, the background and text chunks must not add a
  // fourth channel.
  const std::vector<uint8_t> opaque = fixtures::Pattern(4, 3, 3);
  result = LoadFile(texture, "opaque.png",
                    fixtures::BuildPNG(4, 3, 2, 8, opaque, {}, {{10, 200, 30}, {}, {}, "made by hand"}));
  ASSERT_TRUE(result.loaded) << result.output;
  EXPECT_EQ(texture.fileFormat, static_cast<GLenum>(GL_RGB8));
  EXPECT_EQ(texture.pixels, opaque);
}

// Returns the number behind `field` in Linux's process status, in kilobytes, or -1 when the file
// cannot be opened or has no such line. `field` includes the colon; atol skips the blanks before
// the number and stops at the unit after it.
long StatusKilobytes(const char* field) {
  FILE* status = fopen("/proc/self/status", "r");
  if (!status) return -1;
  char line[256] = {};
  long value = -1;
  while (fgets(line, sizeof line, status)) {
    if (std::strncmp(line, field, std::strlen(field)) == 0) value = std::atol(line + std::strlen(field));
  }
  fclose(status);
  return value;
}

// A chunk claiming a gigabyte in a file of a few dozen bytes is refused, by name, without the
// decoder reserving that gigabyte first. Measured in a child process: its peak address-space size
// may grow by little more than the libraries' own buffers.
TEST(PNGReader, HugeChunkIsRefusedCheaply) {
  const std::vector<uint8_t> valid = fixtures::BuildPNG(2, 2, 2, 8, fixtures::Pattern(2, 2, 3));
  // The 8 bytes of the signature and the 25 of the IHDR chunk: 4 for its length, 4 for its type,
  // 13 of data and 4 of checksum.
  const std::vector<uint8_t> signatureAndHeader(valid.begin(), valid.begin() + 33);
  // Runs over chunk types that a decoder may treat differently, and abCd, which is no standard
  // type, so that unknown chunks are covered too.
  for (const char* type : {"tEXt", "zTXt", "iTXt", "sCAL", "sPLT", "pCAL", "eXIf", "iCCP", "abCd"}) {
    SCOPED_TRACE(type);
    std::vector<uint8_t> file = signatureAndHeader;
    // The claimed length is 16 bytes short of a gigabyte, with five bytes of data behind it.
    const std::vector<uint8_t> chunk = fixtures::PNGChunk(type, {'k', 'e', 'y', 0, 'x'}, 0x3FFFFFF0u);
    file.insert(file.end(), chunk.begin(), chunk.end());
    ASSERT_TRUE(fixtures::WriteBytes("huge.png", file));
    // The child exits with 0 only if the load was refused and the peak rose by less than 128 *
    // 1024 kB, or 128 MB. The test for a positive starting size matters because two failed
    // readings of -1 would give a growth of 0 and look like success. The measured growth goes to
    // standard error to help explain a failure.
    EXPECT_EXIT(
        {
          const long sizeBefore = StatusKilobytes("VmSize:");
          CTexture texture;
          const bool loaded = texture.LoadImageFile("huge.png");
          const long peakGrowth = StatusKilobytes("VmPeak:") - sizeBefore;
          fprintf(stderr, "peak growth %ld kB\n", peakGrowth);
          std::exit(!loaded && sizeBefore > 0 && peakGrowth < 128 * 1024 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    CTexture texture;
    // Loads the file again in this process, because the texture and the output of the child are
    // out of reach here.
    const LoadResult result = LoadFile(texture, "huge.png", file);
    EXPECT_FALSE(result.loaded);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // output begins with the text. The reason that follows the colon is left open.
    EXPECT_EQ(result.output.rfind("textures: huge.png could not be read as a PNG: ", 0), 0u) << result.output;
  }
}

// Text and palette-suggestion chunks are passed over; the image around them loads.
TEST(PNGReader, AncillaryChunksDoNotChangeThePixels) {
  const std::vector<uint8_t> rgb = fixtures::Pattern(3, 3, 3);
  std::vector<uint8_t> file = fixtures::BuildPNG(3, 3, 2, 8, rgb);
  std::vector<uint8_t> extra;
  for (const char* type : {"tEXt", "sPLT", "pCAL", "sCAL"}) {
    // The same six bytes serve as data for all four types, whether or not they make sense for the
    // type; the image has to load either way.
    const std::vector<uint8_t> chunk = fixtures::PNGChunk(type, {'k', 0, 8, 1, 2, 3});
    extra.insert(extra.end(), chunk.begin(), chunk.end());
  }
  // Offset 33 is just behind the signature and the IHDR chunk, so the extra chunks come before the
  // image data.
  file.insert(file.begin() + 33, extra.begin(), extra.end());
  CTexture texture;
  const LoadResult result = LoadFile(texture, "chunks.png", file);
  ASSERT_TRUE(result.loaded) << result.output;
  EXPECT_EQ(texture.pixels, rgb);
}

TEST(DDSReader, KeepsBlocksAndReportsFormat) {
  const std::vector<uint8_t> rgba = fixtures::Pattern(8, 8, 4);
  struct Case {
    const char* fourCC;
    GLenum format;
    int components;
  } cases[] = {{"DXT1", GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 3},
               {"DXT3", GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 4},
               {"DXT5", GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fourCC);
    // The encoder loses detail, so the test compares the stored blocks and not the colours they
    // came from.
    const std::vector<uint8_t> blocks = writers::EncodeDXT(c.fourCC, 8, 8, rgba);
    CTexture texture;
    // A single level: exactly the linear size is read, whatever follows it.
    std::vector<uint8_t> file = writers::BuildDDS(c.fourCC, 8, 8, {blocks});
    // At 8 x 8 there are four blocks, 32 bytes for DXT1 and 64 for DXT3 and DXT5. The 100 bytes
    // behind them must not end up in the pixels.
    file.insert(file.end(), 100, 0xEE);
    const LoadResult result = LoadFile(texture, "image.dds", file);
    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(texture.compressed, 1);
    EXPECT_EQ(texture.compressedFormat, c.format);
    // DXT1 is reported with three components although its format above is an RGBA one.
    EXPECT_EQ(texture.compressedComponents, c.components);
    EXPECT_EQ(texture.pixels, blocks);
    EXPECT_EQ(texture.width, 8);
    EXPECT_EQ(texture.height, 8);
    EXPECT_NE(result.output.find(std::string("\n ") + c.fourCC + "!"), std::string::npos);
    EXPECT_NE(result.output.find("\nMipMap Count: 1 height: 8  width 8"), std::string::npos);
  }
}

TEST(DDSReader, MipmapChainIsReadUpToTheClaimedSizeOrTheFileEnd) {
  // DXT1 claims twice the first level for a chain; the file holds less, and only that is kept.
  const std::vector<uint8_t> file =
      writers::BuildDDSWithMipmaps("DXT1", 16, 16, fixtures::Pattern(16, 16, 4));
  CTexture texture;
  ASSERT_TRUE(LoadFile(texture, "chain.dds", file).loaded);
  // 16, 8, 4, 2 and 1: five levels.
  EXPECT_EQ(texture.mipmapCount, 5);
  // 128 bytes are the 4 of the magic and the 124 of the header. What remains, 184 bytes, is less
  // than the 2 * 128 = 256 that are claimed, so the end of the file sets the limit.
  EXPECT_EQ(texture.pixels.size(), file.size() - 128);
  // Blocks cover 4 x 4 pixels at 8 bytes each: 16 blocks for the first level, 4 for the second,
  // and one whole block for each of the sizes 4, 2 and 1.
  EXPECT_EQ(texture.pixels.size(), 128u + 32 + 8 + 8 + 8);
  // DXT5 claims four times: with extra bytes after the chain, reading stops at the claimed size.
  std::vector<uint8_t> dxt5 = writers::BuildDDSWithMipmaps("DXT5", 8, 8, fixtures::Pattern(8, 8, 4));
  // The chain takes 64 + 16 + 16 + 16 = 112 bytes. The added 1000 carry the file well past the
  // claimed 256, so this time the claim sets the limit.
  dxt5.insert(dxt5.end(), 1000, 0);
  ASSERT_TRUE(LoadFile(texture, "chain5.dds", dxt5).loaded);
  EXPECT_EQ(texture.pixels.size(), 64u * 4);
}

// A file that must be refused and the text the refusal prints. The text is compared whole, so an
// extra or missing line fails too; an empty text means that the refusal is silent. `build` is a
// function so that the bytes are made when the case runs.
struct Rejection {
  const char* name;
  const char* path;
  std::function<std::vector<uint8_t>()> build;
  std::string expectedOutput;  // exact standard output
};

std::vector<uint8_t> ValidTGA(bool runLength) {
  return writers::BuildTGA(4, 2, 3, fixtures::Pattern(4, 2, 3), runLength);
}

TEST(ImageReaders, RefuseWithTheirMessages) {
  const std::vector<Rejection> cases = {
      {"empty TGA", "nothing.tga", [] { return std::vector<uint8_t>(); }, "textures: nothing.tga is empty\n"},
      {"TGA shorter than its header", "stub.tga", [] { return std::vector<uint8_t>(11, 0); },
       "textures: stub.tga is shorter than a TGA header\n"},
      {"colour-mapped TGA", "mapped.tga",
       [] {
         // Just a header with no pixels behind it: the refusal has to come from the header fields,
         // before missing data is noticed.
         std::vector<uint8_t> file = writers::BuildTGAHeader(1, 2, 2, 8);
         file[1] = 1;
         return file;
       },
       "textures: mapped.tga is a colour-mapped TGA, which is not supported\n"},
      {"run-length colour-mapped TGA", "mapped9.tga",
       [] {
         std::vector<uint8_t> file = writers::BuildTGAHeader(9, 2, 2, 8);
         file[1] = 1;
         return file;
       },
       "textures: mapped9.tga is a colour-mapped TGA, which is not supported\n"},
      {"greyscale TGA", "grey.tga", [] { return writers::BuildTGAHeader(3, 2, 2, 8); },
       "textures: grey.tga has an unsupported image type 3\n"},
      {"TGA with an unknown colour map type", "maptype.tga",
       [] {
         std::vector<uint8_t> file = ValidTGA(false);
         file[1] = 7;
         return file;
       },
       "textures: maptype.tga has an unknown colour map type 7\n"},
      {"TGA whose colour map passes the end", "longmap.tga",
       [] {
         // The entry count becomes 1 * 256 through its high byte. At 24 bits that is 768 bytes of
         // colour map in a file with 24 bytes after its header.
         std::vector<uint8_t> file = ValidTGA(false);
         file[1] = 1;
         file[6] = 1;  // 256 entries
         file[7] = 24;
         return file;
       },
       "unable to read image data\nlongmap.tga\n"},
      {"16-bit TGA", "sixteen.tga",
       [] {
         std::vector<uint8_t> file = writers::BuildTGAHeader(2, 2, 2, 16);
         file.insert(file.end(), 8, 0);
         return file;
       },
       "sixteen.tga's height or width is less than zero, or the TGA is not 24/32 bpp\n"},
      {"zero-width TGA", "empty.tga", [] { return writers::BuildTGAHeader(10, 0, 2, 24); },
       "empty.tga's height or width is less than zero, or the TGA is not 24/32 bpp\n"},
      {"RLE overshoot", "overshoot.tga",
       [] {
         // In a packet header the top bit marks a run and the low seven bits hold the count less
         // one, so 0x82 is a run of 3 and 0x81 one of 2. That makes five pixels for an image of
         // four.
         std::vector<uint8_t> file = writers::BuildTGAHeader(10, 2, 2, 24);
         file.insert(file.end(), {0x82, 1, 2, 3});  // three pixels
         file.insert(file.end(), {0x81, 4, 5, 6});  // two more: one too many
         return file;
       },
       "too many pixels read\novershoot.tga\n"},
      {"RLE raw packet overshoot", "rawover.tga",
       [] {
         std::vector<uint8_t> file = writers::BuildTGAHeader(10, 2, 2, 24);
         file.push_back(0x04);  // five raw pixels for an image of four
         // All 15 bytes of the five pixels are there, so what is wrong is the count and not
         // missing data.
         file.insert(file.end(), 15, 9);
         return file;
       },
       "too many pixels read\nrawover.tga\n"},
      {"RLE raw packet cut before the overshoot", "rawcut.tga",
       [] {
         std::vector<uint8_t> file = writers::BuildTGAHeader(10, 2, 2, 24);
         file.push_back(0x04);
         // The same packet as in the case above, but ten bytes give three pixels and one byte
         // over. Data runs out inside the fourth pixel, before the excess fifth is reached, and so
         // the message is the one for a cut file.
         file.insert(file.end(), 10, 9);  // only three pixels follow
         return file;
       },
       "unable to read image data\nrawcut.tga\n"},
      {"RLE early end", "short.tga",
       [] {
         std::vector<uint8_t> file = writers::BuildTGAHeader(10, 2, 2, 24);
         // Two of the four pixels arrive, then the file ends where the next packet header should
         // be.
         file.insert(file.end(), {0x81, 1, 2, 3});
         return file;
       },
       "could not read RLE chunk header\nshort.tga\n"},
      {"RLE pixel cut", "cut.tga",
       [] {
         std::vector<uint8_t> file = writers::BuildTGAHeader(10, 2, 2, 32);
         // Four raw pixels of 4 bytes are announced and 6 bytes follow, so the data ends inside
         // the second pixel.
         file.insert(file.end(), {0x03, 1, 2, 3, 4, 5, 6});
         return file;
       },
       "unable to read image data\ncut.tga\n"},
      {"uncompressed TGA cut", "rows.tga",
       [] {
         std::vector<uint8_t> file = ValidTGA(false);
         // One missing byte at the very end must be enough to refuse the file.
         file.resize(file.size() - 1);
         return file;
       },
       "unable to read image data\nrows.tga\n"},
      {"4-bit BMP", "four.bmp",
       [] {
         std::vector<uint8_t> file = writers::BuildBMP24(2, 2, fixtures::Pattern(2, 2, 3));
         // Byte 28 is the low byte of the bit depth: 14 bytes of file header, then offset 14 in
         // the information header.
         file[28] = 4;
         return file;
       },
       // The fixed text, then the depth it found.
       "four.bmp has an unsupported bpp\ntextures: four.bmp has 4 bits per pixel without run-length coding; "
       "8 "
       "and 24, and 4 with run-length coding, are read\n"},
      {"32-bit BMP", "deep.bmp",
       [] {
         std::vector<uint8_t> file = writers::BuildBMP24(2, 2, fixtures::Pattern(2, 2, 3));
         file[28] = 32;
         return file;
       },
       "deep.bmp has an unsupported bpp\ntextures: deep.bmp has 32 bits per pixel; 8 and 24, and 4 with "
       "run-length coding, are read\n"},
      {"not BM", "wrong.bmp",
       [] {
         std::vector<uint8_t> file = writers::BuildBMP24(2, 2, fixtures::Pattern(2, 2, 3));
         file[0] = 'X';
         return file;
       },
       "wrong.bmp is not a legal .bmp\n"},
      {"BMP claiming more rows", "tall.bmp",
       [] {
         std::vector<uint8_t> file = writers::BuildBMP24(2, 2, fixtures::Pattern(2, 2, 3));
         // The height occupies bytes 22 to 25, low byte first.
         file[22] = 0x10;
         file[24] = 0x10;  // height 0x100010
         return file;
       },
       "textures: tall.bmp is shorter than its header says\n"},
      {"BMP with negative height", "flip.bmp",
       [] {
         std::vector<uint8_t> file = writers::BuildBMP24(2, 2, fixtures::Pattern(2, 2, 3));
         // Together the four bytes are 0xFFFFFFFE, which is -2 as a signed number. The format uses
         // a negative height for rows stored top first.
         file[22] = 0xFE;
         file[23] = file[24] = file[25] = 0xFF;
         return file;
       },
       "textures: flip.bmp has an unsupported size of 2 x -2\n"},
      {"2-bit PCX", "two.pcx",
       [] {
         std::vector<uint8_t> file = writers::BuildPCXHeader(4, 4, 2, 1);
         file.insert(file.end(), 800, 0);
         return file;
       },
       "textures: two.pcx is a 2-bit, 1-plane PCX, which is not supported\n"},
      {"1-bit PCX", "mono.pcx",
       [] {
         std::vector<uint8_t> file = writers::BuildPCXHeader(16, 4, 1, 1);
         file.insert(file.end(), 800, 0);
         return file;
       },
       "textures: mono.pcx is a 1-bit, 1-plane PCX, which is not supported\n"},
      {"4-plane PCX", "ega.pcx",
       [] {
         std::vector<uint8_t> file = writers::BuildPCXHeader(16, 4, 1, 4);
         file.insert(file.end(), 800, 0);
         return file;
       },
       "textures: ega.pcx is a 1-bit, 4-plane PCX, which is not supported\n"},
      {"PCX lines shorter than the width", "narrow.pcx",
       [] {
         std::vector<uint8_t> file = writers::BuildPCX24(6, 2, fixtures::Pattern(6, 2, 3));
         // Byte 66 is the low byte of the line length. The header now gives 4 bytes to a row that
         // needs 6.
         file[66] = 4;
         return file;
       },
       "textures: narrow.pcx has lines of 4 bytes, shorter than its width of 6\n"},
      {"bit-field BMP", "fields.bmp",
       [] {
         return writers::BuildBMP(2, 2, 24, std::vector<uint8_t>(16, 0), {}, {40, 3, 0});
       },
       "textures: fields.bmp uses bit-field compression, which is not supported\n"},
      {"RLE4 code in an 8-bit BMP", "mixed.bmp",
       [] {
         // Code 2 is 4-bit run-length coding and is read only together with a depth of 4, so at 8
         // bits it is refused.
         return writers::BuildBMP(2, 2, 8, {0, 1}, std::vector<uint8_t>(768, 1), {40, 2, 256});
       },
       "textures: mixed.bmp uses RLE4 compression, which is not supported\n"},
      {"JPEG in a BMP", "photo.bmp",
       [] {
         return writers::BuildBMP(2, 2, 24, std::vector<uint8_t>(16, 0), {}, {124, 4, 0});
       },
       "textures: photo.bmp uses JPEG compression, which is not supported\n"},
      {"RLE8 BMP whose codes end early", "rlecut.bmp",
       [] {
         // A row of four, an end of line and another row of four; then the data stops, with two
         // rows left and no end-of-bitmap code.
         return writers::BuildBMP(4, 4, 8, {4, 1, 0, 0, 4, 2}, std::vector<uint8_t>(768, 1), {40, 1, 256});
       },
       "textures: rlecut.bmp ends before its last pixel\n"},
      {"RLE8 BMP claiming a vast image", "rlevast.bmp",
       [] {
         // 3.6 billion pixels are claimed by two bytes of codes. The message shows that the claim
         // is weighed against the amount of data, apart from the check for codes that end early.
         return writers::BuildBMP(60000, 60000, 8, {0, 1}, std::vector<uint8_t>(768, 1), {40, 1, 256});
       },
       "textures: rlevast.bmp claims more pixels than its run-length data can hold\n"},
      {"PCX over capacity", "huge.pcx",
       [] {
         // 2000 * 2000 is 4,000,000 pixels, above the limit of 3,000,000 that the message states.
         std::vector<uint8_t> file = writers::BuildPCXHeader(2000, 2000, 8, 3);
         file.insert(file.end(), 800, 0);
         return file;
       },
       "textures: huge.pcx is larger than 3000000 pixels\n"},
      {"PCX cut before its last pixel", "cut.pcx",
       [] {
         std::vector<uint8_t> file = writers::BuildPCX24(8, 8, fixtures::Pattern(8, 8, 3));
         file.resize(file.size() - 5);
         return file;
       },
       "textures: cut.pcx ends before its last pixel\n"},
      {"DDS of no width", "narrow.dds",
       [] {
         // The four-character code is printed before the size is checked, which is why the
         // expected text starts with it.
         std::vector<uint8_t> file = writers::BuildDDSHeader("DXT1", 0, 4, 8, 1);
         file.insert(file.end(), 8, 0);
         return file;
       },
       // The fixed text leaves its line open; the tagged line starts its own.
       "\n DXT1!\ntextures: narrow.dds has an unsupported size of 0 x 4\n"},
      {"path ending in Tga", "mixed.Tga", [] { return ValidTGA(false); }, ""},
      {"no known ending", "image.jpg", [] { return ValidTGA(false); }, ""},
      {"PNG signature wrong", "fake.png", [] { return std::vector<uint8_t>(64, 0x89); },
       "textures: fake.png is not a PNG file: its first 8 bytes are not the PNG signature\n"},
      {"DDS without its magic", "plain.dds",
       [] {
         std::vector<uint8_t> file = writers::BuildDDSHeader("DXT1", 4, 4, 8, 1);
         file.insert(file.end(), 8, 0);
         file[3] = 'X';
         return file;
       },
       "textures: plain.dds is not a DDS file: it does not start with \"DDS \"\n"},
  };
  for (const Rejection& c : cases) {
    SCOPED_TRACE(c.name);
    CTexture texture;
    const LoadResult result = LoadFile(texture, c.path, c.build());
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.output, c.expectedOutput);
    // The path is kept even when the load is refused, and also for endings that no reader takes.
    EXPECT_STREQ(texture.path, c.path);
  }
}

TEST(ImageReaders, MissingFileMessages) {
  CTexture texture;
  // One capture spans the five loads, so the comparison below covers the order of the messages
  // too. TGA and BMP use a plain sentence; PNG, PCX and DDS use the form tagged with "textures:".
  testing::internal::CaptureStdout();
  EXPECT_FALSE(texture.LoadImageFile("absent.tga"));
  EXPECT_FALSE(texture.LoadImageFile("absent.bmp"));
  EXPECT_FALSE(texture.LoadImageFile("absent.png"));
  EXPECT_FALSE(texture.LoadImageFile("absent.pcx"));
  EXPECT_FALSE(texture.LoadImageFile("absent.dds"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Unable to open absent.tga\nUnable to open absent.bmp\ntextures: absent.png cannot be opened\n"
            "textures: absent.pcx cannot be opened\ntextures: absent.dds cannot be opened\n");
}

TEST(ImageReaders, PathOfMoreThan127CharactersIsRefused) {
  // 123 letters and the 4 of ".tga" make 127, the longest path accepted; the second name has 128.
  const std::string longest(123, 'a');
  CTexture texture;
  ASSERT_TRUE(LoadFile(texture, longest + ".tga", ValidTGA(false)).loaded);
  EXPECT_EQ(std::string(texture.path), longest + ".tga");

  const std::string tooLong(124, 'b');
  const LoadResult result = LoadFile(texture, tooLong + ".tga", ValidTGA(false));
  EXPECT_FALSE(result.loaded);
  EXPECT_EQ(result.output, "textures: Texture path too long (at most 127 characters): " + tooLong + ".tga\n");
  // The texture still held the longest path from the load before. A path that is too long empties
  // the field, where the other refusals leave the refused path in it.
  EXPECT_STREQ(texture.path, "");
}

TEST(DDSReader, UnknownCodeAndZeroLinearSizeShowMessageBoxes) {
  std::vector<std::string> boxes;
  // Takes the place of the real message box: it notes the text and answers OK, so that the test
  // does not wait for a click.
  platform::SetMessageBoxRecorder([&](const std::string& text, const std::string& caption, unsigned type) {
    boxes.push_back(caption + ": " + text);
    EXPECT_EQ(type & MB_ICONEXCLAMATION, MB_ICONEXCLAMATION);
    return IDOK;
  });
  CTexture texture;
  // The file is sound apart from its code, so the code alone must cause the refusal.
  std::vector<uint8_t> file = writers::BuildDDSHeader("DXT2", 4, 4, 16, 1);
  file.insert(file.end(), 16, 0);
  EXPECT_FALSE(LoadFile(texture, "dxt2.dds", file).loaded);
  // A linear size of 0 brings up a box as well, yet the load counts as successful and leaves the
  // texture without pixel data.
  EXPECT_TRUE(LoadFile(texture, "zero.dds", writers::BuildDDSHeader("DXT1", 4, 4, 0, 1)).loaded);
  EXPECT_TRUE(texture.pixels.empty());
  // The recorder refers to the local `boxes`, so it has to be removed before this function
  // returns.
  platform::SetMessageBoxRecorder({});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0],
            "ERROR: The file \"dxt2.dds\" doesn't appear to be compressed using DXT1, DXT3, or DXT5!");
  EXPECT_EQ(boxes[1], "ERROR: dwLinearSize is 0!");
}

// Every prefix of a valid file must load or fail cleanly; only complete files load (DDS keeps what
// it finds after the header, so its cut files load with fewer bytes).
TEST(ImageReaders, EveryTruncationFailsCleanly) {
  std::vector<uint8_t> palette(768, 9);
  struct Source {
    const char* path;
    std::vector<uint8_t> bytes;
  } sources[] = {
      {"cut.tga", ValidTGA(false)},
      {"cutrle.tga", ValidTGA(true)},
      {"cut24.bmp", writers::BuildBMP24(3, 3, fixtures::Pattern(3, 3, 3))},
      {"cut8.bmp", writers::BuildBMP8(3, 3, fixtures::Pattern(3, 3, 1), palette)},
      {"cut8.pcx", writers::BuildPCX8(5, 3, fixtures::Pattern(5, 3, 1), palette)},
      {"cut24.pcx", writers::BuildPCX24(5, 3, fixtures::Pattern(5, 3, 3))},
      {"cut.png", fixtures::BuildPNG(5, 3, 2, 8, fixtures::Pattern(5, 3, 3))},
      {"cut.dds",
       writers::BuildDDS("DXT5", 8, 8, {writers::EncodeDXT("DXT5", 8, 8, fixtures::Pattern(8, 8, 4))})},
  };
  for (const Source& source : sources) {
    SCOPED_TRACE(source.path);
    // Starts with an empty file and stops one byte short of the whole, so no complete file is
    // among the cuts.
    for (size_t length = 0; length < source.bytes.size(); ++length) {
      const std::vector<uint8_t> cut(source.bytes.begin(), source.bytes.begin() + length);
      CTexture texture;
      const LoadResult result = LoadFile(texture, source.path, cut);
      // From 128 bytes on the DDS header is complete and the file loads with whatever follows,
      // down to no pixel bytes at exactly 128. Shorter cuts must fail like those of the other
      // formats.
      const bool isDDSData = std::string(source.path) == "cut.dds" && length >= 128;
      // An 8-bit PCX reads its palette from the last 768 bytes, so cuts inside the palette still decode.
      const bool isPCXPalette =
          std::string(source.path) == "cut8.pcx" && length + 768 > source.bytes.size() && length >= 128 + 768;
      if (isDDSData) {
        ASSERT_TRUE(result.loaded) << length;
        EXPECT_EQ(texture.pixels.size(), length - 128);
      } else if (!isPCXPalette) {
        // Cuts inside the PCX palette are held to neither outcome: the reader takes the last 768
        // bytes of what is there, so it may decode with a shifted palette.
        ASSERT_FALSE(result.loaded) << "cut at " << length;
      }
    }
  }
}

TEST(ImageReaders, ClaimedSizesFarBeyondTheFileAreRefused) {
  CTexture texture;
  // An uncompressed TGA of 65535 × 65535 pixels in 30 bytes.
  std::vector<uint8_t> tga = writers::BuildTGAHeader(2, 65535, 65535, 32);
  // The header claims 65535 * 65535 * 4 bytes, about 17 gigabytes, and 12 bytes follow it.
  tga.insert(tga.end(), 12, 0);
  EXPECT_FALSE(LoadFile(texture, "vast.tga", tga).loaded);
  // The same as run-length data: one real packet, then the data ends.
  std::vector<uint8_t> rle = writers::BuildTGAHeader(10, 65535, 65535, 32);
  rle.insert(rle.end(), {0xFF, 1, 2, 3, 4});
  // 0xFF is a run of 128 pixels. The message is that of a missing packet header, so the first
  // packet was read and the claimed size alone did not end the load.
  EXPECT_EQ(LoadFile(texture, "vast2.tga", rle).output, "could not read RLE chunk header\nvast2.tga\n");
  // A DDS claiming four gigabytes keeps the bytes it has.
  std::vector<uint8_t> dds = writers::BuildDDSHeader("DXT5", 65536, 65536, 0xFFFFFFFFu, 9);
  dds.insert(dds.end(), 40, 7);
  ASSERT_TRUE(LoadFile(texture, "vast.dds", dds).loaded);
  EXPECT_EQ(texture.pixels.size(), 40u);
  // A PNG header claiming an enormous image is refused before anything is allocated.
  std::vector<uint8_t> png = fixtures::BuildPNG(2, 2, 2, 8, fixtures::Pattern(2, 2, 3));
  // Bytes 16 to 19 hold the width, high byte first, behind the signature and the length and type
  // of the IHDR chunk.
  png[16] = 0x00;
  png[17] = 0x10;  // width 0x100002; the header checksum no longer matches either
  EXPECT_FALSE(LoadFile(texture, "vast.png", png).loaded);
}

TEST(Texture, RowStrideTakesTheRecordsOwnValues) {
  CTexture texture;
  texture.bpp = 24;
  texture.width = 3;
  // Without arguments, the record's depth and width count: 3 * 24 = 72 bits round up to 96, or 12
  // bytes.
  EXPECT_EQ(texture.RowStride(), 12);
  // The arguments are depth and width, and -1 stands for the record's own value. Here 3 pixels at
  // 32 bits make exactly 12 bytes; next, 5 at 24 bits make 15, rounded to 16; last, 5 at 8 bits
  // make 5, rounded to 8.
  EXPECT_EQ(texture.RowStride(32, -1), 12);
  EXPECT_EQ(texture.RowStride(-1, 5), 16);
  EXPECT_EQ(texture.RowStride(8, 5), 8);
}

TEST(Texture, SetUploadParamsPicksFormatsFromTheDepth) {
  struct Case {
    // A depth other than 0 goes with the blue-first or luminance formats. At depth 0, as PNG and
    // PCX images have it, the file format decides, and the upload is red first.
    int bpp;
    GLenum fileFormat;
    GLenum upload, internal;
  } cases[] = {{32, GL_RGBA, GL_BGRA_EXT, GL_RGBA},
               {24, GL_RGB, GL_BGR_EXT, GL_RGB},
               {16, 0, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA},
               {8, GL_COLOR_INDEX, GL_LUMINANCE, GL_LUMINANCE},
               {0, GL_RGB8, GL_RGB, GL_RGB},
               {0, GL_RGBA8, GL_RGBA, GL_RGBA}};
  for (const Case& c : cases) {
    CTexture texture;
    texture.bpp = c.bpp;
    texture.fileFormat = c.fileFormat;
    texture.SetUploadParams(TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_REPEAT, MIPMAPS_BY_HARDWARE, 4.0f);
    EXPECT_EQ(texture.uploadFormat, c.upload) << c.bpp;
    EXPECT_EQ(texture.internalFormat, c.internal) << c.bpp;
    // The filter and wrap choices are kept as numbers: mipmap-linear is stored as 2 and repeat as
    // 3.
    EXPECT_EQ(texture.minFilterMode, 2);
    EXPECT_EQ(texture.wrapMode, 3);
    EXPECT_FLOAT_EQ(texture.anisotropy, 4.0f);
  }
}

}  // namespace
