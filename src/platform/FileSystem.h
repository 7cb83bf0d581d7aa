#pragma once
// The one way every loader opens files. Paths are written the Windows way ("Data//Levels//level.3DS",
// "data\Models\hellknight\x.md5mesh"): backslashes become slashes, repeated slashes collapse, and a
// path that does not exist as written is matched component by component without regard to case.

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// The path as it exists on disk, or the normalised path when nothing matches.
std::string ResolvePath(const char* path);

// Opens a file like fopen, after resolving the path. Returns null when it cannot be opened, and
// for anything that is not a regular file (a folder is reported like a missing file).
FILE* OpenFile(const char* path, const char* mode);

// True when the resolved path names an existing regular file.
bool FileExists(const char* path);

// Size in bytes of an open file (its position is kept), or -1 on failure.
long FileSize(FILE* file);

// Reads a whole file into memory; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes);

// Lists the files of a folder whose names match a wildcard pattern ('*' and '?'), the way
// FindFirstFile does with "folder\*.md5anim"; the pattern is the folder and the file mask in one
// string. Names are returned without the folder, sorted by byte value so that every machine
// sees the same order. An absent folder gives an empty list.
std::vector<std::string> ListFiles(const char* folderAndMask);

// Finds the Data folder: in the working directory, or else in the program's own folder, from where
// every "Data/..." path is then read. False when neither has one; programFolder is the folder that
// was searched besides the working directory (empty when it is unknown).
bool LocateDataFolder(std::string& programFolder);

// Creates a folder and its parents (for writers such as the content generator and screenshots).
bool MakeDirectories(const char* path);

}  // namespace platform
