// Feeds arbitrary bytes to the collision material pair reader through a real ".mce" file.

#include <cmath>

#include "FuzzFile.h"
#include "physics/CollisionPair.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string path = fuzz::WriteInputFile(bytes, size, "pair.mce");
  CCollisionPair pair;
  fuzz::Require(pair.ReadFromFile(path.c_str()), "a file that exists is always read");
  // Newton takes these values as they are: they must at least be numbers.
  fuzz::Require(std::isfinite(pair.softness) && std::isfinite(pair.elasticity) &&
                    std::isfinite(pair.staticFriction) && std::isfinite(pair.kineticFriction),
                "every value is finite");
  return 0;
}
