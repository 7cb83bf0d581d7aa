#pragma once
// Ogg Vorbis files encoded with libvorbisenc, for the music and sounds of the content generator
// and for the tests of the Ogg reader.

#include <vector>

namespace writers {

// Encodes interleaved float samples (-1..1, channels per frame) in variable bit rate at the given
// quality (-0.1 .. 1.0). False when the encoder refuses the settings or the file cannot be written.
// The logical stream's serial number is fixed, so the same samples give the same bytes; the links
// of a chained file (files written one after the other) need serial numbers of their own.
constexpr int kOggDefaultSerial = 0x4F52564C;
bool WriteOggVorbis(const char* path, int channels, long samplesPerSec, const std::vector<float>& interleaved,
                    float quality = 0.4f, int serialNumber = kOggDefaultSerial);

}  // namespace writers
