#include "audio/OGGFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/WaveBackend.h"
#include "writers/OggWriter.h"
#include "writers/WAVWriter.h"

namespace {

std::vector<int16_t> AsSamples(const std::vector<char>& bytes) {
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  }
  return samples;
}

double RMS(const std::vector<int16_t>& samples, int channels, int channel) {
  double sum = 0.0;
  size_t count = 0;
  for (size_t i = static_cast<size_t>(channel); i < samples.size();
       i += static_cast<size_t>(channels), ++count) {
    sum += static_cast<double>(samples[i]) * samples[i];
  }
  return count ? std::sqrt(sum / count) : 0.0;
}

TEST(OGGFileTest, MonoToneDecodesToItsLengthAndLoudness) {
  const int rate = 22050;
  const float amplitude = 0.5f;
  ASSERT_TRUE(writers::WriteOggVorbis("tone.ogg", 1, rate, audiotest::Tone(440.0f, 0.5f, rate, amplitude)));
  ALenum format = 0;
  ALsizei frequency = 0;
  std::vector<char> bytes;
  ASSERT_TRUE(LoadOGGFile("tone.ogg", &format, &bytes, &frequency));
  EXPECT_EQ(format, AL_FORMAT_MONO16);
  EXPECT_EQ(frequency, rate);
  EXPECT_EQ(bytes.size(), static_cast<size_t>(rate / 2) * 2);
  // A sine of amplitude a has an RMS of a / sqrt(2); the lossy codec may shift it a little.
  EXPECT_NEAR(RMS(AsSamples(bytes), 1, 0), 32767.0 * amplitude / std::sqrt(2.0), 1500.0);
}

TEST(OGGFileTest, StereoKeepsItsChannelsApart) {
  const int rate = 44100;
  const std::vector<float> tone = audiotest::Tone(330.0f, 0.25f, rate, 0.6f);
  std::vector<float> interleaved(tone.size() * 2, 0.0f);
  for (size_t i = 0; i < tone.size(); ++i) interleaved[2 * i + 1] = tone[i];  // right channel only
  ASSERT_TRUE(writers::WriteOggVorbis("right.ogg", 2, rate, interleaved));
  ALenum format = 0;
  ALsizei frequency = 0;
  std::vector<char> bytes;
  ASSERT_TRUE(LoadOGGFile("right.ogg", &format, &bytes, &frequency));
  EXPECT_EQ(format, AL_FORMAT_STEREO16);
  EXPECT_EQ(frequency, rate);
  const std::vector<int16_t> samples = AsSamples(bytes);
  EXPECT_EQ(samples.size(), interleaved.size());
  EXPECT_GT(RMS(samples, 2, 1), 10000.0);
  EXPECT_LT(RMS(samples, 2, 0), 500.0);
}

TEST(OGGFileTest, FilesThatAreNotOggVorbisFail) {
  ASSERT_TRUE(writers::WritePCMWAV("disguised.ogg", 1, 22050, 16, std::vector<uint8_t>(400, 0x40)));
  ASSERT_TRUE(writers::WriteFileBytes("empty.ogg", {}));
  for (const char* path : {"disguised.ogg", "empty.ogg", "no-such-music.ogg"}) {
    ALenum format = 0;
    ALsizei frequency = -1;
    std::vector<char> bytes(3);
    EXPECT_FALSE(LoadOGGFile(path, &format, &bytes, &frequency)) << path;
    EXPECT_TRUE(bytes.empty()) << path;
  }
}

// Noise compresses badly, so most of the file is audio pages rather than the codec headers.
TEST(OGGFileTest, CutFileKeepsWhatDecodesBeforeTheCut) {
  const int rate = 22050;
  std::vector<float> noise(static_cast<size_t>(rate) * 4);
  uint32_t seed = 12345;
  for (float& sample : noise) {
    seed = seed * 1664525u + 1013904223u;
    sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
  }
  ASSERT_TRUE(writers::WriteOggVorbis("noise.ogg", 1, rate, noise));
  std::vector<unsigned char> file;
  ASSERT_TRUE(platform::ReadWholeFile("noise.ogg", file));
  file.resize(file.size() * 6 / 10);
  ASSERT_TRUE(writers::WriteFileBytes("cut.ogg", std::vector<uint8_t>(file.begin(), file.end())));
  ALenum format = 0;
  ALsizei frequency = 0;
  std::vector<char> bytes;
  ASSERT_TRUE(LoadOGGFile("cut.ogg", &format, &bytes, &frequency));
  EXPECT_GT(bytes.size(), noise.size() * 2 / 10);
  EXPECT_LT(bytes.size(), noise.size() * 2);
}

}  // namespace
