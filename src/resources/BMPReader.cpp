// Windows and OS/2 bitmaps: 24-bit images and 8-bit palette images, stored plainly or (8-bit and
// 4-bit indices) run-length coded. Every information header from the 12-byte OS/2 one to the
// 124-byte BITMAPV5HEADER is read; the palette follows the header at the size the file states.

#include <climits>
#include <new>

#include "base/Report.h"
#include "resources/ByteReader.h"
#include "resources/Texture.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;      // OS/2 1.x: 16-bit size fields, 3-byte palette entries
constexpr uint32_t kShortestInfoHeader = 16;  // OS/2 2.x headers may stop after the bit count
constexpr uint32_t kWindowsInfoHeader = 40;   // BITMAPINFOHEADER
constexpr uint32_t kLongestOS2Header = 64;
constexpr size_t kPaletteEntries = 256;
// Compression codes of the information header.
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kRunLength8 = 1;
constexpr uint32_t kRunLength4 = 2;
// A run-length pair stands for at most 255 pixels, some 128 per byte; end-of-line and delta codes
// can leave more of an image blank, but a file claiming over twice that many pixels per byte of
// its data is refused before anything is allocated for it.
constexpr uint64_t kMaxPixelsPerRunLengthByte = 256;

struct BMPHeader {
  uint32_t pixelOffset = 0;
  uint32_t headerSize = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
};

// "BM", the file header and an information header of a known kind, all inside the file.
bool IsLegalBMP(const std::vector<uint8_t>& file) {
  if (file.size() < kFileHeaderSize + 4 || CByteReader::U16At(file.data()) != 0x4D42) return false;
  const uint32_t headerSize = CByteReader::U32At(&file[kFileHeaderSize]);
  if (headerSize != kCoreHeaderSize && headerSize < kShortestInfoHeader) return false;
  return headerSize <= file.size() - kFileHeaderSize;
}

// The caller has checked IsLegalBMP. Fields that a shortened OS/2 2.x header leaves out read as 0.
BMPHeader ParseHeader(const std::vector<uint8_t>& file) {
  BMPHeader header;
  header.pixelOffset = CByteReader::U32At(&file[10]);
  header.headerSize = CByteReader::U32At(&file[kFileHeaderSize]);
  const uint8_t* info = &file[kFileHeaderSize];
  if (header.headerSize == kCoreHeaderSize) {
    header.width = CByteReader::U16At(info + 4);
    header.height = CByteReader::U16At(info + 6);
    header.bitCount = CByteReader::U16At(info + 10);
    return header;
  }
  auto field = [&](uint32_t offset) {
    return offset + 4 <= header.headerSize ? CByteReader::U32At(info + offset) : 0u;
  };
  header.width = static_cast<int32_t>(field(4));
  header.height = static_cast<int32_t>(field(8));
  header.bitCount = CByteReader::U16At(info + 14);
  header.compression = field(16);
  header.colorsUsed = field(32);
  return header;
}

bool IsOS2Header(uint32_t headerSize) {
  return headerSize == kCoreHeaderSize ||
         (headerSize <= kLongestOS2Header && headerSize != kWindowsInfoHeader && headerSize != 52 &&
          headerSize != 56);
}

const char* CompressionName(const BMPHeader& header) {
  switch (header.compression) {
    case kRunLength8:
      return "RLE8";
    case kRunLength4:
      return "RLE4";
    case 3:
      return IsOS2Header(header.headerSize) ? "Huffman" : "bit-field";
    case 4:
      return IsOS2Header(header.headerSize) ? "RLE24" : "JPEG";
    case 5:
      return "PNG";
    case 6:
      return "alpha bit-field";
    default:
      return "an unknown";
  }
}

void ReportCompression(const char* fileName, const BMPHeader& header) {
  Report("textures", "%s uses %s compression, which is not supported", fileName, CompressionName(header));
}

// Width and height must be positive; the row length is the file's, rounded up to 4 bytes.
bool TakeSize(CTexture& texture, const char* fileName, const BMPHeader& header, int storedBits) {
  if (header.width <= 0 || header.height <= 0) {
    Report("textures", "%s has an unsupported size of %d x %d", fileName, header.width, header.height);
    return false;
  }
  const uint64_t stride = ((static_cast<uint64_t>(storedBits) * header.width + 31) / 32) * 4;
  if (stride > INT_MAX) {
    Report("textures", "%s is shorter than its header says", fileName);
    return false;
  }
  texture.width = header.width;
  texture.height = header.height;
  texture.stride = static_cast<int>(stride);
  return true;
}

// The stored rows, which must lie inside the file.
bool ReadPixelRows(CTexture& texture, const char* fileName, const std::vector<uint8_t>& file,
                   const BMPHeader& header) {
  const uint64_t pixelOffset = header.pixelOffset;
  const uint64_t imageBytes = static_cast<uint64_t>(texture.stride) * static_cast<uint64_t>(texture.height);
  if (pixelOffset > file.size() || imageBytes > file.size() - pixelOffset) {
    Report("textures", "%s is shorter than its header says", fileName);
    return false;
  }
  try {
    texture.pixels.assign(file.begin() + pixelOffset, file.begin() + pixelOffset + imageBytes);
  } catch (const std::bad_alloc&) {
    ReportText("Unable to allocate data for %s of size %d x %d\n", fileName, texture.stride, texture.height);
    return false;
  }
  return true;
}

// Run-length coded indices of 8 or 4 bits into rows of one byte per pixel, bottom row first as
// stored. A pair (count > 0, value) is a run; (0, 0) ends a line, (0, 1) the bitmap, (0, 2, dx, dy)
// moves the pen, and (0, n >= 3) is followed by n literal indices padded to 16 bits. Pixels that no
// code reaches keep index 0; pixels past a row's end are dropped. False when the data ends first.
bool DecodeRunLength(const uint8_t* data, size_t size, int indexBits, const CTexture& texture,
                     std::vector<uint8_t>& indices) {
  const size_t stride = static_cast<size_t>(texture.stride);
  const uint64_t width = static_cast<uint64_t>(texture.width);
  const uint64_t height = static_cast<uint64_t>(texture.height);
  uint64_t x = 0, y = 0;
  auto put = [&](uint8_t index) {
    if (x < width && y < height) indices[y * stride + x] = index;
    ++x;
  };
  auto nibble = [](uint8_t pair, size_t i) {
    return static_cast<uint8_t>(i % 2 == 0 ? pair >> 4 : pair & 0x0F);
  };
  size_t in = 0;
  while (y < height) {
    if (size - in < 2) return false;
    const uint8_t count = data[in];
    const uint8_t value = data[in + 1];
    in += 2;
    if (count > 0) {
      for (size_t i = 0; i < count; ++i) put(indexBits == 8 ? value : nibble(value, i));
      continue;
    }
    if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (size - in < 2) return false;
      x += data[in];
      y += data[in + 1];
      in += 2;
    } else {
      const size_t bytes = indexBits == 8 ? value : (value + 1u) / 2;
      if (size - in < bytes) return false;
      for (size_t i = 0; i < value; ++i) put(indexBits == 8 ? data[in + i] : nibble(data[in + i / 2], i));
      in += bytes;
      // The pad byte after an odd-length literal may be missing at the very end of the data.
      if (bytes % 2 == 1 && in < size) ++in;
    }
  }
  return true;
}

bool ReadRunLengthRows(CTexture& texture, const char* fileName, const std::vector<uint8_t>& file,
                       const BMPHeader& header, int indexBits) {
  if (header.pixelOffset > file.size()) {
    Report("textures", "%s is shorter than its header says", fileName);
    return false;
  }
  const size_t dataSize = file.size() - header.pixelOffset;
  const uint64_t pixelCount = static_cast<uint64_t>(texture.width) * static_cast<uint64_t>(texture.height);
  if (pixelCount > dataSize * kMaxPixelsPerRunLengthByte) {
    Report("textures", "%s claims more pixels than its run-length data can hold", fileName);
    return false;
  }
  try {
    texture.pixels.assign(static_cast<size_t>(texture.stride) * texture.height, 0);
  } catch (const std::bad_alloc&) {
    ReportText("Unable to allocate data for %s of size %d x %d\n", fileName, texture.stride, texture.height);
    return false;
  }
  if (!DecodeRunLength(file.data() + header.pixelOffset, dataSize, indexBits, texture, texture.pixels)) {
    Report("textures", "%s ends before its last pixel", fileName);
    texture.pixels.clear();
    return false;
  }
  return true;
}

// The file's entries are blue, green, red (and a reserved byte except in OS/2 1.x files); the record
// keeps 256 entries of red, green, blue, black past the ones the file gives. The palette ends where
// the file or the pixel data begins.
void ReadPalette(CTexture& texture, const std::vector<uint8_t>& file, const BMPHeader& header,
                 int indexBits) {
  const size_t entrySize = header.headerSize == kCoreHeaderSize ? 3 : 4;
  const size_t start = kFileHeaderSize + header.headerSize;
  const size_t largest = size_t{1} << indexBits;
  size_t count = header.colorsUsed > 0 && header.colorsUsed < largest ? header.colorsUsed : largest;
  size_t end = file.size();
  if (header.pixelOffset > start && header.pixelOffset < end) end = header.pixelOffset;
  if (count > (end - start) / entrySize) count = (end - start) / entrySize;
  const uint8_t* entries = file.data() + start;
  for (size_t entry = 0; entry < count; ++entry) {
    texture.palette[entry * 3] = entries[entry * entrySize + 2];
    texture.palette[entry * 3 + 1] = entries[entry * entrySize + 1];
    texture.palette[entry * 3 + 2] = entries[entry * entrySize];
  }
}

bool IsGreyRamp(const std::vector<uint8_t>& palette) {
  for (size_t entry = 0; entry < kPaletteEntries; ++entry) {
    for (size_t channel = 0; channel < 3; ++channel) {
      if (palette[entry * 3 + channel] != entry) return false;
    }
  }
  return true;
}

// Indices uploaded as luminance show the palette's colours only when entry i is grey level i; any
// other palette is applied here, giving blue-green-red rows like a 24-bit file's.
bool ExpandPalette(CTexture& texture, const char* fileName) {
  const int rgbStride = texture.RowStride(24, texture.width);
  std::vector<uint8_t> rgb;
  try {
    rgb.assign(static_cast<size_t>(rgbStride) * texture.height, 0);
  } catch (const std::bad_alloc&) {
    ReportText("Unable to allocate data for %s of size %d x %d\n", fileName, rgbStride, texture.height);
    return false;
  }
  for (int row = 0; row < texture.height; ++row) {
    const uint8_t* indices = &texture.pixels[static_cast<size_t>(row) * texture.stride];
    uint8_t* out = &rgb[static_cast<size_t>(row) * rgbStride];
    for (int x = 0; x < texture.width; ++x) {
      const uint8_t* color = &texture.palette[indices[x] * 3u];
      out[x * 3] = color[2];
      out[x * 3 + 1] = color[1];
      out[x * 3 + 2] = color[0];
    }
  }
  texture.pixels.swap(rgb);
  texture.bpp = 24;
  texture.stride = rgbStride;
  texture.fileFormat = GL_RGB;
  return true;
}

}  // namespace

bool CTexture::loadBMPFile(const char* fileName) {
  std::vector<uint8_t> file;
  if (!ReadFileBytes(fileName, file)) {
    ReportText("Unable to open %s\n", fileName);
    return false;
  }
  if (!IsLegalBMP(file)) {
    ReportText("%s is not a legal .bmp\n", fileName);
    return false;
  }
  const BMPHeader header = ParseHeader(file);
  switch (header.bitCount) {
    case 4:
      if (header.compression != kRunLength4) break;
      return load8BitBMP(fileName, file);
    case 8:
      return load8BitBMP(fileName, file);
    case 24:
      return load24BitBMP(fileName, file);
    default:
      break;
  }
  ReportText("%s has an unsupported bpp\n", fileName);
  Report("textures", "%s has %u bits per pixel%s; 8 and 24, and 4 with run-length coding, are read", fileName,
         static_cast<unsigned>(header.bitCount), header.bitCount == 4 ? " without run-length coding" : "");
  return false;
}

bool CTexture::load24BitBMP(const char* fileName, const std::vector<uint8_t>& file) {
  if (!IsLegalBMP(file)) {
    ReportText("%s is not a legal .bmp\n", fileName);
    return false;
  }
  const BMPHeader header = ParseHeader(file);
  if (header.bitCount != 24) {
    ReportText("%s is not a 24 bit .bmp\n", fileName);
    return false;
  }
  if (header.compression != kUncompressed) {
    ReportCompression(fileName, header);
    return false;
  }
  bpp = 24;
  fileFormat = GL_RGB;
  return TakeSize(*this, fileName, header, 24) && ReadPixelRows(*this, fileName, file, header);
}

// 8-bit indices, plain or RLE8, and RLE4 indices, all held as one byte per pixel.
bool CTexture::load8BitBMP(const char* fileName, const std::vector<uint8_t>& file) {
  if (!IsLegalBMP(file)) {
    ReportText("%s is not a legal .bmp\n", fileName);
    return false;
  }
  const BMPHeader header = ParseHeader(file);
  const bool runLength4 = header.bitCount == 4 && header.compression == kRunLength4;
  if (header.bitCount != 8 && !runLength4) {
    ReportText("%s is not an 8 bit .bmp\n", fileName);
    return false;
  }
  if (header.bitCount == 8 && header.compression != kUncompressed && header.compression != kRunLength8) {
    ReportCompression(fileName, header);
    return false;
  }
  bpp = 8;
  fileFormat = GL_COLOR_INDEX;
  hasPalette = 1;
  paletteBpp = 24;
  paletteFormat = GL_RGB;
  try {
    palette.assign(kPaletteEntries * 3, 0);
  } catch (const std::bad_alloc&) {
    ReportText("Unable to allocate space for palette\n");
    ReportText("%s\n", fileName);
    return false;
  }
  ReadPalette(*this, file, header, header.bitCount);
  if (!TakeSize(*this, fileName, header, 8)) return false;
  const bool read = header.compression == kUncompressed
                        ? ReadPixelRows(*this, fileName, file, header)
                        : ReadRunLengthRows(*this, fileName, file, header, header.bitCount);
  if (!read) return false;
  return IsGreyRamp(palette) || ExpandPalette(*this, fileName);
}
