#pragma once
// What each object of a level file becomes, picked by the first characters of its name. A new kind
// of entity is a name in CLevel::Kind, one row in the table of LevelEntityKinds.cpp and the
// function there that builds it.

#include "app/level/Level.h"

// The object being converted, with what its builder needs to know of it.
struct CLevelEntity {
  CLevel& level;
  int objectIndex;
  const C3DSObject& object;
  const char* materialName;  // the name of the object's 3DS material, which names its data file
};

using CLevelEntityBuilder = void (*)(const CLevelEntity& entity, const CLevelServices& services);

struct CLevelEntityKind {
  const char* prefix;
  CLevel::Kind kind;
  CLevelEntityBuilder build;  // null for a kind that builds nothing
};

// The first kind, in the table's order, whose prefix starts the name (case-sensitive); null when
// none does.
const CLevelEntityKind* FindLevelEntityKind(const char* name);

// Lights, effects and quads are markers: only the box of their triangles' corners counts. An
// object without triangles has an all-zero box.
struct CMarkerBox {
  explicit CMarkerBox(const C3DSObject& object);

  CVector3 min;
  CVector3 max;
  CVector3 centre;
};
