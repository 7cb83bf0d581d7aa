#pragma once
// The RIFF WAVE reader: PCM samples, their OpenAL format and rate, and whether a "smpl" chunk
// names loops.

#include <AL/al.h>

// Fills the outputs from a WAVE file. They start as AL_FORMAT_MONO16, no data, size 0, 22050 Hz,
// no loop; a file without a "fmt " chunk keeps those and skips its samples, saying so. The caller
// frees *data with free().
// PCM comes as 8 or 16 bits, mono or stereo; 24- and 32-bit PCM is cut to 16 bits, and
// WAVE_FORMAT_EXTENSIBLE files whose sub-format is PCM are read like plain PCM. A "data" chunk that
// ends early keeps its whole blocks, with a message saying the file is truncated.
// Returns false, with a message naming the file and the reason and no data, when the file cannot
// be opened, holds samples that cannot be played (float, A-law, mu-law, ADPCM and other codes, more
// than two channels) or is malformed: too short for its header, not beginning with "RIFF" and
// "WAVE", without a "data" chunk, a "fmt " or "smpl" chunk running
// past the end of the file or too short for its structure, a "data" chunk cut off before its first
// sample, or PCM samples with a block alignment of 0.
bool LoadWAVFile(const char* path, ALenum* format, ALvoid** data, ALsizei* size, ALsizei* frequency,
                 bool* loop);
