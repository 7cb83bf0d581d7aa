// The object manager's per-frame passes: the objects' shadow volumes for the current light, the
// occlusion test of their bounds, and the drawing of the objects that passed it.

#include <algorithm>

#include "lighting/LightManager.h"
#include "lighting/ShadowVolumes.h"
#include "physics/ObjectManager.h"
#include "renderer/GLExtensions.h"

namespace {

// The objects a pass may reach: no more than the list holds, nor than the tables have room for.
int ReachableCount(const CTemplateList<CObject>& list, int count) {
  return std::max(0, std::min({count, list.count, CObjectManager::kMaxObjects}));
}

}  // namespace

CObjectManager::CObjectManager() {
  std::fill(dynamicVisible, dynamicVisible + kMaxObjects, 1);
  std::fill(staticVisible, staticVisible + kMaxObjects, 1);
}

void CObjectManager::DrawDynamicShadowVolumes(const CCamera&, CLightManager* lightManager) {
  DrawShadowVolumes(dynamicObjects, dynamicCount, lightManager);
}

void CObjectManager::DrawStaticShadowVolumes(const CCamera&, CLightManager* lightManager) {
  DrawShadowVolumes(staticObjects, staticCount, lightManager);
}

void CObjectManager::QueryDynamicVisibility() {
  QueryVisibility(dynamicObjects, dynamicCount, dynamicQueries, dynamicVisible);
}

void CObjectManager::QueryStaticVisibility() {
  QueryVisibility(staticObjects, staticCount, staticQueries, staticVisible);
}

int CObjectManager::DrawDynamicObjects(const CCamera&, CLightManager*, int pass) {
  return DrawObjects(dynamicObjects, dynamicCount, dynamicVisible, pass);
}

int CObjectManager::DrawStaticObjects(const CCamera&, CLightManager*, int pass) {
  return DrawObjects(staticObjects, staticCount, staticVisible, pass);
}

// The visible flags are not read: an object hidden from the camera can still throw its shadow
// onto what the camera sees. Silhouettes are all found before the first volume is drawn.
void CObjectManager::DrawShadowVolumes(CTemplateList<CObject>& list, int count, CLightManager* lightManager) {
  if (lightManager == nullptr || lightManager->currentLight == nullptr) return;
  const CVector3 light = lightManager->currentLight->position;
  const int objects = ReachableCount(list, count);
  for (int i = 0; i < objects; ++i) {
    if (CObject* object = list.ElementAt(i)) object->ComputeSilhouette(light);
  }
  const int mode = CShadowVolumes::CurrentMode();
  CShadowVolumes::BeginObjectVolumes(mode);
  for (int pass = 0; pass < CShadowVolumes::PassCount(mode); ++pass) {
    for (int i = 0; i < objects; ++i) {
      CObject* object = list.ElementAt(i);
      if (object == nullptr) continue;
      CShadowVolumes::SetObjectStencil(mode, pass);
      object->DrawShadowVolume(light, 1);
    }
  }
  CShadowVolumes::EndObjectVolumes(mode);
}

// Every box is queried first and the results are fetched after the last one: with colour and
// depth writes off the boxes cannot change each other's counts, so the flags are the same as
// fetching each result at once, but the renderer is waited for once instead of once per object
// (on a software renderer each wait is a full flush). An object without a query keeps its flag.
void CObjectManager::QueryVisibility(CTemplateList<CObject>& list, int count, const unsigned* queries,
                                     unsigned char* visible) {
  if (!glBeginQueryARB || !glEndQueryARB || !glGetQueryObjectuivARB) return;
  CollectResults(list, IssueQueries(list, count, queries), queries, visible);
}

int CObjectManager::IssueQueries(CTemplateList<CObject>& list, int count, const unsigned* queries) {
  if (!glBeginQueryARB || !glEndQueryARB || !glGetQueryObjectuivARB) return 0;
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_FALSE);
  const int objects = ReachableCount(list, count);
  for (int i = 0; i < objects; ++i) {
    CObject* object = list.ElementAt(i);
    if (object == nullptr || queries[i] == 0) continue;
    glBeginQueryARB(GL_SAMPLES_PASSED_ARB, queries[i]);
    object->DrawBounds();
    glEndQueryARB(GL_SAMPLES_PASSED_ARB);
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  return objects;
}

void CObjectManager::CollectResults(CTemplateList<CObject>& list, int issued, const unsigned* queries,
                                    unsigned char* visible) {
  for (int i = 0; i < issued; ++i) {
    if (list.ElementAt(i) == nullptr || queries[i] == 0) continue;
    GLuint samples = 0;
    glGetQueryObjectuivARB(queries[i], GL_QUERY_RESULT_ARB, &samples);
    visible[i] = samples != 0 ? 1 : 0;
  }
}

void CObjectManager::IssueVisibilityQueries() {
  issuedDynamic = IssueQueries(dynamicObjects, dynamicCount, dynamicQueries);
  issuedStatic = IssueQueries(staticObjects, staticCount, staticQueries);
}

void CObjectManager::CollectVisibilityResults() {
  CollectResults(dynamicObjects, issuedDynamic, dynamicQueries, dynamicVisible);
  CollectResults(staticObjects, issuedStatic, staticQueries, staticVisible);
  issuedDynamic = issuedStatic = 0;
}

// The cull-face mode is the frame's (GL_BACK); only culling and the front-face winding are set.
int CObjectManager::DrawObjects(CTemplateList<CObject>& list, int count, const unsigned char* visible,
                                int pass) {
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  int drawn = 0;
  const int objects = ReachableCount(list, count);
  for (int i = 0; i < objects; ++i) {
    CObject* object = list.ElementAt(i);
    if (object == nullptr || !visible[i]) continue;
    object->Draw(pass);
    ++drawn;
  }
  glDisable(GL_CULL_FACE);
  return drawn;
}
