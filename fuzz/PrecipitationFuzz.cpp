// Feeds arbitrary bytes to the precipitation definition reader, then allocates and runs the pool.

#include <cstddef>
#include <cstdint>

#include "effects/DefinitionReader.h"
#include "effects/PrecipitationEmitter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  CPrecipitationEmitter emitter(CVector3(0.0f, 0.0f, 0.0f), 50.0f, 10.0f, 10.0f);
  CDefinitionReader reader;
  reader.OpenMemory(bytes, size);
  emitter.ReadDefinition(reader);
  // A fuzzed pool is kept small so each input runs quickly; the bound on the count is the reader's.
  if (emitter.maxParticles > 4096) emitter.maxParticles = 4096;
  emitter.Allocate();
  for (int frame = 0; frame < 3; ++frame) emitter.Update(0.05f);
  return 0;
}
