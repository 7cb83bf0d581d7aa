/*
 * Assembles RIFF/WAVE files from separately made chunks and writes byte vectors to disk. The Make
 * functions fill chunk bodies with little-endian fields, BuildWAV joins them in the order given
 * and adds identifiers, sizes and padding, and WriteFileBytes saves the result. That last function
 * knows nothing of audio and also serves the MD5, TGA and 3DS writers.
 */
#include "writers/WAVWriter.h"

#include <cstdio>

namespace writers {

namespace {

// Keeps only the low 16 bits, so callers can pass wider values without a cast.
void PutU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

void PutId(std::vector<uint8_t>& out, const std::string& id) {
  // Always writes four bytes, cutting longer identifiers and filling shorter ones with spaces,
  // since RIFF identifiers have a fixed size.
  for (size_t i = 0; i < 4; ++i) out.push_back(i < id.size() ? static_cast<uint8_t>(id[i]) : ' ');
}

}  // namespace

WAVChunk MakeFmtChunk(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample, uint16_t formatTag) {
  WAVChunk chunk;
  chunk.id = "fmt ";
  // Bits are rounded up to whole bytes per sample: 12 bits in 2 channels give 2 * 2 = 4 bytes per
  // frame, and at 44100 frames per second a byte rate of 176400.
  const uint32_t blockAlign = channels * ((bitsPerSample + 7u) / 8u);
  PutU16(chunk.body, formatTag);
  PutU16(chunk.body, channels);
  PutU32(chunk.body, samplesPerSec);
  PutU32(chunk.body, samplesPerSec * blockAlign);
  PutU16(chunk.body, blockAlign);
  PutU16(chunk.body, bitsPerSample);
  return chunk;
}

WAVChunk MakeExtensibleFmtChunk(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample,
                                uint16_t validBits, uint16_t subFormat) {
  WAVChunk chunk = MakeFmtChunk(channels, samplesPerSec, bitsPerSample, 0xFFFE);
  // The 22 is made up of 2 for the valid bits, 4 for the speaker mask, 2 for the sub-format and 14
  // for the rest of its GUID. With the 16 basic bytes and this field the body comes to 40.
  PutU16(chunk.body, 22);  // cbSize: the bytes that follow
  PutU16(chunk.body, validBits);
  PutU32(chunk.body, channels == 1 ? 0x4u : 0x3u);  // front centre, or front left and right
  PutU16(chunk.body, subFormat);
  const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  chunk.body.insert(chunk.body.end(), guidTail, guidTail + sizeof(guidTail));
  return chunk;
}

WAVChunk MakeDataChunk(const std::vector<uint8_t>& samples) {
  WAVChunk chunk;
  chunk.id = "data";
  chunk.body = samples;
  return chunk;
}

WAVChunk MakeSmplChunk(uint32_t sampleLoops, uint32_t loopStart, uint32_t loopEnd) {
  WAVChunk chunk;
  chunk.id = "smpl";
  // Nine 4-byte fields, with the loop count eighth, come before the loop records. Each record adds
  // 24 bytes, so one loop gives a body of 36 + 24 = 60. All records share the same start and end
  // and differ only in their identifier.
  const uint32_t header[9] = {0, 0, 22676, 60, 0, 0, 0, sampleLoops, 0};
  for (uint32_t value : header) PutU32(chunk.body, value);
  for (uint32_t loop = 0; loop < sampleLoops; ++loop) {
    const uint32_t record[6] = {loop, 0, loopStart, loopEnd, 0, 0};
    for (uint32_t value : record) PutU32(chunk.body, value);
  }
  return chunk;
}

std::vector<uint8_t> PCM16Bytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes;
  bytes.reserve(samples.size() * 2);
  // The cast keeps the two's complement bits: -2 becomes 0xFFFE and is stored as FE FF.
  for (int16_t sample : samples) PutU16(bytes, static_cast<uint16_t>(sample));
  return bytes;
}

std::vector<uint8_t> BuildWAV(const std::vector<WAVChunk>& chunks) {
  std::vector<uint8_t> body;
  for (const WAVChunk& chunk : chunks) {
    PutId(body, chunk.id);
    // A declaredSize of zero or more replaces the real size in the header only; the body is still
    // written in full.
    const uint32_t size = chunk.declaredSize >= 0 ? static_cast<uint32_t>(chunk.declaredSize)
                                                  : static_cast<uint32_t>(chunk.body.size());
    PutU32(body, size);
    body.insert(body.end(), chunk.body.begin(), chunk.body.end());
    // Chunks begin at even offsets. The padding byte is left out of the chunk's own size but
    // counted in the RIFF size: a 3-byte body states 3 and takes up 4.
    if (chunk.body.size() % 2 != 0) body.push_back(0);
  }
  std::vector<uint8_t> file;
  PutId(file, "RIFF");
  // The 4 is for the "WAVE" identifier; the RIFF identifier and this size field are not counted.
  PutU32(file, static_cast<uint32_t>(4 + body.size()));
  PutId(file, "WAVE");
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

bool WriteFileBytes(const char* path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  // An empty vector may have a null data pointer, so fwrite is skipped; the result is an empty
  // file and success.
  const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
  // Closing comes before the check so the file is released even after a short write, and a failed
  // final flush is reported too.
  const bool closed = std::fclose(file) == 0;
  return closed && written == bytes.size();
}

// The sample bytes are stored as given, so they must already be little-endian, as PCM16Bytes
// produces them for 16-bit audio.
bool WritePCMWAV(const char* path, uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample,
                 const std::vector<uint8_t>& sampleBytes) {
  return WriteFileBytes(
      path, BuildWAV({MakeFmtChunk(channels, samplesPerSec, bitsPerSample), MakeDataChunk(sampleBytes)}));
}

}  // namespace writers
