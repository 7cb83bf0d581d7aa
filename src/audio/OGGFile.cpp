#include "audio/OGGFile.h"

#include <climits>
#include <cstdio>
#include <cstring>

// The header's static callback tables would be unused in every other file that includes it.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "base/Report.h"
#include "platform/FileSystem.h"

namespace {

constexpr int kDecodeChunkBytes = 65536;
constexpr int kLittleEndian = 0;
constexpr int kSixteenBitWords = 2;
constexpr int kSigned = 1;

size_t ReadFromFile(void* out, size_t size, size_t count, void* file) {
  return std::fread(out, size, count, static_cast<FILE*>(file));
}

int CloseFile(void* file) { return std::fclose(static_cast<FILE*>(file)); }

// The file is read as a stream, front to back, without seeking. A seekable open first scans the
// whole file for its links; on some damaged files that scan refuses what a sequential read
// decodes, and libvorbisfile leaks the headers it read on the way.
const ov_callbacks kStreamCallbacks = {ReadFromFile, nullptr, CloseFile, nullptr};

// The largest Ogg page: its 27-byte header, 255 lacing values and 255 segments of 255 bytes.
constexpr long kLargestPageBytes = 27 + 255 + 255 * 255;
constexpr unsigned char kEndOfStreamFlag = 0x04;

// Whether the file ends with a whole page that closes its stream. A file cut short (a download or
// a copy that stopped) ends inside a page or after one that is not the last; the decoder then just
// stops, so this is the only sign of it. The file is left at its start.
bool EndsWithLastPage(FILE* file) {
  const long size = platform::FileSize(file);
  const long tailSize = size < kLargestPageBytes ? size : kLargestPageBytes;
  std::vector<unsigned char> tail(static_cast<size_t>(tailSize > 0 ? tailSize : 0));
  bool whole = false;
  if (!tail.empty() && std::fseek(file, size - tailSize, SEEK_SET) == 0 &&
      std::fread(tail.data(), 1, tail.size(), file) == tail.size()) {
    const size_t n = tail.size();
    // The last page is the one whose stated length reaches exactly to the end of the file.
    for (size_t at = n >= 27 ? n - 27 + 1 : 0; at-- > 0;) {
      if (std::memcmp(&tail[at], "OggS", 4) != 0) continue;
      const size_t segments = tail[at + 26];
      if (at + 27 + segments > n) continue;
      size_t body = 0;
      for (size_t i = 0; i < segments; ++i) body += tail[at + 27 + i];
      if (at + 27 + segments + body != n) continue;
      whole = (tail[at + 5] & kEndOfStreamFlag) != 0;
      break;
    }
  }
  std::fseek(file, 0, SEEK_SET);
  return whole;
}

}  // namespace

bool LoadOGGFile(const char* path, ALenum* format, std::vector<char>* samples, ALsizei* frequency) {
  *format = AL_FORMAT_MONO16;
  *frequency = 0;
  samples->clear();
  if (!path) return false;
  FILE* file = platform::OpenFile(path, "rb");
  if (!file) {
    Report("sound", "cannot open \"%s\"", path);
    return false;
  }
  const bool complete = EndsWithLastPage(file);
  OggVorbis_File stream;
  if (ov_open_callbacks(file, &stream, nullptr, 0, kStreamCallbacks) != 0) {
    Report("sound", "\"%s\" is not an Ogg Vorbis file", path);
    std::fclose(file);
    return false;
  }
  // From here on ov_clear closes the file.
  const vorbis_info* info = ov_info(&stream, -1);
  if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 || info->rate > INT_MAX) {
    Report("sound", "\"%s\" has %d channels at %ld Hz, which cannot be played", path,
           info ? info->channels : 0, info ? info->rate : 0L);
    ov_clear(&stream);
    return false;
  }
  *format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  *frequency = static_cast<ALsizei>(info->rate);

  // The links of a chained stream each carry their own rate and channels, but one buffer has one
  // format: decoding stops at the first link whose format differs from the first link's.
  const long firstRate = info->rate;
  const int firstChannels = info->channels;

  std::vector<char> chunk(kDecodeChunkBytes);
  int currentSection = 0;
  int lastSection = -1;
  int holes = 0;
  // A stream read front to back reports a hole where one link ends and the next begins; a hole
  // counts as damage only when the samples after it are of the same link.
  bool holePending = false;
  bool keptFirstLinkOnly = false;
  for (;;) {
    const long decoded = ov_read(&stream, chunk.data(), kDecodeChunkBytes, kLittleEndian, kSixteenBitWords,
                                 kSigned, &currentSection);
    // A hole is a damaged or missing page: the decoder picks up again after it.
    if (decoded == OV_HOLE) {
      if (holePending) ++holes;
      holePending = true;
      continue;
    }
    if (decoded <= 0) break;
    const bool newLink = lastSection >= 0 && currentSection != lastSection;
    if (holePending && !newLink) ++holes;
    holePending = false;
    if (newLink) {
      const vorbis_info* linkInfo = ov_info(&stream, -1);
      if (!linkInfo || linkInfo->rate != firstRate || linkInfo->channels != firstChannels) {
        keptFirstLinkOnly = true;
        break;
      }
    }
    lastSection = currentSection;
    samples->insert(samples->end(), chunk.begin(), chunk.begin() + decoded);
  }
  if (holePending) ++holes;
  ov_clear(&stream);
  if (samples->empty()) {
    Report("sound", "\"%s\" holds no samples", path);
    return false;
  }
  if (holes > 0) {
    Report("sound", "\"%s\" is damaged: %d %s in the stream passed over", path, holes,
           holes == 1 ? "hole" : "holes");
  }
  if (!complete && !keptFirstLinkOnly) {
    const double seconds =
        static_cast<double>(samples->size()) / (2.0 * firstChannels * static_cast<double>(firstRate));
    Report("sound",
           "\"%s\" is cut short: it ends before the last page of its stream; the %.1f s decoded are played",
           path, seconds);
  }
  if (keptFirstLinkOnly) {
    Report("sound",
           "\"%s\" is a chained stream whose links differ in rate or channels; only its first "
           "link is kept",
           path);
  }
  return true;
}
