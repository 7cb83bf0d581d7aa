/*
 * Builds true-colour TGA images in memory, raw or run-length coded, and can save them. BuildTGA
 * checks the input, writes the 18-byte header and then appends the pixels, with both codings going
 * through AppendPixel for the change from red-first to blue-first order. An empty vector means the
 * input was rejected, and WriteTGA relies on that to report failure without touching the file.
 */
#include "writers/TGAWriter.h"

#include <cstring>

#include "writers/WAVWriter.h"

namespace writers {

std::vector<uint8_t> BuildTGAHeader(uint8_t imageType, uint16_t width, uint16_t height, uint8_t bitsPerPixel,
                                    uint8_t idLength) {
  // Fields not set below stay zero, among them the colour map, the image origin and the descriptor
  // byte.
  std::vector<uint8_t> header(18, 0);
  header[0] = idLength;
  header[2] = imageType;
  header[12] = static_cast<uint8_t>(width & 0xFF);
  header[13] = static_cast<uint8_t>(width >> 8);
  header[14] = static_cast<uint8_t>(height & 0xFF);
  header[15] = static_cast<uint8_t>(height >> 8);
  header[16] = bitsPerPixel;
  return header;
}

namespace {

// One pixel in the file's blue, green, red (, alpha) order.
void AppendPixel(std::vector<uint8_t>& out, const uint8_t* rgba, int channels) {
  out.push_back(rgba[2]);
  out.push_back(rgba[1]);
  out.push_back(rgba[0]);
  if (channels == 4) out.push_back(rgba[3]);
}

// Packets of at most 128 pixels: a run when the next pixels repeat, otherwise a raw stretch that
// ends where a run of at least two begins.
void AppendRunLengthPixels(std::vector<uint8_t>& out, const uint8_t* pixels, size_t count, int channels) {
  // Compares all channels, so pixels that differ only in alpha do not form a run.
  auto same = [&](size_t a, size_t b) {
    return std::memcmp(pixels + a * channels, pixels + b * channels, channels) == 0;
  };
  size_t index = 0;
  while (index < count) {
    size_t run = 1;
    while (index + run < count && run < 128 && same(index, index + run)) ++run;
    if (run >= 2) {
      // The top bit marks a run and the low seven bits hold its length minus one, so 2 pixels give
      // 129 and 128 pixels give 255.
      out.push_back(static_cast<uint8_t>(127 + run));
      AppendPixel(out, pixels + index * channels, channels);
      index += run;
      continue;
    }
    // The pixel at index is already known to differ from its successor or to be the last, so it
    // can be taken unchecked. For pixels A B C C C the stretch stops at 2, giving header byte 1
    // with A and B, and the next round writes a run of 3 with header byte 130.
    size_t raw = 1;
    while (index + raw < count && raw < 128 &&
           !(index + raw + 1 < count && same(index + raw, index + raw + 1)))
      ++raw;
    out.push_back(static_cast<uint8_t>(raw - 1));
    for (size_t i = 0; i < raw; ++i) AppendPixel(out, pixels + (index + i) * channels, channels);
    index += raw;
  }
}

}  // namespace

std::vector<uint8_t> BuildTGA(int width, int height, int channels, const std::vector<uint8_t>& rgbaPixels,
                              bool runLength) {
  const size_t count = static_cast<size_t>(width) * height;
  if ((channels != 3 && channels != 4) || width <= 0 || height <= 0 || rgbaPixels.size() < count * channels) {
    return {};
  }
  std::vector<uint8_t> out =
      BuildTGAHeader(runLength ? 10 : 2, static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                     static_cast<uint8_t>(channels * 8));
  if (runLength) {
    AppendRunLengthPixels(out, rgbaPixels.data(), count, channels);
  } else {
    for (size_t i = 0; i < count; ++i) AppendPixel(out, rgbaPixels.data() + i * channels, channels);
  }
  return out;
}

bool WriteTGA(const char* path, int width, int height, int channels, const std::vector<uint8_t>& rgbaPixels,
              bool runLength) {
  const std::vector<uint8_t> bytes = BuildTGA(width, height, channels, rgbaPixels, runLength);
  // Testing for empty first keeps rejected input from creating or truncating a file.
  return !bytes.empty() && WriteFileBytes(path, bytes);
}

}  // namespace writers
