#include "scene/BSPTree.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <unordered_set>
#include <utility>

#include "lighting/LightManager.h"
#include "lighting/ShadowVolumes.h"
#include "renderer/Camera.h"
#include "renderer/GLExtensions.h"
#include "renderer/GLState.h"
#include "renderer/ImmediateBatch.h"
#include "renderer/Renderer.h"
#include "scene/BSPNodeSet.h"
#include "scene/MaterialPass.h"
#include "scene/TangentSpace.h"

namespace {

void BoundsOf(const std::vector<CPolygon*>& set, CBoundingBox& bounds) {
  bool first = true;
  CVector3 low, high;
  for (const CPolygon* polygon : set) {
    for (const CVector3& v : polygon->vertices) {
      if (first) {
        low = high = v;
        first = false;
        continue;
      }
      low.Set(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
      high.Set(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
    }
  }
  bounds.Set(low.x, low.y, low.z, high.x, high.y, high.z);
}

}  // namespace

CPolygon* CBSPTree::Keep(std::unique_ptr<CPolygon> polygon) {
  ownedPolygons.push_back(std::move(polygon));
  return ownedPolygons.back().get();
}

CBSPTree::CBSPTree(const std::vector<CPolygon*>& polygons) : CBSPTree(polygons, CBSPBuildOptions()) {}

CBSPTree::CBSPTree(const std::vector<CPolygon*>& polygons, const CBSPBuildOptions& options)
    : levelPolygons(polygons.begin(), polygons.end()) {
  Build(polygons, options);
}

int CBSPBuildOptions::DefaultTriangleBound(int inputTriangles) {
  const long long doubled = 2LL * inputTriangles;
  const long long allowed = static_cast<long long>(inputTriangles) + kSmallLevelAllowance;
  const long long bound = doubled > allowed ? doubled : allowed;
  return bound > 0x7fffffffLL ? 0x7fffffff : static_cast<int>(bound);
}

namespace {

// The triangles a polygon becomes once triangulated.
int TrianglesOf(const CPolygon& polygon) { return polygon.vertexCount > 2 ? polygon.vertexCount - 2 : 0; }

}  // namespace

// The build works from a queue of pending nodes rather than by recursion, so that a level whose
// tree grows deep (a long run of walls facing the same way adds a level per wall) cannot exhaust
// the stack. The queue builds the tree level by level, so that when the triangle bound stops the
// splits, it stops them at the same depth all over the level rather than in whatever part was
// built last. Each node's choice depends only on its own polygons, so the order changes no node.
void CBSPTree::Build(const std::vector<CPolygon*>& polygons, const CBSPBuildOptions& options) {
  struct CPendingNode {
    CBSPNode* node;
    std::vector<CPolygon*> set;
    int depth;
  };
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&start]() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  buildStats = CBSPBuildStats();
  buildStats.inputPolygons = static_cast<int>(polygons.size());
  long long triangles = 0;  // of every polygon in the leaves and the pending nodes
  for (const CPolygon* polygon : polygons) triangles += TrianglesOf(*polygon);
  const long long bound = options.triangleBound > 0 ? options.triangleBound
                          : options.triangleBound < 0
                              ? std::numeric_limits<long long>::max()
                              : CBSPBuildOptions::DefaultTriangleBound(static_cast<int>(triangles));
  buildStats.triangleBound = static_cast<int>(std::min<long long>(bound, 0x7fffffffLL));
  nodes.push_back(std::make_unique<CBSPNode>());
  root = nodes.back().get();
  std::deque<CPendingNode> pending;
  pending.push_back({root, polygons, 0});
  int pendingPolygons = static_cast<int>(polygons.size());
  double lastReport = 0.0;

  auto makeLeaf = [this](CBSPNode* node, std::vector<CPolygon*>&& set, int depth) {
    node->isLeaf = 1;
    node->polygons = std::move(set);
    ++buildStats.leaves;
    buildStats.leafPolygons += static_cast<int>(node->polygons.size());
    buildStats.depth = std::max(buildStats.depth, depth);
  };

  while (!pending.empty()) {
    CPendingNode job = std::move(pending.front());
    pending.pop_front();
    pendingPolygons -= static_cast<int>(job.set.size());
    CBSPNode* node = job.node;
    ++buildStats.nodes;
    BoundsOf(job.set, node->bounds);

    if (options.progress && !buildStats.cancelled && elapsed() - lastReport >= options.progressInterval) {
      lastReport = elapsed();
      CBSPBuildProgress progress;
      progress.placedPolygons = buildStats.leafPolygons;
      progress.pendingPolygons = pendingPolygons + static_cast<int>(job.set.size());
      progress.seconds = lastReport;
      if (!options.progress(progress)) buildStats.cancelled = true;
    }
    if (buildStats.cancelled) {
      makeLeaf(node, std::move(job.set), job.depth);
      continue;
    }

    int chosen = -1;
    if (job.depth < kMaxDepth) {
      const CBSPNodeSet flat(job.set);
      if (static_cast<int>(job.set.size()) > options.exactLimit) {
        bool convex = false;
        chosen = node->ChooseSplitterAmong(job.set, flat, CBSPBuildOptions::kSampledCandidates, convex);
        if (!convex) ++buildStats.sampledNodes;
      } else if (!flat.IsConvex()) {
        chosen = node->ChooseSplitter(job.set, flat);
      }
    }
    if (chosen < 0) {
      makeLeaf(node, std::move(job.set), job.depth);
      continue;
    }

    // The splitter's plane is the chosen polygon's own normal through its vertex 0, which is what
    // the level gave it (a vertex normal), not the normal its vertices would give.
    const CPolygon& chosenPolygon = *job.set[chosen];
    auto splitterCopy = std::make_unique<CPolygon>(chosenPolygon.vertices.data(), chosenPolygon.vertexCount);
    splitterCopy->ComputePlane();
    splitterCopy->SetNormal(chosenPolygon.normal);

    // Each side in set order; the pieces of a cut polygon stay here until the split is taken.
    struct CSide {
      CPolygon* kept = nullptr;
      std::unique_ptr<CPolygon> piece;
    };
    std::vector<CSide> frontSide, backSide;
    std::vector<signed char> sides(job.set.size());
    int cuts = 0;
    for (size_t i = 0; i < job.set.size(); ++i) {
      sides[i] = static_cast<signed char>(splitterCopy->ClassifyPolygon(*job.set[i]));
      cuts += sides[i] == CPolygon::SPANNING;
    }
    // Every cut adds a triangle at least: a split past the bound is known before any piece is made.
    if (triangles + cuts > bound) {
      ++buildStats.boundedNodes;
      makeLeaf(node, std::move(job.set), job.depth);
      continue;
    }
    long long added = 0;
    for (size_t i = 0; i < job.set.size(); ++i) {
      CPolygon* polygon = job.set[i];
      switch (sides[i]) {
        case CPolygon::IN_FRONT:
        case CPolygon::ON_PLANE:
          frontSide.push_back({polygon, nullptr});
          break;
        case CPolygon::BEHIND:
          backSide.push_back({polygon, nullptr});
          break;
        default: {
          std::unique_ptr<CPolygon> frontPiece, backPiece;
          polygon->Split(*splitterCopy, frontPiece, backPiece);
          added -= TrianglesOf(*polygon);
          if (frontPiece) {
            added += TrianglesOf(*frontPiece);
            frontSide.push_back({nullptr, std::move(frontPiece)});
          }
          if (backPiece) {
            added += TrianglesOf(*backPiece);
            backSide.push_back({nullptr, std::move(backPiece)});
          }
          break;
        }
      }
    }
    // The choice guarantees both sides; should rounding ever empty one, the set stays a leaf
    // rather than a node whose one child repeats it.
    if (frontSide.empty() || backSide.empty()) {
      makeLeaf(node, std::move(job.set), job.depth);
      continue;
    }
    if (triangles + added > bound) {
      ++buildStats.boundedNodes;
      makeLeaf(node, std::move(job.set), job.depth);
      continue;
    }
    triangles += added;
    auto take = [this](std::vector<CSide>& side) {
      std::vector<CPolygon*> set;
      set.reserve(side.size());
      for (CSide& entry : side) set.push_back(entry.kept ? entry.kept : Keep(std::move(entry.piece)));
      return set;
    };
    std::vector<CPolygon*> frontSet = take(frontSide), backSet = take(backSide);
    buildStats.cutPolygons += cuts;
    ++buildStats.splitters;
    node->splitter = Keep(std::move(splitterCopy));
    nodes.push_back(std::make_unique<CBSPNode>());
    node->back = nodes.back().get();
    nodes.push_back(std::make_unique<CBSPNode>());
    node->front = nodes.back().get();
    pendingPolygons += static_cast<int>(frontSet.size() + backSet.size());
    pending.push_back({node->back, std::move(backSet), job.depth + 1});
    pending.push_back({node->front, std::move(frontSet), job.depth + 1});
  }
  DropCutPieces();
  buildStats.seconds = elapsed();
}

// A piece cut again deeper down is held by no node any more; a large level's tree makes many, and
// the memory they would keep is what the vertex arrays and the shadow data need next.
void CBSPTree::DropCutPieces() {
  std::unordered_set<const CPolygon*> held;
  for (const std::unique_ptr<CBSPNode>& node : nodes) {
    if (node->splitter) held.insert(node->splitter);
    for (const CPolygon* polygon : node->polygons) held.insert(polygon);
  }
  ownedPolygons.erase(std::remove_if(ownedPolygons.begin(), ownedPolygons.end(),
                                     [&held](const std::unique_ptr<CPolygon>& polygon) {
                                       return held.count(polygon.get()) == 0;
                                     }),
                      ownedPolygons.end());
  ownedPolygons.shrink_to_fit();
}

namespace {

// The cutting plane through vertices 0 and 2 cuts along the diagonal when vertex 1 lies strictly
// on one side and every vertex from 3 on strictly on the other; the pieces are then the triangle
// 0-1-2 and the polygon 0-2-...-(n-1), one vertex smaller.
bool CutsAlongDiagonal(const CPolygon& polygon, const CPolygon& cut) {
  const int firstSide = cut.ClassifyPoint(polygon.vertices[1]);
  if (firstSide == CPolygon::ON_PLANE) return false;
  for (int i = 3; i < polygon.vertexCount; ++i) {
    if (cut.ClassifyPoint(polygon.vertices[i]) != -firstSide) return false;
  }
  return true;
}

}  // namespace

void CBSPTree::Triangulate() {
  for (const std::unique_ptr<CBSPNode>& node : nodes) {
    if (!node->isLeaf) continue;
    std::vector<CPolygon*>& polygons = node->polygons;
    // By index against the current length: the remainders appended here are cut in turn.
    for (size_t i = 0; i < polygons.size(); ++i) {
      const CPolygon& polygon = *polygons[i];
      if (polygon.vertexCount <= 3) continue;
      const CPolygon cut(polygon.vertices[0], polygon.vertices[2],
                         CVector3(kCutPointX, kCutPointY, kCutPointZ));
      if (CutsAlongDiagonal(polygon, cut)) {
        std::unique_ptr<CPolygon> frontPiece, backPiece;
        polygon.Split(cut, frontPiece, backPiece);
        polygons.push_back(Keep(std::move(frontPiece)));
        polygons.push_back(Keep(std::move(backPiece)));
        continue;
      }
      // The fixed point lies in the polygon's plane or on the diagonal's line: a fan from vertex 0.
      for (int k = 1; k + 1 < polygon.vertexCount; ++k) {
        const CVector3 corners[3] = {polygon.vertices[0], polygon.vertices[k], polygon.vertices[k + 1]};
        const CVector3 uv[3] = {polygon.texCoords[0], polygon.texCoords[k], polygon.texCoords[k + 1]};
        auto triangle = std::make_unique<CPolygon>(corners, 3);
        triangle->material = polygon.material;
        triangle->SetTexCoords(uv);
        polygons.push_back(Keep(std::move(triangle)));
      }
    }
  }
  vertexArrays.reset();
  shadowVolume.reset();
  arrayTriangles.clear();
  ForgetWalks();
}

std::vector<const CPolygon*> CBSPTree::Triangles() const {
  std::vector<const CPolygon*> triangles;
  for (const std::unique_ptr<CBSPNode>& node : nodes) {
    if (!node->isLeaf) continue;
    for (const CPolygon* polygon : node->polygons)
      if (polygon->vertexCount == 3) triangles.push_back(polygon);
  }
  return triangles;
}

void CBSPTree::PrepareDrawing(const std::function<bool(const char* step)>& afterStep) {
  if (!CRenderer::Instance()->referenceDrawing) PrepareBatches(afterStep);
}

void CBSPTree::PrepareBatches(const std::function<bool(const char* step)>& afterStep) {
  if (vertexArrays && shadowVolume) return;
  if (!vertexArrays) {
    const std::vector<const CPolygon*> triangles = Triangles();
    leafFirstTriangle.clear();
    int first = 0;
    for (const std::unique_ptr<CBSPNode>& node : nodes) {
      if (!node->isLeaf) continue;
      leafFirstTriangle[node.get()] = first;
      for (const CPolygon* polygon : node->polygons)
        if (polygon->vertexCount == 3) ++first;
    }
    vertexArrays = std::make_unique<CLevelVertexArrays>(triangles);
    arrayTriangles = triangles;
    ForgetWalks();
    if (afterStep && !afterStep("vertex arrays")) return;
  }
  shadowVolume = std::make_unique<CLevelShadowVolume>(levelPolygons);
  if (afterStep) afterStep("shadow data");
}

// Whether the pass adds its colour to the frame (GL_ONE, GL_ONE) without writing depth: then each
// pixel's result is the sum of its fragments whatever their order, and the light pass may draw its
// triangles material by material rather than in the walk's order. The blend equation stays GL's
// initial GL_FUNC_ADD: nothing in the engine changes it.
bool CBSPTree::AddsWithoutDepthWrites() {
  GLenum source = 0, destination = 0;
  GLState().ReadBlendFunc(source, destination);
  return GLState().IsOn(GL_BLEND) && !GLState().WritesDepth() && source == GL_ONE && destination == GL_ONE;
}

// Whether the pass draws opaquely behind the depth test: then a pixel keeps the nearest fragment
// whatever the order the triangles come in (the level's triangles meet without overlapping), and
// the ambient pass may draw its triangles material by material.
bool CBSPTree::DrawsOpaqueBehindDepth() { return GLState().IsOn(GL_DEPTH_TEST) && !GLState().IsOn(GL_BLEND); }

namespace {

bool SameUsedMap(const CMaterialMap& a, const CMaterialMap& b) {
  return a.used == b.used && (!a.used || (a.target == b.target && a.texture == b.texture));
}

// Whether two polygons need exactly the same GL state in a pass: then the second is drawn in the
// first one's primitive with no state change between them, which leaves every pixel as it would be
// with the state set up again for each polygon.
bool SameState(RenderPass pass, const CMaterial& a, const CMaterial& b) {
  switch (pass) {
    case RENDER_PASS_TEXTURED:
      return SameUsedMap(a.maps[0], b.maps[0]);
    case RENDER_PASS_AMBIENT:
      return a.hasVertexProgram == b.hasVertexProgram && a.hasAmbientProgram == b.hasAmbientProgram &&
             a.vertexProgram == b.vertexProgram && a.ambientProgram == b.ambientProgram &&
             SameUsedMap(a.maps[0], b.maps[0]) && SameUsedMap(a.maps[2], b.maps[2]);
    case RENDER_PASS_LIGHT:
      return a.hasVertexProgram == b.hasVertexProgram && a.hasLightProgram == b.hasLightProgram &&
             a.vertexProgram == b.vertexProgram && a.lightProgram == b.lightProgram &&
             a.lightParameter == b.lightParameter && SameUsedMap(a.maps[0], b.maps[0]) &&
             SameUsedMap(a.maps[1], b.maps[1]) && SameUsedMap(a.maps[2], b.maps[2]);
    default:
      return true;
  }
}

}  // namespace

struct CBSPTree::CPassState {
  explicit CPassState(RenderPass pass) : pass(pass), materials(pass) {}

  RenderPass pass = RENDER_PASS_BLACK;
  const CFrustum* frustum = nullptr;
  CVector3 eye;
  bool cull = false;
  // Each material's whole state for the pass; it ends with the pass's drawing.
  CMaterialPass materials;
  // The polygon whose material state is in force, and whether its triangles' run is open: in the
  // arrays, or as the immediate batch of the plain drawing.
  const CPolygon* stateOf = nullptr;
  bool primitiveOpen = false;
  std::optional<CImmediateBatch> batch;
  // The runs are collected here and drawn from arrays; null for the plain immediate drawing.
  CLevelVertexArrays* arrays = nullptr;
  int lastTriangle = -1;  // the number of the last triangle drawn, in the walk's order

  void EndPrimitive() {
    if (primitiveOpen) {
      if (arrays)
        arrays->Flush();
      else
        batch.reset();
    }
    primitiveOpen = false;
  }

  void SetMaterialState(const CPolygon& polygon) {
    EndPrimitive();
    if (pass == RENDER_PASS_BLACK) SetDrawColor(0.0f, 0.0f, 0.0f);
    materials.Apply(polygon.material);
    stateOf = &polygon;
  }

  void End() {
    EndPrimitive();
    materials.End();
  }
};

void CBSPTree::Render(RenderPass pass, const CCamera& camera, const CLightManager* lightManager, bool cull) {
  if (root == nullptr) return;
  CRenderer* renderer = CRenderer::Instance();
  if (pass == RENDER_PASS_SHADOW_VOLUME) {
    if (lightManager == nullptr || lightManager->currentLight == nullptr) return;
    if (!camera.frustum.BoxInside(root->bounds)) return;
    const CVector3& light = lightManager->currentLight->position;
    const CShadowVolumes::StencilMode mode = CShadowVolumes::ModeFor(renderer->caps);
    if (renderer->referenceDrawing) {
      DrawShadowPrisms(light, mode);
      return;
    }
    PrepareBatches();
    shadowVolume->Draw(light, mode, &camera.frustum);
    return;
  }
  CPassState state(pass);
  state.frustum = &camera.frustum;
  state.eye = camera.position;
  state.cull = cull;
  if (!renderer->referenceDrawing) {
    PrepareBatches();
    state.arrays = vertexArrays.get();
    const bool grouping = (pass == RENDER_PASS_LIGHT && AddsWithoutDepthWrites()) ||
                          (pass == RENDER_PASS_AMBIENT && DrawsOpaqueBehindDepth());
    state.arrays->Begin(pass);
    const std::vector<int>& visible = VisibleTriangles(camera, cull);
    if (grouping) {
      // Each group in the order it was first met, its triangles in the walk's order.
      for (const CGroupedWalk::CGroup& group : GroupsFor(pass).groups) {
        state.SetMaterialState(*group.first);
        state.arrays->Draw(group.corners);
      }
      if (!visible.empty()) state.lastTriangle = visible.back();
    } else {
      for (int number : visible) DrawPolygon(*arrayTriangles[static_cast<size_t>(number)], number, state);
    }
    state.End();
    state.arrays->End(state.lastTriangle);
    return;
  }
  if (camera.frustum.BoxInside(root->bounds)) Visit(root, state);
  state.End();
}

bool CBSPTree::CWalkKey::Same(const CWalkKey& other) const {
  return cull == other.cull && std::memcmp(&eye, &other.eye, sizeof eye) == 0 &&
         std::memcmp(planes, other.planes, sizeof planes) == 0;
}

void CBSPTree::ForgetWalks() {
  walkValid = false;
  visibleTriangles.clear();
  groupedWalks.clear();
}

const std::vector<int>& CBSPTree::VisibleTriangles(const CCamera& camera, bool cull) {
  CWalkKey key;
  key.eye = camera.position;
  std::copy(camera.frustum.planes, camera.frustum.planes + CFrustum::kPlaneCount, key.planes);
  key.cull = cull;
  if (walkValid && key.Same(walkKey)) return visibleTriangles;
  visibleTriangles.clear();
  if (camera.frustum.BoxInside(root->bounds))
    Walk(root, camera.frustum, camera.position, cull, visibleTriangles);
  walkKey = key;
  walkValid = true;
  ++walkGeneration;
  return visibleTriangles;
}

// The groups of one material state for the pass, each led by its first triangle in the walk.
const CBSPTree::CGroupedWalk& CBSPTree::GroupsFor(RenderPass pass) {
  CGroupedWalk* kept = nullptr;
  for (CGroupedWalk& grouped : groupedWalks)
    if (grouped.pass == pass) kept = &grouped;
  if (kept == nullptr) {
    groupedWalks.emplace_back();
    kept = &groupedWalks.back();
    kept->pass = pass;
  } else if (kept->generation == walkGeneration) {
    return *kept;
  }
  kept->generation = walkGeneration;
  kept->groups.clear();
  const std::vector<unsigned>& corners = vertexArrays->TriangleVertices();
  for (int number : visibleTriangles) {
    const CPolygon& polygon = *arrayTriangles[static_cast<size_t>(number)];
    const unsigned* triangle = &corners[3 * static_cast<size_t>(number)];
    CGroupedWalk::CGroup* into = nullptr;
    for (CGroupedWalk::CGroup& group : kept->groups) {
      if (SameState(pass, group.first->material, polygon.material)) {
        into = &group;
        break;
      }
    }
    if (into == nullptr) {
      kept->groups.push_back({&polygon, {}});
      into = &kept->groups.back();
    }
    into->corners.insert(into->corners.end(), triangle, triangle + 3);
  }
  return *kept;
}

void CBSPTree::Walk(const CBSPNode* node, const CFrustum& frustum, const CVector3& eye, bool cull,
                    std::vector<int>& visible) const {
  if (node == nullptr) return;
  if (cull && !frustum.BoxInside(node->bounds)) return;
  if (!node->isLeaf) {
    const bool eyeBehind = node->splitter->ClassifyPoint(eye) == CPolygon::BEHIND;
    Walk(eyeBehind ? node->back : node->front, frustum, eye, cull, visible);
    Walk(eyeBehind ? node->front : node->back, frustum, eye, cull, visible);
    return;
  }
  int triangle = leafFirstTriangle.at(node);
  for (const CPolygon* polygon : node->polygons) {
    if (polygon->vertexCount != 3) continue;
    const int number = triangle++;
    if (cull && !frustum.PointsInside(polygon->vertices.data(), 3)) continue;
    visible.push_back(number);
  }
}

// The plain drawing: each casting polygon's own prism, as the level gave the polygon.
void CBSPTree::DrawShadowPrisms(const CVector3& light, CShadowVolumes::StencilMode mode) const {
  CLevelShadowVolume::DrawPrisms(levelPolygons, light, mode);
}

// Near side first: for the eye in front of or on the splitter, the front child.
void CBSPTree::Visit(const CBSPNode* node, CPassState& state) {
  if (node == nullptr) return;
  if (state.cull && !state.frustum->BoxInside(node->bounds)) return;
  if (!node->isLeaf) {
    const bool eyeBehind = node->splitter->ClassifyPoint(state.eye) == CPolygon::BEHIND;
    Visit(eyeBehind ? node->back : node->front, state);
    Visit(eyeBehind ? node->front : node->back, state);
    return;
  }
  // Triangles are numbered as Triangles() lists them, culled or not.
  int triangle = state.arrays ? leafFirstTriangle.at(node) : 0;
  for (const CPolygon* polygon : node->polygons) {
    if (polygon->vertexCount != 3) continue;
    const int number = triangle++;
    if (state.cull && !state.frustum->PointsInside(polygon->vertices.data(), 3)) continue;
    DrawPolygon(*polygon, number, state);
  }
}

void CBSPTree::DrawPolygon(const CPolygon& polygon, int triangle, CPassState& state) {
  const RenderPass pass = state.pass;
  if (pass != RENDER_PASS_BLACK && pass != RENDER_PASS_TEXTURED && pass != RENDER_PASS_AMBIENT &&
      pass != RENDER_PASS_LIGHT) {
    return;
  }

  if (state.stateOf == nullptr || !SameState(pass, state.stateOf->material, polygon.material))
    state.SetMaterialState(polygon);
  if (state.arrays) {
    state.arrays->Add(triangle);
    state.primitiveOpen = true;
    state.lastTriangle = triangle;
    return;
  }
  if (!state.primitiveOpen) {
    state.batch.emplace(BATCH_TRIANGLES);
    state.primitiveOpen = true;
  }

  CImmediateBatch& triangles = *state.batch;
  const std::vector<CVector3>& v = polygon.vertices;
  const std::vector<CVector3>& uv = polygon.texCoords;
  const CVector3& n = polygon.normal;
  if (pass == RENDER_PASS_BLACK) {
    triangles.Normal(n.x, n.y, n.z);
    for (int i = 0; i < 3; ++i) triangles.Vertex(v[i].x, v[i].y, v[i].z);
    return;
  }
  if (pass == RENDER_PASS_TEXTURED) {
    for (int i = 0; i < 3; ++i) {
      triangles.UnitTexCoord(0, uv[i].x, uv[i].y);
      triangles.Normal(n.x, n.y, n.z);
      triangles.Vertex(v[i].x, v[i].y, v[i].z);
    }
    return;
  }
  // The parallax programs read the tangent on unit 1 and the negated binormal on unit 2; the
  // ambient pass shades with the frame's own normal, the light pass with the polygon's.
  CVector3 tangent, binormal, frameNormal;
  ComputeTangentSpace(v.data(), uv.data(), polygon.normal, tangent, binormal, frameNormal);
  const CVector3& shadingNormal = pass == RENDER_PASS_AMBIENT ? frameNormal : polygon.normal;
  for (int i = 0; i < 3; ++i) {
    triangles.UnitTexCoord(0, uv[i].x, uv[i].y);
    triangles.UnitTexCoord(1, tangent.x, tangent.y, tangent.z);
    triangles.UnitTexCoord(2, -binormal.x, -binormal.y, -binormal.z);
    triangles.Normal(shadingNormal.x, shadingNormal.y, shadingNormal.z);
    triangles.Vertex(v[i].x, v[i].y, v[i].z);
  }
}
