#pragma once
// The records behind the opaque handles of Newton.h. Private to this folder: only here is Bullet
// visible.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "physics/newton/Newton.h"

// What a convex primitive was made from: its kind and the bits of every number given for it, the
// offset matrix included, so that only shapes made from identical values are shared.
struct NewtonShapeKey {
  int kind = 0;
  std::vector<std::uint32_t> values;
  bool operator<(const NewtonShapeKey& other) const {
    return std::tie(kind, values) < std::tie(other.kind, other.values);
  }
};

struct NewtonCollision {
  int references = 1;
  std::unique_ptr<btCollisionShape> shape;
  // A shape with an offset matrix is a compound around this child.
  std::unique_ptr<btCollisionShape> offsetChild;

  bool isTree = false;
  std::unique_ptr<btTriangleMesh> treeMesh;
  std::vector<int> faceAttributes;  // one per triangle of treeMesh, in the order added

  // The shape's inertia for a unit mass about its centre of mass, and that centre, in the body's
  // frame; zero for tree collisions, which never move.
  float unitInertia[3] = {0.0f, 0.0f, 0.0f};
  float centreOfMass[3] = {0.0f, 0.0f, 0.0f};
  // A round solid (sphere, cylinder, cone, capsule, chamfer cylinder) that rolls on its contacts.
  bool rolls = false;

  // The world whose shape cache lists this collision under cacheKey; null when it is not listed.
  NewtonWorld* cacheOwner = nullptr;
  NewtonShapeKey cacheKey;
};

// Carries Bullet's writes of a body's transform to the body's transform callback.
class NewtonBodyMotionState : public btMotionState {
 public:
  explicit NewtonBodyMotionState(NewtonBody* owner) : owner(owner) { transform.setIdentity(); }
  void getWorldTransform(btTransform& worldTransform) const override { worldTransform = transform; }
  void setWorldTransform(const btTransform& worldTransform) override;

  btTransform transform;

 private:
  NewtonBody* owner;
};

struct NewtonBody {
  explicit NewtonBody(NewtonWorld* world) : world(world), motionState(this) {}

  NewtonWorld* world;
  NewtonCollision* collision = nullptr;
  NewtonBodyMotionState motionState;
  std::unique_ptr<btRigidBody> rigidBody;

  void* userData = nullptr;
  NewtonSetTransform transformCallback = nullptr;
  NewtonApplyForceAndTorque forceCallback = nullptr;
  NewtonBodyDestructor destructorCallback = nullptr;

  int group = 0;
  float mass = 0.0f;
  float inertia[3] = {0.0f, 0.0f, 0.0f};
  btVector3 force{0, 0, 0};  // this step's force, set by the force callback
  bool frozen = false;       // left the world box
};

struct NewtonMaterialPair {
  int id0 = 0, id1 = 0;  // the groups in the order the callbacks were registered
  float softness = 0.05f;
  float elasticity = 0.4f;
  int collidable = 1;
  float staticFriction = 1.0f;
  float kineticFriction = 0.5f;
  void* userData = nullptr;
  NewtonContactBegin begin = nullptr;
  NewtonContactProcess process = nullptr;
  NewtonContactEnd end = nullptr;
};

// What the collision callbacks see: the pair, and the contact being processed with its values.
struct NewtonMaterial {
  const NewtonMaterialPair* pair = nullptr;
  const NewtonBody* bodies[2] = {nullptr, nullptr};  // the manifold's order
  btManifoldPoint* point = nullptr;
  float softness = 0.0f;
  float elasticity = 0.0f;
  float staticFriction[2] = {0.0f, 0.0f};
  float kineticFriction[2] = {0.0f, 0.0f};
};

// Runs the material callbacks between Bullet's collision detection and its solver, so that every
// contact reaches the solver with the values the callbacks chose for this step.
class NewtonDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  NewtonDynamicsWorld(NewtonWorld* owner, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                      btConstraintSolver* solver, btCollisionConfiguration* configuration)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), owner(owner) {}

 protected:
  void solveConstraints(btContactSolverInfo& solverInfo) override;

 private:
  NewtonWorld* owner;
};

// Keeps non-collidable group pairs out of the broadphase.
class NewtonGroupFilter : public btOverlapFilterCallback {
 public:
  explicit NewtonGroupFilter(const NewtonWorld* world) : world(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

 private:
  const NewtonWorld* world;
};

struct NewtonWorld {
  NewtonWorld(NewtonAllocMemory allocate, NewtonFreeMemory release);
  ~NewtonWorld();

  // The pair of two groups: the defaults until one of its values is set.
  const NewtonMaterialPair& Pair(int group0, int group1) const;
  NewtonMaterialPair& EditPair(int group0, int group1);

  // Contacts of the step, after collision detection and before the solver.
  void ProcessContacts();
  // Freezes every dynamic body whose origin lies outside the world box.
  void FreezeEscapedBodies();
  // Takes a body out of Bullet's world and puts it back, so that its static or dynamic filter and
  // its broadphase pairs are worked out again after a change of mass or group.
  void Readd(NewtonBody* body);

  NewtonAllocMemory allocate;
  NewtonFreeMemory release;

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  NewtonDynamicsWorld dynamics;
  NewtonGroupFilter groupFilter;

  std::vector<NewtonBody*> bodies;  // in creation order
  // Identical convex primitives share one collision, as in Newton: the bodies of one object kind
  // then read one shape in collision detection instead of a copy each. Holds no reference; a
  // collision leaves it when its last reference is released.
  std::map<NewtonShapeKey, NewtonCollision*> shapeCache;
  int groupCount = 1;  // group 0 is the default group
  std::map<std::pair<int, int>, NewtonMaterialPair> pairs;
  NewtonMaterialPair defaultPairValues;
  // Pair() runs for every touching body pair of a step and every new broadphase pair: for groups
  // below kPairTableGroups it reads a table of pointers into `pairs` (whose nodes never move) or to
  // the defaults, instead of searching. Filled on first use after a pair or a group was added.
  static constexpr int kPairTableGroups = 64;
  mutable std::vector<const NewtonMaterialPair*> pairTable;
  mutable int pairTableGroups = -1;  // the groups the table covers; -1 when it is out of date

  btVector3 worldMin{-100, -100, -100};
  btVector3 worldMax{100, 100, 100};
  // Set when a body was placed or given mass, or the world box changed, since the last look at
  // every body against the box: only then can the look before a step freeze anything.
  bool boxCheckDue = true;
};

inline NewtonWorld* Edit(const NewtonWorld* world) { return const_cast<NewtonWorld*>(world); }
inline NewtonBody* Edit(const NewtonBody* body) { return const_cast<NewtonBody*>(body); }
inline NewtonCollision* Edit(const NewtonCollision* collision) {
  return const_cast<NewtonCollision*>(collision);
}
inline NewtonMaterial* Edit(const NewtonMaterial* material) { return const_cast<NewtonMaterial*>(material); }

// Releases one reference; the last one deletes the collision.
void ReleaseCollisionReference(NewtonCollision* collision);
