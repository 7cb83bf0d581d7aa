// The pair file reader.

#include "physics/CollisionPair.h"

#include <cstdio>

#include "base/Report.h"
#include "platform/FileSystem.h"

namespace {

// Fractional values are written in thousandths.
constexpr float kThousandth = 0.001f;

}  // namespace

bool CCollisionPair::ReadFromFile(const char* path) {
  FILE* file = platform::OpenFile(path, "r");
  if (!file) {
    ReportText("\n CAN NOT OPEN COLLISION INFO MATERIAL FILE!!!!");
    ReportText("\n%s\n", path);
    return false;
  }
  // The record is rebuilt from the file alone: whatever it cannot read stays zero.
  int values[5] = {0, 0, 0, 0, 0};
  int read = 0;
  for (int& value : values) {
    if (std::fscanf(file, "%d", &value) != 1) {
      value = 0;
      break;
    }
    ++read;
  }
  std::fclose(file);
  if (read < 5)
    Report("physics", "Collision pair file %s is damaged (%d of 5 numbers); the missing values are 0.", path,
           read);
  softness = static_cast<float>(values[0]) * kThousandth;
  elasticity = static_cast<float>(values[1]) * kThousandth;
  collidable = values[2];
  staticFriction = static_cast<float>(values[3]) * kThousandth;
  kineticFriction = static_cast<float>(values[4]) * kThousandth;
  return true;
}
