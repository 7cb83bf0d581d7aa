#include "audio/WAVFile.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    std::printf("LoadWAVFile: cannot open \"%s\"\n", path);
    return false;
  }
  const long fileSize = platform::FileSize(file);
  CBoundedFile in(file, fileSize > 0 ? static_cast<uint64_t>(fileSize) : 0);

  const char* fault = nullptr;
  uint8_t header[12];
  if (!in.Read(header, sizeof(header))) fault = "too short for a RIFF header";
  uint32_t remaining = fault ? 0 : ((ReadU32(header + 4) + 1u) & ~1u) - 4u;

  bool pcmFormat = false;
  uint16_t blockAlign = 0;
  uint8_t chunkHeader[8];
  while (!fault && remaining != 0 && in.Read(chunkHeader, sizeof(chunkHeader))) {
    const char* id = reinterpret_cast<const char*>(chunkHeader);
    const uint32_t chunkSize = ReadU32(chunkHeader + 4);
    const bool isFmt = std::memcmp(id, "fmt ", 4) == 0;
    const bool isData = std::memcmp(id, "data", 4) == 0;
    const bool isSmpl = std::memcmp(id, "smpl", 4) == 0;
    if (chunkSize > in.Remaining()) {
      // A chunk of no interest that runs past the end (trailing junk) just ends the walk.
      if (isFmt || isData || isSmpl) fault = "a chunk runs past the end of the file";
      break;
    }

    if (isFmt) {
      uint8_t body[kFmtBodyBytes];
      if (chunkSize < kFmtBodyBytes || !in.Read(body, sizeof(body))) {
        fault = "\"fmt \" chunk too short";
        break;
      }
      pcmFormat = ReadU16(body) == 1;
      if (pcmFormat) {
        *format = PCMFormat(ReadU16(body + 2), ReadU16(body + 14));
        *frequency = static_cast<ALsizei>(ReadU32(body + 4) > INT_MAX ? INT_MAX : ReadU32(body + 4));
        blockAlign = ReadU16(body + 12);
      }
      in.Skip(chunkSize - kFmtBodyBytes);
    } else if (isData && pcmFormat) {
      if (blockAlign == 0) {
        fault = "PCM samples with a block alignment of 0";
        break;
      }
      if (chunkSize > static_cast<uint32_t>(INT_MAX) - kSamplePadding) {
        fault = "\"data\" chunk too large";
        break;
      }
      std::free(*data);  // a later "data" chunk replaces an earlier one
      uint8_t* samples = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(chunkSize) + kSamplePadding));
      *data = samples;
      *size = static_cast<ALsizei>(chunkSize);
      if (samples) {
        // Only whole blocks are read; a partial block at the end stays zero like the padding.
        const uint32_t wholeBlockBytes = chunkSize / blockAlign * blockAlign;
        if (!in.Read(samples, wholeBlockBytes)) {
          fault = "cannot read the samples";
          break;
        }
        std::memset(samples + wholeBlockBytes, 0, chunkSize - wholeBlockBytes + kSamplePadding);
        in.Skip(chunkSize - wholeBlockBytes);
      } else {
        in.Skip(chunkSize);
      }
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

  if (fault) {
    std::printf("LoadWAVFile: \"%s\" is not a readable WAVE file (%s)\n", path, fault);
    std::free(*data);
    *data = nullptr;
    *size = 0;
    return false;
  }
  return true;
}
