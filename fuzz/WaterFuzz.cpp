// Feeds arbitrary bytes to the water definition reader, then lays the grid it asks for, draws
// its waves and updates the heights once.

#include <cstddef>
#include <cstdint>

#include "effects/DefinitionReader.h"
#include "effects/Water.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  // No file of that name: the surface starts empty, as a missing definition leaves it.
  CWater water("", CVector3(0.0f, 0.0f, 0.0f), CVector3(32.0f, 1.0f, 32.0f), CVector3(-16.0f, 0.0f, -16.0f),
               CVector3(16.0f, 1.0f, 16.0f));
  CDefinitionReader reader;
  reader.OpenMemory(bytes, size);
  water.ReadDefinition(reader);
  // Grids are kept small so each input runs quickly; the bound on the sides is the reader's.
  if (water.gridColsWanted <= 64 && water.gridRowsWanted <= 64)
    water.AllocateGrid(water.gridColsWanted, water.gridRowsWanted);
  water.GenerateWaves();
  water.UpdateAt(1.0f);
  return 0;
}
