#pragma once
// The names of screenshots a person asks for in the console. A console name is outside input: it
// names a file in the screenshots folder beside the program and nothing else.

#include <string>

// The file name for a typed name: the name itself without trailing blanks, with ".png" added when
// it does not end so. False for a name that is empty or could reach outside the folder (a '/' or
// '\' in it, or "..").
bool ScreenshotFileName(const char* typed, std::string& fileName);

// "screenshots" beside the program, created when missing.
std::string ScreenshotFolder();
