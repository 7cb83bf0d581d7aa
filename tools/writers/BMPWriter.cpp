/*
 * Assembles whole bitmap files in memory, lowest byte first. BuildBMP24 and BuildBMP8 check their
 * input, turn pixels into padded rows and hand them to BuildBMP, which writes the file header, the
 * information header, the palette and then the stored bytes unchanged. The pixel offset is worked
 * out before anything is written, so the headers and the palette have to come out at exactly the
 * sizes assumed for them.
 */
#include "writers/BMPWriter.h"

#include "writers/WAVWriter.h"

namespace writers {

namespace {

void PutU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// Rounds the row's bits up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32
// = 3 units, so 12 bytes of which 3 are padding.
size_t RowLength(int bitsPerPixel, int width) {
  return ((static_cast<size_t>(bitsPerPixel) * width + 31) / 32) * 4;
}

// The information header: the 12-byte OS/2 1.x one, or the fields of BITMAPINFOHEADER cut to or
// padded with zeros (masks, colour space) to the requested size.
void PutInfoHeader(std::vector<uint8_t>& out, int width, int height, int bitsPerPixel, uint32_t imageBytes,
                   const BMPLayout& layout, uint32_t paletteEntries) {
  // This form has no room for compression, image size or palette count, and sizes above 65535 lose
  // their upper bits.
  if (layout.headerSize == 12) {
    PutU32(out, 12);
    PutU16(out, static_cast<uint32_t>(width));
    PutU16(out, static_cast<uint32_t>(height));
    PutU16(out, 1);
    PutU16(out, static_cast<uint32_t>(bitsPerPixel));
    return;
  }
  // Built apart from the output so that the resize below counts from the header's own start. A
  // size of 16 keeps the fields up to the bit depth; 124 adds 84 zero bytes after the usual 40.
  std::vector<uint8_t> info;
  PutU32(info, layout.headerSize);
  PutU32(info, static_cast<uint32_t>(width));
  PutU32(info, static_cast<uint32_t>(height));
  PutU16(info, 1);
  PutU16(info, static_cast<uint32_t>(bitsPerPixel));
  PutU32(info, layout.compression);
  PutU32(info, imageBytes);
  PutU32(info, 2835);  // 72 dots per inch
  PutU32(info, 2835);
  PutU32(info, paletteEntries);
  PutU32(info, 0);
  info.resize(layout.headerSize, 0);
  out.insert(out.end(), info.begin(), info.end());
}

}  // namespace

std::vector<uint8_t> BuildBMP(int width, int height, int bitsPerPixel,
                              const std::vector<uint8_t>& storedPixels,
                              const std::vector<uint8_t>& rgbPalette, const BMPLayout& layout) {
  const bool indexed = bitsPerPixel <= 8;
  const uint32_t paletteEntries = indexed ? layout.paletteEntries : 0;
  // Without a stated count, the whole palette of the depth follows the header.
  const uint32_t writtenEntries = indexed && paletteEntries == 0 ? 1u << bitsPerPixel : paletteEntries;
  const uint32_t entrySize = layout.headerSize == 12 ? 3 : 4;
  // An 8-bit image with a 40-byte header and 256 entries starts its pixels at 14 + 40 + 1024 =
  // 1078; with the 12-byte header it is 14 + 12 + 768 = 794.
  const uint32_t pixelOffset = 14 + layout.headerSize + writtenEntries * entrySize;
  const uint32_t imageBytes = static_cast<uint32_t>(storedPixels.size());
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  PutU32(out, pixelOffset + imageBytes);
  PutU32(out, 0);
  PutU32(out, pixelOffset);
  // The header gets the stated count, which may be 0 although 2^bits entries follow.
  PutInfoHeader(out, width, height, bitsPerPixel, imageBytes, layout, paletteEntries);
  for (size_t entry = 0; entry < writtenEntries; ++entry) {
    const size_t at = entry * 3;
    // Entries past the end of a short palette are written black, so the palette still fills the
    // space counted in pixelOffset.
    const bool present = at + 2 < rgbPalette.size();
    out.push_back(present ? rgbPalette[at + 2] : 0);
    out.push_back(present ? rgbPalette[at + 1] : 0);
    out.push_back(present ? rgbPalette[at] : 0);
    if (entrySize == 4) out.push_back(0);
  }
  out.insert(out.end(), storedPixels.begin(), storedPixels.end());
  return out;
}

std::vector<uint8_t> BuildBMP24(int width, int height, const std::vector<uint8_t>& rgbPixels) {
  // Bad sizes or too few pixels give an empty vector, which WriteBMP24 takes as failure and writes
  // no file.
  if (width <= 0 || height <= 0 || rgbPixels.size() < static_cast<size_t>(width) * height * 3) return {};
  const size_t rowLength = RowLength(24, width);
  std::vector<uint8_t> rows;
  for (int row = 0; row < height; ++row) {
    const uint8_t* source = rgbPixels.data() + static_cast<size_t>(row) * width * 3;
    for (int x = 0; x < width; ++x) {
      rows.push_back(source[x * 3 + 2]);
      rows.push_back(source[x * 3 + 1]);
      rows.push_back(source[x * 3]);
    }
    for (size_t pad = static_cast<size_t>(width) * 3; pad < rowLength; ++pad) rows.push_back(0);
  }
  return BuildBMP(width, height, 24, rows, {}, BMPLayout{});
}

std::vector<uint8_t> BuildBMP8(int width, int height, const std::vector<uint8_t>& indices,
                               const std::vector<uint8_t>& rgbPalette, const BMPLayout& layout) {
  // The palette's length is not checked here, since BuildBMP fills in missing entries.
  if (width <= 0 || height <= 0 || indices.size() < static_cast<size_t>(width) * height) return {};
  const size_t rowLength = RowLength(8, width);
  std::vector<uint8_t> rows;
  for (int row = 0; row < height; ++row) {
    const uint8_t* source = indices.data() + static_cast<size_t>(row) * width;
    rows.insert(rows.end(), source, source + width);
    for (size_t pad = static_cast<size_t>(width); pad < rowLength; ++pad) rows.push_back(0);
  }
  return BuildBMP(width, height, 8, rows, rgbPalette, layout);
}

bool WriteBMP24(const char* path, int width, int height, const std::vector<uint8_t>& rgbPixels) {
  const std::vector<uint8_t> bytes = BuildBMP24(width, height, rgbPixels);
  return !bytes.empty() && WriteFileBytes(path, bytes);
}

}  // namespace writers
