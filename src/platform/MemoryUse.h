#pragma once
// How much memory the program holds, split by where it lies, so that a run can tell how much of
// it is the GL driver's own code (the software rasterizer's compiler is a large library) and how
// much the program and the driver allocated.

namespace platform {

struct MemoryUse {
  double peakMiB = 0.0;      // the most the program has held at once
  double residentMiB = 0.0;  // what it holds now
  // Of what it holds now: the pages of the GL driver's libraries (its compiler included), the
  // allocated memory (heap and anonymous mappings: textures, buffers, the program's own data) and
  // everything else (the program's and the other libraries' code, shared memory).
  double driverLibrariesMiB = 0.0;
  double allocatedMiB = 0.0;
  double otherMiB = 0.0;
};

// False where it cannot be read; the fields are then zero.
bool ReadMemoryUse(MemoryUse& use);

}  // namespace platform
