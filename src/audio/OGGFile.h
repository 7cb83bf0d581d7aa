#pragma once
// The Ogg Vorbis reader: the whole stream decoded through libvorbisfile into 16-bit signed
// little-endian PCM, ready for one OpenAL buffer.

#include <AL/al.h>

#include <vector>

// Returns false, with a message, when the file cannot be opened, is not an Ogg Vorbis stream, has
// a channel count other than 1 or 2 (which no OpenAL format used here can carry), or holds no
// samples (only headers). Decoding goes on past a hole in the stream (a damaged or lost page),
// saying that the file is damaged, and stops at the end of the stream or the first other error,
// keeping what was decoded before it. A file that ends before the last page of its stream (cut
// short) keeps what decodes and says how long that is. A chained stream whose links differ in rate or
// channels keeps its first link only, and says so.
bool LoadOGGFile(const char* path, ALenum* format, std::vector<char>* samples, ALsizei* frequency);
