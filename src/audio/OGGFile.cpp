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

  // The links of a chained stream each carry their own rate and channels, but one buffer has one
  // format: when any link differs from the first, only the first link is kept.
  bool linksDiffer = false;
  const long links = ov_streams(&stream);
  for (long link = 1; link < links && !linksDiffer; ++link) {
    const vorbis_info* other = ov_info(&stream, static_cast<int>(link));
    linksDiffer = !other || other->rate != info->rate || other->channels != info->channels;
  }
  const long firstRate = info->rate;
  const int firstChannels = info->channels;

  std::vector<char> chunk(kDecodeChunkBytes);
  int currentSection = 0;
  int firstSection = -1;
  int holes = 0;
  bool keptFirstLinkOnly = false;
  for (;;) {
    const long decoded = ov_read(&stream, chunk.data(), kDecodeChunkBytes, kLittleEndian, kSixteenBitWords,
                                 kSigned, &currentSection);
    // A hole is a damaged or missing page: the decoder picks up again after it.
    if (decoded == OV_HOLE) {
      ++holes;
      continue;
    }
    if (decoded <= 0) break;
    if (firstSection < 0) firstSection = currentSection;
    if (currentSection != firstSection) {
      // An unseekable stream does not list its links up front; the format is checked as each begins.
      const vorbis_info* linkInfo = ov_info(&stream, -1);
      const bool differs = !linkInfo || linkInfo->rate != firstRate || linkInfo->channels != firstChannels;
      if (linksDiffer || differs) {
        keptFirstLinkOnly = true;
        break;
      }
    }
    samples->insert(samples->end(), chunk.begin(), chunk.begin() + decoded);
  }
  ov_clear(&stream);
  if (samples->empty()) {
    std::printf("LoadOGG: \"%s\" holds no samples\n", path);
    return false;
  }
  if (holes > 0) {
    std::printf("LoadOGG: \"%s\" is damaged: %d %s in the stream passed over\n", path, holes,
                holes == 1 ? "hole" : "holes");
  }
  if (keptFirstLinkOnly) {
    std::printf(
        "LoadOGG: \"%s\" is a chained stream whose links differ in rate or channels; only its first "
        "link is kept\n",
        path);
  }
  return true;
}
