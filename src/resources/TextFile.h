#pragma once
// Whole text files for the GPU programs, read the way a Windows text-mode read delivers them:
// carriage-return line-feed pairs become single line feeds, so the text is as long as its lines.

#include <memory>

// A new zero-terminated buffer with the file's text, or null after a message box when the file
// cannot be opened or measured.
std::unique_ptr<char[]> ReadTextFile(const char* path);
