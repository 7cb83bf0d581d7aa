/*
 * Puts OpenAL behind one class: opens a device and context, drives the listener, builds sources
 * and releases it all at exit. Init has to succeed first, because the listener and source calls
 * act on the current context. CreateSource gets its buffer from LoadSound, and the buffers cached
 * by that path are the ones Shutdown walks and deletes. Listener gain, position and forward vector
 * are stored as well as sent, so the getters need not ask OpenAL.
 */
#include "audio/SoundManager.h"

#include "platform/SoundLibrary.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstring>

#include "base/Report.h"

namespace {

bool IsALExtensionPresent(const char* extensionName) {
  return alIsExtensionPresent(extensionName) == AL_TRUE;
}

// OpenAL's vector calls take plain float arrays, so out must have room for three values.
void ToFloats(const CVector3& vector, float out[3]) {
  out[0] = vector.x;
  out[1] = vector.y;
  out[2] = vector.z;
}

CVector3 ZeroVector() { return CVector3(0.0f, 0.0f, 0.0f); }

}  // namespace

int PrintDeviceList(const char* deviceList) {
  const char* names[kMaxListedDevices];
  int count = 0;
  // Names lie back to back, so adding the length plus one lands on the next: in "A\0BC\0\0" the
  // walk visits offsets 0 and 2, then stops at the empty name at 5. The pointers refer into
  // deviceList itself; nothing is copied.
  for (const char* name = deviceList; name && *name && count < kMaxListedDevices;
       name += std::strlen(name) + 1) {
    names[count++] = name;
  }
  if (count == 0) return 0;
  ReportText("\nEnumeration extension found -- The Available Devices Are:\n");
  ReportText("0. NULL Device (Default)\n");
  // Numbering starts at 1 because 0 is taken by the default device line.
  for (int i = 0; i < count; ++i) ReportText("%d. %s\n", i + 1, names[i]);
  return count;
}

int DetectEAXVersion(ExtensionQuery isPresent) {
  static const struct {
    const char* name;
    int version;
  } kLevels[] = {{"EAX4.0", 4}, {"EAX3.0", 3}, {"EAX2.0", 2}, {"EAX", 1}};
  // The table runs from highest to lowest, so an implementation that reports several levels yields
  // the highest one.
  for (const auto& level : kLevels) {
    if (isPresent(level.name)) return level.version;
  }
  return 0;
}

CSoundManager::CSoundManager()
    : listenerGain(0.0f),
      listenerPosition(ZeroVector()),
      listenerAt(ZeroVector()),
      eaxPresent(false),
      eaxVersion(0) {}

// The demo asks for "DirectSound", which exists only on Windows implementations; any other system
// opens its default device instead so that the music still plays.
bool CSoundManager::Init(const char* deviceName) {
  // The engine says in one line when no device opens; the probing's own errors stay unprinted.
  platform::QuietSoundProbing(true);
  const bool opened = OpenDevice(deviceName);
  platform::QuietSoundProbing(false);
  return opened;
}

bool CSoundManager::OpenDevice(const char* deviceName) {
  if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") == ALC_TRUE) {
    alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
    PrintDeviceList(alcGetString(nullptr, ALC_DEVICE_SPECIFIER));
  }

  char name[256] = {0};
  // The copy stops one byte short of the zero-filled array, which keeps the name terminated;
  // anything past 255 characters is cut.
  if (deviceName) std::strncpy(name, deviceName, sizeof(name) - 1);
  ALCdevice* device = alcOpenDevice(name[0] ? name : nullptr);
  // A retry makes sense only when a name was asked for; otherwise the default device has just been
  // tried.
  if (!device && name[0]) {
    Report("sound", "OpenAL Device \"%s\" not available -- opening the default device", name);
    device = alcOpenDevice(nullptr);
  }
  if (!device) {
    ReportText("Failed to Open OpenAL Device \n");
    Report("sound", "No sound device: the program runs without sound");
    return false;
  }

  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context) {
    ReportText("Failed to Create OpenAL Context\n");
    alcCloseDevice(device);
    return false;
  }
  // Drops any older device error, so that the check below speaks only for making the context
  // current.
  alcGetError(device);
  alcMakeContextCurrent(context);
  if (alcGetError(device) != ALC_NO_ERROR) {
    ReportText("Failed to Make Context Current\n");
    return false;
  }

  alGetError();
  alcGetError(device);
  // Extension queries need a current context, hence its place here. The result is ignored: a
  // device without EAX still counts as opened.
  DetectEAX();
  return true;
}

bool CSoundManager::DetectEAX() {
  eaxVersion = DetectEAXVersion(IsALExtensionPresent);
  eaxPresent = eaxVersion != 0;
  return eaxPresent;
}

void CSoundManager::SetListenerGain(float gain) {
  listenerGain = gain;
  alListenerf(AL_GAIN, gain);
}

void CSoundManager::SetListenerPosition(CVector3 position) {
  listenerPosition = position;
  float values[3];
  ToFloats(position, values);
  alListenerfv(AL_POSITION, values);
}

// OpenAL expects six floats, forward first and then up. Only the forward vector is remembered.
void CSoundManager::SetListenerOrientation(CVector3 at, CVector3 up) {
  listenerAt = at;
  float values[6];
  ToFloats(at, values);
  ToFloats(up, values + 3);
  alListenerfv(AL_ORIENTATION, values);
}

void CSoundManager::SetSourceGain(const unsigned* source, float gain) { alSourcef(*source, AL_GAIN, gain); }

void CSoundManager::PlaySource(const unsigned* source) { alSourcePlay(*source); }

void CSoundManager::DeleteSource(const unsigned* source) { alDeleteSources(1, source); }

CSoundSource CSoundManager::CreateSource(const char* path, CVector3 position, CVector3 velocity, bool looping,
                                         float gain) {
  const unsigned buffer = LoadSound(path);
  CSoundSource result;
  result.position = ZeroVector();
  result.velocity = ZeroVector();

  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    result.failed = true;
    return result;
  }
  float values[3];
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcef(source, AL_GAIN, gain);
  alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
  ToFloats(position, values);
  alSourcefv(source, AL_POSITION, values);
  ToFloats(velocity, values);
  alSourcefv(source, AL_VELOCITY, values);

  // The manager keeps no list of sources: the caller holds the only id and must pass it to
  // DeleteSource before Shutdown.
  result.source = source;
  result.looping = looping;
  result.position = position;
  result.velocity = velocity;
  result.failed = false;
  return result;
}

void CSoundManager::CheckErrors() {
  ReportText("\nChecking For OpenAL Errors...");
  // Reading the error also clears it, so a later alGetError no longer sees it.
  const ALenum error = alGetError();
  if (error == AL_NO_ERROR) return;
  ReportText("\nOpenAL Error was raised!");
  switch (error) {
    case AL_INVALID_NAME:
      ReportText("\nInvalid Name");
      break;
    case AL_INVALID_ENUM:
      ReportText("\nInvalid Enum");
      break;
    case AL_INVALID_VALUE:
      ReportText("\nInvalid Value");
      break;
    case AL_INVALID_OPERATION:
      ReportText("\nInvalid Operation");
      break;
    case AL_OUT_OF_MEMORY:
      ReportText("\nOut Of Memory");
      break;
    default:
      break;
  }
}

// Runs once, at exit; the cache entries stay, only their OpenAL buffers go.
bool CSoundManager::Shutdown() {
  // OpenAL refuses to delete a buffer still attached to a source, so a source left alive shows up
  // here as "Invalid Operation".
  for (const CSoundBufferEntry& entry : buffers) {
    alDeleteBuffers(1, &entry.buffer);
    CheckErrors();
  }
  ALCcontext* context = alcGetCurrentContext();
  // Without a context (Init failed) there is nothing to release.
  if (context) {
    // The order matters: the device is looked up while the context still exists, the context is
    // made non-current before it is destroyed, and the device closes last because it cannot close
    // while it has contexts.
    ALCdevice* device = alcGetContextsDevice(context);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
  }
  return true;
}
