// Bodies for placed objects: a convex primitive for dynamic objects, a tree collision of the
// object's own triangles for static ones.

#include <algorithm>
#include <cstdio>

#include "physics/Object.h"
#include "physics/PhysicsWorld.h"
#include "physics/newton/Newton.h"

// Turns an object's shape and mesh into Newton bodies. A dynamic object gets a convex primitive
// chosen by shapeKind and sized from its shape, while a static one gets a tree collision built
// from its positions and indices. Both bodies start at the shape's matrix, so that matrix has to
// be set before the call. Each path stores the body in the object, takes the material group from
// surfaceKind and releases its own collision reference once the body holds one.
void CPhysicsWorld::CreateDynamicBody(CObject* object, float vx, float vy, float vz) {
  CPhysicsShape* shape = object ? object->shape : nullptr;
  if (!shape) {
    if (object) std::printf("\n Object without a collision shape gets no body.");
    return;
  }
  NewtonCollision* collision = nullptr;
  switch (object->shapeKind) {
    case SHAPE_BOX: {
      // Newton takes full edge lengths, so half extents of 1, 2 and 3 make a box of 2 x 4 x 6.
      const CVector3& half = static_cast<CBoxShape*>(shape)->halfExtents;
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
      std::printf("\n nVertices: %d", hull->vertexCount);
      for (int i = 0; i < hull->vertexCount; ++i) {
        const float* v = hull->VertexArray() + 3 * i;
        std::printf("\nVertex %d : (%f, %f, %f)", i, v[0], v[1], v[2]);
      }
      // The stride of 12 bytes means three packed floats per vertex, the same layout the printing
      // loop steps through.
      collision = NewtonCreateConvexHull(world, hull->vertexCount, hull->VertexArray(), 12, nullptr);
      break;
    }
    // An unmatched kind, such as 0, leaves before a body exists, so the object keeps its shape and
    // its body pointer is untouched.
    default:
      return;
  }

  NewtonBody* body = NewtonCreateBody(world, collision);
  object->body = body;
  NewtonBodySetUserData(body, shape);
  NewtonBodySetTransformCallback(body, SetBodyTransform);
  NewtonBodySetForceAndTorqueCallback(body, ApplyGravity);
  // Mass and all three inertias are 1 whatever the shape or its size.
  NewtonBodySetMassMatrix(body, 1, 1, 1, 1);
  NewtonBodySetMatrix(body, shape->matrix.m);
  // The callback gets a copy, so its argument does not alias the shape's own matrix.
  const CMatrix4 start = shape->matrix;
  SetBodyTransform(body, start.m);
  NewtonBodySetDestructorCallback(body, DestroyBodyShape);
  // Set only once the destructor callback is in place; after the early returns above the object
  // still owns its shape.
  object->shapeOwnedByBody = true;
  // The requested velocity is doubled: a vx of 3 starts the body at 6.
  const float velocity[3] = {2 * vx, 2 * vy, 2 * vz};
  NewtonBodySetVelocity(body, velocity);
  const int group = GroupForSurface(object->surfaceKind);
  if (group != kNoGroup) NewtonBodySetMaterialGroupID(body, group);
  NewtonReleaseCollision(world, collision);
}

void CPhysicsWorld::CreateStaticBody(CObject* object) {
  if (!object) return;
  NewtonCollision* tree = NewtonCreateTreeCollision(world, nullptr);
  NewtonTreeCollisionBeginBuild(tree);
  // The smaller count wins, so reads stay inside indices: a faceCount of 10 with 27 indices gives
  // 9 faces.
  const int faceCount = std::min(object->faceCount, static_cast<int>(object->indices.size()) / 3);
  for (int face = 0; face < faceCount; ++face) {
    float corners[9];
    bool valid = true;
    for (int corner = 0; corner < 3; ++corner) {
      const int index = object->indices[3 * face + corner];
      if (index < 0 || index >= static_cast<int>(object->positions.size())) {
        // One index out of range drops the whole face, since its corners would be only partly
        // filled.
        valid = false;
        break;
      }
      const CVector3& p = object->positions[index];
      corners[3 * corner] = p.x;
      corners[3 * corner + 1] = p.y;
      corners[3 * corner + 2] = p.z;
    }
    if (valid) NewtonTreeCollisionAddFace(tree, 3, corners, 12, object->surfaceKind);
  }
  NewtonTreeCollisionEndBuild(tree, 1);
  NewtonBody* body = NewtonCreateBody(world, tree);
  object->body = body;
  CMatrix4 matrix;
  matrix.Identity();
  if (object->shape) matrix = object->shape->matrix;
  NewtonBodySetMatrix(body, matrix.m);
  const int group = GroupForSurface(object->surfaceKind);
  if (group != kNoGroup) NewtonBodySetMaterialGroupID(body, group);
  NewtonReleaseCollision(world, tree);
}
