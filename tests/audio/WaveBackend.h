#pragma once
// Points OpenAL Soft at its wave-file backend, so that whatever a test plays is written to a file
// instead of a sound card, and reads that file back as float frames.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/FileSystem.h"

namespace audiotest {

inline std::string WorkingFile(const char* name) {
  char folder[4096];
  if (!getcwd(folder, sizeof(folder))) return name;
  return std::string(folder) + "/" + name;
}

inline std::string WaveOutputPath() { return WorkingFile("openal-output.wav"); }

// OpenAL Soft reads its configuration once, at the first call into the library: this has to run
// before any test touches OpenAL.
class WaveBackendEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    const std::string config = WorkingFile("alsoft-wave.conf");
    FILE* file = std::fopen(config.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fprintf(file, "[general]\ndrivers=wave\n[wave]\nfile=%s\n", WaveOutputPath().c_str());
    std::fclose(file);
    setenv("ALSOFT_CONF", config.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
  }
};

// The output of the wave backend: 32-bit float samples, interleaved, in a WAVE_FORMAT_EXTENSIBLE
// file. Only the fields needed here are read.
struct WaveOutput {
  int channels = 0;
  int samplesPerSec = 0;
  std::vector<float> samples;
  size_t Frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
  float At(size_t frame, int channel) const {
    return samples[frame * static_cast<size_t>(channels) + channel];
  }
};

inline uint32_t LittleU32(const unsigned char* bytes) {
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

inline bool ReadWaveOutput(WaveOutput* output) {
  std::vector<unsigned char> bytes;
  if (!platform::ReadWholeFile(WaveOutputPath().c_str(), bytes) || bytes.size() < 12) return false;
  size_t position = 12;
  int bitsPerSample = 0;
  while (position + 8 <= bytes.size()) {
    const unsigned char* chunk = bytes.data() + position;
    const size_t size = LittleU32(chunk + 4);
    const size_t available = bytes.size() - position - 8;
    const size_t body = size < available ? size : available;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && body >= 16) {
      output->channels = chunk[10] | (chunk[11] << 8);
      output->samplesPerSec = static_cast<int>(LittleU32(chunk + 12));
      bitsPerSample = chunk[22] | (chunk[23] << 8);
    } else if (std::memcmp(chunk, "data", 4) == 0 && bitsPerSample == 32) {
      output->samples.resize(body / 4);
      std::memcpy(output->samples.data(), chunk + 8, output->samples.size() * 4);
      return output->channels > 0;
    }
    position += 8 + body + (body & 1);
  }
  return false;
}

// A sine tone of the given frequency, as float samples for the Ogg writer.
inline std::vector<float> Tone(float frequency, float seconds, int samplesPerSec, float amplitude) {
  std::vector<float> samples(static_cast<size_t>(seconds * samplesPerSec));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = amplitude * std::sin(6.2831853f * frequency * static_cast<float>(i) / samplesPerSec);
  }
  return samples;
}

}  // namespace audiotest
