#pragma once
// Pi as a float, the one value every subsystem uses; twice it, 2.0f * kPi, is exact.

constexpr float kPi = 3.14159265358979f;
