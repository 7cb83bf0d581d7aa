/*
 * Runs CSoundManager against a real OpenAL whose output goes to a wave file instead of a sound
 * card. Most tests write a small sound file, load it through the manager and ask OpenAL itself
 * what arrived in the buffer or source. The output tests go further: they play a source, wait for
 * the mixer, shut the manager down and measure the recorded wave with Listen. That order matters,
 * because the recording is read once the device is closed. Tests on the fixture get a manager
 * already initialised; the others call Init and Shutdown themselves.
 */
#include "audio/SoundManager.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "audio/WaveBackend.h"
#include "writers/OggWriter.h"
#include "writers/WAVWriter.h"

namespace {

// Registered while globals are initialised, so its setup runs before the first test opens a
// device. GoogleTest takes ownership of the object and deletes it.
testing::Environment* const waveBackend =
    testing::AddGlobalTestEnvironment(new audiotest::WaveBackendEnvironment);

// Runs the action and returns what it printed. The flush pushes out text still held by stdio
// before the capture ends. A failed expectation inside the action prints into the captured text
// too.
std::string CapturedOutput(const std::function<void()>& action) {
  testing::internal::CaptureStdout();
  action();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// A tenth of a second at 22050 Hz: 2205 samples, 4410 bytes, of a square wave that repeats every
// 50 samples, which is 441 Hz.
std::vector<uint8_t> ShortPCM16() {
  std::vector<int16_t> samples(2205);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i % 50) < 25 ? 8000 : -8000);
  return writers::PCM16Bytes(samples);
}

// Gives each test its own manager on an open device. If Init fails, the assertion in SetUp skips
// the test body, but GoogleTest still runs TearDown, so Shutdown is called in that case as well.
class SoundManagerTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sound.Init("")); }
  void TearDown() override { sound.Shutdown(); }

  // OpenAL leaves the output untouched when a query fails, so the -1 keeps a failed query from
  // passing for a real 0, such as an empty buffer's size.
  ALint BufferProperty(unsigned buffer, ALenum property) {
    ALint value = -1;
    alGetBufferi(buffer, property, &value);
    return value;
  }
  ALint SourceProperty(unsigned source, ALenum property) {
    ALint value = -1;
    alGetSourcei(source, property, &value);
    return value;
  }

  CSoundManager sound;
};

TEST(SoundManagerInitTest, EmptyNameOpensTheDefaultDeviceAndListsTheDevices) {
  CSoundManager sound;
  bool opened = false;
  const std::string output = CapturedOutput([&] { opened = sound.Init(""); });
  ASSERT_TRUE(opened);
  EXPECT_NE(alcGetCurrentContext(), nullptr);
  EXPECT_NE(output.find(
                "\nEnumeration extension found -- The Available Devices Are:\n0. NULL Device (Default)\n1. "),
            std::string::npos)
      << output;
  // OpenAL Soft offers no EAX.
  EXPECT_FALSE(sound.EAXPresent());
  EXPECT_EQ(sound.EAXVersion(), 0);
  EXPECT_TRUE(sound.Shutdown());
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

TEST(SoundManagerInitTest, WindowsDeviceNameFallsBackToTheDefaultDevice) {
  CSoundManager sound;
  bool opened = false;
  const std::string output = CapturedOutput([&] { opened = sound.Init("DirectSound"); });
  EXPECT_TRUE(opened);
  EXPECT_NE(output.find("\"DirectSound\" not available -- opening the default device"), std::string::npos)
      << output;
  EXPECT_NE(alcGetCurrentContext(), nullptr);
  sound.Shutdown();
}

TEST(DeviceListTest, PrintsAtMostTwelveNumberedNames) {
  std::string list;
  // Builds the list as OpenAL hands it out: each name ends in a zero byte, and one more zero byte
  // ends the list. Thirteen names are one more than the limit.
  for (int i = 1; i <= 13; ++i) list += "Device " + std::to_string(i) + '\0';
  list += '\0';
  int printed = 0;
  const std::string output = CapturedOutput([&] { printed = PrintDeviceList(list.c_str()); });
  // The count covers the names taken from the list; the line numbered 0 is printed besides them.
  EXPECT_EQ(printed, 12);
  EXPECT_NE(output.find("0. NULL Device (Default)\n1. Device 1\n2. Device 2\n"), std::string::npos);
  EXPECT_NE(output.find("12. Device 12\n"), std::string::npos);
  EXPECT_EQ(output.find("Device 13"), std::string::npos);
}

TEST(DeviceListTest, EmptyListPrintsNothing) {
  const std::string output = CapturedOutput([] {
    // A list that starts with its final zero byte and a null list are treated alike: not even the
    // line numbered 0 appears.
    EXPECT_EQ(PrintDeviceList("\0"), 0);
    EXPECT_EQ(PrintDeviceList(nullptr), 0);
  });
  EXPECT_EQ(output, "");
}

// Offered receives nothing but a name, so the set it looks in has to reach it through this
// pointer, which must be set before Offered is called.
std::set<std::string>* offeredExtensions = nullptr;
bool Offered(const char* name) { return offeredExtensions->count(name) != 0; }

// The order in which levels are offered plays no part, a plain \"EAX\" counts as 1, and a level
// above 4 offered alone gives 0.
TEST(DetectEAXTest, HighestOfferedLevelWins) {
  const struct {
    std::set<std::string> offered;
    int version;
  } cases[] = {
      {{"EAX3.0", "EAX2.0"}, 3}, {{"EAX", "EAX4.0"}, 4},
      {{"EAX2.0", "EAX"}, 2},    {{"EAX"}, 1},
      {{"EAX5.0"}, 0},           {{}, 0},
  };
  for (const auto& testCase : cases) {
    std::set<std::string> offered = testCase.offered;
    offeredExtensions = &offered;
    EXPECT_EQ(DetectEAXVersion(Offered), testCase.version);
  }
  // The set it pointed to was local to the loop body and no longer exists.
  offeredExtensions = nullptr;
}

TEST_F(SoundManagerTest, ListenerSettingsReachOpenAL) {
  sound.SetListenerGain(0.25f);
  sound.SetListenerPosition(CVector3(1.0f, 2.0f, 3.0f));
  sound.SetListenerOrientation(CVector3(0.0f, 0.0f, -1.0f), CVector3(0.0f, 1.0f, 0.0f));
  float gain = 0.0f;
  float position[3] = {0, 0, 0};
  // OpenAL returns the orientation as six floats, the viewing direction first and the up vector
  // after it.
  float orientation[6] = {0, 0, 0, 0, 0, 0};
  alGetListenerf(AL_GAIN, &gain);
  alGetListenerfv(AL_POSITION, position);
  alGetListenerfv(AL_ORIENTATION, orientation);
  EXPECT_FLOAT_EQ(gain, 0.25f);
  EXPECT_FLOAT_EQ(sound.ListenerGain(), 0.25f);
  EXPECT_EQ(std::vector<float>(position, position + 3), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(std::vector<float>(orientation, orientation + 6), (std::vector<float>{0, 0, -1, 0, 1, 0}));
  EXPECT_EQ(sound.ListenerPosition().y, 2.0f);
  EXPECT_EQ(sound.ListenerAt().z, -1.0f);
}

TEST_F(SoundManagerTest, CreateSourceAttachesTheFileAndTheRequestedSettings) {
  ASSERT_TRUE(writers::WritePCMWAV("beep.wav", 1, 22050, 16, ShortPCM16()));
  const CSoundSource source =
      sound.CreateSource("beep.wav", CVector3(4, 5, 6), CVector3(0, 0, 1), true, 0.5f);
  ASSERT_FALSE(source.failed);
  ASSERT_EQ(sound.Buffers().size(), 1u);
  EXPECT_EQ(SourceProperty(source.source, AL_BUFFER), static_cast<ALint>(sound.Buffers()[0].buffer));
  EXPECT_EQ(SourceProperty(source.source, AL_LOOPING), AL_TRUE);
  EXPECT_EQ(SourceProperty(source.source, AL_SOURCE_STATE), AL_INITIAL);  // not started
  float gain = 0.0f, position[3] = {0, 0, 0};
  alGetSourcef(source.source, AL_GAIN, &gain);
  alGetSourcefv(source.source, AL_POSITION, position);
  EXPECT_FLOAT_EQ(gain, 0.5f);
  EXPECT_EQ(std::vector<float>(position, position + 3), (std::vector<float>{4, 5, 6}));
  EXPECT_TRUE(source.looping);
  sound.DeleteSource(&source.source);
}

TEST_F(SoundManagerTest, UnrecognisedKindGivesASilentSourceThatStillSucceeds) {
  // The test writes no such file: an ending the manager doesn't know leaves the source without a
  // buffer, which OpenAL reports as buffer 0, and failed stays false.
  const CSoundSource source =
      sound.CreateSource("voice.mp3", CVector3(0, 0, 0), CVector3(0, 0, 0), false, 1.0f);
  ASSERT_FALSE(source.failed);
  EXPECT_EQ(SourceProperty(source.source, AL_BUFFER), 0);
  EXPECT_TRUE(sound.Buffers().empty());
  sound.DeleteSource(&source.source);
}

TEST_F(SoundManagerTest, KindIsChosenByTheLastThreeCharactersInOneCase) {
  const std::vector<uint8_t> wav =
      writers::BuildWAV({writers::MakeFmtChunk(1, 22050, 16), writers::MakeDataChunk(ShortPCM16())});
  ASSERT_TRUE(writers::WriteOggVorbis("kind.ogg", 1, 22050, audiotest::Tone(440, 0.1f, 22050, 0.5f)));
  std::vector<unsigned char> ogg;
  ASSERT_TRUE(platform::ReadWholeFile("kind.ogg", ogg));
  // The endings pass in all lower or all upper case and are refused in mixed case. Each file holds
  // valid WAV or Ogg data whatever its name, so a refusal can come only from the name. \"av\" is
  // shorter than the three characters compared.
  const struct {
    const char* path;
    bool isOgg;
    bool recognised;
  } cases[] = {
      {"a.wav", false, true}, {"b.WAV", false, true},  {"c.ogg", true, true},
      {"d.OGG", true, true},  {"e.Ogg", true, false},  {"f.Wav", false, false},
      {"g.oGG", true, false}, {"h.raw", false, false}, {"av", false, false},
  };
  for (const auto& testCase : cases) {
    ASSERT_TRUE(writers::WriteFileBytes(testCase.path,
                                        testCase.isOgg ? std::vector<uint8_t>(ogg.begin(), ogg.end()) : wav));
    const unsigned buffer = sound.LoadSound(testCase.path);
    EXPECT_EQ(buffer != 0, testCase.recognised) << testCase.path;
    if (buffer) {
      EXPECT_GT(BufferProperty(buffer, AL_SIZE), 0) << testCase.path;
    }
  }
}

// The second request must come from the cache: the file is gone by then.
TEST_F(SoundManagerTest, SamePathTwiceReturnsTheCachedBufferWithoutReadingAgain) {
  ASSERT_TRUE(writers::WritePCMWAV("once.wav", 1, 22050, 16, ShortPCM16()));
  ASSERT_TRUE(writers::WriteOggVorbis("once.ogg", 1, 22050, audiotest::Tone(440, 0.1f, 22050, 0.5f)));
  const unsigned wavBuffer = sound.LoadSound("once.wav");
  const unsigned oggBuffer = sound.LoadSound("once.ogg");
  ASSERT_NE(wavBuffer, 0u);
  ASSERT_NE(oggBuffer, 0u);
  EXPECT_NE(wavBuffer, oggBuffer);
  std::remove("once.wav");
  std::remove("once.ogg");
  EXPECT_EQ(sound.LoadSound("once.wav"), wavBuffer);
  EXPECT_EQ(sound.LoadSound("once.ogg"), oggBuffer);
  // Two entries after four loads: the repeated requests added none, and the entries stand in the
  // order of first loading.
  ASSERT_EQ(sound.Buffers().size(), 2u);
  EXPECT_EQ(sound.Buffers()[0].path, "once.wav");
  EXPECT_EQ(sound.Buffers()[1].path, "once.ogg");
}

// A prefetched file gives the buffer a plain load gives, cached like any other (the file is gone
// when it is asked for again); a prefetch of a file that does not decode loads nothing.
TEST_F(SoundManagerTest, PrefetchedMusicGivesTheSameBufferAsAPlainLoad) {
  ASSERT_TRUE(writers::WriteOggVorbis("plain.ogg", 1, 22050, audiotest::Tone(330, 0.3f, 22050, 0.5f)));
  ASSERT_TRUE(writers::WriteOggVorbis("early.ogg", 1, 22050, audiotest::Tone(330, 0.3f, 22050, 0.5f)));
  const unsigned plain = sound.LoadOGG("plain.ogg");
  sound.PrefetchOGG("early.ogg");
  sound.PrefetchOGG("early.ogg");  // a second prefetch of the path starts nothing more
  // The file is removed only after LoadOGG has returned, so the prefetched data has been taken up
  // by then; the later LoadSound of the same path can then be answered only from the cache.
  const unsigned early = [&] {
    const unsigned buffer = sound.LoadOGG("early.ogg");
    std::remove("early.ogg");
    return buffer;
  }();
  ASSERT_NE(plain, 0u);
  ASSERT_NE(early, 0u);
  for (ALenum property : {AL_SIZE, AL_FREQUENCY, AL_CHANNELS, AL_BITS})
    EXPECT_EQ(BufferProperty(early, property), BufferProperty(plain, property)) << property;
  EXPECT_EQ(sound.LoadSound("early.ogg"), early);

  FILE* broken = std::fopen("broken.ogg", "wb");
  ASSERT_NE(broken, nullptr);
  // Sixty-four equal bytes hold no Ogg page, and the file is closed before the prefetch so that
  // they are all on disk.
  const std::vector<char> junk(64, 7);
  std::fwrite(junk.data(), 1, junk.size(), broken);
  std::fclose(broken);
  sound.PrefetchOGG("broken.ogg");
  EXPECT_EQ(sound.LoadOGG("broken.ogg"), 0u);
}

TEST_F(SoundManagerTest, WAVFormatsReachTheBuffer) {
  // 2000 bytes are 1000 stereo frames. Dividing the index by 2 gives both channels of a frame the
  // same value, 188 or 68, around the 8-bit silence level of 128.
  std::vector<uint8_t> stereo8(2000);
  for (size_t i = 0; i < stereo8.size(); ++i)
    stereo8[i] = static_cast<uint8_t>(128 + ((i / 2) % 20 < 10 ? 60 : -60));
  ASSERT_TRUE(writers::WritePCMWAV("stereo8.wav", 2, 11025, 8, stereo8));
  const unsigned stereo = sound.LoadSound("stereo8.wav");
  ASSERT_NE(stereo, 0u);
  EXPECT_EQ(BufferProperty(stereo, AL_BITS), 8);
  EXPECT_EQ(BufferProperty(stereo, AL_CHANNELS), 2);
  EXPECT_EQ(BufferProperty(stereo, AL_FREQUENCY), 11025);

  // Without a "fmt " chunk the samples are skipped: an empty buffer of 22050 Hz mono 16-bit.
  ASSERT_TRUE(
      writers::WriteFileBytes("nofmt.wav", writers::BuildWAV({writers::MakeDataChunk(ShortPCM16())})));
  const unsigned empty = sound.LoadSound("nofmt.wav");
  ASSERT_NE(empty, 0u);
  EXPECT_EQ(BufferProperty(empty, AL_BITS), 16);
  EXPECT_EQ(BufferProperty(empty, AL_CHANNELS), 1);
  EXPECT_EQ(BufferProperty(empty, AL_FREQUENCY), 22050);
  EXPECT_EQ(BufferProperty(empty, AL_SIZE), 0);
}

TEST_F(SoundManagerTest, UnreadableFilesGiveZeroAndStayOutOfTheCache) {
  const std::vector<uint8_t> whole =
      writers::BuildWAV({writers::MakeFmtChunk(1, 22050, 16), writers::MakeDataChunk(ShortPCM16())});
  // Cut inside the "fmt " chunk, and cut right after the "data" header: neither has a sample.
  const std::vector<uint8_t> cutInFormat(whole.begin(), whole.begin() + 30);
  // 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header make 44, where the
  // samples would start. The cut at 30 above leaves 10 of the format chunk's 16 content bytes.
  const std::vector<uint8_t> cutBeforeSamples(whole.begin(), whole.begin() + 12 + 24 + 8);
  // Format tag 3 is floating point in WAV files. The chunks are complete, so it is the sample
  // format that makes this load fail.
  writers::WAVChunk floatFormat = writers::MakeFmtChunk(1, 22050, 32, 3);
  ASSERT_TRUE(writers::WriteFileBytes("cut-format.wav", cutInFormat));
  ASSERT_TRUE(writers::WriteFileBytes("cut-samples.wav", cutBeforeSamples));
  ASSERT_TRUE(writers::WriteFileBytes(
      "float.wav", writers::BuildWAV({floatFormat, writers::MakeDataChunk(std::vector<uint8_t>(64, 0))})));
  for (const char* path : {"cut-format.wav", "cut-samples.wav", "float.wav", "absent.wav"}) {
    EXPECT_EQ(sound.LoadSound(path), 0u) << path;
  }
  EXPECT_TRUE(sound.Buffers().empty());
}

// A file whose samples end early plays the whole samples that are there.
TEST_F(SoundManagerTest, TruncatedFileLoadsItsWholeSamples) {
  std::vector<uint8_t> truncated =
      writers::BuildWAV({writers::MakeFmtChunk(1, 22050, 16), writers::MakeDataChunk(ShortPCM16())});
  truncated.resize(truncated.size() / 2);
  ASSERT_TRUE(writers::WriteFileBytes("truncated.wav", truncated));
  const unsigned buffer = sound.LoadSound("truncated.wav");
  ASSERT_NE(buffer, 0u);
  ALint size = 0;
  alGetBufferi(buffer, AL_SIZE, &size);
  // The full file is 44 + 4410 = 4454 bytes and its half 2227, which leaves 2183 bytes of samples.
  // Half a sample cannot be played, so the division and multiplication by 2 round this down to
  // 2182.
  EXPECT_EQ(size, static_cast<ALint>((truncated.size() - 44) / 2 * 2));
  EXPECT_EQ(sound.Buffers().size(), 1u);
}

// A missing music file used to end the program; it is now a failed load that can be retried.
TEST_F(SoundManagerTest, MissingOggFileReturnsZeroAndTheProgramGoesOn) {
  std::remove("late.ogg");
  // Starts at 1 so that the 0 expected below must come from the call.
  unsigned buffer = 1;
  const std::string output = CapturedOutput([&] { buffer = sound.LoadOGG("late.ogg"); });
  EXPECT_EQ(buffer, 0u);
  EXPECT_NE(output.find("late.ogg"), std::string::npos);
  EXPECT_TRUE(sound.Buffers().empty());
  // The same path is tried again once the file exists; had the failure been cached, this load
  // would return 0 as well.
  ASSERT_TRUE(writers::WriteOggVorbis("late.ogg", 1, 22050, audiotest::Tone(440, 0.1f, 22050, 0.5f)));
  EXPECT_NE(sound.LoadSound("late.ogg"), 0u);
}

// An error left pending by an unrelated call must not be taken for a failed upload.
TEST_F(SoundManagerTest, PendingErrorDoesNotFailTheNextLoad) {
  ASSERT_TRUE(writers::WritePCMWAV("after-error.wav", 1, 22050, 16, ShortPCM16()));
  ASSERT_TRUE(writers::WriteOggVorbis("after-error.ogg", 1, 22050, audiotest::Tone(440, 0.1f, 22050, 0.5f)));
  // A number that names no source, so playing it leaves an invalid name error pending. The error
  // is raised again before the Ogg load, so that both kinds of file are tried with one waiting.
  const unsigned noSuchSource = 0x7FFF;
  sound.PlaySource(&noSuchSource);
  EXPECT_NE(sound.LoadSound("after-error.wav"), 0u);
  sound.PlaySource(&noSuchSource);
  EXPECT_NE(sound.LoadSound("after-error.ogg"), 0u);
}

TEST_F(SoundManagerTest, CheckErrorsNamesThePendingError) {
  const unsigned noSuchSource = 0x7FFF;
  const struct {
    std::function<void()> provoke;
    const char* expected;
  } cases[] = {
      {[] {}, "\nChecking For OpenAL Errors..."},
      {[&] { sound.PlaySource(&noSuchSource); },
       "\nChecking For OpenAL Errors...\nOpenAL Error was raised!\nInvalid Name"},
      {[] { alListenerf(0x7777, 1.0f); },
       "\nChecking For OpenAL Errors...\nOpenAL Error was raised!\nInvalid Enum"},
      {[&] { sound.SetListenerGain(-1.0f); },
       "\nChecking For OpenAL Errors...\nOpenAL Error was raised!\nInvalid Value"},
  };
  for (const auto& testCase : cases) {
    // OpenAL keeps the first error until it is read and drops later ones, so an error left by the
    // previous case would hide the one provoked next.
    alGetError();
    testCase.provoke();
    // Only the output of CheckErrors is captured, after the error was provoked, and it is compared
    // as a whole: without an error the heading stands alone.
    EXPECT_EQ(CapturedOutput([&] { sound.CheckErrors(); }), testCase.expected);
  }
}

TEST(SoundManagerShutdownTest, ReleasesEveryBufferAndTheContext) {
  CSoundManager sound;
  ASSERT_TRUE(sound.Init(""));
  // Without loaded buffers Shutdown prints nothing. With two buffers, below, the heading of the
  // error check appears twice, once for each.
  EXPECT_EQ(CapturedOutput([&] { EXPECT_TRUE(sound.Shutdown()); }), "");
  EXPECT_EQ(alcGetCurrentContext(), nullptr);

  CSoundManager loaded;
  ASSERT_TRUE(loaded.Init(""));
  ASSERT_TRUE(writers::WritePCMWAV("kept.wav", 1, 22050, 16, ShortPCM16()));
  ASSERT_TRUE(writers::WritePCMWAV("kept2.wav", 1, 22050, 16, ShortPCM16()));
  const unsigned first = loaded.LoadSound("kept.wav");
  const unsigned second = loaded.LoadSound("kept2.wav");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(CapturedOutput([&] { EXPECT_TRUE(loaded.Shutdown()); }),
            "\nChecking For OpenAL Errors...\nChecking For OpenAL Errors...");
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  // Shutdown leaves the entries in the list, so their number still tells what was loaded, not what
  // OpenAL still holds.
  EXPECT_EQ(loaded.Buffers().size(), 2u);
}

// What a listener would hear, read back from the wave backend's file once the device is closed.
struct Heard {
  double seconds = 0.0;  // from the first to the last audible frame
  double leftRMS = 0.0, rightRMS = 0.0;
  double crossingsPerSecond = 0.0;  // of the left channel while audible
};

// The wave backend mixes in real time on its own thread; this waits, at most three seconds, until
// it has done what a test needs.
bool WaitFor(const std::function<bool()>& done) {
  // The steady clock keeps the limit at three seconds even if the system time is changed
  // meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Makes two passes: the first finds the stretch from the first to the last frame in which either
// channel is louder than 0.01, the second measures it. Silence before and after doesn't count, but
// gaps inside do. Fewer than two channels, no frames or nothing audible give a result of zeros.
Heard Listen() {
  audiotest::WaveOutput output;
  EXPECT_TRUE(audiotest::ReadWaveOutput(&output));
  Heard heard;
  if (output.channels < 2 || output.Frames() == 0) return heard;
  const float audible = 0.01f;
  // The frame count stands for \"none found yet\". If all is silent, first keeps it while last
  // stays 0, so first > last below leaves before anything is divided.
  size_t first = output.Frames(), last = 0;
  for (size_t frame = 0; frame < output.Frames(); ++frame) {
    if (std::fabs(output.At(frame, 0)) > audible || std::fabs(output.At(frame, 1)) > audible) {
      if (first == output.Frames()) first = frame;
      last = frame;
    }
  }
  if (first > last) return heard;
  double left = 0.0, right = 0.0;
  int crossings = 0;
  for (size_t frame = first; frame <= last; ++frame) {
    left += output.At(frame, 0) * output.At(frame, 0);
    right += output.At(frame, 1) * output.At(frame, 1);
    // A crossing is a change of sign between neighbouring frames, with zero taken as positive. The
    // first frame has no neighbour inside the stretch and is skipped.
    if (frame > first && (output.At(frame - 1, 0) < 0.0f) != (output.At(frame, 0) < 0.0f)) ++crossings;
  }
  const double frames = static_cast<double>(last - first + 1);
  heard.seconds = frames / output.samplesPerSec;
  heard.leftRMS = std::sqrt(left / frames);
  heard.rightRMS = std::sqrt(right / frames);
  heard.crossingsPerSecond = crossings / heard.seconds;
  return heard;
}

// The demo's music path: an Ogg file decoded whole, played through a looping source.
TEST(SoundOutputTest, LoopingOggMusicIsHeardForLongerThanTheFile) {
  ASSERT_TRUE(writers::WriteOggVorbis("music.ogg", 1, 22050, audiotest::Tone(440.0f, 0.2f, 22050, 0.5f)));
  CSoundManager sound;
  ASSERT_TRUE(sound.Init("DirectSound"));
  sound.SetListenerGain(1.0f);
  const CSoundSource music =
      sound.CreateSource("music.ogg", CVector3(0, 0, 0), CVector3(0, 0, 0), true, 1.0f);
  ASSERT_FALSE(music.failed);
  sound.PlaySource(&music.source);
  // Count the times the play position jumps back to the start of the buffer.
  int loops = 0;
  ALint lastOffset = 0;
  // The file lasts 0.2 seconds and the position is read about every 5 milliseconds, so a jump back
  // is hard to miss. A source that didn't loop could fall back to 0 once at its end, never three
  // times.
  EXPECT_TRUE(WaitFor([&] {
    ALint offset = 0;
    alGetSourcei(music.source, AL_SAMPLE_OFFSET, &offset);
    if (offset < lastOffset) ++loops;
    lastOffset = offset;
    return loops >= 3;
  }));
  ALint state = 0;
  alGetSourcei(music.source, AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_PLAYING);
  // The source is deleted while the context still exists, and Shutdown closes the device before
  // Listen reads the recording.
  sound.DeleteSource(&music.source);
  sound.Shutdown();

  const Heard heard = Listen();
  EXPECT_GT(heard.seconds, 0.5);  // three times the file's length: it looped
  EXPECT_GT(heard.leftRMS, 0.05);
  EXPECT_GT(heard.rightRMS, 0.05);
  // A 440 Hz tone crosses zero 880 times a second.
  EXPECT_NEAR(heard.crossingsPerSecond, 880.0, 60.0);
}

TEST(SoundOutputTest, StereoWAVPlaysOnItsOwnSide) {
  // 8-bit stereo, a square wave of 441 Hz on the left and silence (128) on the right.
  const int rate = 22050;
  // rate / 4 is 5512 frames, just under a quarter of a second, with two bytes per frame.
  std::vector<uint8_t> samples(static_cast<size_t>(rate / 4) * 2);
  for (size_t frame = 0; frame < samples.size() / 2; ++frame) {
    // 200 and 56 lie 72 above and below the silence level. A period of 50 frames at 22050 Hz is
    // 441 Hz, and two crossings per period give the 882 expected below.
    samples[2 * frame] = static_cast<uint8_t>((frame % 50) < 25 ? 200 : 56);
    samples[2 * frame + 1] = 128;
  }
  ASSERT_TRUE(writers::WritePCMWAV("left.wav", 2, rate, 8, samples));
  CSoundManager sound;
  ASSERT_TRUE(sound.Init(""));
  const CSoundSource effect =
      sound.CreateSource("left.wav", CVector3(0, 0, 0), CVector3(0, 0, 0), false, 1.0f);
  ASSERT_FALSE(effect.failed);
  sound.PlaySource(&effect.source);
  // A source that has not started is in the initial state, so the stopped state means it has
  // played to its end; shutting down earlier would cut the recording short.
  EXPECT_TRUE(WaitFor([&] {
    ALint state = 0;
    alGetSourcei(effect.source, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
  }));
  sound.DeleteSource(&effect.source);
  sound.Shutdown();

  const Heard heard = Listen();
  EXPECT_NEAR(heard.seconds, 0.25, 0.05);  // played once, not looped
  EXPECT_GT(heard.leftRMS, 0.1);
  // The limit for the right is set against the left, so it doesn't depend on how loud the mixer's
  // output is.
  EXPECT_LT(heard.rightRMS, heard.leftRMS / 4);
  EXPECT_NEAR(heard.crossingsPerSecond, 882.0, 60.0);
}

}  // namespace
