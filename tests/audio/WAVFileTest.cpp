/*
 * Feeds hand-built WAVE files through LoadWAVFile and checks the format, rate, samples, loop flag
 * and console text that come back. A case is a list of chunks that BuildWAV turns into bytes; Load
 * writes them to disk, calls the loader and copies its results into a LoadedWAV, so the tests
 * compare plain values and own no buffer. Tables of cases drive the parameterised tests, one
 * outcome to a table: accepted, refused for its format, unreadable, or cut short but usable. Tests
 * that check the loader's messages capture stdout around the call to Load.
 */
#include "audio/WAVFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/TestNames.h"
#include "writers/WAVWriter.h"

namespace {

using writers::BuildWAV;
using writers::MakeDataChunk;
using writers::MakeFmtChunk;
using writers::MakeSmplChunk;
using writers::WAVChunk;

// The size starts at -1, which no test expects, so a check for size 0 proves that the loader wrote
// it even when it failed.
struct LoadedWAV {
  bool ok = false;
  ALenum format = 0;
  std::vector<uint8_t> data;
  bool hasData = false;
  ALsizei size = -1;
  ALsizei frequency = 0;
  bool loop = false;
  std::vector<uint8_t> padding;  // the bytes after the samples
};

// Tests that look for the file's name in the output pass their own name; the others share the
// default one, which is written anew on each call.
LoadedWAV Load(const std::vector<uint8_t>& file, const char* name = "fixture.wav") {
  EXPECT_TRUE(writers::WriteFileBytes(name, file));
  LoadedWAV result;
  // A non-null start value shows whether the loader clears the pointer. A failing load that left
  // it alone would make hasData true and the copy below would read from address 1.
  ALvoid* data = reinterpret_cast<ALvoid*>(0x1);
  result.ok = LoadWAVFile(name, &result.format, &data, &result.size, &result.frequency, &result.loop);
  result.hasData = data != nullptr;
  if (data) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    result.data.assign(bytes, bytes + result.size);
    // Reads 31 bytes beyond the reported size, so the loader's buffer has to be at least size + 31
    // bytes long whenever it returns data.
    result.padding.assign(bytes + result.size, bytes + result.size + 31);
    // The caller owns the buffer and releases it with free, so the loader has to allocate it with
    // malloc or its kin, not with new.
    std::free(data);
  }
  return result;
}

// Gives 3, 10, 17 and so on, wrapping at 256: index 36 is 255 and index 37 is 6. Neighbouring
// bytes differ, so a shifted or swapped read shows up, and the first zero comes at index 219, so
// shorter ramps cannot be mistaken for zero padding.
std::vector<uint8_t> Ramp(size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

struct FormatCase {
  uint16_t channels;
  uint16_t bitsPerSample;
  ALenum expected;
};

class WAVFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(WAVFormatTest, PCMFileGivesItsFormatRateAndSamples) {
  const FormatCase& param = GetParam();
  // 48 bytes divide evenly into the blocks of all four formats (1, 2, 2 and 4 bytes), so no
  // partial block is zeroed and the samples must come back unchanged.
  const std::vector<uint8_t> samples = Ramp(48);
  const LoadedWAV wav =
      Load(BuildWAV({MakeFmtChunk(param.channels, 11025, param.bitsPerSample), MakeDataChunk(samples)}));
  ASSERT_TRUE(wav.ok);
  EXPECT_EQ(wav.format, param.expected);
  EXPECT_EQ(wav.frequency, 11025);
  EXPECT_FALSE(wav.loop);
  EXPECT_EQ(wav.data, samples);
  EXPECT_EQ(wav.padding, std::vector<uint8_t>(31, 0));
}

INSTANTIATE_TEST_SUITE_P(Formats, WAVFormatTest,
                         testing::Values(FormatCase{1, 8, AL_FORMAT_MONO8},
                                         FormatCase{1, 16, AL_FORMAT_MONO16},
                                         FormatCase{2, 8, AL_FORMAT_STEREO8},
                                         FormatCase{2, 16, AL_FORMAT_STEREO16}),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter's name, and this label contains a space, so it goes through
                           // TestName.
                           return TestName(std::string(info.param.channels == 1 ? "mono " : "stereo ") +
                                           std::to_string(info.param.bitsPerSample));
                         });

TEST(WAVFileTest, WithoutFmtChunkIsMono16At22050AndSkipsTheSamples) {
  testing::internal::CaptureStdout();
  const LoadedWAV wav = Load(BuildWAV({MakeDataChunk(Ramp(64))}), "nofmt.wav");
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      "sound: \"nofmt.wav\" has no \"fmt \" chunk before its \"data\" chunk; its samples are skipped\n");
  // A missing format still counts as success, with null data and size 0. A caller therefore has to
  // look at the data as well as the return value.
  ASSERT_TRUE(wav.ok);
  EXPECT_EQ(wav.format, AL_FORMAT_MONO16);
  EXPECT_EQ(wav.frequency, 22050);
  EXPECT_FALSE(wav.hasData);
  EXPECT_EQ(wav.size, 0);
}

// Samples the engine cannot play are refused by name, not loaded as silence.
struct RefusedCase {
  const char* name;
  // A plain function pointer, which the lambdas in the table convert to because they capture
  // nothing. The chunk is built when its test runs.
  WAVChunk (*fmt)();
  // Searched for as a part of the output, so the words around it may change without breaking the
  // test.
  const char* reason;
};

// Takes its chunk by value, so the caller's copy stays as it was. The 16-byte body grows to 18.
WAVChunk WithCbSize(WAVChunk fmt) {
  fmt.body.insert(fmt.body.end(), {0, 0});  // cbSize of a WAVEFORMATEX
  return fmt;
}

// Format codes are given in hex where that is usual, but the message prints them in decimal: 0x11
// appears as 17 and 0x1234 as 4660. The names become test names, so they hold letters only.
const RefusedCase kRefused[] = {
    {"IEEEFloat", [] { return WithCbSize(MakeFmtChunk(2, 44100, 32, 3)); }, "IEEE float samples (format 3)"},
    {"ALaw", [] { return WithCbSize(MakeFmtChunk(1, 8000, 8, 6)); }, "A-law samples (format 6)"},
    {"MuLaw", [] { return WithCbSize(MakeFmtChunk(1, 8000, 8, 7)); }, "mu-law samples (format 7)"},
    {"MSADPCM", [] { return WithCbSize(MakeFmtChunk(1, 22050, 4, 2)); },
     "Microsoft ADPCM samples (format 2)"},
    {"IMAADPCM", [] { return WithCbSize(MakeFmtChunk(1, 22050, 4, 0x11)); }, "IMA ADPCM samples (format 17)"},
    {"UnknownCode", [] { return WithCbSize(MakeFmtChunk(1, 22050, 16, 0x1234)); }, "sample format 4660"},
    {"ExtensibleFloat", [] { return writers::MakeExtensibleFmtChunk(2, 48000, 32, 32, 3); },
     "WAVE_FORMAT_EXTENSIBLE with IEEE float samples"},
    {"ExtensibleForeignGUID",
     [] {
       // Starts from 16-bit stereo PCM, which the loader accepts in WideCases, so the changed GUID
       // byte is the sole reason for the refusal.
       WAVChunk fmt = writers::MakeExtensibleFmtChunk(2, 48000, 16, 16, 1);
       fmt.body.back() = 0x00;  // no longer the audio sub-format GUID
       return fmt;
     },
     "WAVE_FORMAT_EXTENSIBLE with a sub-format other than PCM"},
    {"SixChannels", [] { return MakeFmtChunk(6, 48000, 16); }, "6 channels"},
    {"SixChannelsExtensible", [] { return writers::MakeExtensibleFmtChunk(6, 48000, 24, 24, 1); },
     "6 channels"},
    {"TwentyFourBitWrongAlignment",
     [] {
       WAVChunk fmt = MakeFmtChunk(2, 48000, 24);
       // 24-bit stereo takes 2 * 3 = 6 bytes a block, so 8 contradicts the bit depth. Byte 12 is
       // the low half of the little-endian field; the high half is already 0.
       fmt.body[12] = 8;  // blockAlign of 32-bit stereo
       return fmt;
     },
     "block alignment of 8"},
};

class WAVRefusedTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(WAVRefusedTest, IsRefusedWithTheFileAndTheReason) {
  testing::internal::CaptureStdout();
  const LoadedWAV wav = Load(BuildWAV({GetParam().fmt(), MakeDataChunk(Ramp(48))}), "refused.wav");
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(wav.ok);
  EXPECT_FALSE(wav.hasData);
  // Zero here, not the -1 that Load starts with: a refusal still has to set its outputs.
  EXPECT_EQ(wav.size, 0);
  EXPECT_NE(output.find("\"refused.wav\""), std::string::npos) << output;
  EXPECT_NE(output.find(GetParam().reason), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Formats, WAVRefusedTest, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// Wider PCM keeps the two most significant bytes of each sample; EXTENSIBLE PCM reads like PCM.
struct WideCase {
  const char* name;
  WAVChunk fmt;
  std::vector<uint8_t> samples;
  ALenum expected;
  std::vector<uint8_t> expectedSamples;
};

// Samples are little-endian, so the bytes kept are the last two of each container: 56 34 12
// becomes 34 12. The low byte is cut off without rounding: FF FF 80 gives FF 80, where rounding
// would carry to 00 81. With 20 valid bits in a 24-bit container the container sets the step, so
// each sample still advances three bytes.
std::vector<WideCase> WideCases() {
  return {
      {"TwentyFourBitMono",
       MakeFmtChunk(1, 48000, 24),
       {0x56, 0x34, 0x12, 0xFF, 0xFF, 0x80},
       AL_FORMAT_MONO16,
       {0x34, 0x12, 0xFF, 0x80}},
      {"TwentyFourBitStereo",
       MakeFmtChunk(2, 48000, 24),
       {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C},
       AL_FORMAT_STEREO16,
       {0x02, 0x03, 0x05, 0x06, 0x08, 0x09, 0x0B, 0x0C}},
      {"ThirtyTwoBitStereo",
       MakeFmtChunk(2, 48000, 32),
       {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88},
       AL_FORMAT_STEREO16,
       {0x33, 0x44, 0x77, 0x88}},
      {"ExtensibleSixteenBitStereo",
       writers::MakeExtensibleFmtChunk(2, 48000, 16, 16),
       {1, 2, 3, 4, 5, 6, 7, 8},
       AL_FORMAT_STEREO16,
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"ExtensibleEightBitMono",
       writers::MakeExtensibleFmtChunk(1, 48000, 8, 8),
       {10, 20, 30},
       AL_FORMAT_MONO8,
       {10, 20, 30}},
      {"ExtensibleTwentyBitInTwentyFour",
       writers::MakeExtensibleFmtChunk(1, 48000, 24, 20),
       {0x50, 0x34, 0x12, 0xF0, 0xCD, 0xAB},
       AL_FORMAT_MONO16,
       {0x34, 0x12, 0xCD, 0xAB}},
  };
}

class WAVWideTest : public testing::TestWithParam<WideCase> {};

// The 8-bit EXTENSIBLE case is the exception to the name: it stays 8-bit, since only samples wider
// than 16 bits are narrowed.
TEST_P(WAVWideTest, IsReadAsSixteenBitPCM) {
  const WideCase& param = GetParam();
  const LoadedWAV wav = Load(BuildWAV({param.fmt, MakeDataChunk(param.samples)}));
  ASSERT_TRUE(wav.ok);
  EXPECT_EQ(wav.format, param.expected);
  EXPECT_EQ(wav.frequency, 48000);
  // The reported size has to count the converted bytes, as Load copies that many: 12 bytes of
  // 24-bit stereo come back as 8.
  EXPECT_EQ(wav.data, param.expectedSamples);
  EXPECT_EQ(wav.padding, std::vector<uint8_t>(31, 0));
}

INSTANTIATE_TEST_SUITE_P(Formats, WAVWideTest, testing::ValuesIn(WideCases()),
                         [](const testing::TestParamInfo<WideCase>& info) { return info.param.name; });

// The chunk counts whether it comes before or after the samples, so the loader has to go on
// walking once it has found "data". A chunk that lists no loops leaves the flag false.
TEST(WAVFileTest, SmplChunkReportsLoopOnlyWhenItNamesLoops) {
  const std::vector<uint8_t> samples = Ramp(32);
  EXPECT_TRUE(
      Load(BuildWAV({MakeFmtChunk(1, 22050, 16), MakeSmplChunk(2, 0, 15), MakeDataChunk(samples)})).loop);
  EXPECT_TRUE(
      Load(BuildWAV({MakeFmtChunk(1, 22050, 16), MakeDataChunk(samples), MakeSmplChunk(1, 4, 8)})).loop);
  EXPECT_FALSE(Load(BuildWAV({MakeFmtChunk(1, 22050, 16), MakeSmplChunk(0), MakeDataChunk(samples)})).loop);
}

// Each odd chunk is followed by a pad byte; a reader that forgets it reads every later chunk
// header one byte off and finds neither the format nor the samples.
TEST(WAVFileTest, OddChunksAreFollowedByTheirPadByte) {
  // Three bytes of body and one of padding put the next header at 12 + 8 + 3 + 1 = 24; without the
  // pad byte it would be sought at 23.
  WAVChunk list;
  list.id = "LIST";
  list.body = {'a', 'b', 'c'};
  // An odd length here too, so the loop flag checked at the end depends on skipping the pad byte
  // after the samples as well.
  const std::vector<uint8_t> oddSamples = Ramp(5);
  const LoadedWAV wav =
      Load(BuildWAV({list, MakeFmtChunk(1, 8000, 8), MakeDataChunk(oddSamples), MakeSmplChunk(2, 0, 4)}));
  ASSERT_TRUE(wav.ok);
  EXPECT_EQ(wav.format, AL_FORMAT_MONO8);
  EXPECT_EQ(wav.frequency, 8000);
  EXPECT_EQ(wav.data, oddSamples);
  EXPECT_TRUE(wav.loop);
}

TEST(WAVFileTest, PartialLastBlockIsZeroNotGarbage) {
  // 16-bit stereo frames are 4 bytes; the sixth and seventh bytes are half a frame.
  const LoadedWAV wav = Load(BuildWAV({MakeFmtChunk(2, 22050, 16), MakeDataChunk({1, 2, 3, 4, 5, 6, 7})}));
  ASSERT_TRUE(wav.ok);
  // The size stays at the full 7 bytes, with the incomplete frame zeroed. This differs from a file
  // that is cut short, where the size shrinks to whole blocks.
  EXPECT_EQ(wav.size, 7);
  EXPECT_EQ(wav.data, (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 0}));
}

TEST(WAVFileTest, LaterDataChunkReplacesAnEarlierOne) {
  const LoadedWAV wav =
      Load(BuildWAV({MakeFmtChunk(1, 22050, 8), MakeDataChunk(Ramp(10)), MakeDataChunk({9, 8, 7, 6})}));
  ASSERT_TRUE(wav.ok);
  // Four bytes, not ten: both the length and the contents have to come from the second chunk.
  EXPECT_EQ(wav.data, (std::vector<uint8_t>{9, 8, 7, 6}));
}

// Files cut short, and chunks whose sizes claim more than the file holds: each fails with no data
// and nothing read past the end of the file.
struct MalformedCase {
  const char* name;
  std::vector<uint8_t> (*make)();
};

// The samples go last, so a length counted back from the end lands among them. The cases that cut
// this file rely on this chunk order and on the 400 bytes; change them together.
std::vector<uint8_t> CompleteFile() {
  return BuildWAV({MakeFmtChunk(1, 22050, 16), MakeSmplChunk(1, 0, 10), MakeDataChunk(Ramp(400))});
}
// The sizes in the headers still describe the full file. The length must not exceed the full size,
// since resize would then append zeros instead of cutting.
std::vector<uint8_t> Cut(size_t length) {
  std::vector<uint8_t> file = CompleteFile();
  file.resize(length);
  return file;
}

// The cuts are sums of the parts kept: 12 for the RIFF header, 24 for the whole "fmt " chunk, 8
// for a chunk header. So 12 + 8 + 10 leaves 10 of the 16 format bytes, and 12 + 24 + 8 + 20 leaves
// 20 bytes of the "smpl" body. The cut at size() - 400 + 1 leaves half of a 16-bit sample, so
// there is no whole block to keep.
const MalformedCase kMalformed[] = {
    {"EmptyFile", [] { return std::vector<uint8_t>(); }},
    {"CutInRIFFHeader", [] { return Cut(9); }},
    {"CutInFmtBody", [] { return Cut(12 + 8 + 10); }},
    {"CutInSmplBody", [] { return Cut(12 + 24 + 8 + 20); }},
    {"CutBeforeTheFirstSample", [] { return Cut(CompleteFile().size() - 400 + 1); }},
    {"FmtTooShort",
     [] {
       WAVChunk fmt = MakeFmtChunk(1, 22050, 16);
       // Twelve bytes end just before the block alignment at 12 and the bit depth at 14.
       fmt.body.resize(12);
       return BuildWAV({fmt, MakeDataChunk(Ramp(16))});
     }},
    {"SmplTooShort",
     [] {
       WAVChunk smpl = MakeSmplChunk(1);
       // The count of loops sits at byte 28 of the body, beyond these 20 bytes.
       smpl.body.resize(20);
       return BuildWAV({MakeFmtChunk(1, 22050, 16), smpl, MakeDataChunk(Ramp(16))});
     }},
    // Only the chunk's size, larger than what is left of the file, refuses this one: its loop
    // fields are all there.
    {"SmplRunsPastTheEnd",
     [] {
       WAVChunk smpl = MakeSmplChunk(1);
       // The samples before this chunk are complete, yet the whole load fails. An oversized chunk
       // of a kind the loader does not use leaves them in place, as the trailing "id3 " test
       // shows.
       smpl.declaredSize = 0x10000;
       return BuildWAV({MakeFmtChunk(1, 22050, 16), MakeDataChunk(Ramp(16)), smpl});
     }},
    // Another kind of file under a .wav name, as an Ogg Vorbis file renamed.
    {"OggRenamed",
     [] {
       std::vector<uint8_t> file = CompleteFile();
       std::memcpy(file.data(), "OggS", 4);
       return file;
     }},
    {"NotWAVEForm",
     [] {
       std::vector<uint8_t> file = CompleteFile();
       // Bytes 8 to 11 hold the form type; the RIFF tag in front of it stays valid, so checking
       // the first four bytes alone would let this file through.
       std::memcpy(file.data() + 8, "AVI ", 4);
       return file;
     }},
    {"NoDataChunk",
     [] {
       // Lacking "data" is a failure, whereas lacking "fmt " is not.
       return BuildWAV({MakeFmtChunk(1, 22050, 16), MakeSmplChunk(1, 0, 10)});
     }},
    {"BlockAlignZero",
     [] {
       WAVChunk fmt = MakeFmtChunk(1, 22050, 16);
       // Clears both bytes of the block alignment. Samples cannot be divided into blocks of zero
       // bytes, so the value has to be refused before it is used as a divisor.
       fmt.body[12] = fmt.body[13] = 0;
       return BuildWAV({fmt, MakeDataChunk(Ramp(16))});
     }},
};

class WAVMalformedTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(WAVMalformedTest, FailsWithNoDataAndSaysWhichFile) {
  testing::internal::CaptureStdout();
  const LoadedWAV wav = Load(GetParam().make(), "malformed.wav");
  const std::string output = testing::internal::GetCapturedStdout();
  // The text ends at the opening bracket because the reason that follows differs from case to case
  // and is not compared.
  EXPECT_NE(output.find("sound: \"malformed.wav\" is not a readable WAVE file ("), std::string::npos)
      << output;
  EXPECT_FALSE(wav.ok);
  EXPECT_FALSE(wav.hasData);
  EXPECT_EQ(wav.size, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, WAVMalformedTest, testing::ValuesIn(kMalformed),
                         [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// A "data" chunk that ends early keeps the whole blocks that are there and says so; a size that
// claims far more than the file holds allocates only what the file holds.
struct TruncatedCase {
  const char* name;
  std::vector<uint8_t> file;
  std::vector<uint8_t> expected;
  ALenum format;
};

std::vector<TruncatedCase> TruncatedCases() {
  WAVChunk lying = MakeDataChunk(Ramp(16));
  // Claims almost 2 GiB where 16 bytes follow. All 16 are whole samples, so they are all expected
  // back.
  lying.declaredSize = 0x7FFFFFF0;
  // 300 of 400 bytes of 16-bit samples remain, then one byte of the next sample.
  std::vector<uint8_t> cut = Cut(CompleteFile().size() - 99);
  const std::vector<uint8_t> ramp = Ramp(400);
  // 24-bit stereo: six bytes a frame; ten bytes are one frame and part of the next.
  std::vector<uint8_t> wide = BuildWAV({MakeFmtChunk(2, 22050, 24), MakeDataChunk(Ramp(18))});
  // The eight bytes taken off are all samples, as 18 is even and no pad byte follows: 18 - 8 = 10
  // remain.
  wide.resize(wide.size() - 8);
  // The one whole frame is 3, 10, 17, 24, 31, 38. Dropping the low byte of each channel, at
  // indexes 0 and 3, leaves 10, 17, 31, 38.
  const std::vector<uint8_t> wideRamp = Ramp(6);
  return {
      {"CutInSamples", cut, std::vector<uint8_t>(ramp.begin(), ramp.begin() + 300), AL_FORMAT_MONO16},
      {"DataSizeLies", BuildWAV({MakeFmtChunk(1, 22050, 16), lying}), Ramp(16), AL_FORMAT_MONO16},
      {"TwentyFourBitCutInAFrame",
       wide,
       {wideRamp[1], wideRamp[2], wideRamp[4], wideRamp[5]},
       AL_FORMAT_STEREO16},
  };
}

class WAVTruncatedTest : public testing::TestWithParam<TruncatedCase> {};

TEST_P(WAVTruncatedTest, KeepsTheWholeSamplesAndSaysSo) {
  testing::internal::CaptureStdout();
  const LoadedWAV wav = Load(GetParam().file, "truncated.wav");
  const std::string output = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(wav.ok);
  EXPECT_EQ(wav.format, GetParam().format);
  EXPECT_EQ(wav.data, GetParam().expected);
  // The zero padding has to follow the shortened samples directly, not the place where the
  // declared size would have ended.
  EXPECT_EQ(wav.padding, std::vector<uint8_t>(31, 0));
  EXPECT_NE(output.find("\"truncated.wav\" is truncated"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Files, WAVTruncatedTest, testing::ValuesIn(TruncatedCases()),
                         [](const testing::TestParamInfo<TruncatedCase>& info) { return info.param.name; });

TEST(WAVFileTest, CompleteFileSaysNothingAboutTruncation) {
  testing::internal::CaptureStdout();
  const LoadedWAV wav = Load(CompleteFile());
  const std::string output = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(wav.ok);
  EXPECT_EQ(wav.data, Ramp(400));
  // An intact file must print nothing at all, so a new message on the normal path breaks this
  // test.
  EXPECT_EQ(output, "");
}

// Trailing bytes after the samples (tags appended by other tools) end the walk without spoiling
// what was read before them.
TEST(WAVFileTest, TrailingChunkWithLyingSizeKeepsTheSamples) {
  WAVChunk junk;
  junk.id = "id3 ";
  junk.body = {1, 2, 3, 4};
  // Claims 100000 bytes where 4 are present.
  junk.declaredSize = 100000;
  std::vector<uint8_t> file = BuildWAV({MakeFmtChunk(1, 22050, 8), MakeDataChunk(Ramp(20)), junk});
  const LoadedWAV wav = Load(file);
  ASSERT_TRUE(wav.ok);
  EXPECT_EQ(wav.data, Ramp(20));
}

TEST(WAVFileTest, MissingFileFailsWithTheDefaults) {
  // Calls the loader directly, since Load would create the file. Each variable starts with
  // something other than its expected value, so the checks prove that all five are written before
  // the call fails.
  ALenum format = 0;
  ALvoid* data = reinterpret_cast<ALvoid*>(0x1);
  ALsizei size = -1, frequency = 0;
  bool loop = true;
  EXPECT_FALSE(LoadWAVFile("no-such-sound.wav", &format, &data, &size, &frequency, &loop));
  EXPECT_EQ(format, AL_FORMAT_MONO16);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(frequency, 22050);
  EXPECT_FALSE(loop);
}

}  // namespace
