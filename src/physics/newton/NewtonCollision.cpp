// Collision shapes: the convex primitives along Newton's axes, convex hulls and tree collisions
// with one attribute per face.

#include <BulletCollision/CollisionShapes/btMultiSphereShape.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "math/Pi.h"
#include "physics/newton/NewtonInternal.h"

namespace {

// Rim samples of the chamfer cylinder's hull: around the axis, and over the rounded rim.
constexpr int kChamferAroundAxis = 24;
constexpr int kChamferOverRim = 7;

btTransform TransformFromMatrix(const float* matrix) {
  btScalar values[16];
  for (int i = 0; i < 16; ++i) values[i] = matrix[i];
  btTransform transform;
  transform.setFromOpenGLMatrix(values);
  return transform;
}

// Takes ownership of `shape`. A Bullet compound does not delete its children, so the child is kept
// in offsetChild beside it. The compound is made without a bounding-volume tree, which would gain
// nothing with a single child.
NewtonCollision* Wrap(btCollisionShape* shape, const float* offsetMatrix) {
  auto* collision = new NewtonCollision;
  if (offsetMatrix) {
    auto* compound = new btCompoundShape(false, 1);
    compound->addChildShape(TransformFromMatrix(offsetMatrix), shape);
    collision->offsetChild.reset(shape);
    collision->shape.reset(compound);
  } else {
    collision->shape.reset(shape);
  }
  return collision;
}

// Bullet refuses degenerate sizes with assertions or NaNs; a tiny positive size is the closest
// shape that still behaves.
float Positive(float value) { return std::isfinite(value) && value > 1e-4f ? value : 1e-4f; }

// The kind has to be part of the key because cylinder, cone, capsule and chamfer cylinder all pass
// {radius, height}; a cylinder and a cone of 1 by 2 differ in nothing else. Counting starts at 1,
// so no kind equals the 0 of an empty key.
enum ShapeKind { kBox = 1, kSphere, kCylinder, kCone, kCapsule, kChamferCylinder, kConvexHull };

// Keys compare bits rather than floats because a NaN would break the strict ordering std::map
// relies on. As a result 0.0 and -0.0 count as different values.
std::uint32_t Bits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

// The key of a primitive made from `values`: they, then whether an offset follows, then the offset.
NewtonShapeKey KeyOf(ShapeKind kind, const std::vector<float>& values, const float* offsetMatrix) {
  NewtonShapeKey key;
  key.kind = kind;
  // Room for the flag and the 16 matrix elements: a box takes 4 values without an offset and 20
  // with one. An explicit identity matrix therefore gives another key than a null offset, and the
  // two are not shared.
  key.values.reserve(values.size() + 17);
  for (float value : values) key.values.push_back(Bits(value));
  key.values.push_back(offsetMatrix ? 1u : 0u);
  for (int i = 0; offsetMatrix && i < 16; ++i) key.values.push_back(Bits(offsetMatrix[i]));
  return key;
}

// The world's collision made from the same values when there is one, with a reference more for the
// caller; otherwise a new collision from `make`, listed in the world's cache.
template <typename MakeShape>
NewtonCollision* Shared(const NewtonWorld* constWorld, ShapeKind kind, const std::vector<float>& values,
                        const float* offsetMatrix, MakeShape make) {
  NewtonWorld* world = Edit(constWorld);
  // The key holds the sizes as given, before Positive clamps them, so boxes of size 0 and -1
  // become equal shapes but separate collisions. `make` runs only when nothing is found, and
  // without a world nothing is looked up or listed.
  NewtonShapeKey key = KeyOf(kind, values, offsetMatrix);
  if (world) {
    const auto found = world->shapeCache.find(key);
    if (found != world->shapeCache.end()) {
      ++found->second->references;
      return found->second;
    }
  }
  NewtonCollision* collision = Wrap(make(), offsetMatrix);
  if (world) {
    // The collision remembers its world and key so that its last release can remove the entry. The
    // map gets a copy of the key, hence the use of cacheKey after the move.
    collision->cacheOwner = world;
    collision->cacheKey = std::move(key);
    world->shapeCache.emplace(collision->cacheKey, collision);
  }
  return collision;
}

}  // namespace

NewtonCollision* NewtonCreateBox(const NewtonWorld* world, float dx, float dy, float dz,
                                 const float* offsetMatrix) {
  return Shared(world, kBox, {dx, dy, dz}, offsetMatrix, [&]() -> btCollisionShape* {
    // Bullet takes half extents: full sizes 4, 2, 1 become 2, 1, 0.5.
    return new btBoxShape(btVector3(Positive(dx) / 2, Positive(dy) / 2, Positive(dz) / 2));
  });
}

NewtonCollision* NewtonCreateSphere(const NewtonWorld* world, float radiusX, float radiusY, float radiusZ,
                                    const float* offsetMatrix) {
  return Shared(world, kSphere, {radiusX, radiusY, radiusZ}, offsetMatrix, [&]() -> btCollisionShape* {
    const float x = Positive(radiusX), y = Positive(radiusY), z = Positive(radiusZ);
    // Compared after clamping, so three radii of 0 still give a plain sphere.
    if (x == y && y == z) return new btSphereShape(x);
    // An ellipsoid: a unit sphere stretched by the three radii.
    const btVector3 centre(0, 0, 0);
    const btScalar unitRadius = 1;
    auto* ellipsoid = new btMultiSphereShape(&centre, &unitRadius, 1);
    ellipsoid->setLocalScaling(btVector3(x, y, z));
    return ellipsoid;
  });
}

NewtonCollision* NewtonCreateCylinder(const NewtonWorld* world, float radius, float height,
                                      const float* offsetMatrix) {
  return Shared(world, kCylinder, {radius, height}, offsetMatrix, [&]() -> btCollisionShape* {
    const float r = Positive(radius);
    // The X component is half the height and the other two are the radius: radius 1 and height 4
    // give (2, 1, 1).
    return new btCylinderShapeX(btVector3(Positive(height) / 2, r, r));
  });
}

NewtonCollision* NewtonCreateCone(const NewtonWorld* world, float radius, float height,
                                  const float* offsetMatrix) {
  return Shared(world, kCone, {radius, height}, offsetMatrix,
                [&]() -> btCollisionShape* { return new btConeShapeX(Positive(radius), Positive(height)); });
}

NewtonCollision* NewtonCreateCapsule(const NewtonWorld* world, float radius, float height,
                                     const float* offsetMatrix) {
  return Shared(world, kCapsule, {radius, height}, offsetMatrix, [&]() -> btCollisionShape* {
    const float r = Positive(radius);
    // Bullet wants the length between the cap centres, so both caps come off the whole height:
    // radius 1 and height 5 leave 3. With height 1.5 the length stops at 0 and the capsule is a
    // sphere 2 across, longer than the height given.
    const float cylinderLength = std::max(Positive(height) - 2 * r, 0.0f);
    return new btCapsuleShapeX(r, cylinderLength);
  });
}

NewtonCollision* NewtonCreateChamferCylinder(const NewtonWorld* world, float radius, float height,
                                             const float* offsetMatrix) {
  return Shared(world, kChamferCylinder, {radius, height}, offsetMatrix, [&]() -> btCollisionShape* {
    // The rim's arc is centred on a circle of coreRadius around the X axis: radius 3 and height 2
    // give rimRadius 1 and coreRadius 2. When the radius is no more than half the height, the core
    // shrinks to 0 and the hull approximates a sphere of radius height / 2.
    const float rimRadius = Positive(height) / 2;
    const float coreRadius = std::max(Positive(radius) - rimRadius, 0.0f);
    auto* hull = new btConvexHullShape;
    for (int around = 0; around < kChamferAroundAxis; ++around) {
      const float theta = 2.0f * kPi * around / kChamferAroundAxis;
      for (int over = 0; over < kChamferOverRim; ++over) {
        // Runs from -90 to 90 degrees in steps of 30. With radius 3 and height 2, the first sample
        // lies at x -1, distance 2, the middle one at x 0, distance 3, and the last at x 1,
        // distance 2. The 24 turns make 168 points.
        const float phi = kPi * (static_cast<float>(over) / (kChamferOverRim - 1) - 0.5f);
        const float x = rimRadius * std::sin(phi);
        const float distance = coreRadius + rimRadius * std::cos(phi);
        // The false puts off the bounding box, which would otherwise be recomputed for each point;
        // recalcLocalAabb does it once after the loops.
        hull->addPoint(btVector3(x, distance * std::cos(theta), distance * std::sin(theta)), false);
      }
    }
    hull->recalcLocalAabb();
    return hull;
  });
}

NewtonCollision* NewtonCreateConvexHull(const NewtonWorld* world, int count, const float* vertexCloud,
                                        int strideInBytes, const float* offsetMatrix) {
  // A stride below the 12 bytes of one position, 0 included, is read as tightly packed.
  const int stride = std::max(strideInBytes, static_cast<int>(3 * sizeof(float)));
  const auto* bytes = reinterpret_cast<const unsigned char*>(vertexCloud);
  // The points are packed before the key is made, so the same cloud in another vertex layout still
  // finds the shared hull; the same points in another order do not. A null cloud or a count of 0
  // leaves the list empty.
  std::vector<float> points;
  for (int i = 0; vertexCloud && i < count; ++i) {
    float position[3];
    std::memcpy(position, bytes + static_cast<size_t>(i) * stride, sizeof(position));
    points.insert(points.end(), position, position + 3);
  }
  return Shared(world, kConvexHull, points, offsetMatrix, [&]() -> btCollisionShape* {
    auto* hull = new btConvexHullShape;
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
      hull->addPoint(btVector3(points[i], points[i + 1], points[i + 2]), false);
    }
    // A hull without points would have no support at all; a point keeps Bullet's queries defined.
    if (hull->getNumPoints() == 0) hull->addPoint(btVector3(0, 0, 0), false);
    hull->recalcLocalAabb();
    return hull;
  });
}

// The tree holds an empty shape until NewtonTreeCollisionEndBuild gives it a real one. The
// callback is not kept, and without a cacheOwner the tree stays out of the shape cache.
NewtonCollision* NewtonCreateTreeCollision(const NewtonWorld*, NewtonTreeCollisionCallback) {
  auto* collision = new NewtonCollision;
  collision->isTree = true;
  collision->shape.reset(new btEmptyShape);
  return collision;
}

void NewtonTreeCollisionBeginBuild(const NewtonCollision* constTree) {
  NewtonCollision* tree = Edit(constTree);
  if (!tree || !tree->isTree) return;
  // Mesh and attributes are emptied together, because attribute i belongs to triangle i.
  tree->treeMesh.reset(new btTriangleMesh);
  tree->faceAttributes.clear();
}

// A polygon becomes a fan of triangles, each carrying the polygon's attribute.
void NewtonTreeCollisionAddFace(const NewtonCollision* constTree, int vertexCount, const float* vertexPtr,
                                int strideInBytes, int faceAttribute) {
  NewtonCollision* tree = Edit(constTree);
  // Faces with fewer than three vertices are dropped without notice and add no attribute.
  if (!tree || !tree->isTree || !vertexPtr || vertexCount < 3) return;
  if (!tree->treeMesh) tree->treeMesh.reset(new btTriangleMesh);
  const int stride = std::max(strideInBytes, static_cast<int>(3 * sizeof(float)));
  const auto* bytes = reinterpret_cast<const unsigned char*>(vertexPtr);
  auto vertexAt = [&](int index) {
    float position[3];
    std::memcpy(position, bytes + static_cast<size_t>(index) * stride, sizeof(position));
    return btVector3(position[0], position[1], position[2]);
  };
  const btVector3 first = vertexAt(0);
  // A polygon of n vertices gives n - 2 triangles that share its first vertex: a quad becomes
  // 0-1-2 and 0-2-3. The fan matches the outline only for convex polygons.
  for (int corner = 1; corner + 1 < vertexCount; ++corner) {
    tree->treeMesh->addTriangle(first, vertexAt(corner), vertexAt(corner + 1), false);
    // One entry per triangle, not per polygon, lets a triangle index look up its attribute
    // directly: a quad with attribute 3 and then a triangle with 5 give 3, 3, 5.
    tree->faceAttributes.push_back(faceAttribute);
  }
}

// Call this before making a body from the tree: the rigid body keeps the shape pointer it was
// created with, and this call replaces the shape.
void NewtonTreeCollisionEndBuild(const NewtonCollision* constTree, int /*optimize*/) {
  NewtonCollision* tree = Edit(constTree);
  if (!tree || !tree->isTree) return;
  if (tree->treeMesh && tree->treeMesh->getNumTriangles() > 0) {
    // The BVH shape reads the mesh in place and does not copy it, so treeMesh has to outlive it.
    tree->shape.reset(new btBvhTriangleMeshShape(tree->treeMesh.get(), true));
  } else {
    tree->shape.reset(new btEmptyShape);
  }
}

void ReleaseCollisionReference(NewtonCollision* collision) {
  if (!collision) return;
  if (--collision->references > 0) return;
  // The cache holds a bare pointer, so the entry must go before the delete, or a later request for
  // the same values would be given a dead collision. The world must still exist at this point for
  // any collision it lists.
  if (collision->cacheOwner) collision->cacheOwner->shapeCache.erase(collision->cacheKey);
  // The compound refers to its child and the BVH to its mesh: release them in that order.
  collision->shape.reset();
  collision->offsetChild.reset();
  collision->treeMesh.reset();
  delete collision;
}

// Gives up only one reference; the collision lives on while a body or another holder of the shared
// shape still has one.
void NewtonReleaseCollision(const NewtonWorld*, const NewtonCollision* collision) {
  ReleaseCollisionReference(Edit(collision));
}
