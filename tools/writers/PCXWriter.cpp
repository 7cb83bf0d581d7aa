/*
 * Builds PCX images in memory as a 128-byte header followed by run-length coded lines. Both image
 * builders check their input, copy one line at a time into a padded buffer and pass it to the
 * shared run coder; the 8-bit form then adds its palette at the end. Header and line buffers take
 * their length from the same helper, so the stated line length agrees with the data. Rejected
 * input gives an empty vector.
 */
#include "writers/PCXWriter.h"

namespace writers {

namespace {

// A width of 5 becomes 6 and a width of 6 stays 6; a lineBytes of zero or less selects this
// rounding.
int LineLength(int width, int lineBytes) { return lineBytes > 0 ? lineBytes : (width + 1) / 2 * 2; }

}  // namespace

std::vector<uint8_t> BuildPCXHeader(int width, int height, uint8_t bitsPerPixel, uint8_t planes,
                                    int lineBytes) {
  std::vector<uint8_t> header(128, 0);
  header[0] = 10;  // manufacturer
  header[1] = 5;   // version 3.0 and later
  header[2] = 1;   // run-length coding
  header[3] = bitsPerPixel;
  // The header holds the last column and row, not the size, with the first ones left at 0. Width
  // 320 is stored as 319, bytes 0x3F 0x01.
  const int xMax = width - 1;
  const int yMax = height - 1;
  header[8] = static_cast<uint8_t>(xMax & 0xFF);
  header[9] = static_cast<uint8_t>((xMax >> 8) & 0xFF);
  header[10] = static_cast<uint8_t>(yMax & 0xFF);
  header[11] = static_cast<uint8_t>((yMax >> 8) & 0xFF);
  header[12] = 72;
  header[14] = 72;
  header[65] = planes;
  const int lineLength = LineLength(width, lineBytes);
  header[66] = static_cast<uint8_t>(lineLength & 0xFF);  // bytes per plane line
  header[67] = static_cast<uint8_t>((lineLength >> 8) & 0xFF);
  header[68] = 1;  // colour palette
  return header;
}

void AppendPCXRunLength(std::vector<uint8_t>& out, const uint8_t* bytes, size_t count) {
  size_t index = 0;
  while (index < count) {
    size_t run = 1;
    while (index + run < count && run < 63 && bytes[index + run] == bytes[index]) ++run;
    // A byte with both top bits set is read as a count, so a single pixel value of 0xC0 or more
    // needs a count of 1 in front. Bytes 5 5 5 become C3 05, and a lone C5 becomes C1 C5. The
    // limit of 63 keeps the count byte within 0xFF.
    if (run > 1 || bytes[index] >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 + run));
    out.push_back(bytes[index]);
    index += run;
  }
}

std::vector<uint8_t> BuildPCX8(int width, int height, const std::vector<uint8_t>& indices,
                               const std::vector<uint8_t>& rgbPalette, int lineBytes, uint8_t padValue) {
  if (width <= 0 || height <= 0 || indices.size() < static_cast<size_t>(width) * height) return {};
  std::vector<uint8_t> out = BuildPCXHeader(width, height, 8, 1, lineBytes);
  // The buffer is reused for all rows; bytes past the width are not overwritten, so they keep
  // padValue.
  std::vector<uint8_t> line(static_cast<size_t>(LineLength(width, lineBytes)), padValue);
  for (int row = 0; row < height; ++row) {
    for (int x = 0; x < width; ++x) line[x] = indices[static_cast<size_t>(row) * width + x];
    // Coding each line by itself keeps runs from crossing into the next one.
    AppendPCXRunLength(out, line.data(), line.size());
  }
  out.push_back(0x0C);  // palette marker
  // The palette always takes 768 bytes: missing entries become 0 and surplus ones are ignored.
  // Readers look for the marker 769 bytes before the end of the file.
  for (size_t i = 0; i < 768; ++i) out.push_back(i < rgbPalette.size() ? rgbPalette[i] : 0);
  return out;
}

std::vector<uint8_t> BuildPCX24(int width, int height, const std::vector<uint8_t>& rgbPixels, int lineBytes,
                                uint8_t padValue) {
  if (width <= 0 || height <= 0 || rgbPixels.size() < static_cast<size_t>(width) * height * 3) return {};
  std::vector<uint8_t> out = BuildPCXHeader(width, height, 8, 3, lineBytes);
  std::vector<uint8_t> planeLine(static_cast<size_t>(LineLength(width, lineBytes)), padValue);
  for (int row = 0; row < height; ++row) {
    for (int plane = 0; plane < 3; ++plane) {
      for (int x = 0; x < width; ++x)
        planeLine[x] = rgbPixels[(static_cast<size_t>(row) * width + x) * 3 + plane];
      AppendPCXRunLength(out, planeLine.data(), planeLine.size());
    }
  }
  return out;
}

}  // namespace writers
