#include "app/level/Level.h"

#include "app/level/LevelEntityKinds.h"
#include "base/Report.h"

#include <cmath>

bool CLevel::Load3DS(const char* path) { return loader.Import3DS(&model, path); }

CLevel::Kind CLevel::KindOf(const char* name) {
  const CLevelEntityKind* kind = FindLevelEntityKind(name);
  return kind ? kind->kind : NONE;
}

bool CLevel::UsablePoint(const CVector3& point) {
  // Written so that a NaN fails every comparison and so the test.
  return std::fabs(point.x) <= kFarthestCoordinate && std::fabs(point.y) <= kFarthestCoordinate &&
         std::fabs(point.z) <= kFarthestCoordinate;
}

const char* CLevel::MaterialNameOf(int materialID) const {
  // Both ends are checked: with 3 materials, IDs -1 and 3 give "".
  if (materialID < 0 || materialID >= static_cast<int>(model.materials.size())) return "";
  return model.materials[materialID].name;
}

void CLevel::Build(const CLevelServices& services) {
  for (int index = 0; index < static_cast<int>(model.objects.size()); ++index) {
    const C3DSObject& object = model.objects[index];
    const CLevelEntityKind* kind = FindLevelEntityKind(object.name);
    // An object of no known kind could be anything: it is reported and left out of the level.
    if (!kind) {
      Report("level", "object \"%s\" has no known name prefix and is ignored", object.name);
      continue;
    }
    // "RD" has no builder and is skipped unreported; geometryOnly leaves just "BSP" objects, whose
    // builder ignores services.
    if (!kind->build || (geometryOnly && kind->kind != GEOMETRY)) continue;
    kind->build(CLevelEntity{*this, index, object, MaterialNameOf(object.materialID)}, services);
  }
}
