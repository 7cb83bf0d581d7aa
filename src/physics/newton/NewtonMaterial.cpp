// Material groups, their pair defaults and callbacks, and the per-contact setters used inside a
// process callback.

#include "physics/newton/NewtonInternal.h"

int NewtonMaterialGetDefaultGroupID(const NewtonWorld*) { return 0; }

int NewtonMaterialCreateGroupID(const NewtonWorld* world) { return Edit(world)->groupCount++; }

// EditPair sorts the two ids for its key, so (2, 5) and (5, 2) edit one record, copied from the
// world's defaults on first use. ProcessContacts clamps the softness to 0..1 when it applies it.
void NewtonMaterialSetDefaultSoftness(const NewtonWorld* world, int id0, int id1, float value) {
  Edit(world)->EditPair(id0, id1).softness = value;
}

void NewtonMaterialSetDefaultElasticity(const NewtonWorld* world, int id0, int id1, float elasticCoef) {
  Edit(world)->EditPair(id0, id1).elasticity = elasticCoef;
}

// Turning a pair off also drops the broadphase pairs already found between its bodies.
void NewtonMaterialSetDefaultCollidable(const NewtonWorld* constWorld, int id0, int id1, int state) {
  NewtonWorld* world = Edit(constWorld);
  NewtonMaterialPair& pair = world->EditPair(id0, id1);
  // Read before the overwrite. Only on or off matters, so going from 1 to 2 leaves the bodies
  // alone.
  const bool wasCollidable = pair.collidable != 0;
  pair.collidable = state;
  if (wasCollidable == (state != 0)) return;
  for (NewtonBody* body : world->bodies) {
    // Removing and adding the body makes the broadphase pair it afresh and ask NewtonGroupFilter
    // again; switching a pair on needs this as much as switching it off.
    if (body->group == id0 || body->group == id1) world->Readd(body);
  }
}

void NewtonMaterialSetDefaultFriction(const NewtonWorld* world, int id0, int id1, float staticFriction,
                                      float kineticFriction) {
  NewtonMaterialPair& pair = Edit(world)->EditPair(id0, id1);
  pair.staticFriction = staticFriction;
  pair.kineticFriction = kineticFriction;
}

void NewtonMaterialSetCollisionCallback(const NewtonWorld* world, int id0, int id1, void* userData,
                                        NewtonContactBegin begin, NewtonContactProcess process,
                                        NewtonContactEnd end) {
  NewtonMaterialPair& pair = Edit(world)->EditPair(id0, id1);
  // The map key is sorted, so the caller's order survives only here: registered as (5, 2), begin
  // gets the group 5 body first.
  pair.id0 = id0;
  pair.id1 = id1;
  pair.userData = userData;
  pair.begin = begin;
  pair.process = process;
  pair.end = end;
}

void* NewtonMaterialGetMaterialPairUserData(const NewtonMaterial* material) {
  return material->pair ? material->pair->userData : nullptr;
}

// The attribute of the tree face the contact lies on, found through the triangle index that Bullet
// records on the mesh's side of the contact.
unsigned NewtonMaterialGetContactFaceAttribute(const NewtonMaterial* material) {
  // The point is set only around the process callback; in begin and end it is null and the answer
  // is 0.
  if (!material->point) return 0;
  for (int side = 0; side < 2; ++side) {
    const NewtonBody* body = material->bodies[side];
    if (!body || !body->collision->isTree) continue;
    // The bodies stand in manifold order, not in the order begin sees, so side 0 goes with
    // m_index0.
    const int triangle = side == 0 ? material->point->m_index0 : material->point->m_index1;
    const std::vector<int>& attributes = body->collision->faceAttributes;
    if (triangle >= 0 && triangle < static_cast<int>(attributes.size())) {
      return static_cast<unsigned>(attributes[triangle]);
    }
  }
  return 0;
}

void NewtonMaterialSetContactSoftness(const NewtonMaterial* material, float softness) {
  Edit(material)->softness = softness;
}

void NewtonMaterialSetContactElasticity(const NewtonMaterial* material, float restitution) {
  Edit(material)->elasticity = restitution;
}

void NewtonMaterialSetContactStaticFrictionCoef(const NewtonMaterial* material, float coef, int index) {
  // ProcessContacts averages the two slots: 1.0 in one and 0.5 in the other give 0.75. Other
  // indexes are ignored.
  if (index == 0 || index == 1) Edit(material)->staticFriction[index] = coef;
}

void NewtonMaterialSetContactKineticFrictionCoef(const NewtonMaterial* material, float coef, int index) {
  if (index == 0 || index == 1) Edit(material)->kineticFriction[index] = coef;
}
