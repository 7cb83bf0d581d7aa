// Feeds arbitrary text to the light definition reader through a real file and checks what it kept.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "lighting/Light.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static const std::string path = "/tmp/orvel-light-fuzz-" + std::to_string(getpid());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  if (size) std::fwrite(bytes, 1, size, file);
  std::fclose(file);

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
