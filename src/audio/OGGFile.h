#pragma once
// The Ogg Vorbis reader: the whole stream decoded through libvorbisfile into 16-bit signed
// little-endian PCM, ready for one OpenAL buffer.

#include <AL/al.h>

#include <vector>

// Returns false, with a message, when the file cannot be opened, is not an Ogg Vorbis stream, or
// has a channel count other than 1 or 2 (which no OpenAL format used here can carry). Decoding
// stops at the first read that returns no samples, keeping what was decoded before it.
bool LoadOGGFile(const char* path, ALenum* format, std::vector<char>* samples, ALsizei* frequency);
