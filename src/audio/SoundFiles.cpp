// The sound cache and the two loaders that fill it.

#include <AL/al.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <future>
#include <utility>

#include "audio/OGGFile.h"
#include "audio/SoundManager.h"
#include "audio/WAVFile.h"
#include "base/Report.h"

namespace {

bool EndsWith(const char* path, const char* suffix) {
  const size_t pathLength = std::strlen(path);
  const size_t suffixLength = std::strlen(suffix);
  return pathLength >= suffixLength && std::strcmp(path + pathLength - suffixLength, suffix) == 0;
}

}  // namespace

// Paths are compared exactly, case included: the same file under two spellings loads twice.
unsigned CSoundManager::LoadSound(const char* path) {
  if (!path) return 0;
  for (const CSoundBufferEntry& entry : buffers) {
    if (entry.path == path) return entry.buffer;
  }
  if (EndsWith(path, "OGG") || EndsWith(path, "ogg")) return LoadOGG(path);
  if (EndsWith(path, "WAV") || EndsWith(path, "wav")) return LoadWAV(path);
  return 0;
}

// An error left pending by an earlier call would otherwise be taken for a failure of this load,
// so both loaders clear it before generating their buffer.
unsigned CSoundManager::LoadWAV(const char* path) {
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;

  ALenum format = AL_FORMAT_MONO16;
  ALvoid* data = nullptr;
  ALsizei size = 0;
  ALsizei frequency = 22050;
  bool loop = false;
  if (!LoadWAVFile(path, &format, &data, &size, &frequency, &loop)) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  alBufferData(buffer, format, data, size, frequency);
  std::free(data);
  if (alGetError() != AL_NO_ERROR) {
    Report("sound", "OpenAL refused the samples of \"%s\"", path);
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  buffers.push_back({buffer, path});
  return buffer;
}

// Decoded whole into memory and uploaded as one buffer; the music is not streamed.
void CSoundManager::PrefetchOGG(const char* path) {
  if (path == nullptr || prefetched.count(path)) return;
  const std::string file = path;
  prefetched[file] = std::async(std::launch::async, [file] {
    DecodedOGG decoded;
    ALenum format = AL_FORMAT_MONO16;
    ALsizei frequency = 0;
    decoded.decoded = LoadOGGFile(file.c_str(), &format, &decoded.samples, &frequency);
    decoded.format = format;
    decoded.frequency = frequency;
    return decoded;
  });
}

unsigned CSoundManager::LoadOGG(const char* path) {
  ALenum format = AL_FORMAT_MONO16;
  std::vector<char> samples;
  ALsizei frequency = 0;
  const auto started = prefetched.find(path);
  if (started != prefetched.end()) {
    DecodedOGG decoded = started->second.get();
    prefetched.erase(started);
    if (!decoded.decoded) return 0;
    format = decoded.format;
    samples = std::move(decoded.samples);
    frequency = decoded.frequency;
  } else if (!LoadOGGFile(path, &format, &samples, &frequency)) {
    return 0;
  }
  if (samples.size() > static_cast<size_t>(INT_MAX)) {
    Report("sound", "\"%s\" decodes to more samples than one buffer holds", path);
    return 0;
  }

  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;
  alBufferData(buffer, format, samples.data(), static_cast<ALsizei>(samples.size()), frequency);
  if (alGetError() != AL_NO_ERROR) {
    Report("sound", "OpenAL refused the samples of \"%s\"", path);
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  buffers.push_back({buffer, path});
  return buffer;
}
