/*
 * Fills a quad record's texture, scalar and vector from its marker file, strictly in file order;
 * the first failure is reported and ends the reading, so earlier entries stay set.
 */
#include "app/level/QuadMarkerFile.h"

#include "base/Report.h"
#include "effects/DefinitionReader.h"

#include <cstring>

namespace {
constexpr size_t kWordSize = 256;
}  // namespace

// The messages promise zeros, but nothing is reset here: pass a freshly constructed definition.
void ReadQuadMarker(const char* path, const char* recordName, CQuadMarkerDefinition& definition) {
  CDefinitionReader reader;
  if (!reader.Open(path)) {
    Report("level", "Marker file %s cannot be read; the quad record \"%s\" has no texture and zero values.",
           path, recordName);
    return;
  }
  auto damaged = [&](const char* entry) {
    Report("level", "Marker file %s is damaged at its %s; the quad record \"%s\" keeps zero from there on.",
           path, entry, recordName);
  };
  if (!reader.ReadKeyword("USERDEFINE")) {
    Report("level",
           "Marker file %s does not start with USERDEFINE; the quad record \"%s\" has no texture and zero "
           "values.",
           path, recordName);
    return;
  }
  char texture[kWordSize] = {};
  if (!reader.ReadWord(texture, sizeof texture)) {
    damaged("texture");
    return;
  }
  // NONE leaves the texture as the caller passed it.
  if (std::strcmp(texture, "NONE") != 0) definition.texture = texture;
  int scalar = 0;
  if (!reader.ReadInt(scalar)) {
    damaged("scalar");
    return;
  }
  // Thousandths become units: 1500 gives 1.5.
  definition.scalar = scalar * 0.001f;
  // Read into a local first, so a vector cut off after one or two numbers changes no component.
  int vector[3] = {};
  if (!reader.ReadInts(vector, 3)) {
    damaged("vector");
    return;
  }
  definition.vector = CVector3(vector[0] * 0.001f, vector[1] * 0.001f, vector[2] * 0.001f);
}
