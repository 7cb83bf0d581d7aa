#pragma once
// RIFF WAVE files built chunk by chunk, so that the content generator can write ordinary PCM
// sounds and tests can build the unusual ones (no "fmt " chunk, odd sizes, lying sizes, loops).

#include <cstdint>
#include <string>
#include <vector>

namespace writers {

struct WAVChunk {
  std::string id;             // four characters, e.g. "fmt ", "data", "smpl"
  std::vector<uint8_t> body;  // the chunk body; a pad byte is added when its size is odd
  int64_t declaredSize = -1;  // size written in the header; -1 writes the body's real size
};

// A PCM "fmt " chunk of 16 bytes; block alignment and byte rate follow from the arguments.
WAVChunk MakeFmtChunk(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample,
                      uint16_t formatTag = 1);

// A WAVE_FORMAT_EXTENSIBLE "fmt " chunk of 40 bytes whose sub-format GUID carries subFormat (1 PCM,
// 3 IEEE float, ...); bitsPerSample is the container size, validBits what it really holds.
WAVChunk MakeExtensibleFmtChunk(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample,
                                uint16_t validBits, uint16_t subFormat = 1);

// A "data" chunk holding the sample bytes as given.
WAVChunk MakeDataChunk(const std::vector<uint8_t>& samples);

// A "smpl" chunk with the sampler header and one 24-byte loop record per loop (start..end frames).
WAVChunk MakeSmplChunk(uint32_t sampleLoops, uint32_t loopStart = 0, uint32_t loopEnd = 0);

// 16-bit signed little-endian bytes of the given samples.
std::vector<uint8_t> PCM16Bytes(const std::vector<int16_t>& samples);

// The whole file: "RIFF", riffSize (4 + every chunk with header and pad), "WAVE", the chunks.
std::vector<uint8_t> BuildWAV(const std::vector<WAVChunk>& chunks);

// Writes bytes to a file; false when the file cannot be written.
bool WriteFileBytes(const char* path, const std::vector<uint8_t>& bytes);

// An ordinary PCM file of interleaved samples: 8-bit samples are unsigned bytes, 16-bit signed.
bool WritePCMWAV(const char* path, uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample,
                 const std::vector<uint8_t>& sampleBytes);

}  // namespace writers
