// Feeds arbitrary text to the light definition reader through a real file and checks what it kept.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzFile.h"
#include "lighting/Light.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string path = fuzz::WriteInputFile(bytes, size, "light");

  CLight light;
  if (!light.Load(path.c_str())) __builtin_trap();
  // Switches only ever take 0 or 1, and every number read stays finite.
  for (unsigned char flag : {light.userFlag, light.attenuationEnabled, light.hasCorona, light.coronaEnabled,
                             light.secondEnabled, light.hasSecondTexture}) {
    if (flag > 1) __builtin_trap();
  }
  for (float value : {light.color.x, light.color.y, light.color.z, light.attenuation.x, light.attenuation.y,
                      light.attenuation.z, light.coronaSize, light.secondSize, light.userValue}) {
    if (!std::isfinite(value)) __builtin_trap();
  }
  return 0;
}
