// Feeds arbitrary bytes to the flag definition reader, then runs one simulation step with what
// it read.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "effects/DefinitionReader.h"
#include "effects/Flag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static auto flag = std::make_unique<CFlag>("");
  CDefinitionReader reader;
  reader.OpenMemory(bytes, size);
  flag->ReadDefinition(reader);
  flag->Simulate(0.01f);
  return 0;
}
