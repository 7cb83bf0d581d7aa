#include "audio/OGGFile.h"

#include <climits>
#include <cstdio>

// The static callback tables of the header are for ov_open_callbacks, which is not used.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "platform/FileSystem.h"

namespace {

constexpr int kDecodeChunkBytes = 65536;
constexpr int kLittleEndian = 0;
constexpr int kSixteenBitWords = 2;
constexpr int kSigned = 1;

}  // namespace

bool LoadOGGFile(const char* path, ALenum* format, std::vector<char>* samples, ALsizei* frequency) {
  *format = AL_FORMAT_MONO16;
  *frequency = 0;
  samples->clear();
  if (!path) return false;
  FILE* file = platform::OpenFile(path, "rb");
  if (!file) {
    std::printf("LoadOGG: cannot open \"%s\"\n", path);
    return false;
  }
  OggVorbis_File stream;
  if (ov_open(file, &stream, nullptr, 0) != 0) {
    std::printf("LoadOGG: \"%s\" is not an Ogg Vorbis file\n", path);
    std::fclose(file);
    return false;
  }
  // From here on ov_clear closes the file.
  const vorbis_info* info = ov_info(&stream, -1);
  if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 || info->rate > INT_MAX) {
    std::printf("LoadOGG: \"%s\" has %d channels at %ld Hz, which cannot be played\n", path,
                info ? info->channels : 0, info ? info->rate : 0L);
    ov_clear(&stream);
    return false;
  }
  *format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  *frequency = static_cast<ALsizei>(info->rate);

  std::vector<char> chunk(kDecodeChunkBytes);
  int currentSection = 0;
  for (;;) {
    const long decoded = ov_read(&stream, chunk.data(), kDecodeChunkBytes, kLittleEndian, kSixteenBitWords,
                                 kSigned, &currentSection);
    if (decoded <= 0) break;
    samples->insert(samples->end(), chunk.begin(), chunk.begin() + decoded);
  }
  ov_clear(&stream);
  return true;
}
