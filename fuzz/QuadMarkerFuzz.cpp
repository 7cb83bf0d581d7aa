// Feeds arbitrary text to the quad marker reader through a real file and checks what it kept.

#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzFile.h"
#include "app/level/QuadMarkerFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string path = fuzz::WriteInputFile(bytes, size, "marker.mr");
  CQuadMarkerDefinition definition;
  ReadQuadMarker(path.c_str(), "MRfuzz", definition);
  // A texture is one word, and every number read stays finite.
  fuzz::Require(definition.texture.size() < 256 && definition.texture.find(' ') == std::string::npos,
                "the texture is one bounded word");
  for (float value : {definition.scalar, definition.vector.x, definition.vector.y, definition.vector.z})
    fuzz::Require(std::isfinite(value), "the values are finite");
  return 0;
}
