#pragma once
// Scalar constants and helpers shared by the subsystems, so that each is written once.

#include <cstdint>
#include <cstring>

// 1 / sqrt(value) through the bit-level estimate (0x5F3759DF) and one Newton step, about 0.2 %
// accurate. Zero gives a huge finite value, not a division by zero.
inline float FastInverseSqrt(float value) {
  int32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  bits = 0x5F3759DF - (bits >> 1);
  float estimate = 0.0f;
  std::memcpy(&estimate, &bits, sizeof estimate);
  return estimate * (1.5f - 0.5f * value * estimate * estimate);
}
