// Feeds arbitrary bytes to the particle system definition reader, then runs the system a few
// frames so that whatever the file held is also simulated.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "effects/DefinitionReader.h"
#include "effects/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static auto system = std::make_unique<CParticleSystem>();
  *system = CParticleSystem();
  CDefinitionReader reader;
  reader.OpenMemory(bytes, size);
  system->ReadDefinition(reader);
  for (int frame = 1; frame <= 3; ++frame) system->Update(frame * 0.02f);
  return 0;
}
