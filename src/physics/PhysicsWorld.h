#pragma once
// The one owner of the rigid-body simulation: the Newton world, the material groups and their
// collision pairs, one body per placed object and one static body for the whole level. Stepped
// once per frame; the bodies' transform callbacks keep each object's drawing matrix in step.

#include <vector>

#include "physics/CollisionPair.h"
#include "physics/PhysicsShape.h"

struct NewtonWorld;
struct NewtonBody;
struct NewtonMaterial;
struct NewtonContact;
class CObject;

// One level polygon as the level body takes it: its surface kind and its positions, three floats
// per vertex. Only the first three vertices form the collision face; all count for the bounds.
struct CCollisionFace {
  int surfaceKind = 0;
  const float* positions = nullptr;
  int vertexCount = 0;
};

class CPhysicsWorld {
 public:
  // The collision pair files: 22 object-object pairs in the General folder, then 43 level pairs.
  static constexpr int kPairCount = 65;
  static constexpr int kGeneralPairCount = 22;
  static constexpr int kObjectKindCount = 6;
  // Indexes in the pair table.
  static constexpr int kLevelDefaultPair = 22;
  static constexpr int kFirstLevelFacePair = 23;    // level-<face kind>_<object kind>, face kind outer
  static constexpr int kFirstLevelObjectPair = 59;  // level_<object kind>
  static constexpr float kGravity = 196.0f;
  // The mass of every dynamic body, whatever its shape and size.
  static constexpr float kObjectMass = 1.0f;
  static constexpr int kNoGroup = -1;

  // The program's world, built by the first call.
  static CPhysicsWorld* Instance();

  // Builds a world with its groups and pairs read from the files under the working directory. The
  // program uses Instance(); tests and benchmarks build worlds of their own.
  CPhysicsWorld();
  ~CPhysicsWorld();
  CPhysicsWorld(const CPhysicsWorld&) = delete;
  CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;

  void Update(float timestep);

  // The static body of the whole level and the world box around it (the level bounds grown by
  // 10 on every side). An empty list builds no body and leaves the world box as it is.
  void BuildLevelCollision(const std::vector<CCollisionFace>& polygons, bool optimize);

  // The object's rigid body: shape from its collision kind, unit mass with the inertia of that
  // shape's solid, gravity, the given velocity doubled. An object without a shape gets no body.
  void CreateDynamicBody(CObject* object, float vx, float vy, float vz);
  // A tree collision of the object's own triangles, fixed at the object's matrix.
  void CreateStaticBody(CObject* object);

  // The material group of a surface kind, or kNoGroup for kinds without one (ROCK, THINMETAL, GLASS,
  // GRASS and unknown codes), whose bodies stay in the default group.
  int GroupForSurface(int surfaceKind) const;

  // Reads the 65 pair files and gives Newton the groups, pair defaults and contact callbacks.
  bool LoadCollisionMaterials();

  // The path of pair file `index` (0..64), backslash and all, as it is handed to the file layer.
  static void PairPath(int index, char* buffer, int bufferSize);

  // Position of an object group in the kind order (concrete, metal, wood, ground, plastic, ice).
  int ObjectKindIndexOfGroup(int group) const;

  NewtonWorld* World() const { return world; }

  // Makes `stepping` the world whose contacts the collision callbacks refine, and returns the one
  // it replaces, so that a step inside another world's step restores it.
  static const CPhysicsWorld* EnterStep(const CPhysicsWorld* stepping);

  CLevelCollisionShape levelShape;
  NewtonWorld* world = nullptr;
  int defaultGroup = 0;
  int concreteGroup = 0, metalGroup = 0, woodGroup = 0, groundGroup = 0, plasticGroup = 0, iceGroup = 0;
  int levelGroup = 0;
  CCollisionPair pairs[kPairCount];
};

// Newton callbacks of the bodies and material pairs.
void ApplyGravity(const NewtonBody* body);
void SetBodyTransform(const NewtonBody* body, const float* matrix);
void DestroyBodyShape(const NewtonBody* body);
int ContactBegin(const NewtonMaterial* material, const NewtonBody* body0, const NewtonBody* body1);
int ContactAcceptAll(const NewtonMaterial* material, const NewtonContact* contact);
int LevelContactProcess(const NewtonMaterial* material, const NewtonContact* contact);
void ContactEnd(const NewtonMaterial* material);
