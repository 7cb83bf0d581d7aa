// The physics world: bodies for objects and the level, the step, and the body callbacks.

#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "physics/newton/Newton.h"

namespace {

// The world growing its box while the level body is built.
constexpr float kWorldMargin = 10.0f;

void* AllocateFromHeap(int sizeInBytes) { return std::malloc(static_cast<size_t>(sizeInBytes)); }
void ReleaseToHeap(void* pointer, int) { std::free(pointer); }

}  // namespace

CPhysicsWorld* CPhysicsWorld::Instance() {
  static CPhysicsWorld* instance = new CPhysicsWorld;
  return instance;
}

CPhysicsWorld::CPhysicsWorld() {
  world = NewtonCreate(AllocateFromHeap, ReleaseToHeap);
  LoadCollisionMaterials();
}

// The dynamic bodies' destructor callbacks delete their shapes; the objects themselves stay.
CPhysicsWorld::~CPhysicsWorld() {
  if (world) NewtonDestroy(world);
}

int CPhysicsWorld::GroupForSurface(int surfaceKind) const {
  switch (surfaceKind) {
    case 1:
      return concreteGroup;
    case 2:
      return metalGroup;
    case 3:
      return woodGroup;
    case 4:
      return groundGroup;
    case 7:
      return plasticGroup;
    case 10:
      return iceGroup;
    default:
      return kNoGroup;
  }
}

int CPhysicsWorld::ObjectKindIndexOfGroup(int group) const {
  const int groups[kObjectKindCount] = {concreteGroup, metalGroup,   woodGroup,
                                        groundGroup,   plasticGroup, iceGroup};
  for (int kind = 0; kind < kObjectKindCount; ++kind) {
    if (groups[kind] == group) return kind;
  }
  return -1;
}

void CPhysicsWorld::BuildLevelCollision(const std::vector<CCollisionFace>& polygons, bool optimize) {
  bool anyVertex = false;
  CBoundingBox& bounds = levelShape.bounds;
  NewtonCollision* tree = NewtonCreateTreeCollision(world, nullptr);
  NewtonTreeCollisionBeginBuild(tree);
  for (const CCollisionFace& polygon : polygons) {
    if (!polygon.positions || polygon.vertexCount < 3) continue;
    NewtonTreeCollisionAddFace(tree, 3, polygon.positions, 12, polygon.surfaceKind);
    for (int vertex = 0; vertex < polygon.vertexCount; ++vertex) {
      const float* p = polygon.positions + 3 * vertex;
      if (!anyVertex) {
        bounds.Set(p[0], p[1], p[2], p[0], p[1], p[2]);
        anyVertex = true;
        continue;
      }
      bounds.minX = std::min(bounds.minX, p[0]);
      bounds.minY = std::min(bounds.minY, p[1]);
      bounds.minZ = std::min(bounds.minZ, p[2]);
      bounds.maxX = std::max(bounds.maxX, p[0]);
      bounds.maxY = std::max(bounds.maxY, p[1]);
      bounds.maxZ = std::max(bounds.maxZ, p[2]);
    }
  }
  NewtonTreeCollisionEndBuild(tree, optimize ? 1 : 0);
  if (!anyVertex) {
    std::printf("\n The level has no collision polygons: no level body is built.");
    NewtonReleaseCollision(world, tree);
    return;
  }
  levelShape.body = NewtonCreateBody(world, tree);
  NewtonReleaseCollision(world, tree);
  NewtonBodySetMatrix(levelShape.body, levelShape.matrix.m);
  const float minPoint[3] = {bounds.minX - kWorldMargin, bounds.minY - kWorldMargin,
                             bounds.minZ - kWorldMargin};
  const float maxPoint[3] = {bounds.maxX + kWorldMargin, bounds.maxY + kWorldMargin,
                             bounds.maxZ + kWorldMargin};
  NewtonSetWorldSize(world, minPoint, maxPoint);
  NewtonBodySetMaterialGroupID(levelShape.body, levelGroup);
}

void ApplyGravity(const NewtonBody* body) {
  float mass = 0, ixx = 0, iyy = 0, izz = 0;
  NewtonBodyGetMassMatrix(body, &mass, &ixx, &iyy, &izz);
  const float force[3] = {0.0f, -CPhysicsWorld::kGravity * mass, 0.0f};
  NewtonBodySetForce(body, force);
}

void SetBodyTransform(const NewtonBody* body, const float* matrix) {
  auto* shape = static_cast<CPhysicsShape*>(NewtonBodyGetUserData(body));
  if (!shape) return;
  std::copy(matrix, matrix + 16, shape->matrix.m);
}

void DestroyBodyShape(const NewtonBody* body) {
  auto* shape = static_cast<CPhysicsShape*>(NewtonBodyGetUserData(body));
  NewtonBodySetUserData(body, nullptr);
  delete shape;
}
