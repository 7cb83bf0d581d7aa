// The object manager's per-frame passes: the objects' shadow volumes for the current light, the
// occlusion test of their bounds, and the drawing of the objects that passed it.

#include <algorithm>
#include <vector>

#include "lighting/LightManager.h"
#include "lighting/ShadowVolumes.h"
#include "physics/ObjectManager.h"
#include "renderer/Camera.h"
#include "renderer/GLExtensions.h"
#include "renderer/GLState.h"
#include "renderer/OcclusionQuery.h"
#include "renderer/Renderer.h"

namespace {

// The objects a pass may reach: no more than the list holds, nor than the tables have room for.
int ReachableCount(const CTemplateList<CObject>& list, int count) {
  return std::max(0, std::min({count, list.count, CObjectManager::kMaxObjects}));
}

// The reachable objects in list order, found in one walk: entry i is what ElementAt(i) gives,
// without walking from the head for every index.
const std::vector<CObject*>& ListedObjects(CTemplateList<CObject>& list, int count,
                                           std::vector<CObject*>& objects) {
  objects.clear();
  const int reachable = ReachableCount(list, count);
  const CTemplateList<CObject>::Node* node = list.first;
  for (int i = 0; i < reachable && node != nullptr; ++i, node = node->next) objects.push_back(node->element);
  return objects;
}

}  // namespace

CObjectManager::CObjectManager() {
  std::fill(dynamicVisible, dynamicVisible + kMaxObjects, 1);
  std::fill(staticVisible, staticVisible + kMaxObjects, 1);
}

void CObjectManager::DrawDynamicShadowVolumes(const CCamera& camera, CLightManager* lightManager) {
  DrawShadowVolumes(dynamicObjects, dynamicCount, lightManager, camera.frustum);
}

void CObjectManager::DrawStaticShadowVolumes(const CCamera& camera, CLightManager* lightManager) {
  DrawShadowVolumes(staticObjects, staticCount, lightManager, camera.frustum);
}

void CObjectManager::QueryDynamicVisibility() {
  QueryVisibility(dynamicObjects, dynamicCount, dynamicQueries, dynamicVisible);
}

void CObjectManager::QueryStaticVisibility() {
  QueryVisibility(staticObjects, staticCount, staticQueries, staticVisible);
}

int CObjectManager::DrawDynamicObjects(const CCamera&, CLightManager*, RenderPass pass) {
  return DrawObjects(dynamicObjects, dynamicCount, dynamicVisible, pass);
}

int CObjectManager::DrawStaticObjects(const CCamera&, CLightManager*, RenderPass pass) {
  return DrawObjects(staticObjects, staticCount, staticVisible, pass);
}

// The visible flags are not read: an object hidden from the camera can still throw its shadow
// onto what the camera sees. The reference drawing finds every silhouette before the first volume
// is drawn and sends each volume vertex by vertex; otherwise each object draws the volume it keeps
// for this light and its present matrix, which is the same geometry, unless that volume lies
// wholly outside the view, where it would count no pixel.
void CObjectManager::DrawShadowVolumes(CTemplateList<CObject>& list, int count, CLightManager* lightManager,
                                       const CFrustum& frustum) {
  if (lightManager == nullptr || lightManager->currentLight == nullptr) return;
  const CVector3 light = lightManager->currentLight->position;
  const std::vector<CObject*>& objects = ListedObjects(list, count, passObjects);
  const bool cached = !CRenderer::Instance()->referenceDrawing;
  if (!cached) {
    for (CObject* object : objects) {
      if (object != nullptr) object->ComputeSilhouette(light);
    }
  }
  GLint arrayBuffer = 0;
  if (cached) {
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &arrayBuffer);
    if (arrayBuffer != 0) glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
  }
  const CShadowVolumes::StencilMode mode = CShadowVolumes::CurrentMode();
  CShadowVolumes::BeginObjectVolumes(mode);
  for (int pass = 0; pass < CShadowVolumes::PassCount(mode); ++pass) {
    for (CObject* object : objects) {
      if (object == nullptr) continue;
      CShadowVolumes::SetObjectStencil(mode, pass);
      if (cached) {
        if (!object->ShadowVolumeOutOfView(light, frustum)) object->DrawCachedShadowVolume(light);
      } else {
        object->DrawShadowVolume(light, 1);
      }
    }
  }
  CShadowVolumes::EndObjectVolumes(mode);
  if (cached) {
    glDisableClientState(GL_VERTEX_ARRAY);
    if (arrayBuffer != 0) glBindBufferARB(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(arrayBuffer));
  }
}

// Every box is queried first and the results are fetched after the last one: with colour and
// depth writes off the boxes cannot change each other's counts, so the flags are the same as
// fetching each result at once, but the renderer is waited for once instead of once per object
// (on a software renderer each wait is a full flush). An object without a query keeps its flag.
void CObjectManager::QueryVisibility(CTemplateList<CObject>& list, int count, const unsigned* queries,
                                     unsigned char* visible) {
  if (!CSampleQuery::Available()) return;
  CollectResults(list, IssueQueries(list, count, queries), queries, visible);
}

int CObjectManager::IssueQueries(CTemplateList<CObject>& list, int count, const unsigned* queries) {
  if (!CSampleQuery::Available()) return 0;
  GLState().ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  GLState().DepthMask(GL_FALSE);
  std::vector<CObject*> listed;
  const std::vector<CObject*>& objects = ListedObjects(list, count, listed);
  for (size_t i = 0; i < objects.size(); ++i) {
    CObject* object = objects[i];
    if (object == nullptr || queries[i] == 0) continue;
    CSampleQuery::Begin(queries[i]);
    object->DrawBounds();
    CSampleQuery::End(queries[i]);
  }
  GLState().ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  GLState().DepthMask(GL_TRUE);
  return static_cast<int>(objects.size());
}

void CObjectManager::CollectResults(CTemplateList<CObject>& list, int issued, const unsigned* queries,
                                    unsigned char* visible) {
  std::vector<CObject*> listed;
  const std::vector<CObject*>& objects = ListedObjects(list, issued, listed);
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i] == nullptr || queries[i] == 0) continue;
    visible[i] = CSampleQuery::Count(queries[i]) != 0 ? 1 : 0;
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
                                RenderPass pass) {
  GLState().Enable(GL_CULL_FACE);
  GLState().FrontFace(GL_CW);
  int drawn = 0;
  const std::vector<CObject*>& objects = ListedObjects(list, count, passObjects);
  for (size_t i = 0; i < objects.size(); ++i) {
    CObject* object = objects[i];
    if (object == nullptr || !visible[i]) continue;
    object->Draw(pass);
    ++drawn;
  }
  GLState().Disable(GL_CULL_FACE);
  return drawn;
}
