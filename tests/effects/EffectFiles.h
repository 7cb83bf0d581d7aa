#pragma once
// Writes the small definition files the effect tests read, below the test's own folder.

#include <cstdio>
#include <string>

#include "platform/FileSystem.h"

inline bool WriteEffectFile(const std::string& path, const std::string& text) {
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) platform::MakeDirectories(path.substr(0, slash).c_str());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}
