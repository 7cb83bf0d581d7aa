// The collision material table: the 65 pair files, the material groups, their pair defaults and
// the contact callbacks that pick a level face's own values.

#include <cstdio>
#include <cstring>

#include "physics/PhysicsWorld.h"
#include "physics/newton/Newton.h"
#include "scene/SurfaceKind.h"

namespace {

constexpr int kPathBufferSize = 512;
constexpr const char* kGeneralFolder = "Data//CollisionMaterialInformation//General";
constexpr const char* kLevelFolder = "Data//CollisionMaterialInformation//Level";

// The object kinds with a material group, in the order of every pair table.
constexpr const char* kKindNames[CPhysicsWorld::kObjectKindCount] = {"concrete", "metal",   "wood",
                                                                     "ground",   "plastic", "ice"};

// Surface codes of the kinds above: a level face of one of these kinds has its own records.
constexpr SurfaceKind kKindSurfaces[CPhysicsWorld::kObjectKindCount] = {CONCRETE, METAL,   WOOD,
                                                                        GROUND,   PLASTIC, ICE};

// The pair being processed: set by ContactBegin, read by LevelContactProcess in the same step.
CCollisionPair* currentPair = nullptr;
// The kind of the object touching the level in that pair (-1 for a pair of two objects), found once
// per pair rather than for each of its contacts.
int currentObjectKind = -1;
// The world whose step is running; the level callback needs its groups.
const CPhysicsWorld* steppingWorld = nullptr;

int KindIndexOfSurface(int surfaceKind) {
  for (int kind = 0; kind < CPhysicsWorld::kObjectKindCount; ++kind) {
    if (kKindSurfaces[kind] == surfaceKind) return kind;
  }
  return -1;
}

// Index i of the object-object table (1..21) names the i-th pair (A, B) with B not before A.
void GeneralPairKinds(int index, int& kindA, int& kindB) {
  int position = 1;
  for (kindA = 0; kindA < CPhysicsWorld::kObjectKindCount; ++kindA) {
    for (kindB = kindA; kindB < CPhysicsWorld::kObjectKindCount; ++kindB) {
      if (position++ == index) return;
    }
  }
}

}  // namespace

void CPhysicsWorld::PairPath(int index, char* buffer, int bufferSize) {
  std::memset(buffer, 0, static_cast<size_t>(bufferSize));
  if (index == 0) {
    std::snprintf(buffer, bufferSize, "%s\\default_default.mce", kGeneralFolder);
  } else if (index < kGeneralPairCount) {
    int kindA = 0, kindB = 0;
    GeneralPairKinds(index, kindA, kindB);
    std::snprintf(buffer, bufferSize, "%s\\%s_%s.mce", kGeneralFolder, kKindNames[kindA], kKindNames[kindB]);
  } else if (index == kLevelDefaultPair) {
    std::snprintf(buffer, bufferSize, "%s\\level-default_default.mce", kLevelFolder);
  } else if (index < kFirstLevelObjectPair) {
    const int face = (index - kFirstLevelFacePair) / kObjectKindCount;
    const int object = (index - kFirstLevelFacePair) % kObjectKindCount;
    std::snprintf(buffer, bufferSize, "%s\\level-%s_%s.mce", kLevelFolder, kKindNames[face],
                  kKindNames[object]);
  } else if (index < kPairCount) {
    std::snprintf(buffer, bufferSize, "%s\\level_%s.mce", kLevelFolder,
                  kKindNames[index - kFirstLevelObjectPair]);
  }
}

bool CPhysicsWorld::LoadCollisionMaterials() {
  char path[kPathBufferSize];
  for (int index = 0; index < kPairCount; ++index) {
    PairPath(index, path, kPathBufferSize);
    pairs[index].ReadFromFile(path);
  }

  defaultGroup = NewtonMaterialGetDefaultGroupID(world);
  // The default pair's values are fixed, whatever its file says.
  NewtonMaterialSetDefaultSoftness(world, defaultGroup, defaultGroup, 0.05f);
  NewtonMaterialSetDefaultElasticity(world, defaultGroup, defaultGroup, 0.4f);
  NewtonMaterialSetDefaultCollidable(world, defaultGroup, defaultGroup, 1);
  NewtonMaterialSetDefaultFriction(world, defaultGroup, defaultGroup, 1.0f, 0.5f);

  concreteGroup = NewtonMaterialCreateGroupID(world);
  metalGroup = NewtonMaterialCreateGroupID(world);
  woodGroup = NewtonMaterialCreateGroupID(world);
  groundGroup = NewtonMaterialCreateGroupID(world);
  plasticGroup = NewtonMaterialCreateGroupID(world);
  iceGroup = NewtonMaterialCreateGroupID(world);
  levelGroup = NewtonMaterialCreateGroupID(world);
  const int groups[kObjectKindCount] = {concreteGroup, metalGroup,   woodGroup,
                                        groundGroup,   plasticGroup, iceGroup};

  auto applyPair = [this](int groupA, int groupB, CCollisionPair& pair, NewtonContactProcess process) {
    NewtonMaterialSetDefaultSoftness(world, groupA, groupB, pair.softness);
    NewtonMaterialSetDefaultElasticity(world, groupA, groupB, pair.elasticity);
    NewtonMaterialSetDefaultCollidable(world, groupA, groupB, pair.collidable);
    NewtonMaterialSetDefaultFriction(world, groupA, groupB, pair.staticFriction, pair.kineticFriction);
    NewtonMaterialSetCollisionCallback(world, groupA, groupB, &pair, ContactBegin, process, ContactEnd);
  };
  for (int index = 1; index < kGeneralPairCount; ++index) {
    int kindA = 0, kindB = 0;
    GeneralPairKinds(index, kindA, kindB);
    applyPair(groups[kindA], groups[kindB], pairs[index], ContactAcceptAll);
  }
  for (int kind = 0; kind < kObjectKindCount; ++kind) {
    applyPair(groups[kind], levelGroup, pairs[kFirstLevelObjectPair + kind], LevelContactProcess);
  }
  return true;
}

const CPhysicsWorld* CPhysicsWorld::EnterStep(const CPhysicsWorld* stepping) {
  const CPhysicsWorld* outer = steppingWorld;
  steppingWorld = stepping;
  return outer;
}

int ContactBegin(const NewtonMaterial* material, const NewtonBody* body0, const NewtonBody* body1) {
  auto* pair = static_cast<CCollisionPair*>(NewtonMaterialGetMaterialPairUserData(material));
  if (pair) {
    pair->body0 = body0;
    pair->body1 = body1;
  }
  currentPair = pair;
  currentObjectKind = -1;
  const CPhysicsWorld* world = steppingWorld;
  if (world && body0 && body1) {
    const int group0 = NewtonBodyGetMaterialGroupID(body0);
    const int group1 = NewtonBodyGetMaterialGroupID(body1);
    if (group0 == world->levelGroup) {
      currentObjectKind = world->ObjectKindIndexOfGroup(group1);
    } else if (group1 == world->levelGroup) {
      currentObjectKind = world->ObjectKindIndexOfGroup(group0);
    }
  }
  return 1;
}

int ContactAcceptAll(const NewtonMaterial*, const NewtonContact*) { return 1; }

void ContactEnd(const NewtonMaterial*) {}

// Refines an object-level contact by the kind of the level face touched: the record named after the
// face's kind and the object's kind replaces the object-level defaults for this contact.
int LevelContactProcess(const NewtonMaterial* material, const NewtonContact*) {
  const CPhysicsWorld* world = steppingWorld;
  const int objectKind = currentObjectKind;
  if (!world || !currentPair || objectKind < 0) return 1;
  const int faceKind = KindIndexOfSurface(static_cast<int>(NewtonMaterialGetContactFaceAttribute(material)));
  if (faceKind < 0) return 1;

  const CCollisionPair& record = world->pairs[CPhysicsWorld::kFirstLevelFacePair +
                                              faceKind * CPhysicsWorld::kObjectKindCount + objectKind];
  NewtonMaterialSetContactSoftness(material, record.softness);
  NewtonMaterialSetContactElasticity(material, record.elasticity);
  NewtonMaterialSetContactStaticFrictionCoef(material, record.staticFriction, 0);
  NewtonMaterialSetContactStaticFrictionCoef(material, record.staticFriction, 1);
  NewtonMaterialSetContactKineticFrictionCoef(material, record.kineticFriction, 0);
  NewtonMaterialSetContactKineticFrictionCoef(material, record.kineticFriction, 1);
  return 1;
}
