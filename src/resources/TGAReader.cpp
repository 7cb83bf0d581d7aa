// True-colour TGA files, uncompressed (image type 2) and run-length coded (type 10), 24 or 32 bits.
// An image-ID field and a colour map that such a file carries are skipped, the screen origin is
// ignored, and the rows are brought into the engine's order: bottom row first, left to right.

#include <algorithm>
#include <cstring>
#include <new>

#include "base/Report.h"
#include "resources/ByteReader.h"
#include "resources/Texture.h"

namespace {

constexpr size_t kHeaderSize = 18;
constexpr uint8_t kColorMapped = 1;
constexpr uint8_t kUncompressedTrueColor = 2;
constexpr uint8_t kRunLengthColorMapped = 9;
constexpr uint8_t kRunLengthTrueColor = 10;
// Image descriptor bits 4 and 5: where the first stored pixel sits.
constexpr uint8_t kRightToLeft = 0x10;
constexpr uint8_t kTopToBottom = 0x20;

struct TGAHeader {
  uint8_t idLength = 0;
  uint8_t colorMapType = 0;
  uint8_t imageType = 0;
  uint16_t colorMapLength = 0;
  uint8_t colorMapEntryBits = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t bits = 0;
  uint8_t descriptor = 0;
};

// The caller has checked that the file holds the whole header.
TGAHeader ParseHeader(const std::vector<uint8_t>& file) {
  TGAHeader header;
  header.idLength = file[0];
  header.colorMapType = file[1];
  header.imageType = file[2];
  header.colorMapLength = CByteReader::U16At(&file[5]);
  header.colorMapEntryBits = file[7];
  header.width = CByteReader::U16At(&file[12]);
  header.height = CByteReader::U16At(&file[14]);
  header.bits = file[16];
  header.descriptor = file[17];
  return header;
}

// These messages name no file, so the name follows on a line of its own.
void ReportForFile(const char* message, const char* fileName) {
  ReportText("%s", message);
  ReportText("%s\n", fileName);
}

bool HasTrueColorHeader(const std::vector<uint8_t>& file, uint8_t imageType) {
  return file.size() >= kHeaderSize && file[2] == imageType;
}

// Size and depth, checked the same way by both sub-readers; then the reader is moved past the
// image-ID field and the colour map to the first pixel.
bool ReadImageSpec(CTexture& texture, const char* fileName, const std::vector<uint8_t>& file,
                   CByteReader& reader) {
  const TGAHeader header = ParseHeader(file);
  if (header.width == 0 || header.height == 0 || (header.bits != 24 && header.bits != 32)) {
    ReportText("%s's height or width is less than zero, or the TGA is not 24/32 bpp\n", fileName);
    return false;
  }
  texture.width = header.width;
  texture.height = header.height;
  texture.bpp = header.bits;
  texture.fileFormat = header.bits == 24 ? GL_RGB : GL_RGBA;
  const size_t colorMapBytes = header.colorMapType == 1 ? static_cast<size_t>(header.colorMapLength) *
                                                              ((header.colorMapEntryBits + 7) / 8)
                                                        : 0;
  if (!reader.Seek(kHeaderSize + header.idLength + colorMapBytes)) {
    ReportForFile("unable to read image data\n", fileName);
    return false;
  }
  return true;
}

// Rows of `stride` bytes in file order become bottom-first rows of left-to-right pixels.
void BringIntoEngineOrder(CTexture& texture, uint8_t descriptor) {
  const size_t stride = static_cast<size_t>(texture.stride);
  const size_t bytesPerPixel = static_cast<size_t>(texture.bpp / 8);
  const size_t width = static_cast<size_t>(texture.width);
  uint8_t* rows = texture.pixels.data();
  if (descriptor & kTopToBottom) {
    for (size_t top = 0, bottom = texture.height - 1u; top < bottom; ++top, --bottom)
      std::swap_ranges(rows + top * stride, rows + top * stride + stride, rows + bottom * stride);
  }
  if (descriptor & kRightToLeft) {
    for (int row = 0; row < texture.height; ++row) {
      uint8_t* line = rows + static_cast<size_t>(row) * stride;
      for (size_t left = 0, right = width - 1; left < right; ++left, --right)
        std::swap_ranges(line + left * bytesPerPixel, line + left * bytesPerPixel + bytesPerPixel,
                         line + right * bytesPerPixel);
    }
  }
}

}  // namespace

bool CTexture::loadTGAFile(const char* fileName) {
  std::vector<uint8_t> file;
  if (!ReadFileBytes(fileName, file)) {
    ReportText("Unable to open %s\n", fileName);
    return false;
  }
  if (file.empty()) {
    Report("textures", "%s is empty", fileName);
    return false;
  }
  if (file.size() < kHeaderSize) {
    Report("textures", "%s is shorter than a TGA header", fileName);
    return false;
  }
  const TGAHeader header = ParseHeader(file);
  if (header.imageType == kColorMapped || header.imageType == kRunLengthColorMapped) {
    Report("textures", "%s is a colour-mapped TGA, which is not supported", fileName);
    return false;
  }
  // Type 1 is the only colour map the format defines; the size of any other is unknown.
  if (header.colorMapType > 1) {
    Report("textures", "%s has an unknown colour map type %d", fileName, header.colorMapType);
    return false;
  }
  if (header.imageType == kUncompressedTrueColor) return loadUncompressedTGA(fileName, file);
  if (header.imageType == kRunLengthTrueColor) return loadCompressedTGA(fileName, file);
  Report("textures", "%s has an unsupported image type %d", fileName, header.imageType);
  return false;
}

bool CTexture::loadUncompressedTGA(const char* fileName, const std::vector<uint8_t>& file) {
  if (!HasTrueColorHeader(file, kUncompressedTrueColor)) {
    ReportText("%s is not an uncompressed true color TGA\n", fileName);
    return false;
  }
  CByteReader reader(file);
  if (!ReadImageSpec(*this, fileName, file, reader)) return false;
  stride = RowStride();
  const size_t rowBytes = static_cast<size_t>(bpp / 8) * width;
  if (reader.Remaining() < rowBytes * height) {
    ReportForFile("unable to read image data\n", fileName);
    return false;
  }
  try {
    pixels.assign(static_cast<size_t>(stride) * height, 0);
  } catch (const std::bad_alloc&) {
    ReportText("Unable to allocate data for %s of size %d x %d\n", fileName, stride, height);
    return false;
  }
  for (int row = 0; row < height; ++row) reader.Read(&pixels[static_cast<size_t>(row) * stride], rowBytes);
  BringIntoEngineOrder(*this, file[17]);
  return true;
}

// Packets: a header byte below 128 announces header + 1 raw pixels, one of 128 or more a run of
// header - 127 copies of the next pixel. Decoded pixels go to a buffer that grows only as real
// packets arrive, so a size the file merely claims costs nothing.
bool CTexture::loadCompressedTGA(const char* fileName, const std::vector<uint8_t>& file) {
  if (!HasTrueColorHeader(file, kRunLengthTrueColor)) {
    ReportText("%s is not an uncompressed true color TGA\n", fileName);
    return false;
  }
  CByteReader reader(file);
  if (!ReadImageSpec(*this, fileName, file, reader)) return false;
  const size_t bytesPerPixel = static_cast<size_t>(bpp / 8);
  const size_t total = static_cast<size_t>(width) * height;
  std::vector<uint8_t> decoded;
  decoded.reserve(std::min(total * bytesPerPixel, reader.Remaining() * 16));
  size_t counter = 0;
  uint8_t pixel[4] = {};
  while (counter < total) {
    uint8_t header = 0;
    if (!reader.ReadU8(header)) {
      ReportForFile("could not read RLE chunk header\n", fileName);
      return false;
    }
    const bool run = header >= 128;
    const size_t count = run ? header - 127u : header + 1u;
    // Pixel by pixel a packet either runs out of data or passes the pixel count first; a raw
    // pixel is read before it is counted, a run's pixel once before all of its copies.
    const size_t fitting = std::min(count, total - counter);
    const size_t readable = run ? (reader.Remaining() >= bytesPerPixel ? count : 0)
                                : std::min(count, reader.Remaining() / bytesPerPixel);
    if (readable < count && (run || readable <= fitting)) {
      ReportForFile("unable to read image data\n", fileName);
      return false;
    }
    if (fitting < count) {
      ReportForFile("too many pixels read\n", fileName);
      return false;
    }
    const size_t start = decoded.size();
    decoded.resize(start + count * bytesPerPixel);
    if (run) {
      reader.Read(pixel, bytesPerPixel);
      for (size_t i = 0; i < count; ++i)
        std::memcpy(&decoded[start + i * bytesPerPixel], pixel, bytesPerPixel);
    } else {
      reader.Read(&decoded[start], count * bytesPerPixel);
    }
    counter += count;
  }
  stride = RowStride();
  try {
    pixels.assign(static_cast<size_t>(stride) * height, 0);
  } catch (const std::bad_alloc&) {
    ReportText("Unable to allocate data for %s of size %d x %d\n", fileName, stride, height);
    return false;
  }
  const size_t rowBytes = bytesPerPixel * width;
  for (int row = 0; row < height; ++row) {
    std::memcpy(&pixels[static_cast<size_t>(row) * stride], &decoded[row * rowBytes], rowBytes);
  }
  BringIntoEngineOrder(*this, file[17]);
  return true;
}
