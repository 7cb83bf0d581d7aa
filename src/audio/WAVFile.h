#pragma once
// The RIFF WAVE reader: PCM samples, their OpenAL format and rate, and whether a "smpl" chunk
// names loops.

#include <AL/al.h>

// Fills the outputs from a WAVE file. They start as AL_FORMAT_MONO16, no data, size 0, 22050 Hz,
// no loop; a file without a PCM "fmt " chunk keeps those. The caller frees *data with free().
// Returns false, with a message and no data, when the file cannot be opened or is malformed: too
// short for its header, a "fmt ", "data" or "smpl" chunk running past the end of the file or too
// short for its structure, or PCM samples with a block alignment of 0.
bool LoadWAVFile(const char* path, ALenum* format, ALvoid** data, ALsizei* size, ALsizei* frequency,
                 bool* loop);
