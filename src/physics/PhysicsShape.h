#pragma once
// Collision shapes. Every object owns one; it holds the object's world matrix (the matrix the
// object is drawn with and that the physics writes back after each step) and the dimensions its
// Newton collision is built from. Every shape is centred on the object's origin.

#include <vector>

#include "math/BoundingBox.h"
#include "math/Matrix4.h"
#include "math/Vector3.h"

struct NewtonBody;

// Collision shape kinds of the object definitions.
enum {
  SHAPE_BOX = 1,
  SHAPE_SPHERE = 2,
  SHAPE_CYLINDER = 3,
  SHAPE_CONE = 4,
  SHAPE_CAPSULE = 5,
  SHAPE_CHAMFER_CYLINDER = 6,
  SHAPE_CONVEX_HULL = 7,
};

class CPhysicsShape {
 public:
  CPhysicsShape() { matrix.Identity(); }
  virtual ~CPhysicsShape() = default;
  // Multiplies the current GL matrix by the shape's matrix and draws the shape there; the caller
  // pushes and pops. Debug drawing only.
  virtual void Draw() = 0;

  CMatrix4 matrix;
  // Definition values stored with the shape; no behaviour reads them.
  float param0 = 0.0f;
  CVector3 param1{0, 0, 0};
  CVector3 param2{0, 0, 0};
  CVector3 param3{0, 0, 0};
  int surfaceKind = 0;
  float param4 = 0.0f;
  bool noParam4 = true;
};

class CBoxShape : public CPhysicsShape {
 public:
  explicit CBoxShape(const CVector3& halfExtents) : halfExtents(halfExtents) {}
  void Draw() override;  // six textured quads at +-halfExtents
  CVector3 halfExtents;
};

class CSphereShape : public CPhysicsShape {
 public:
  CSphereShape(float radius1, float radius2, float radius3)
      : radius1(radius1), radius2(radius2), radius3(radius3) {}
  void Draw() override {}
  float radius1, radius2, radius3;
};

class CCylinderShape : public CPhysicsShape {
 public:
  CCylinderShape(float radius, float height) : radius(radius), height(height) {}
  void Draw() override;  // a GLU cylinder along Z with a disk at each end
  float radius, height;
};

class CConeShape : public CPhysicsShape {
 public:
  CConeShape(float radius, float height) : radius(radius), height(height) {}
  void Draw() override;  // a GLU cone turned by RotateY(45) with a disk at its base
  float radius, height;
};

// Capsules and chamfer cylinders.
class CCapsuleShape : public CPhysicsShape {
 public:
  CCapsuleShape(float radius, float height) : radius(radius), height(height) {}
  void Draw() override {}
  float radius, height;
};

class CConvexHullShape : public CPhysicsShape {
 public:
  // Copies the points (x, y, z per vertex).
  CConvexHullShape(const float* points, int pointCount)
      : vertices(points, points + 3 * (pointCount > 0 ? pointCount : 0)),
        vertexCount(pointCount > 0 ? pointCount : 0) {}
  void Draw() override {}
  const float* VertexArray() const { return vertices.data(); }
  std::vector<float> vertices;
  int vertexCount;
};

// The level: an identity matrix, the level bounds and the level's body.
class CLevelCollisionShape : public CPhysicsShape {
 public:
  void Draw() override {}
  CBoundingBox bounds;
  NewtonBody* body = nullptr;
};
