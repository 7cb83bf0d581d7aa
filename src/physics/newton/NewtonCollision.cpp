// Collision shapes: the convex primitives along Newton's axes, convex hulls and tree collisions
// with one attribute per face.

#include <BulletCollision/CollisionShapes/btMultiSphereShape.h>
#include <LinearMath/btConvexHullComputer.h>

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

// A solid's inertia for a unit mass about its centre of mass, and that centre.
struct MassProperties {
  btVector3 inertia{0, 0, 0};
  btVector3 centre{0, 0, 0};
};

// What a primitive is made of: Bullet's shape and the mass properties of the solid it bounds.
struct MadeShape {
  btCollisionShape* shape = nullptr;
  MassProperties mass;
  bool rolls = false;
};

NewtonCollision* Wrap(const MadeShape& made, const float* offsetMatrix) {
  auto* collision = new NewtonCollision;
  MassProperties mass = made.mass;
  if (offsetMatrix) {
    const btTransform offset = TransformFromMatrix(offsetMatrix);
    auto* compound = new btCompoundShape(false, 1);
    compound->addChildShape(offset, made.shape);
    collision->offsetChild.reset(made.shape);
    collision->shape.reset(compound);
    // The child's principal moments turned into the body's axes: the diagonal of R I R^T.
    const btMatrix3x3& r = offset.getBasis();
    for (int row = 0; row < 3; ++row) {
      float moment = 0.0f;
      for (int axis = 0; axis < 3; ++axis) moment += r[row][axis] * r[row][axis] * made.mass.inertia[axis];
      mass.inertia[row] = moment;
    }
    mass.centre = offset(made.mass.centre);
  } else {
    collision->shape.reset(made.shape);
  }
  collision->rolls = made.rolls;
  for (int axis = 0; axis < 3; ++axis) {
    collision->unitInertia[axis] = static_cast<float>(mass.inertia[axis]);
    collision->centreOfMass[axis] = static_cast<float>(mass.centre[axis]);
  }
  return collision;
}

MassProperties SolidBox(const btVector3& size) {
  MassProperties mass;
  const btVector3 squared = size * size;
  mass.inertia.setValue((squared.y() + squared.z()) / 12, (squared.x() + squared.z()) / 12,
                        (squared.x() + squared.y()) / 12);
  return mass;
}

MassProperties SolidEllipsoid(float x, float y, float z) {
  MassProperties mass;
  mass.inertia.setValue((y * y + z * z) / 5, (x * x + z * z) / 5, (x * x + y * y) / 5);
  return mass;
}

// Slices of the solids of revolution: enough for the moments to agree with the closed forms to
// well within a thousandth.
constexpr int kRevolutionSlices = 512;

// A solid of revolution about the X axis whose radius at x (from `low` to `high`) is radiusAt(x):
// its moments and centre, summed over thin discs.
template <typename RadiusAt>
MassProperties SolidOfRevolution(float low, float high, RadiusAt radiusAt) {
  const double width = (static_cast<double>(high) - low) / kRevolutionSlices;
  double volume = 0, moment = 0, axial = 0, across = 0;
  for (int slice = 0; slice < kRevolutionSlices; ++slice) {
    const double x = low + (slice + 0.5) * width;
    const double r = std::max(static_cast<double>(radiusAt(static_cast<float>(x))), 0.0);
    const double disc = r * r * width;  // pi left out: it cancels
    volume += disc;
    moment += disc * x;
    axial += disc * r * r / 2;
    across += disc * (r * r / 4 + x * x);
  }
  MassProperties mass;
  if (!(volume > 0)) return mass;
  const double centre = moment / volume;
  const double acrossAtCentre = across / volume - centre * centre;
  mass.inertia.setValue(static_cast<btScalar>(axial / volume), static_cast<btScalar>(acrossAtCentre),
                        static_cast<btScalar>(acrossAtCentre));
  mass.centre.setValue(static_cast<btScalar>(centre), 0, 0);
  return mass;
}

// A convex polyhedron of uniform density: tetrahedra from a point inside to each face's fan.
MassProperties SolidHull(const std::vector<float>& points) {
  MassProperties mass;
  btVector3 low(0, 0, 0), high(0, 0, 0);
  for (size_t i = 0; i + 2 < points.size(); i += 3) {
    const btVector3 p(points[i], points[i + 1], points[i + 2]);
    if (i == 0) low = high = p;
    low.setMin(p);
    high.setMax(p);
  }
  btConvexHullComputer hull;
  const int count = static_cast<int>(points.size() / 3);
  if (count >= 4) hull.compute(points.data(), 3 * sizeof(float), count, 0, 0);
  btVector3 inside(0, 0, 0);
  for (int i = 0; i < hull.vertices.size(); ++i) inside += hull.vertices[i];
  if (hull.vertices.size() > 0) inside /= static_cast<btScalar>(hull.vertices.size());
  double volume = 0;
  btVector3 moment(0, 0, 0);
  double second[3][3] = {};  // integral of x x^T about `inside`
  for (int face = 0; face < hull.faces.size(); ++face) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[face]];
    const btVector3 a = hull.vertices[first->getSourceVertex()] - inside;
    for (const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
         edge->getTargetVertex() != first->getSourceVertex(); edge = edge->getNextEdgeOfFace()) {
      const btVector3 b = hull.vertices[edge->getSourceVertex()] - inside;
      const btVector3 c = hull.vertices[edge->getTargetVertex()] - inside;
      const double determinant = a.dot(b.cross(c));  // six times the tetrahedron's volume
      volume += determinant / 6;
      moment += (a + b + c) * static_cast<btScalar>(determinant / 24);
      const btVector3 sum = a + b + c;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          second[i][j] += determinant / 120 * (a[i] * a[j] + b[i] * b[j] + c[i] * c[j] + sum[i] * sum[j]);
    }
  }
  // A flat or degenerate cloud bounds no volume: its box stands in. (The faces' winding gives the
  // volumes one sign, which the ratios below cancel.)
  if (!(std::fabs(volume) > 1e-9)) {
    mass = SolidBox((high - low).absolute() + btVector3(1e-4f, 1e-4f, 1e-4f));
    mass.centre = (low + high) / 2;
    return mass;
  }
  const btVector3 centre = moment / static_cast<btScalar>(volume);
  double covariance[3];
  for (int i = 0; i < 3; ++i) covariance[i] = second[i][i] / volume - centre[i] * centre[i];
  mass.inertia.setValue(static_cast<btScalar>(covariance[1] + covariance[2]),
                        static_cast<btScalar>(covariance[0] + covariance[2]),
                        static_cast<btScalar>(covariance[0] + covariance[1]));
  mass.centre = centre + inside;
  return mass;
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
  return Shared(world, kBox, {dx, dy, dz}, offsetMatrix, [&] {
    const btVector3 size(Positive(dx), Positive(dy), Positive(dz));
    return MadeShape{new btBoxShape(size / 2), SolidBox(size)};
  });
}

NewtonCollision* NewtonCreateSphere(const NewtonWorld* world, float radiusX, float radiusY, float radiusZ,
                                    const float* offsetMatrix) {
  return Shared(world, kSphere, {radiusX, radiusY, radiusZ}, offsetMatrix, [&] {
    const float x = Positive(radiusX), y = Positive(radiusY), z = Positive(radiusZ);
    if (x == y && y == z) return MadeShape{new btSphereShape(x), SolidEllipsoid(x, y, z), true};
    // An ellipsoid: a unit sphere stretched by the three radii.
    const btVector3 centre(0, 0, 0);
    const btScalar unitRadius = 1;
    auto* ellipsoid = new btMultiSphereShape(&centre, &unitRadius, 1);
    ellipsoid->setLocalScaling(btVector3(x, y, z));
    return MadeShape{ellipsoid, SolidEllipsoid(x, y, z), true};
  });
}

NewtonCollision* NewtonCreateCylinder(const NewtonWorld* world, float radius, float height,
                                      const float* offsetMatrix) {
  return Shared(world, kCylinder, {radius, height}, offsetMatrix, [&] {
    const float r = Positive(radius), h = Positive(height);
    return MadeShape{new btCylinderShapeX(btVector3(h / 2, r, r)),
                     SolidOfRevolution(-h / 2, h / 2, [&](float) { return r; }), true};
  });
}

// Bullet's cone along X has its apex at +height / 2 and its base at -height / 2.
NewtonCollision* NewtonCreateCone(const NewtonWorld* world, float radius, float height,
                                  const float* offsetMatrix) {
  return Shared(world, kCone, {radius, height}, offsetMatrix, [&] {
    const float r = Positive(radius), h = Positive(height);
    return MadeShape{new btConeShapeX(r, h),
                     SolidOfRevolution(-h / 2, h / 2, [&](float x) { return r * (h / 2 - x) / h; }), true};
  });
}

NewtonCollision* NewtonCreateCapsule(const NewtonWorld* world, float radius, float height,
                                     const float* offsetMatrix) {
  return Shared(world, kCapsule, {radius, height}, offsetMatrix, [&] {
    const float r = Positive(radius);
    const float cylinderLength = std::max(Positive(height) - 2 * r, 0.0f);
    const float halfLength = cylinderLength / 2 + r;
    return MadeShape{new btCapsuleShapeX(r, cylinderLength),
                     SolidOfRevolution(-halfLength, halfLength,
                                       [&](float x) {
                                         const float intoCap =
                                             std::max(std::fabs(x) - cylinderLength / 2, 0.0f);
                                         return std::sqrt(std::max(r * r - intoCap * intoCap, 0.0f));
                                       }),
                     true};
  });
}

NewtonCollision* NewtonCreateChamferCylinder(const NewtonWorld* world, float radius, float height,
                                             const float* offsetMatrix) {
  return Shared(world, kChamferCylinder, {radius, height}, offsetMatrix, [&] {
    const float rimRadius = Positive(height) / 2;
    const float coreRadius = std::max(Positive(radius) - rimRadius, 0.0f);
    auto* hull = new btConvexHullShape;
    for (int around = 0; around < kChamferAroundAxis; ++around) {
      const float theta = 2.0f * kPi * around / kChamferAroundAxis;
      for (int over = 0; over < kChamferOverRim; ++over) {
        const float phi = kPi * (static_cast<float>(over) / (kChamferOverRim - 1) - 0.5f);
        const float x = rimRadius * std::sin(phi);
        const float distance = coreRadius + rimRadius * std::cos(phi);
        hull->addPoint(btVector3(x, distance * std::cos(theta), distance * std::sin(theta)), false);
      }
    }
    hull->recalcLocalAabb();
    return MadeShape{
        hull,
        SolidOfRevolution(
            -rimRadius, rimRadius,
            [&](float x) { return coreRadius + std::sqrt(std::max(rimRadius * rimRadius - x * x, 0.0f)); }),
        true};
  });
}

NewtonCollision* NewtonCreateConvexHull(const NewtonWorld* world, int count, const float* vertexCloud,
                                        int strideInBytes, const float* offsetMatrix) {
  const int stride = std::max(strideInBytes, static_cast<int>(3 * sizeof(float)));
  const auto* bytes = reinterpret_cast<const unsigned char*>(vertexCloud);
  std::vector<float> points;
  for (int i = 0; vertexCloud && i < count; ++i) {
    float position[3];
    std::memcpy(position, bytes + static_cast<size_t>(i) * stride, sizeof(position));
    points.insert(points.end(), position, position + 3);
  }
  return Shared(world, kConvexHull, points, offsetMatrix, [&] {
    auto* hull = new btConvexHullShape;
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
      hull->addPoint(btVector3(points[i], points[i + 1], points[i + 2]), false);
    }
    // A hull without points would have no support at all; a point keeps Bullet's queries defined.
    if (hull->getNumPoints() == 0) hull->addPoint(btVector3(0, 0, 0), false);
    hull->recalcLocalAabb();
    return MadeShape{hull, SolidHull(points)};
  });
}

void NewtonConvexCollisionCalculateInertialMatrix(const NewtonCollision* collision, float* inertia,
                                                  float* origin) {
  for (int axis = 0; axis < 3; ++axis) {
    if (inertia) inertia[axis] = collision ? collision->unitInertia[axis] : 0.0f;
    if (origin) origin[axis] = collision ? collision->centreOfMass[axis] : 0.0f;
  }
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
