#pragma once
// What every fuzz target shares. The readers take paths, as the program hands them paths, so each
// input is written to a file of its own in a folder private to this process; the extension picks
// the reader where the path decides it. A broken promise of a reader stops the run like a crash,
// so that libFuzzer keeps the input.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

namespace fuzz {

// Writes the input to "<private folder>/<fileName>" and returns that path.
inline std::string WriteInputFile(const uint8_t* bytes, size_t size, const char* fileName) {
  static const std::string folder = [] {
    // Memory-backed when the machine has it: a file is written for every one of millions of runs.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string name = std::string(base) + "/orvel-fuzz-" + std::to_string(getpid());
    mkdir(name.c_str(), 0700);
    return name;
  }();
  const std::string path = folder + "/" + fileName;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
  if (size) std::fwrite(bytes, 1, size, file);
  std::fclose(file);
  return path;
}

// A property every accepted input must have; a failure is reported as a crash of the target.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
  std::abort();
}

}  // namespace fuzz
