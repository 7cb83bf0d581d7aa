#pragma once
// The rigid-body interface the physics world is written against: the Newton Game Dynamics calls it
// makes, declared here in our own words and carried out by Bullet. Nothing above this folder sees
// Bullet; the handles are opaque.
//
// How each Newton behaviour maps onto Bullet:
// - Matrices are 16 floats, column-major, translation in elements 12..14 (Bullet's OpenGL layout).
// - NewtonUpdate runs exactly one internal step of the given length; world gravity is zero, every
//   force comes from the bodies' force-and-torque callbacks, which run once per step before
//   integration. The force a callback sets is that step's only.
// - The transform callback runs after each step for every body that moved (Bullet reports only
//   awake, non-static bodies). NewtonBodySetMatrix does not call it.
// - Shapes: the box takes full sizes; the sphere takes three radii (an ellipsoid when they differ);
//   cylinder, cone, capsule and chamfer cylinder lie along the X axis, their height along X (the
//   cone's apex at +height / 2, its base at -height / 2, the body origin halfway); a capsule's
//   height is its whole length, caps included; the chamfer cylinder is the convex hull of a disk of
//   thickness `height` whose rim is rounded with radius height / 2, `radius` being the outer
//   radius. Convex hulls keep Bullet's small collision margin around their points.
// - As in Newton, a world hands out one shared collision for every convex primitive or hull made
//   from the same values (and offset matrix); each create still gives the caller a reference of its
//   own. Tree collisions are never shared.
// - A tree collision is a BVH triangle mesh; polygons are split into fans, every triangle keeping
//   the face attribute of its polygon. The optimise flag is accepted; the tree is always a BVH. A
//   tree without faces collides with nothing.
// - A body without mass (the default, and mass 0) is static and never moves.
// - Material groups: every pair of groups has softness, elasticity, collidable flag, static and
//   kinetic friction and three callbacks. A new pair starts with softness 0.05, elasticity 0.4,
//   collidable, friction 1.0 / 0.5 and no callbacks. A pair that is not collidable never produces
//   contacts. Each step, for every body pair in touch: begin once (returning 0 drops the pair's
//   contacts for the step), process once per contact point with the pair's defaults already on it
//   (returning 0 drops that point), end once.
//   * elasticity is the contact's restitution;
//   * a contact of a round body (sphere, cylinder, cone, capsule, chamfer cylinder) has a small
//     rolling resistance (kRollingResistance), which stands in for the drag by which a Newton
//     body's spin dies away;
//   * softness s sets the contact's error reduction to 0.2 x (1 - s) and its constraint mixing to
//     0.01 x s: a softer contact corrects penetration more slowly and gives more;
//   * Bullet has one isotropic friction coefficient per contact: the static coefficient while the
//     contact slides slower than kStaticSlipSpeed, the kinetic one above it; the two tangent
//     directions (index 0 and 1) are averaged.
//   NewtonMaterialSetContact... inside a process callback changes only the contact being processed;
//   NewtonMaterialGetContactFaceAttribute gives the attribute of the tree face that the contact lies
//   on (0 when neither body is a tree collision).
// - World size: a new world spans -100..100 on every axis, as Newton's does; a body whose origin
//   leaves the world box is frozen where it is and no longer simulated.
// - Sleeping: Bullet puts resting bodies to sleep (below kSleepingSpeed and kSleepingSpin for two
//   seconds); their contacts produce no callbacks, as Newton's frozen bodies do not.
// - A body with mass whose step is longer than half its smallest half size is swept as a ball of
//   that size, so that a fast throw does not sink deep into a floor or wall before it is stopped.

struct NewtonWorld;
struct NewtonBody;
struct NewtonCollision;
struct NewtonMaterial;
struct NewtonContact;

typedef void* (*NewtonAllocMemory)(int sizeInBytes);
typedef void (*NewtonFreeMemory)(void* pointer, int sizeInBytes);

typedef void (*NewtonTreeCollisionCallback)(const NewtonBody* bodyWithTreeCollision, const NewtonBody* body,
                                            const float* vertex, int vertexStrideInBytes, int indexCount,
                                            const int* indexArray);
typedef void (*NewtonApplyForceAndTorque)(const NewtonBody* body);
typedef void (*NewtonSetTransform)(const NewtonBody* body, const float* matrix);
typedef void (*NewtonBodyDestructor)(const NewtonBody* body);

typedef int (*NewtonContactBegin)(const NewtonMaterial* material, const NewtonBody* body0,
                                  const NewtonBody* body1);
typedef int (*NewtonContactProcess)(const NewtonMaterial* material, const NewtonContact* contact);
typedef void (*NewtonContactEnd)(const NewtonMaterial* material);

// A contact of a round body resists rolling as if its push acted this many units ahead of the
// touching point: a thrown ball, cylinder or cone rolls on a while and comes to rest, and a round
// body let go on a floor stays put rather than creeping away on the solver's rounding.
constexpr float kRollingResistance = 0.3f;

// A body slower than these (units and radians per second) for two seconds sleeps, with the others
// it touches: a heap of thrown objects stops creeping and costs little.
constexpr float kSleepingSpeed = 4.0f;
constexpr float kSleepingSpin = 0.5f;

// Tangential speed (units per second) below which a contact counts as sticking and uses the static
// friction coefficient.
constexpr float kStaticSlipSpeed = 1.0f;

// World
NewtonWorld* NewtonCreate(NewtonAllocMemory allocate, NewtonFreeMemory release);
// Destroys every body (running their destructor callbacks) and the world.
void NewtonDestroy(const NewtonWorld* world);
void NewtonUpdate(const NewtonWorld* world, float timestep);
void NewtonSetWorldSize(const NewtonWorld* world, const float* minPoint, const float* maxPoint);

// Collision shapes. Each starts with one reference held by the caller; a body takes its own.
// offsetMatrix may be null (the shape centred on the body origin).
NewtonCollision* NewtonCreateBox(const NewtonWorld* world, float dx, float dy, float dz,
                                 const float* offsetMatrix);
NewtonCollision* NewtonCreateSphere(const NewtonWorld* world, float radiusX, float radiusY, float radiusZ,
                                    const float* offsetMatrix);
NewtonCollision* NewtonCreateCylinder(const NewtonWorld* world, float radius, float height,
                                      const float* offsetMatrix);
NewtonCollision* NewtonCreateCone(const NewtonWorld* world, float radius, float height,
                                  const float* offsetMatrix);
NewtonCollision* NewtonCreateCapsule(const NewtonWorld* world, float radius, float height,
                                     const float* offsetMatrix);
NewtonCollision* NewtonCreateChamferCylinder(const NewtonWorld* world, float radius, float height,
                                             const float* offsetMatrix);
NewtonCollision* NewtonCreateConvexHull(const NewtonWorld* world, int count, const float* vertexCloud,
                                        int strideInBytes, const float* offsetMatrix);
NewtonCollision* NewtonCreateTreeCollision(const NewtonWorld* world,
                                           NewtonTreeCollisionCallback userCallback);
void NewtonTreeCollisionBeginBuild(const NewtonCollision* treeCollision);
void NewtonTreeCollisionAddFace(const NewtonCollision* treeCollision, int vertexCount, const float* vertexPtr,
                                int strideInBytes, int faceAttribute);
void NewtonTreeCollisionEndBuild(const NewtonCollision* treeCollision, int optimize);
void NewtonReleaseCollision(const NewtonWorld* world, const NewtonCollision* collision);
// The principal moments of inertia of a convex collision for a unit mass (multiply by the body's
// mass) about its centre of mass, and that centre, both in the collision's frame. A solid of
// uniform density; an offset matrix moves and turns it (the moments are then the diagonal about
// the body's axes). A tree collision gives zeros.
void NewtonConvexCollisionCalculateInertialMatrix(const NewtonCollision* convexCollision, float* inertia,
                                                  float* origin);

// Bodies
NewtonBody* NewtonCreateBody(const NewtonWorld* world, const NewtonCollision* collision);
void NewtonBodySetUserData(const NewtonBody* body, void* userData);
void* NewtonBodyGetUserData(const NewtonBody* body);
void NewtonBodySetTransformCallback(const NewtonBody* body, NewtonSetTransform callback);
void NewtonBodySetForceAndTorqueCallback(const NewtonBody* body, NewtonApplyForceAndTorque callback);
void NewtonBodySetDestructorCallback(const NewtonBody* body, NewtonBodyDestructor callback);
void NewtonBodySetMassMatrix(const NewtonBody* body, float mass, float Ixx, float Iyy, float Izz);
void NewtonBodyGetMassMatrix(const NewtonBody* body, float* mass, float* Ixx, float* Iyy, float* Izz);
void NewtonBodySetMatrix(const NewtonBody* body, const float* matrix);
void NewtonBodyGetMatrix(const NewtonBody* body, float* matrix);
void NewtonBodySetVelocity(const NewtonBody* body, const float* velocity);
void NewtonBodySetForce(const NewtonBody* body, const float* force);
void NewtonBodySetMaterialGroupID(const NewtonBody* body, int groupId);
int NewtonBodyGetMaterialGroupID(const NewtonBody* body);

// Materials
int NewtonMaterialGetDefaultGroupID(const NewtonWorld* world);
int NewtonMaterialCreateGroupID(const NewtonWorld* world);
void NewtonMaterialSetDefaultSoftness(const NewtonWorld* world, int id0, int id1, float value);
void NewtonMaterialSetDefaultElasticity(const NewtonWorld* world, int id0, int id1, float elasticCoef);
void NewtonMaterialSetDefaultCollidable(const NewtonWorld* world, int id0, int id1, int state);
void NewtonMaterialSetDefaultFriction(const NewtonWorld* world, int id0, int id1, float staticFriction,
                                      float kineticFriction);
void NewtonMaterialSetCollisionCallback(const NewtonWorld* world, int id0, int id1, void* userData,
                                        NewtonContactBegin begin, NewtonContactProcess process,
                                        NewtonContactEnd end);

// Inside the collision callbacks
void* NewtonMaterialGetMaterialPairUserData(const NewtonMaterial* material);
unsigned NewtonMaterialGetContactFaceAttribute(const NewtonMaterial* material);
void NewtonMaterialSetContactSoftness(const NewtonMaterial* material, float softness);
void NewtonMaterialSetContactElasticity(const NewtonMaterial* material, float restitution);
void NewtonMaterialSetContactStaticFrictionCoef(const NewtonMaterial* material, float coef, int index);
void NewtonMaterialSetContactKineticFrictionCoef(const NewtonMaterial* material, float coef, int index);
