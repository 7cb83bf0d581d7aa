// The object manager's per-frame passes: the objects' shadow volumes for the current light, the
// occlusion test of their bounds, and the drawing of the objects that passed it.

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "lighting/LightManager.h"
#include "lighting/ShadowVolumes.h"
#include "physics/ObjectManager.h"
#include "renderer/Camera.h"
#include "renderer/GLExtensions.h"
#include "renderer/GLState.h"
#include "renderer/HomogeneousArrays.h"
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

// The sphere around the eye that holds the camera's near rectangle, grown by half for safety.
float NearRectangleReach(const CCamera& camera) {
  const float* p = camera.projection.m;
  if (p[0] == 0.0f || p[5] == 0.0f) return -1.0f;
  const float halfWidth = 1.0f / p[0], halfHeight = 1.0f / p[5];
  return 1.5f * std::fabs(camera.nearPlane) *
         std::sqrt(1.0f + halfWidth * halfWidth + halfHeight * halfHeight);
}

float DistanceToSegment(const CVector3& p, const CVector3& a, const CVector3& b) {
  const CVector3 ab(b.x - a.x, b.y - a.y, b.z - a.z), ap(p.x - a.x, p.y - a.y, p.z - a.z);
  const float length = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
  float t = length > 0.0f ? (ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / length : 0.0f;
  t = std::max(0.0f, std::min(1.0f, t));
  const CVector3 d(ap.x - t * ab.x, ap.y - t * ab.y, ap.z - t * ab.z);
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

GLenum OtherWinding(GLenum frontFace) { return frontFace == GL_CW ? GL_CCW : GL_CW; }

}  // namespace

CObjectManager::CObjectManager() {
  std::fill(dynamicVisible, dynamicVisible + kMaxObjects, 1);
  std::fill(staticVisible, staticVisible + kMaxObjects, 1);
}

void CObjectManager::DrawDynamicShadowVolumes(const CCamera& camera, CLightManager* lightManager) {
  DrawShadowVolumes(dynamicObjects, dynamicCount, lightManager, camera);
}

void CObjectManager::DrawStaticShadowVolumes(const CCamera& camera, CLightManager* lightManager) {
  DrawShadowVolumes(staticObjects, staticCount, lightManager, camera);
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
// is drawn and sends each volume vertex by vertex, counted where it lies behind the depth;
// otherwise each object draws the volume it keeps for this light and its present matrix, which is
// the same geometry, unless that volume lies wholly outside the view, where it would count no
// pixel.
//
// A volume that cannot reach the camera's near rectangle is counted in front of the depth instead,
// without its caps. Along any ray from the eye its faces cross as often one way as the other, so
// the faces in front of a point count what those behind it count, with the opposite sign; the
// near cap lies on the object's own faces, as far as the depth drawn there, and the far cap
// 10000 times the light's distance away, behind everything the lit passes draw, so neither counts
// in front. The faces in front are the ones that fail GL_GEQUAL, and the opposite winding gives the
// opposite sign: the pass's own operations then count them.
void CObjectManager::DrawShadowVolumes(CTemplateList<CObject>& list, int count, CLightManager* lightManager,
                                       const CCamera& camera) {
  if (lightManager == nullptr || lightManager->currentLight == nullptr) return;
  const CVector3 light = lightManager->currentLight->position;
  const std::vector<CObject*>& objects = ListedObjects(list, count, passObjects);
  const bool cached = !CRenderer::Instance()->referenceDrawing;
  if (!cached) {
    for (CObject* object : objects) {
      if (object != nullptr) object->ComputeSilhouette(light);
    }
  }
  // Which volume is drawn how: 0 not at all, 1 behind the depth with its caps, 2 in front.
  passDrawing.assign(objects.size(), 0);
  const GLenum frontFace = GLState().Known().frontFace;
  const GLenum depthFunc = GLState().Known().depthFunc;
  // The clamping two-pass mode keeps to the count behind the depth: in front, every volume that
  // passes before a surface adds a face each way, and 255 of them would clamp.
  const CShadowVolumes::StencilMode mode = CShadowVolumes::CurrentMode();
  const bool frontCountable =
      mode != CShadowVolumes::TWO_PASS && (frontFace == GL_CW || frontFace == GL_CCW) && depthFunc == GL_LESS;
  const float nearReach = NearRectangleReach(camera);
  for (size_t i = 0; i < objects.size(); ++i) {
    CObject* object = objects[i];
    if (object == nullptr) continue;
    if (!cached) {
      passDrawing[i] = 1;
      continue;
    }
    if (object->ShadowVolumeOutOfView(light, camera.frustum)) continue;
    passDrawing[i] = frontCountable && nearReach > 0.0f &&
                             VolumeMissesNearRectangle(*object, light, camera.position, nearReach)
                         ? 2
                         : 1;
  }

  volumesCountedInFront = static_cast<int>(std::count(passDrawing.begin(), passDrawing.end(), 2));
  const bool anyInFront = volumesCountedInFront > 0;
  std::optional<CHomogeneousArrays> arrays;
  if (cached) arrays.emplace();
  CShadowVolumes::BeginObjectVolumes(mode);
  for (int pass = 0; pass < CShadowVolumes::PassCount(mode); ++pass) {
    for (int drawing = 1; drawing <= (anyInFront ? 2 : 1); ++drawing) {
      bool entered = false;
      for (size_t i = 0; i < objects.size(); ++i) {
        CObject* object = objects[i];
        if (object == nullptr) continue;
        if (!entered) {
          // Entered before the first object of the list, as each object's volume always was, so that
          // the pass's row is set also when nothing is drawn.
          if (drawing == 1) CShadowVolumes::SetObjectStencil(mode, pass);
          if (drawing == 2) {
            GLState().DepthFunc(GL_GEQUAL);
            GLState().FrontFace(OtherWinding(frontFace));
          }
          entered = true;
        }
        if (passDrawing[i] != drawing) continue;
        if (!cached) {
          object->DrawShadowVolume(light, 1);
        } else {
          object->DrawCachedShadowVolume(light, *arrays, drawing == 2);
        }
      }
      if (entered && drawing == 2) {
        GLState().DepthFunc(depthFunc);
        GLState().FrontFace(frontFace);
      }
    }
  }
  CShadowVolumes::EndObjectVolumes(mode);
}

// The volume is the set of points l + t (q - l), t >= 1, for q in the object, so it meets a point
// r only where the segment from the light to r meets the object. Every point of the near rectangle
// lies within `reach` of the eye, so every such segment lies within `reach` of the segment from the
// light to the eye: an object's sphere farther than that from it leaves the rectangle unshadowed.
bool CObjectManager::VolumeMissesNearRectangle(CObject& object, const CVector3& light, const CVector3& eye,
                                               float reach) {
  CVector3 centre;
  float radius = 0.0f;
  if (!object.ShadowSphere(centre, radius)) return false;
  const float margin = 1e-3f * (radius + reach) + 1e-3f;
  return DistanceToSegment(centre, light, eye) > radius + reach + margin;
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
