#pragma once
// The engine's only door to sound: the OpenAL device and context, the listener, sources made from
// sound files, and every buffer loaded so far (the sound cache), kept until Shutdown.

#include <future>
#include <map>
#include <string>
#include <vector>

#include "math/Vector3.h"

// One loaded buffer and the path it was loaded under; the entry keeps its own copy of the path.
struct CSoundBufferEntry {
  unsigned buffer = 0;
  std::string path;
};

// A source as made by CSoundManager::CreateSource. When failed is true, no source was generated,
// position and velocity are zero and the other fields carry no meaning.
struct CSoundSource {
  unsigned source = 0;
  bool looping = false;
  CVector3 position{0.0f, 0.0f, 0.0f};
  CVector3 velocity{0.0f, 0.0f, 0.0f};
  bool failed = false;
};

// How many names of the device list Init prints at most.
constexpr int kMaxListedDevices = 12;

// Prints the numbered device list of the enumeration extension: a sequence of zero-terminated names
// ended by an empty name. Returns how many names were printed (at most kMaxListedDevices).
int PrintDeviceList(const char* deviceList);

// Asks the query for "EAX4.0", "EAX3.0", "EAX2.0" and "EAX" in that order and gives the version of
// the first one present (4, 3, 2, 1), or 0 when none is.
using ExtensionQuery = bool (*)(const char* extensionName);
int DetectEAXVersion(ExtensionQuery isPresent);

class CSoundManager {
 public:
  CSoundManager();

  // Opens the named device (the default one for an empty name, or when the named one does not
  // exist) and makes a context current. False, with a message, when there is no device at all.
  bool Init(const char* deviceName);
  bool DetectEAX();

  void SetListenerGain(float gain);
  void SetListenerPosition(CVector3 position);
  void SetListenerOrientation(CVector3 at, CVector3 up);

  void SetSourceGain(const unsigned* source, float gain);
  void PlaySource(const unsigned* source);
  void DeleteSource(const unsigned* source);
  // A source with the file's buffer attached (buffer 0, silent, when the file is not recognised).
  // The source is not started.
  CSoundSource CreateSource(const char* path, CVector3 position, CVector3 velocity, bool looping, float gain);

  // The cached buffer of a path, or a new one from a ".wav"/".WAV" or ".ogg"/".OGG" file; 0 when
  // the kind is not recognised or the file cannot be loaded.
  unsigned LoadSound(const char* path);
  unsigned LoadWAV(const char* path);
  unsigned LoadOGG(const char* path);
  // Starts decoding an Ogg Vorbis file on a thread of its own, so that start-up goes on while it
  // decodes; the next LoadOGG of the same path waits for those samples instead of reading the file.
  // Needs no device.
  void PrefetchOGG(const char* path);

  // Prints the pending OpenAL error, if any.
  void CheckErrors();
  // Deletes every cached buffer and releases the context and device. Sources must be deleted first.
  bool Shutdown();

  const std::vector<CSoundBufferEntry>& Buffers() const { return buffers; }
  float ListenerGain() const { return listenerGain; }
  const CVector3& ListenerPosition() const { return listenerPosition; }
  const CVector3& ListenerAt() const { return listenerAt; }
  bool EAXPresent() const { return eaxPresent; }
  int EAXVersion() const { return eaxVersion; }

 private:
  // Init without the quiet probing around it.
  bool OpenDevice(const char* deviceName);
  struct DecodedOGG {
    bool decoded = false;
    int format = 0;
    std::vector<char> samples;
    int frequency = 0;
  };
  // Decodings started by PrefetchOGG and not yet taken by LoadOGG, by path.
  std::map<std::string, std::future<DecodedOGG>> prefetched;
  std::vector<CSoundBufferEntry> buffers;
  float listenerGain;
  CVector3 listenerPosition;
  CVector3 listenerAt;
  bool eaxPresent;
  int eaxVersion;
};
