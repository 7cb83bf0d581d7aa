/*
 * Makes Ogg Vorbis files on the spot and checks what LoadOGGFile returns and prints for each:
 * whole ones, cut or damaged ones, bare headers, joined streams and files that are not Ogg at all.
 * A faulty file starts as a good one from the writer, which is read back as bytes, edited and
 * written under a new name. Pages finds where the edits for page cuts, damage and header-only
 * files must fall. Decode then loads the result and keeps the printed text beside the samples,
 * since several cases succeed and differ from a good file only in their length and message.
 */
#include "audio/OGGFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/WaveBackend.h"
#include "writers/OggWriter.h"
#include "writers/WAVWriter.h"

namespace {

// Joins each pair of bytes low byte first. The casts to uint8_t matter where char is signed: the
// bytes 80 01 (hex) give 0x0180 = 384, while a sign-extended 80 would overwrite the high byte with
// ones. An odd last byte is dropped.
std::vector<int16_t> AsSamples(const std::vector<char>& bytes) {
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  }
  return samples;
}

// Steps through interleaved samples from `channel` in strides of `channels`, so channel 1 of 2
// reads samples 1, 3, 5. `channels` must be at least 1 or the loop never advances. No samples give
// 0 rather than a division by zero.
double RMS(const std::vector<int16_t>& samples, int channels, int channel) {
  double sum = 0.0;
  size_t count = 0;
  for (size_t i = static_cast<size_t>(channel); i < samples.size();
       i += static_cast<size_t>(channels), ++count) {
    sum += static_cast<double>(samples[i]) * samples[i];
  }
  return count ? std::sqrt(sum / count) : 0.0;
}

struct Decoded {
  bool ok = false;
  ALenum format = 0;
  ALsizei frequency = 0;
  std::vector<char> bytes;
  std::string output;  // what the reader printed
};

// Google Test allows one stdout capture at a time, so a caller must not be capturing already.
Decoded Decode(const char* path) {
  Decoded result;
  testing::internal::CaptureStdout();
  result.ok = LoadOGGFile(path, &result.format, &result.bytes, &result.frequency);
  result.output = testing::internal::GetCapturedStdout();
  return result;
}

// A failed read marks the test as failed but does not stop it, because ASSERT_TRUE cannot be used
// in a function that returns a value.
std::vector<uint8_t> ReadBytes(const char* path) {
  std::vector<unsigned char> file;
  EXPECT_TRUE(platform::ReadWholeFile(path, file));
  return std::vector<uint8_t>(file.begin(), file.end());
}

// One Ogg page of a file: where it starts, its whole length and its granule position.
struct OggPage {
  size_t offset = 0;
  size_t length = 0;
  int64_t granule = 0;
};

// Walks from page to page by computed length and stops at the first bytes that are not a page
// header. A header is 27 fixed bytes, the last of them the number of segments, then one length
// byte per segment. Two segments of 255 and 10 bytes make a page of 27 + 2 + 265 = 294.
std::vector<OggPage> Pages(const std::vector<uint8_t>& file) {
  std::vector<OggPage> pages;
  size_t offset = 0;
  while (offset + 27 <= file.size() && std::memcmp(&file[offset], "OggS", 4) == 0) {
    const size_t segments = file[offset + 26];
    if (offset + 27 + segments > file.size()) break;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += file[offset + 27 + i];
    OggPage page;
    page.offset = offset;
    page.length = 27 + segments + body;
    // The granule position is stored lowest byte first in bytes 6 to 13, so the loop starts at the
    // highest.
    for (int i = 7; i >= 0; --i)
      page.granule = (page.granule << 8) | file[offset + 6 + static_cast<size_t>(i)];
    pages.push_back(page);
    offset += page.length;
  }
  return pages;
}

// The fixed seed gives the same samples on every run, so file sizes and page positions do not vary
// by chance.
std::vector<float> Noise(size_t count) {
  std::vector<float> noise(count);
  uint32_t seed = 12345;
  for (float& sample : noise) {
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly; divided by 2^24 and shifted they lie from -0.5 up to,
    // but not including, 0.5.
    sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
  }
  return noise;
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
  // Half a second is 11025 samples of two bytes, 22050 bytes: the decoder must add no padding at
  // either end.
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
  // The tone's RMS is about 0.6 * 32767 / sqrt(2) = 13900. The left limit leaves room for codec
  // noise, yet swapped or mixed channels fail.
  EXPECT_GT(RMS(samples, 2, 1), 10000.0);
  EXPECT_LT(RMS(samples, 2, 0), 500.0);
}

TEST(OGGFileTest, FilesThatAreNotOggVorbisFail) {
  ASSERT_TRUE(writers::WritePCMWAV("disguised.ogg", 1, 22050, 16, std::vector<uint8_t>(400, 0x40)));
  ASSERT_TRUE(writers::WriteFileBytes("empty.ogg", {}));
  for (const char* path : {"disguised.ogg", "empty.ogg", "no-such-music.ogg"}) {
    ALenum format = 0;
    ALsizei frequency = -1;
    // Starts with three bytes so that the check below proves a failed load empties the caller's
    // buffer.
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
  const Decoded cut = Decode("cut.ogg");
  ASSERT_TRUE(cut.ok);
  // The whole sound is 88200 samples or 176400 bytes, so the cut one must keep over a tenth of
  // that and still be shorter.
  EXPECT_GT(cut.bytes.size(), noise.size() * 2 / 10);
  EXPECT_LT(cut.bytes.size(), noise.size() * 2);
  EXPECT_NE(
      cut.output.find("sound: \"cut.ogg\" is cut short: it ends before the last page of its stream; the "),
      std::string::npos)
      << cut.output;
  // The whole file says nothing of the kind.
  EXPECT_EQ(Decode("noise.ogg").output.find("cut short"), std::string::npos);
}

// A cut that falls exactly between two pages leaves only whole pages, none of them the last.
TEST(OGGFileTest, FileEndingOnAPageBoundaryBeforeItsLastPageIsCutShort) {
  ASSERT_TRUE(writers::WriteOggVorbis("boundary.ogg", 1, 22050, Noise(22050 * 3)));
  std::vector<uint8_t> file = ReadBytes("boundary.ogg");
  const std::vector<OggPage> pages = Pages(file);
  ASSERT_GE(pages.size(), 4u);
  // Drops the last two pages: of ten pages, 0 to 7 remain. The page count checked above also keeps
  // the unsigned index from wrapping.
  file.resize(pages[pages.size() - 2].offset);
  ASSERT_TRUE(writers::WriteFileBytes("boundary-cut.ogg", file));
  const Decoded cut = Decode("boundary-cut.ogg");
  ASSERT_TRUE(cut.ok);
  EXPECT_NE(cut.output.find("\"boundary-cut.ogg\" is cut short"), std::string::npos) << cut.output;
}

// A page whose checksum fails is dropped by the stream layer, which leaves a hole: decoding goes
// on after it, so most of the sound is still there, and the file is said to be damaged.
TEST(OGGFileTest, DamagedPageIsPassedOverAndReported) {
  const std::vector<float> noise = Noise(22050 * 8);
  ASSERT_TRUE(writers::WriteOggVorbis("whole.ogg", 1, 22050, noise));
  std::vector<uint8_t> file = ReadBytes("whole.ogg");
  const std::vector<OggPage> pages = Pages(file);
  ASSERT_GT(pages.size(), 8u);
  // A page about a quarter of the way in, well past the headers.
  const OggPage& damaged = pages[pages.size() / 4];
  ASSERT_GT(damaged.granule, 0);
  // Changes one byte near the page's end and no lengths, so the pages after it are still found.
  file[damaged.offset + damaged.length - 10] ^= 0x5A;
  ASSERT_TRUE(writers::WriteFileBytes("damaged.ogg", file));

  const Decoded whole = Decode("whole.ogg");
  const Decoded result = Decode("damaged.ogg");
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.format, AL_FORMAT_MONO16);
  // Only the one page's samples are lost.
  EXPECT_GT(result.bytes.size(), whole.bytes.size() * 8 / 10);
  EXPECT_LT(result.bytes.size(), whole.bytes.size());
  EXPECT_NE(result.output.find("\"damaged.ogg\" is damaged"), std::string::npos) << result.output;
  EXPECT_EQ(whole.output.find("damaged"), std::string::npos) << whole.output;
}

// The identification, comment and codebook headers and not one audio packet.
TEST(OGGFileTest, HeadersOnlyFileIsRefused) {
  ASSERT_TRUE(writers::WriteOggVorbis("full.ogg", 1, 22050, Noise(22050)));
  const std::vector<uint8_t> file = ReadBytes("full.ogg");
  size_t headerBytes = 0;
  // Vorbis header pages have granule position 0, so the headers end where the last of these
  // leading pages does.
  for (const OggPage& page : Pages(file)) {
    if (page.granule != 0) break;
    headerBytes = page.offset + page.length;
  }
  ASSERT_GT(headerBytes, 0u);
  ASSERT_LT(headerBytes, file.size());
  ASSERT_TRUE(writers::WriteFileBytes(
      "headers.ogg", std::vector<uint8_t>(file.begin(), file.begin() + static_cast<long>(headerBytes))));
  const Decoded result = Decode("headers.ogg");
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.bytes.empty());
  EXPECT_NE(result.output.find("\"headers.ogg\" holds no samples"), std::string::npos) << result.output;
}

// Two files written one after the other make a chained stream, each link with its own serial. Each
// link spans several pages, as real recordings do.
std::vector<uint8_t> Chain(int secondChannels, long secondRate, size_t* firstLinkBytes) {
  const std::vector<float> first = Noise(22050 * 2);
  // Samples are interleaved, so one second needs rate times channels values: 88200 for stereo at
  // 44100.
  const std::vector<float> second = Noise(static_cast<size_t>(secondRate) * secondChannels);
  EXPECT_TRUE(writers::WriteOggVorbis("link1.ogg", 1, 22050, first, 0.4f, 1));
  EXPECT_TRUE(writers::WriteOggVorbis("link2.ogg", secondChannels, secondRate, second, 0.4f, 2));
  *firstLinkBytes = Decode("link1.ogg").bytes.size();
  std::vector<uint8_t> chain = ReadBytes("link1.ogg");
  const std::vector<uint8_t> more = ReadBytes("link2.ogg");
  // Ogg has no header for the file as a whole, so appending the bytes is enough to chain the
  // streams.
  chain.insert(chain.end(), more.begin(), more.end());
  return chain;
}

TEST(OGGFileTest, ChainWithADifferingLinkKeepsTheFirstLinkAndSaysSo) {
  size_t firstLinkBytes = 0;
  ASSERT_TRUE(writers::WriteFileBytes("chain.ogg", Chain(2, 44100, &firstLinkBytes)));
  const Decoded result = Decode("chain.ogg");
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.format, AL_FORMAT_MONO16);
  EXPECT_EQ(result.frequency, 22050);
  // An exact match shows that nothing of the stereo link was added under the mono format and that
  // the first link lost nothing.
  EXPECT_EQ(result.bytes.size(), firstLinkBytes);
  EXPECT_NE(result.output.find("\"chain.ogg\" is a chained stream"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("first link"), std::string::npos) << result.output;
}

TEST(OGGFileTest, ChainOfLinksAlikeDecodesWhole) {
  size_t firstLinkBytes = 0;
  ASSERT_TRUE(writers::WriteFileBytes("alike.ogg", Chain(1, 22050, &firstLinkBytes)));
  const Decoded result = Decode("alike.ogg");
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.format, AL_FORMAT_MONO16);
  // The second link adds one second of mono, 22050 samples of two bytes.
  EXPECT_EQ(result.bytes.size(), firstLinkBytes + 22050 * 2);
  EXPECT_EQ(result.output, "");
}

}  // namespace
