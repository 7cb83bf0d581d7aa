// The physics world: bodies for objects and the level, the step, and the body callbacks.

#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cstdlib>

#include "base/Report.h"
#include "physics/Object.h"
#include "physics/newton/Newton.h"
#include "scene/SurfaceKind.h"

namespace {

// The world growing its box while the level body is built.
constexpr float kWorldMargin = 10.0f;

// Adapts malloc to the int-sized signature Newton expects. It must stay paired with ReleaseToHeap,
// which hands the same pointers to free and has no use for the size.
void* AllocateFromHeap(int sizeInBytes) { return std::malloc(static_cast<size_t>(sizeInBytes)); }
void ReleaseToHeap(void* pointer, int) { std::free(pointer); }

}  // namespace

// The static pointer is initialised once, on the first call, and is never deleted here, so this
// world's destructor does not run at program exit.
CPhysicsWorld* CPhysicsWorld::Instance() {
  static CPhysicsWorld* instance = new CPhysicsWorld;
  return instance;
}

CPhysicsWorld::CPhysicsWorld() {
  world = NewtonCreate(AllocateFromHeap, ReleaseToHeap);
  // Needs the world created just above, because groups and pairs are registered with it. Bodies
  // created later pick their group from the ids set up here.
  LoadCollisionMaterials();
}

// The dynamic bodies' destructor callbacks delete their shapes; the objects themselves stay.
CPhysicsWorld::~CPhysicsWorld() {
  if (world) NewtonDestroy(world);
}

// Marks this world as the stepping one for the contact callbacks, then puts the previous one back,
// so a step nested inside another world's step leaves the outer one current.
void CPhysicsWorld::Update(float timestep) {
  const CPhysicsWorld* outer = EnterStep(this);
  NewtonUpdate(world, timestep);
  EnterStep(outer);
}

int CPhysicsWorld::GroupForSurface(int surfaceKind) const {
  switch (surfaceKind) {
    case CONCRETE:
      return concreteGroup;
    case METAL:
      return metalGroup;
    case WOOD:
      return woodGroup;
    case GROUND:
      return groundGroup;
    case PLASTIC:
      return plasticGroup;
    case ICE:
      return iceGroup;
    default:
      return kNoGroup;
  }
}

// Searches the groups in kind order and returns the position of the first match: woodGroup gives
// 2. A group outside the six gives -1, so check the result before using it as an index.
int CPhysicsWorld::ObjectKindIndexOfGroup(int group) const {
  const int groups[kObjectKindCount] = {concreteGroup, metalGroup,   woodGroup,
                                        groundGroup,   plasticGroup, iceGroup};
  for (int kind = 0; kind < kObjectKindCount; ++kind) {
    if (groups[kind] == group) return kind;
  }
  return -1;
}

// Feeds the polygons to one tree collision while growing the level bounds, then makes a massless,
// hence static, body and sizes the world box around it. Polygons with no positions or fewer than
// three vertices are skipped and do not affect the bounds.
void CPhysicsWorld::BuildLevelCollision(const std::vector<CCollisionFace>& polygons, bool optimize) {
  bool anyVertex = false;
  CBoundingBox& bounds = levelShape.bounds;
  NewtonCollision* tree = NewtonCreateTreeCollision(world, nullptr);
  NewtonTreeCollisionBeginBuild(tree);
  for (const CCollisionFace& polygon : polygons) {
    if (!polygon.positions || polygon.vertexCount < 3) continue;
    // The stride of 12 bytes is three packed floats. The surface kind travels as the face
    // attribute, which contact callbacks can read back.
    NewtonTreeCollisionAddFace(tree, 3, polygon.positions, 12, polygon.surfaceKind);
    for (int vertex = 0; vertex < polygon.vertexCount; ++vertex) {
      const float* p = polygon.positions + 3 * vertex;
      if (!anyVertex) {
        // The first vertex seeds both corners; otherwise the values already in the bounds would
        // count as part of the level.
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
    Report("physics", "The level has no collision polygons: no level body is built.");
    NewtonReleaseCollision(world, tree);
    return;
  }
  levelShape.body = NewtonCreateBody(world, tree);
  // The body holds its own reference, so only the creator's is given up here.
  NewtonReleaseCollision(world, tree);
  NewtonBodySetMatrix(levelShape.body, levelShape.matrix.m);
  const float minPoint[3] = {bounds.minX - kWorldMargin, bounds.minY - kWorldMargin,
                             bounds.minZ - kWorldMargin};
  const float maxPoint[3] = {bounds.maxX + kWorldMargin, bounds.maxY + kWorldMargin,
                             bounds.maxZ + kWorldMargin};
  // Bodies leaving this box are frozen, hence the margin: a level spanning -50 to 50 gets a world
  // from -60 to 60.
  NewtonSetWorldSize(world, minPoint, maxPoint);
  NewtonBodySetMaterialGroupID(levelShape.body, levelGroup);
}

// Bodies for placed objects: a convex primitive for dynamic objects, a tree collision of the
// object's own triangles for static ones.
void CPhysicsWorld::CreateDynamicBody(CObject* object, float vx, float vy, float vz) {
  CPhysicsShape* shape = object ? object->shape : nullptr;
  if (!shape) {
    if (object) Report("physics", "Object without a collision shape gets no body.");
    return;
  }
  NewtonCollision* collision = nullptr;
  // The casts below are unchecked, so shapeKind must match the class of the shape actually stored.
  // Capsules and chamfer cylinders share CCapsuleShape. An unknown kind returns before any body is
  // made.
  switch (object->shapeKind) {
    case SHAPE_BOX: {
      const CVector3& half = static_cast<CBoxShape*>(shape)->halfExtents;
      // Newton takes full sizes: half extents 1, 2, 3 become a box of 2, 4, 6.
      collision = NewtonCreateBox(world, 2 * half.x, 2 * half.y, 2 * half.z, nullptr);
      break;
    }
    case SHAPE_SPHERE: {
      auto* sphere = static_cast<CSphereShape*>(shape);
      collision = NewtonCreateSphere(world, sphere->radius1, sphere->radius2, sphere->radius3, nullptr);
      break;
    }
    case SHAPE_CYLINDER: {
      auto* cylinder = static_cast<CCylinderShape*>(shape);
      collision = NewtonCreateCylinder(world, cylinder->radius, cylinder->height, nullptr);
      break;
    }
    case SHAPE_CONE: {
      auto* cone = static_cast<CConeShape*>(shape);
      collision = NewtonCreateCone(world, cone->radius, cone->height, nullptr);
      break;
    }
    case SHAPE_CAPSULE: {
      auto* capsule = static_cast<CCapsuleShape*>(shape);
      collision = NewtonCreateCapsule(world, capsule->radius, capsule->height, nullptr);
      break;
    }
    case SHAPE_CHAMFER_CYLINDER: {
      auto* capsule = static_cast<CCapsuleShape*>(shape);
      collision = NewtonCreateChamferCylinder(world, capsule->radius, capsule->height, nullptr);
      break;
    }
    case SHAPE_CONVEX_HULL: {
      auto* hull = static_cast<CConvexHullShape*>(shape);
      ReportText("\n nVertices: %d", hull->vertexCount);
      for (int i = 0; i < hull->vertexCount; ++i) {
        const float* v = hull->VertexArray() + 3 * i;
        ReportText("\nVertex %d : (%f, %f, %f)", i, v[0], v[1], v[2]);
      }
      collision = NewtonCreateConvexHull(world, hull->vertexCount, hull->VertexArray(), 12, nullptr);
      break;
    }
    default:
      return;
  }

  NewtonBody* body = NewtonCreateBody(world, collision);
  object->body = body;
  // SetBodyTransform and DestroyBodyShape find the shape through this pointer, so it must be set
  // before either can run.
  NewtonBodySetUserData(body, shape);
  NewtonBodySetTransformCallback(body, SetBodyTransform);
  NewtonBodySetForceAndTorqueCallback(body, ApplyGravity);
  // Every body has the same unit mass, but each turns with the inertia of its own solid: Bullet
  // touches a box resting on a triangle mesh at one point a step, and with a unit inertia a large
  // body spun about that point and sank through the floor.
  float inertia[3] = {0.0f, 0.0f, 0.0f};
  float centre[3] = {0.0f, 0.0f, 0.0f};
  // Yields moments for unit mass, which is why they are multiplied by kObjectMass below.
  NewtonConvexCollisionCalculateInertialMatrix(collision, inertia, centre);
  NewtonBodySetMassMatrix(body, kObjectMass, kObjectMass * inertia[0], kObjectMass * inertia[1],
                          kObjectMass * inertia[2]);
  NewtonBodySetMatrix(body, shape->matrix.m);
  // The callback copies into shape->matrix, and std::copy must not write to the range it reads
  // from, so the source is a separate copy.
  const CMatrix4 start = shape->matrix;
  SetBodyTransform(body, start.m);
  NewtonBodySetDestructorCallback(body, DestroyBodyShape);
  // From now on destroying the body deletes the shape; the flag records that the object no longer
  // owns it.
  object->shapeOwnedByBody = true;
  const float velocity[3] = {2 * vx, 2 * vy, 2 * vz};
  NewtonBodySetVelocity(body, velocity);
  const int group = GroupForSurface(object->surfaceKind);
  if (group != kNoGroup) NewtonBodySetMaterialGroupID(body, group);
  NewtonReleaseCollision(world, collision);
}

// Builds a tree from the object's triangles in its own coordinates and lets the body matrix place
// them. No mass is set, so the body never moves, and no user data is attached, so the shape is not
// handed over to the body.
void CPhysicsWorld::CreateStaticBody(CObject* object) {
  if (!object) return;
  NewtonCollision* tree = NewtonCreateTreeCollision(world, nullptr);
  NewtonTreeCollisionBeginBuild(tree);
  // Limits the count to complete index triples: 10 faces with 24 indices give 8.
  const int faceCount = std::min(object->faceCount, static_cast<int>(object->indices.size()) / 3);
  for (int face = 0; face < faceCount; ++face) {
    float corners[9];
    bool valid = true;
    for (int corner = 0; corner < 3; ++corner) {
      const int index = object->indices[3 * face + corner];
      if (index < 0 || index >= static_cast<int>(object->positions.size())) {
        valid = false;
        break;
      }
      const CVector3& p = object->positions[index];
      corners[3 * corner] = p.x;
      corners[3 * corner + 1] = p.y;
      corners[3 * corner + 2] = p.z;
    }
    // One index out of range drops the whole triangle, while the remaining faces are still added.
    if (valid) NewtonTreeCollisionAddFace(tree, 3, corners, 12, object->surfaceKind);
  }
  NewtonTreeCollisionEndBuild(tree, 1);
  NewtonBody* body = NewtonCreateBody(world, tree);
  object->body = body;
  CMatrix4 matrix;
  matrix.Identity();
  // Without a shape there is no placement to read, and the identity leaves the triangles where
  // their coordinates put them.
  if (object->shape) matrix = object->shape->matrix;
  NewtonBodySetMatrix(body, matrix.m);
  const int group = GroupForSurface(object->surfaceKind);
  if (group != kNoGroup) NewtonBodySetMaterialGroupID(body, group);
  NewtonReleaseCollision(world, tree);
}

// Runs for each dynamic body every step, since a force lasts for one step only. Scaling by mass
// makes the acceleration 196 downwards along Y whatever the mass.
void ApplyGravity(const NewtonBody* body) {
  float mass = 0, ixx = 0, iyy = 0, izz = 0;
  NewtonBodyGetMassMatrix(body, &mass, &ixx, &iyy, &izz);
  const float force[3] = {0.0f, -CPhysicsWorld::kGravity * mass, 0.0f};
  NewtonBodySetForce(body, force);
}

// Copies all 16 floats of the body's matrix into the shape, which is the matrix the object is
// drawn with. A body without user data is ignored.
void SetBodyTransform(const NewtonBody* body, const float* matrix) {
  auto* shape = static_cast<CPhysicsShape*>(NewtonBodyGetUserData(body));
  if (!shape) return;
  std::copy(matrix, matrix + 16, shape->matrix.m);
}

void DestroyBodyShape(const NewtonBody* body) {
  auto* shape = static_cast<CPhysicsShape*>(NewtonBodyGetUserData(body));
  // Cleared before the delete so that the body never holds a pointer to a freed shape. Deleting a
  // null shape does nothing.
  NewtonBodySetUserData(body, nullptr);
  delete shape;
}
