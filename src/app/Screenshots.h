#pragma once
// The names of screenshots a person asks for in the console. A console name is outside input: it
// names a file in the screenshots folder beside the program and nothing else.

#include <string>

// The file name for a typed name: the name itself without trailing blanks, with ".png" added when
// it does not end so. False for a name that is empty or could reach outside the folder (a '/' or
// '\' in it, or "..").
bool ScreenshotFileName(const char* typed, std::string& fileName);

// "folder/orvel-NNNN.png" with the first number not yet taken: from 0001, and on past 9999 (the
// number then has more digits), so that a full folder never has a picture replaced. Empty when
// every number up to kMaxScreenshotNumber is taken.
constexpr int kMaxScreenshotNumber = 999999;
std::string FreeScreenshotPath(const std::string& folder);

// "screenshots" beside the program, created when missing.
std::string ScreenshotFolder();
