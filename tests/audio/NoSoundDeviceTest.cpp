// A machine without any sound device: Init fails with its message and everything after it is
// harmless, so the program runs on in silence.

#include <AL/alc.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "audio/SoundManager.h"
#include "writers/WAVWriter.h"

namespace {

class NoDeviceEnvironment : public testing::Environment {
 public:
  // A backend list naming no backend that exists: OpenAL Soft then has no device to open.
  void SetUp() override {
    setenv("ALSOFT_CONF", "no-such-openal.conf", 1);
    setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
  }
};

testing::Environment* const noDevice = testing::AddGlobalTestEnvironment(new NoDeviceEnvironment);

TEST(NoSoundDeviceTest, InitFailsCleanlyAndTheProgramGoesOn) {
  CSoundManager sound;
  testing::internal::CaptureStdout();
  const bool opened = sound.Init("DirectSound");
  std::fflush(stdout);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(opened);
  EXPECT_NE(output.find("Failed to Open OpenAL Device \n"), std::string::npos) << output;
  EXPECT_EQ(alcGetCurrentContext(), nullptr);

  ASSERT_TRUE(writers::WritePCMWAV("silent.wav", 1, 22050, 16, std::vector<uint8_t>(200, 0)));
  sound.SetListenerGain(0.5f);
  sound.SetListenerPosition(CVector3(1, 2, 3));
  sound.SetListenerOrientation(CVector3(0, 0, -1), CVector3(0, 1, 0));
  EXPECT_EQ(sound.LoadSound("silent.wav"), 0u);
  const CSoundSource music =
      sound.CreateSource("silent.wav", CVector3(1, 1, 1), CVector3(0, 0, 0), true, 1.0f);
  EXPECT_TRUE(music.failed);
  EXPECT_EQ(music.position.x, 0.0f);
  sound.PlaySource(&music.source);
  sound.DeleteSource(&music.source);
  EXPECT_TRUE(sound.Shutdown());
  EXPECT_TRUE(sound.Buffers().empty());
}

}  // namespace
