// Bodies: a Bullet rigid body per Newton body, static until it is given a mass.

#include <algorithm>
#include <new>

#include "physics/newton/NewtonInternal.h"

namespace {

// Elements are copied one at a time because btScalar can be built as double, which rules out
// passing the float array straight to Bullet. The layout is OpenGL's: the axes start at elements
// 0, 4 and 8, and the position sits at 12 to 14.
btTransform TransformFromMatrix(const float* matrix) {
  btScalar values[16];
  for (int i = 0; i < 16; ++i) values[i] = matrix[i];
  btTransform transform;
  transform.setFromOpenGLMatrix(values);
  return transform;
}

}  // namespace

// The transform is stored before the callback test, so getWorldTransform stays current for a body
// without a callback. The matrix handed to the callback lives on this stack frame, so a callback
// that needs it later must copy it.
void NewtonBodyMotionState::setWorldTransform(const btTransform& worldTransform) {
  transform = worldTransform;
  if (!owner->transformCallback) return;
  btScalar values[16];
  worldTransform.getOpenGLMatrix(values);
  float matrix[16];
  for (int i = 0; i < 16; ++i) matrix[i] = static_cast<float>(values[i]);
  owner->transformCallback(owner, matrix);
}

NewtonBody* NewtonCreateBody(const NewtonWorld* constWorld, const NewtonCollision* constCollision) {
  NewtonWorld* world = Edit(constWorld);
  NewtonCollision* collision = Edit(constCollision);
  if (!world || !collision) return nullptr;
  // Without a world allocator the memory comes from plain operator new; either way the record is
  // built in place, so it has to be destroyed explicitly and its memory returned to the matching
  // release.
  void* memory = world->allocate ? world->allocate(sizeof(NewtonBody)) : ::operator new(sizeof(NewtonBody));
  if (!memory) return nullptr;
  auto* body = new (memory) NewtonBody(world);
  body->collision = collision;
  // The body holds its own reference, so the caller can release the collision after this without
  // destroying the shape the rigid body uses.
  ++collision->references;

  // Mass 0 makes the body static, and the motion state's identity transform places it at the
  // origin. Bullet keeps the pointer to the motion state inside the record, so a body must never
  // be moved in memory.
  btRigidBody::btRigidBodyConstructionInfo info(0, &body->motionState, collision->shape.get());
  body->rigidBody.reset(new btRigidBody(info));
  body->rigidBody->setUserPointer(body);
  world->dynamics.addRigidBody(body->rigidBody.get());
  world->bodies.push_back(body);
  return body;
}

void NewtonBodySetUserData(const NewtonBody* body, void* userData) { Edit(body)->userData = userData; }

void* NewtonBodyGetUserData(const NewtonBody* body) { return body->userData; }

void NewtonBodySetTransformCallback(const NewtonBody* body, NewtonSetTransform callback) {
  Edit(body)->transformCallback = callback;
}

void NewtonBodySetForceAndTorqueCallback(const NewtonBody* body, NewtonApplyForceAndTorque callback) {
  Edit(body)->forceCallback = callback;
}

void NewtonBodySetDestructorCallback(const NewtonBody* body, NewtonBodyDestructor callback) {
  Edit(body)->destructorCallback = callback;
}

void NewtonBodySetMassMatrix(const NewtonBody* constBody, float mass, float Ixx, float Iyy, float Izz) {
  NewtonBody* body = Edit(constBody);
  const NewtonCollision* collision = body->collision;
  // A zero, negative or NaN mass fails this test and makes the body static with mass 0. The
  // inertia below is still recorded as given, though Bullet receives zeros.
  const bool hasMass = mass > 0.0f;
  body->mass = hasMass ? mass : 0.0f;
  body->inertia[0] = Ixx;
  body->inertia[1] = Iyy;
  body->inertia[2] = Izz;
  btRigidBody* rigidBody = body->rigidBody.get();
  rigidBody->setMassProps(body->mass, hasMass ? btVector3(Ixx, Iyy, Izz) : btVector3(0, 0, 0));
  rigidBody->updateInertiaTensor();
  // This has to follow setMassProps, which sets or clears the static flag that Bullet reads when
  // the body is added again.
  body->world->Readd(body);
  body->world->boxCheckDue = true;
  if (hasMass) {
    // A fast body moves further in a step than its smallest half size would allow before it is
    // deep in what it strikes: beyond that its centre is swept as a ball of half that size.
    btVector3 low(0, 0, 0), high(0, 0, 0);
    btTransform identity;
    identity.setIdentity();
    collision->shape->getAabb(identity, low, high);
    const btVector3 half = (high - low) / 2;
    // For example, half sizes of 1, 0.5 and 0.25 give 0.25, so the motion threshold and the swept
    // radius both become 0.125.
    const btScalar smallest = std::min(half.x(), std::min(half.y(), half.z()));
    rigidBody->setCcdMotionThreshold(smallest / 2);
    rigidBody->setCcdSweptSphereRadius(smallest / 2);
    rigidBody->setSleepingThresholds(kSleepingSpeed, kSleepingSpin);
  }
  if (hasMass && !body->frozen) {
    // Forcing the state gets past the disabled states that a plain activation leaves alone;
    // activate then also resets the time counted towards sleep.
    rigidBody->forceActivationState(ACTIVE_TAG);
    rigidBody->activate(true);
  }
}

void NewtonBodyGetMassMatrix(const NewtonBody* body, float* mass, float* Ixx, float* Iyy, float* Izz) {
  // Each output is optional. A static body reports mass 0 but still returns the inertia last
  // given.
  if (mass) *mass = body->mass;
  if (Ixx) *Ixx = body->inertia[0];
  if (Iyy) *Iyy = body->inertia[1];
  if (Izz) *Izz = body->inertia[2];
}

// Moves the body without running its transform callback.
void NewtonBodySetMatrix(const NewtonBody* constBody, const float* matrix) {
  NewtonBody* body = Edit(constBody);
  const btTransform transform = TransformFromMatrix(matrix);
  btRigidBody* rigidBody = body->rigidBody.get();
  rigidBody->setWorldTransform(transform);
  // Bullet works out what it writes to motion states from the interpolation transform, so a stale
  // one would report the old place again.
  rigidBody->setInterpolationWorldTransform(transform);
  // The field is assigned directly because setWorldTransform would run the callback.
  body->motionState.transform = transform;
  // Refreshes the broadphase box at once, so queries made before the next step find the body in
  // its new place.
  body->world->dynamics.updateSingleAabb(rigidBody);
  body->world->boxCheckDue = true;
  if (!rigidBody->isStaticObject() && !body->frozen) rigidBody->activate(true);
}

void NewtonBodyGetMatrix(const NewtonBody* body, float* matrix) {
  btScalar values[16];
  // Reads the rigid body rather than the motion state, which can hold a pose interpolated between
  // fixed steps.
  body->rigidBody->getWorldTransform().getOpenGLMatrix(values);
  for (int i = 0; i < 16; ++i) matrix[i] = static_cast<float>(values[i]);
}

void NewtonBodySetVelocity(const NewtonBody* constBody, const float* velocity) {
  NewtonBody* body = Edit(constBody);
  btRigidBody* rigidBody = body->rigidBody.get();
  rigidBody->setLinearVelocity(btVector3(velocity[0], velocity[1], velocity[2]));
  // Motion state interpolation extrapolates with this velocity, so it is kept equal to the real
  // one.
  rigidBody->setInterpolationLinearVelocity(btVector3(velocity[0], velocity[1], velocity[2]));
  if (!rigidBody->isStaticObject() && !body->frozen) rigidBody->activate(true);
}

void NewtonBodySetForce(const NewtonBody* body, const float* force) {
  // Only records the force: nothing reaches Bullet here, and a sleeping body is not woken.
  Edit(body)->force.setValue(force[0], force[1], force[2]);
}

void NewtonBodySetMaterialGroupID(const NewtonBody* constBody, int groupId) {
  NewtonBody* body = Edit(constBody);
  // An unchanged group skips the costly removal and re-adding, which would discard the body's
  // current broadphase pairs.
  if (body->group == groupId) return;
  body->group = groupId;
  // The broadphase pairs found under the old group were filtered by its collidable flags.
  body->world->Readd(body);
}

int NewtonBodyGetMaterialGroupID(const NewtonBody* body) { return body->group; }
