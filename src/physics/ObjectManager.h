#pragma once
// The placed scene objects: dynamic objects with rigid bodies that move, and static level meshes
// fixed in tree-collision bodies, each with one occlusion query. Objects are never removed.

#include <vector>

#include "base/TemplateList.h"
#include "physics/Object.h"

class CCamera;
class CLightManager;

class CObjectManager {
 public:
  // Room in each list; an object past it is refused.
  static constexpr int kMaxObjects = 4096;

  // Every visible flag starts at 1, so that each object shows from the first frame, before any
  // visibility test has run.
  CObjectManager();
  CObjectManager(const CObjectManager&) = delete;
  CObjectManager& operator=(const CObjectManager&) = delete;

  // Places the object at (px, py, pz) turned by the Euler angles (ax, ay, az), in radians, and
  // gives it a body on request, with the velocity (vx, vy, vz). False (with a message naming the
  // object) when the object has no collision shape or its list is full; the object is then not
  // listed, has no body and no query.
  bool AddDynamicObject(CObject* object, bool createBody, float px, float py, float pz, float ax, float ay,
                        float az, float vx, float vy, float vz);
  // The same for static objects; the last three values are not used.
  bool AddStaticObject(CObject* object, bool createBody, float px, float py, float pz, float ax, float ay,
                       float az, float unused0, float unused1, float unused2);

  // Per light, into the stencil buffer: every object's silhouette and volume, visible or not (an
  // object out of sight still shadows what is in sight). The camera is not read.
  void DrawDynamicShadowVolumes(const CCamera& camera, CLightManager* lightManager);
  void DrawStaticShadowVolumes(const CCamera& camera, CLightManager* lightManager);
  // Once per frame after the light loop: each object's bounds against the depth buffer through its
  // occlusion query, waiting for each result; the flags decide what the next frame draws.
  void QueryDynamicVisibility();
  void QueryStaticVisibility();
  // Both lists' tests split in two, so that the renderer can draw on while it counts: Issue draws
  // every object's bounds inside its query, Collect waits for the counts and sets the flags. The
  // counts are fixed when each query ends, so the flags are the ones the two calls above give.
  void IssueVisibilityQueries();
  void CollectVisibilityResults();
  // Draws the objects whose last visibility test passed, with the pass; returns how many were
  // drawn. The camera and the light manager are not read.
  int DrawDynamicObjects(const CCamera& camera, CLightManager* lightManager, RenderPass pass);
  int DrawStaticObjects(const CCamera& camera, CLightManager* lightManager, RenderPass pass);

  // True when no point of the camera's near rectangle, all of which lie within `reach` of the eye,
  // can lie in the object's volume for the light: the volume can then be counted in front of the
  // depth. False without a shape.
  static bool VolumeMissesNearRectangle(CObject& object, const CVector3& light, const CVector3& eye,
                                        float reach);
  // How many volumes the last volume pass counted in front of the depth, for tests and benchmarks.
  int VolumesCountedInFront() const { return volumesCountedInFront; }

  CTemplateList<CObject> dynamicObjects;
  CTemplateList<CObject> staticObjects;
  unsigned dynamicQueries[kMaxObjects] = {};
  unsigned staticQueries[kMaxObjects] = {};
  unsigned char dynamicVisible[kMaxObjects] = {};
  unsigned char staticVisible[kMaxObjects] = {};
  int dynamicCount = 0;
  int staticCount = 0;
  int issuedDynamic = 0;  // entries whose queries IssueVisibilityQueries began, for Collect
  int issuedStatic = 0;

 private:
  // Each pair of operations above is one operation on one list with its queries and flags.
  void DrawShadowVolumes(CTemplateList<CObject>& list, int count, CLightManager* lightManager,
                         const CCamera& camera);
  void QueryVisibility(CTemplateList<CObject>& list, int count, const unsigned* queries,
                       unsigned char* visible);
  // Returns how many list entries were reached (the number to collect).
  static int IssueQueries(CTemplateList<CObject>& list, int count, const unsigned* queries);
  static void CollectResults(CTemplateList<CObject>& list, int issued, const unsigned* queries,
                             unsigned char* visible);
  int DrawObjects(CTemplateList<CObject>& list, int count, const unsigned char* visible, RenderPass pass);

  std::vector<CObject*> passObjects;       // the list a pass works on, gathered once per pass
  std::vector<unsigned char> passDrawing;  // how the volume pass draws each of them
  int volumesCountedInFront = 0;

  // The one place that refuses an object and places the rest: matrix, body, list, query.
  bool Place(CObject* object, bool isStatic, bool createBody, const float position[3], const float angles[3],
             const float velocity[3]);
};
