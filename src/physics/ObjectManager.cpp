// Placing objects: world matrix T x R, the body, the list entry and the occlusion query.

#include "physics/ObjectManager.h"

#include "base/Report.h"
#include "physics/PhysicsWorld.h"
#include "renderer/OcclusionQuery.h"

// Places an object by packing the loose floats into arrays for Place, which makes each refusal
// before it touches the shape's matrix, the physics world or the queries. An accepted object joins
// the tail of its list, and its occlusion query is stored under the same index, by which the
// per-frame passes pair list entries, queries and visible flags.
bool CObjectManager::AddDynamicObject(CObject* object, bool createBody, float px, float py, float pz,
                                      float ax, float ay, float az, float vx, float vy, float vz) {
  const float position[3] = {px, py, pz}, angles[3] = {ax, ay, az}, velocity[3] = {vx, vy, vz};
  return Place(object, false, createBody, position, angles, velocity);
}

bool CObjectManager::AddStaticObject(CObject* object, bool createBody, float px, float py, float pz, float ax,
                                     float ay, float az, float, float, float) {
  // Place reads the velocity only for a dynamic body, so the zeros merely fill the parameter.
  const float position[3] = {px, py, pz}, angles[3] = {ax, ay, az}, velocity[3] = {0, 0, 0};
  return Place(object, true, createBody, position, angles, velocity);
}

bool CObjectManager::Place(CObject* object, bool isStatic, bool createBody, const float position[3],
                           const float angles[3], const float velocity[3]) {
  const char* kind = isStatic ? "static" : "dynamic";
  if (!object) return false;
  // Drawing, the body and the shadows all work in the shape's matrix: without it there is nothing
  // to place.
  if (!object->shape) {
    Report("physics", "The %s object %s has no collision shape and is not placed.", kind, object->Name());
    return false;
  }
  int& count = isStatic ? staticCount : dynamicCount;
  // A count of 4095 still passes and fills the last slot, index 4095.
  if (count >= kMaxObjects) {
    Report("physics", "The %s object %s is not placed: the list already holds %d objects.", kind,
           object->Name(), kMaxObjects);
    return false;
  }
  CTemplateList<CObject>& list = isStatic ? staticObjects : dynamicObjects;
  if (!list.AddTail(object)) return false;

  CMatrix4 rotation, placement;
  rotation.FromEuler(angles[0], angles[1], angles[2]);
  placement.FromTranslation(CVector3(position[0], position[1], position[2]));
  // The rotation acts first, about the object's own origin: placed at (5, 0, 0), that origin lands
  // there whatever the angles.
  CMatrix4::Multiply(placement, placement, rotation);
  object->shape->matrix = placement;

  if (createBody) {
    if (isStatic) {
      CPhysicsWorld::Instance()->CreateStaticBody(object);
    } else {
      CPhysicsWorld::Instance()->CreateDynamicBody(object, velocity[0], velocity[1], velocity[2]);
    }
  }
  unsigned* queries = isStatic ? staticQueries : dynamicQueries;
  // The count is raised only afterwards, so here it is still the new object's index.
  queries[count] = CSampleQuery::Make();
  ++count;
  return true;
}
