#include "audio/WAVFile.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Report.h"
#include "platform/FileSystem.h"

namespace {

// The one place where the reader touches the file: every read and skip is checked against the
// file's real size, so a chunk that claims more than the file holds is never read past its end.
class CBoundedFile {
 public:
  CBoundedFile(FILE* file, uint64_t size) : file(file), size(size), position(0) {}

  uint64_t Remaining() const { return size - position; }

  bool Read(void* out, uint64_t count) {
    if (count > Remaining()) return false;
    if (count == 0) return true;
    if (std::fread(out, 1, count, file) != count) {
      position = size;  // an I/O error ends the walk like the end of the file
      return false;
    }
    position += count;
    return true;
  }

  bool Skip(uint64_t count) {
    if (count > Remaining()) {
      position = size;
      return false;
    }
    position += count;
    return std::fseek(file, static_cast<long>(position), SEEK_SET) == 0;
  }

 private:
  FILE* file;
  uint64_t size;
  uint64_t position;
};

uint16_t ReadU16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

uint32_t ReadU32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

constexpr uint32_t kFmtBodyBytes = 16;
// The sampler header up to and including sampleLoops and samplerData; the loop records that may
// follow are not needed to know whether the sound loops.
constexpr uint32_t kSmplHeaderBytes = 36;
constexpr uint32_t kSampleLoopsOffset = 28;
// Zero bytes after the samples, as some mixers read a little past the end of a buffer.
constexpr uint32_t kSamplePadding = 31;

ALenum PCMFormat(uint16_t channels, uint16_t bitsPerSample) {
  if (channels == 1) return bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

constexpr uint16_t kFormatPCM = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// WAVE_FORMAT_EXTENSIBLE: cbSize, valid bits, channel mask, then the sub-format GUID, whose first
// two bytes are the format code and whose other fourteen are the same for every audio sub-format.
constexpr uint32_t kExtensibleBodyBytes = 40;
constexpr uint32_t kSubFormatOffset = 24;
constexpr uint8_t kAudioSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                             0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

const char* FormatName(uint16_t formatTag) {
  switch (formatTag) {
    case 0x0002:
      return "Microsoft ADPCM";
    case 0x0003:
      return "IEEE float";
    case 0x0006:
      return "A-law";
    case 0x0007:
      return "mu-law";
    case 0x0011:
      return "IMA ADPCM";
    case 0x0031:
      return "GSM 6.10";
    case 0x0055:
      return "MPEG layer 3";
    default:
      return nullptr;
  }
}

// The sample layout of a PCM "fmt " chunk, and what is wrong with it when it cannot be played.
struct CSampleLayout {
  uint16_t channels = 0;
  uint16_t bitsPerSample = 0;
  uint16_t blockAlign = 0;
  // 24- and 32-bit samples are cut to their upper 16 bits, which OpenAL can carry.
  bool convertTo16 = false;
};

// Writes the reason into fault and returns false when the samples are not PCM that can be played.
bool CheckSampleLayout(const CSampleLayout& layout, char* fault, size_t faultSize) {
  if (layout.channels < 1 || layout.channels > 2) {
    std::snprintf(fault, faultSize, "%u channels; only mono and stereo can be played",
                  static_cast<unsigned>(layout.channels));
    return false;
  }
  const uint16_t bits = layout.bitsPerSample;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    std::snprintf(fault, faultSize, "%u-bit PCM samples are not supported", static_cast<unsigned>(bits));
    return false;
  }
  if (layout.convertTo16 && layout.blockAlign != layout.channels * (bits / 8)) {
    std::snprintf(fault, faultSize, "a block alignment of %u does not match %u-bit samples",
                  static_cast<unsigned>(layout.blockAlign), static_cast<unsigned>(bits));
    return false;
  }
  return true;
}

// Keeps the two most significant bytes of every little-endian sample, in place.
uint32_t ConvertTo16Bit(uint8_t* samples, uint32_t byteCount, uint16_t bitsPerSample) {
  const uint32_t sampleBytes = bitsPerSample / 8u;
  const uint32_t count = byteCount / sampleBytes;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* sample = samples + i * sampleBytes;
    const uint8_t low = sample[sampleBytes - 2];
    const uint8_t high = sample[sampleBytes - 1];
    samples[2 * i] = low;
    samples[2 * i + 1] = high;
  }
  return count * 2;
}

}  // namespace

bool LoadWAVFile(const char* path, ALenum* format, ALvoid** data, ALsizei* size, ALsizei* frequency,
                 bool* loop) {
  *format = AL_FORMAT_MONO16;
  *data = nullptr;
  *size = 0;
  *frequency = 22050;
  *loop = false;
  if (!path) return false;
  FILE* file = platform::OpenFile(path, "rb");
  if (!file) {
    Report("sound", "cannot open \"%s\"", path);
    return false;
  }
  const long fileSize = platform::FileSize(file);
  CBoundedFile in(file, fileSize > 0 ? static_cast<uint64_t>(fileSize) : 0);

  const char* fault = nullptr;
  // Samples the engine cannot play are refused with their own reason, not as a damaged file.
  char unsupported[128] = {};
  uint8_t header[12];
  if (!in.Read(header, sizeof(header))) {
    fault = "too short for a RIFF header";
  } else if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) {
    // Another kind of file under a .wav name (an Ogg Vorbis file renamed) is not read as chunks.
    fault = "it does not begin with \"RIFF\" and \"WAVE\"";
  }
  uint32_t remaining = fault ? 0 : ((ReadU32(header + 4) + 1u) & ~1u) - 4u;

  bool pcmFormat = false;
  CSampleLayout layout;
  // Set when the "data" chunk ends before its stated size: the whole blocks there are kept.
  uint32_t declaredDataBytes = 0;
  uint32_t presentDataBytes = 0;
  bool truncated = false;
  bool dataChunkSeen = false;
  bool samplesSkipped = false;
  uint8_t chunkHeader[8];
  while (!fault && !unsupported[0] && remaining != 0 && in.Read(chunkHeader, sizeof(chunkHeader))) {
    const char* id = reinterpret_cast<const char*>(chunkHeader);
    uint32_t chunkSize = ReadU32(chunkHeader + 4);
    const bool isFmt = std::memcmp(id, "fmt ", 4) == 0;
    const bool isData = std::memcmp(id, "data", 4) == 0;
    const bool isSmpl = std::memcmp(id, "smpl", 4) == 0;
    if (chunkSize > in.Remaining()) {
      if (isData && pcmFormat) {
        declaredDataBytes = chunkSize;
        presentDataBytes = static_cast<uint32_t>(in.Remaining());
        chunkSize = presentDataBytes;
        truncated = true;
      } else {
        // A chunk of no interest that runs past the end (trailing junk) just ends the walk.
        if (isFmt || isData || isSmpl) fault = "a chunk runs past the end of the file";
        break;
      }
    }

    if (isData) dataChunkSeen = true;
    if (isData && !pcmFormat) samplesSkipped = true;
    if (isFmt) {
      uint8_t body[kExtensibleBodyBytes] = {};
      if (chunkSize < kFmtBodyBytes || !in.Read(body, kFmtBodyBytes)) {
        fault = "\"fmt \" chunk too short";
        break;
      }
      uint32_t bodyRead = kFmtBodyBytes;
      const uint16_t formatTag = ReadU16(body);
      layout.channels = ReadU16(body + 2);
      layout.blockAlign = ReadU16(body + 12);
      layout.bitsPerSample = ReadU16(body + 14);
      bool isPCM = formatTag == kFormatPCM;
      uint16_t subFormat = 0;
      if (formatTag == kFormatExtensible) {
        if (chunkSize < kExtensibleBodyBytes ||
            !in.Read(body + kFmtBodyBytes, kExtensibleBodyBytes - kFmtBodyBytes)) {
          fault = "\"fmt \" chunk too short for WAVE_FORMAT_EXTENSIBLE";
          break;
        }
        bodyRead = kExtensibleBodyBytes;
        subFormat = ReadU16(body + kSubFormatOffset);
        const bool audioGUID =
            std::memcmp(body + kSubFormatOffset + 2, kAudioSubFormatTail, sizeof(kAudioSubFormatTail)) == 0;
        isPCM = audioGUID && subFormat == kFormatPCM;
        if (!isPCM) {
          const char* name = audioGUID ? FormatName(subFormat) : nullptr;
          if (name) {
            std::snprintf(unsupported, sizeof(unsupported),
                          "WAVE_FORMAT_EXTENSIBLE with %s samples is not supported", name);
          } else {
            std::snprintf(unsupported, sizeof(unsupported),
                          "WAVE_FORMAT_EXTENSIBLE with a sub-format other than PCM is not supported");
          }
          break;
        }
      } else if (!isPCM) {
        const char* name = FormatName(formatTag);
        if (name) {
          std::snprintf(unsupported, sizeof(unsupported), "%s samples (format %u) are not supported", name,
                        static_cast<unsigned>(formatTag));
        } else {
          std::snprintf(unsupported, sizeof(unsupported), "sample format %u is not supported",
                        static_cast<unsigned>(formatTag));
        }
        break;
      }
      // 8- and 16-bit files are taken as they always were; only wider samples are checked closely.
      layout.convertTo16 = layout.bitsPerSample == 24 || layout.bitsPerSample == 32;
      if (layout.convertTo16 || formatTag == kFormatExtensible || layout.channels < 1 ||
          layout.channels > 2) {
        if (!CheckSampleLayout(layout, unsupported, sizeof(unsupported))) break;
      }
      pcmFormat = true;
      *format = PCMFormat(layout.channels, layout.convertTo16 ? 16 : layout.bitsPerSample);
      *frequency = static_cast<ALsizei>(ReadU32(body + 4) > INT_MAX ? INT_MAX : ReadU32(body + 4));
      in.Skip(chunkSize - bodyRead);
    } else if (isData && pcmFormat) {
      const uint16_t blockAlign = layout.blockAlign;
      if (blockAlign == 0) {
        fault = "PCM samples with a block alignment of 0";
        break;
      }
      if (chunkSize > static_cast<uint32_t>(INT_MAX) - kSamplePadding) {
        fault = "\"data\" chunk too large";
        break;
      }
      // Only whole blocks are read; a partial block at the end stays zero like the padding. What a
      // truncated chunk holds ends with its last whole block.
      const uint32_t wholeBlockBytes = chunkSize / blockAlign * blockAlign;
      if (truncated) {
        if (wholeBlockBytes == 0) {
          fault = "the \"data\" chunk is cut off before its first sample";
          break;
        }
        chunkSize = wholeBlockBytes;
      }
      std::free(*data);  // a later "data" chunk replaces an earlier one
      *data = nullptr;
      *size = 0;
      uint8_t* samples = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(chunkSize) + kSamplePadding));
      *data = samples;
      *size = static_cast<ALsizei>(chunkSize);
      if (samples) {
        if (!in.Read(samples, wholeBlockBytes)) {
          fault = "cannot read the samples";
          break;
        }
        std::memset(samples + wholeBlockBytes, 0, chunkSize - wholeBlockBytes + kSamplePadding);
        if (layout.convertTo16) {
          const uint32_t converted = ConvertTo16Bit(samples, wholeBlockBytes, layout.bitsPerSample);
          std::memset(samples + converted, 0, chunkSize - converted);
          *size = static_cast<ALsizei>(converted);
        }
        in.Skip(chunkSize - wholeBlockBytes);
      } else {
        in.Skip(chunkSize);
      }
      if (truncated) break;
    } else if (isSmpl) {
      uint8_t body[kSmplHeaderBytes];
      if (chunkSize < kSmplHeaderBytes || !in.Read(body, sizeof(body))) {
        fault = "\"smpl\" chunk too short";
        break;
      }
      *loop = ReadU32(body + kSampleLoopsOffset) != 0;
      in.Skip(chunkSize - kSmplHeaderBytes);
    } else {
      in.Skip(chunkSize);
    }
    // The pad byte of an odd chunk may be missing at the very end of a file; that is harmless.
    if (chunkSize % 2 != 0) in.Skip(1);
    remaining -= ((chunkSize + 1u) & ~1u) + 8u;
  }
  std::fclose(file);
  if (!fault && !unsupported[0] && !dataChunkSeen) fault = "it holds no \"data\" chunk";

  if (fault || unsupported[0]) {
    if (fault) {
      Report("sound", "\"%s\" is not a readable WAVE file (%s)", path, fault);
    } else {
      Report("sound", "\"%s\" is refused: %s", path, unsupported);
    }
    std::free(*data);
    *data = nullptr;
    *size = 0;
    return false;
  }
  if (samplesSkipped && !*data) {
    Report("sound", "\"%s\" has no \"fmt \" chunk before its \"data\" chunk; its samples are skipped", path);
  }
  if (truncated) {
    Report("sound",
           "\"%s\" is truncated: its \"data\" chunk states %u bytes but the file holds %u; "
           "the whole samples there are kept",
           path, declaredDataBytes, presentDataBytes);
  }
  return true;
}
