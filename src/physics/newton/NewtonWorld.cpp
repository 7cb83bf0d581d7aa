// The world: Bullet's discrete dynamics world with the step, the world box and the contact pass
// that carries Newton's material callbacks.

#include <algorithm>
#include <new>

#include "physics/newton/NewtonInternal.h"

NewtonWorld::NewtonWorld(NewtonAllocMemory allocate, NewtonFreeMemory release)
    // Body records come from the caller's heap only when both of its functions are given.
    : allocate(allocate && release ? allocate : nullptr),
      release(allocate && release ? release : nullptr),
      dispatcher(&configuration),
      dynamics(this, &dispatcher, &broadphase, &solver, &configuration),
      groupFilter(this) {
  // Every force comes from the bodies' own callbacks.
  dynamics.setGravity(btVector3(0, 0, 0));
  dynamics.getPairCache()->setOverlapFilterCallback(&groupFilter);
  // The transform callbacks must see the matrix of the step just taken, not the one before it.
  dynamics.setLatencyMotionStateInterpolation(false);
  // A resting body gains gravity x step (1.96 units/s at 196 and 0.01) every step; below twice
  // that a contact does not bounce, so resting bodies stay still.
  dynamics.getSolverInfo().m_restitutionVelocityThreshold = 4.0f;
}

NewtonWorld::~NewtonWorld() {
  for (NewtonBody* body : bodies) {
    if (body->destructorCallback) body->destructorCallback(body);
    dynamics.removeRigidBody(body->rigidBody.get());
    body->rigidBody.reset();
    ReleaseCollisionReference(body->collision);
    body->~NewtonBody();
    if (release) {
      release(body, sizeof(NewtonBody));
    } else {
      ::operator delete(body);
    }
  }
  bodies.clear();
  // Collisions the caller still holds outlive the world and its cache.
  for (auto& entry : shapeCache) entry.second->cacheOwner = nullptr;
  shapeCache.clear();
}

static const NewtonMaterialPair& FindPair(const std::map<std::pair<int, int>, NewtonMaterialPair>& pairs,
                                          const NewtonMaterialPair& defaults, int group0, int group1) {
  const auto found = pairs.find(std::make_pair(std::min(group0, group1), std::max(group0, group1)));
  return found == pairs.end() ? defaults : found->second;
}

const NewtonMaterialPair& NewtonWorld::Pair(int group0, int group1) const {
  const int covered = std::min(groupCount, kPairTableGroups);
  if (pairTableGroups != covered) {
    pairTable.resize(static_cast<size_t>(covered) * covered);
    for (int row = 0; row < covered; ++row) {
      for (int column = 0; column < covered; ++column) {
        pairTable[static_cast<size_t>(row) * covered + column] =
            &FindPair(pairs, defaultPairValues, row, column);
      }
    }
    pairTableGroups = covered;
  }
  if (group0 >= 0 && group1 >= 0 && group0 < covered && group1 < covered) {
    return *pairTable[static_cast<size_t>(group0) * covered + group1];
  }
  return FindPair(pairs, defaultPairValues, group0, group1);
}

NewtonMaterialPair& NewtonWorld::EditPair(int group0, int group1) {
  const auto key = std::make_pair(std::min(group0, group1), std::max(group0, group1));
  auto found = pairs.find(key);
  if (found == pairs.end()) {
    NewtonMaterialPair fresh = defaultPairValues;
    fresh.id0 = group0;
    fresh.id1 = group1;
    found = pairs.emplace(key, fresh).first;
    // The table points the two groups at the defaults.
    pairTableGroups = -1;
  }
  return found->second;
}

void NewtonWorld::Readd(NewtonBody* body) {
  btRigidBody* rigidBody = body->rigidBody.get();
  dynamics.removeRigidBody(rigidBody);
  dynamics.addRigidBody(rigidBody);
  rigidBody->setGravity(btVector3(0, 0, 0));
}

static bool IsAwake(const btCollisionObject* object) {
  const int state = object->getActivationState();
  return !object->isStaticOrKinematicObject() && state != ISLAND_SLEEPING && state != DISABLE_SIMULATION;
}

static bool IsFrozen(const btCollisionObject* object) {
  return object->getActivationState() == DISABLE_SIMULATION;
}

// Bullet keeps one friction coefficient per contact: the static one while the surfaces stick, the
// kinetic one once they slide.
static float SlipSpeed(const btManifoldPoint& point, const btCollisionObject* objectA,
                       const btCollisionObject* objectB) {
  btVector3 velocity(0, 0, 0);
  if (const btRigidBody* bodyA = btRigidBody::upcast(objectA)) {
    velocity +=
        bodyA->getVelocityInLocalPoint(point.getPositionWorldOnA() - bodyA->getCenterOfMassPosition());
  }
  if (const btRigidBody* bodyB = btRigidBody::upcast(objectB)) {
    velocity -=
        bodyB->getVelocityInLocalPoint(point.getPositionWorldOnB() - bodyB->getCenterOfMassPosition());
  }
  const btVector3& normal = point.m_normalWorldOnB;
  const btVector3 tangential = velocity - normal * velocity.dot(normal);
  return tangential.length();
}

// Manifolds lie apart in memory and were last touched early in collision detection: asking for the
// contacts of the manifold this many places ahead while the callbacks run on the current one hides
// most of the wait for them.
constexpr int kPrefetchAhead = 2;
constexpr size_t kCacheLineBytes = 64;

void NewtonWorld::ProcessContacts() {
  NewtonMaterial material;
  const int manifoldCount = dispatcher.getNumManifolds();
  for (int manifoldIndex = 0; manifoldIndex < manifoldCount; ++manifoldIndex) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(manifoldIndex);
    if (manifoldIndex + kPrefetchAhead < manifoldCount) {
      const char* ahead = reinterpret_cast<const char*>(
          dispatcher.getManifoldByIndexInternal(manifoldIndex + kPrefetchAhead));
      for (size_t offset = 0; offset < sizeof(btPersistentManifold); offset += kCacheLineBytes)
        __builtin_prefetch(ahead + offset);
    }
    if (manifold->getNumContacts() == 0) continue;
    const btCollisionObject* objectA = manifold->getBody0();
    const btCollisionObject* objectB = manifold->getBody1();
    if (IsFrozen(objectA) || IsFrozen(objectB)) {
      manifold->clearManifold();
      continue;
    }
    if (!IsAwake(objectA) && !IsAwake(objectB)) continue;
    const NewtonBody* bodyA = static_cast<const NewtonBody*>(objectA->getUserPointer());
    const NewtonBody* bodyB = static_cast<const NewtonBody*>(objectB->getUserPointer());
    if (!bodyA || !bodyB) continue;

    const NewtonMaterialPair& pair = Pair(bodyA->group, bodyB->group);
    if (!pair.collidable) {
      manifold->clearManifold();
      continue;
    }
    material.pair = &pair;
    material.bodies[0] = bodyA;
    material.bodies[1] = bodyB;
    // The callbacks see the bodies in the order their groups were registered.
    const bool swapped = pair.id0 != pair.id1 && bodyA->group != pair.id0;
    const NewtonBody* body0 = swapped ? bodyB : bodyA;
    const NewtonBody* body1 = swapped ? bodyA : bodyB;
    const float rolling = bodyA->collision->rolls || bodyB->collision->rolls ? kRollingResistance : 0.0f;
    material.point = nullptr;
    if (pair.begin && !pair.begin(&material, body0, body1)) {
      manifold->clearManifold();
      continue;
    }
    // Backwards, so that dropping a point leaves the indexes still to visit in place.
    for (int pointIndex = manifold->getNumContacts() - 1; pointIndex >= 0; --pointIndex) {
      btManifoldPoint& point = manifold->getContactPoint(pointIndex);
      material.point = &point;
      material.softness = pair.softness;
      material.elasticity = pair.elasticity;
      material.staticFriction[0] = material.staticFriction[1] = pair.staticFriction;
      material.kineticFriction[0] = material.kineticFriction[1] = pair.kineticFriction;
      if (pair.process && !pair.process(&material, reinterpret_cast<const NewtonContact*>(&point))) {
        manifold->removeContactPoint(pointIndex);
        continue;
      }
      const float softness = std::clamp(material.softness, 0.0f, 1.0f);
      point.m_combinedRestitution = material.elasticity;
      const float staticFriction = 0.5f * (material.staticFriction[0] + material.staticFriction[1]);
      const float kineticFriction = 0.5f * (material.kineticFriction[0] + material.kineticFriction[1]);
      // The slip speed only chooses between the two coefficients; equal ones need no choice.
      point.m_combinedFriction =
          staticFriction == kineticFriction || !(SlipSpeed(point, objectA, objectB) > kStaticSlipSpeed)
              ? staticFriction
              : kineticFriction;
      point.m_combinedRollingFriction = rolling;
      point.m_contactERP = std::max(0.2f * (1.0f - softness), 0.01f);
      point.m_contactCFM = 0.01f * softness;
      point.m_contactPointFlags |= BT_CONTACT_FLAG_HAS_CONTACT_ERP | BT_CONTACT_FLAG_HAS_CONTACT_CFM;
    }
    material.point = nullptr;
    if (pair.end) pair.end(&material);
  }
}

void NewtonWorld::FreezeEscapedBodies() {
  for (NewtonBody* body : bodies) {
    btRigidBody* rigidBody = body->rigidBody.get();
    if (body->frozen || rigidBody->isStaticObject()) continue;
    const btVector3& origin = rigidBody->getWorldTransform().getOrigin();
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis) {
      inside = inside && origin[axis] >= worldMin[axis] && origin[axis] <= worldMax[axis];
    }
    if (inside) continue;
    body->frozen = true;
    rigidBody->setLinearVelocity(btVector3(0, 0, 0));
    rigidBody->setAngularVelocity(btVector3(0, 0, 0));
    rigidBody->forceActivationState(DISABLE_SIMULATION);
  }
}

void NewtonDynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
  owner->ProcessContacts();
  btDiscreteDynamicsWorld::solveConstraints(solverInfo);
}

bool NewtonGroupFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  const bool masksMeet = (proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) != 0 &&
                         (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) != 0;
  if (!masksMeet) return false;
  const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
  const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
  const auto* body0 = static_cast<const NewtonBody*>(object0->getUserPointer());
  const auto* body1 = static_cast<const NewtonBody*>(object1->getUserPointer());
  if (!body0 || !body1) return true;
  return world->Pair(body0->group, body1->group).collidable != 0;
}

NewtonWorld* NewtonCreate(NewtonAllocMemory allocate, NewtonFreeMemory release) {
  return new NewtonWorld(allocate, release);
}

void NewtonDestroy(const NewtonWorld* world) { delete Edit(world); }

// One step of exactly `timestep`: forces from the callbacks, then Bullet's single internal step,
// whose motion-state writes run the transform callbacks.
void NewtonUpdate(const NewtonWorld* constWorld, float timestep) {
  if (!constWorld || !(timestep > 0.0f)) return;
  NewtonWorld* world = Edit(constWorld);
  if (world->boxCheckDue) world->FreezeEscapedBodies();
  for (NewtonBody* body : world->bodies) {
    btRigidBody* rigidBody = body->rigidBody.get();
    if (!IsAwake(rigidBody)) continue;
    body->force.setValue(0, 0, 0);
    if (body->forceCallback) body->forceCallback(body);
    rigidBody->applyCentralForce(body->force);
  }
  world->dynamics.stepSimulation(timestep, 1, timestep);
  world->FreezeEscapedBodies();
  world->boxCheckDue = false;
}

void NewtonSetWorldSize(const NewtonWorld* world, const float* minPoint, const float* maxPoint) {
  Edit(world)->worldMin.setValue(minPoint[0], minPoint[1], minPoint[2]);
  Edit(world)->worldMax.setValue(maxPoint[0], maxPoint[1], maxPoint[2]);
  Edit(world)->boxCheckDue = true;
}
