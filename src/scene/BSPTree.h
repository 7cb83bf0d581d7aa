#pragma once
// The level's leafy BSP tree. Built once at start-up from the level's triangles, cut into
// triangles once, then walked every frame front to back from the camera, node boxes tested against
// the view frustum, to draw one pass: black, textured, ambient, one light's additive pass, or the
// level's stencil shadow volumes for the current light.

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "math/Frustum.h"
#include "renderer/RenderPass.h"
#include "scene/BSPNode.h"
#include "scene/LevelShadowVolume.h"
#include "scene/LevelVertexArrays.h"
#include "scene/Polygon.h"

class CCamera;
class CLightManager;

// What a build made, for the level check and the load messages.
struct CBSPBuildStats {
  int inputPolygons = 0;
  int leafPolygons = 0;  // polygons in the leaves once built, pieces of cut polygons included
  int cutPolygons = 0;   // polygons that a splitter's plane cut in two
  int nodes = 0;
  int leaves = 0;
  int splitters = 0;  // interior nodes
  int depth = 0;      // of the deepest leaf, the root at 0
  // Nodes whose splitter was chosen among a bounded sample of candidates (sets larger than the
  // exact limit); 0 when the whole tree is the one the full choice builds.
  int sampledNodes = 0;
  // Nodes left as leaves that are not convex, because their split would have taken the triangles
  // past the growth bound; 0 when the tree is the one the splitter choice alone builds.
  int boundedNodes = 0;
  int triangleBound = 0;  // the most triangles the leaves may hold once triangulated
  double seconds = 0.0;
  bool cancelled = false;
};

// How far a build has got, for a progress display: polygons settled in leaves and polygons in
// nodes still to build (the total grows as polygons are cut).
struct CBSPBuildProgress {
  int placedPolygons = 0;
  int pendingPolygons = 0;
  double seconds = 0.0;
};

struct CBSPBuildOptions {
  // Sets larger than this choose their splitter among kSampledCandidates candidates spread through
  // the set instead of trying every one: the full choice may count every distinct plane of a set
  // against every polygon of it, at every node of the long chains of large nodes a large level
  // has. Smaller sets, and so every level up to this size, get exactly the tree the full choice
  // builds.
  static constexpr int kDefaultExactLimit = 8192;
  static constexpr int kSampledCandidates = 48;
  int exactLimit = kDefaultExactLimit;
  // The leaves may hold at most this many triangles once triangulated: twice the level's, or the
  // level's and kSmallLevelAllowance more when that is larger. A node whose split would cut past it
  // stays a leaf of its polygons as they are, convex or not (they are drawn depth-tested all the
  // same). Splits multiply the polygons of curved and intersecting surfaces without end; the
  // allowance keeps every tree of a level of walls and floors (a few hundred triangles growing to
  // a few thousand) exactly as the splitter choice builds it. 0 takes this default; a negative
  // value sets no bound.
  static constexpr int kSmallLevelAllowance = 20000;
  int triangleBound = 0;
  static int DefaultTriangleBound(int inputTriangles);
  // Called now and then during the build (every progressInterval seconds at most); returning
  // false stops the build: the nodes not yet built become leaves of their polygons as they are.
  std::function<bool(const CBSPBuildProgress&)> progress;
  double progressInterval = 0.1;
};

class CBSPTree {
 public:
  // The fixed far point of the cutting planes of Triangulate: the plane through a polygon's
  // vertices 0 and 2 and this point cuts it along that diagonal, unless the polygon's plane holds
  // the point or the three are collinear.
  static constexpr float kCutPointX = 200.0f, kCutPointY = 20.0f, kCutPointZ = 10.0f;
  // Nodes this deep become leaves whatever their polygons: a guard against data whose splits never
  // settle, far deeper than any level's tree.
  static constexpr int kMaxDepth = 4096;

  // Builds the whole tree from the polygons (not owned; their usedAsSplitter flags are left set).
  // They must outlive the tree: the shadow-volume pass casts from them as they are, uncut.
  explicit CBSPTree(const std::vector<CPolygon*>& polygons);
  CBSPTree(const std::vector<CPolygon*>& polygons, const CBSPBuildOptions& options);
  CBSPTree(const CBSPTree&) = delete;
  CBSPTree& operator=(const CBSPTree&) = delete;

  // Cuts every leaf polygon of more than three vertices into triangles appended to its leaf. A
  // polygon the fixed cutting plane cannot cut along its 0-2 diagonal becomes a fan of triangles
  // from vertex 0 instead. The cut polygons stay in their leaves; drawing skips them.
  void Triangulate();

  // Draws one pass of the leaves' triangles, nearer side of each splitter first. Nothing is drawn
  // when the root box is outside the frustum; with cull set, so is every node whose box is outside
  // and every triangle with no vertex inside. The shadow-volume pass ignores cull: a triangle out
  // of view still shadows what is in view. lightManager gives the current light of that pass; the
  // shadow volumes of all the level's polygons (as given, before any cut) that the light is behind
  // are drawn as one volume (see CLevelShadowVolume), which counts the same as drawing each
  // polygon's prism. The other passes
  // draw each run of one material state from vertex arrays (CLevelVertexArrays); the light pass,
  // when it adds its light without depth writes as the frame draws it, draws one run per material.
  // With the renderer's referenceDrawing set, every pass draws polygon by polygon in immediate mode.
  // From the arrays, the walk's visible triangles, and each grouped pass's groups, are kept and
  // reused by the next passes with the same eye, frustum and cull flag.
  void Render(RenderPass pass, const CCamera& camera, const CLightManager* lightManager, bool cull);

  // Makes the vertex arrays and the shadow data the passes draw from, which the first pass would
  // otherwise make; afterStep is called after each of the two with its name, and returns whether
  // to go on (the first pass makes what is left). Nothing to do for the reference drawing.
  void PrepareDrawing(const std::function<bool(const char* step)>& afterStep = {});

  // The triangles the passes draw, leaf by leaf.
  std::vector<const CPolygon*> Triangles() const;

  CBSPNode* root = nullptr;
  CBSPBuildStats buildStats;

 private:
  void Build(const std::vector<CPolygon*>& polygons, const CBSPBuildOptions& options);
  struct CPassState;
  CPolygon* Keep(std::unique_ptr<CPolygon> polygon);
  void DropCutPieces();
  void Visit(const CBSPNode* node, CPassState& state);
  // The visible triangles' numbers in the order Visit draws them, for the drawing from arrays.
  void Walk(const CBSPNode* node, const CFrustum& frustum, const CVector3& eye, bool cull,
            std::vector<int>& visible) const;
  // The walk for this camera and cull flag, made again only when one of them differs.
  const std::vector<int>& VisibleTriangles(const CCamera& camera, bool cull);
  // A grouped pass's material groups over the current walk, made again with a new walk.
  struct CGroupedWalk {
    struct CGroup {
      const CPolygon* first = nullptr;
      std::vector<unsigned> corners;  // the vertex indices of the group's triangles, ready to draw
    };
    RenderPass pass = RENDER_PASS_NONE;
    unsigned generation = 0;
    std::vector<CGroup> groups;
  };
  const CGroupedWalk& GroupsFor(RenderPass pass);
  void ForgetWalks();
  void DrawPolygon(const CPolygon& polygon, int triangle, CPassState& state);
  // Makes the arrays and the shadow volume from the triangles as they are now.
  void PrepareBatches(const std::function<bool(const char* step)>& afterStep = {});
  static bool AddsWithoutDepthWrites();
  static bool DrawsOpaqueBehindDepth();
  void DrawShadowPrisms(const CVector3& light, CShadowVolumes::StencilMode mode) const;

  // The polygons the tree was built from, uncut, which cast the level's shadows.
  std::vector<const CPolygon*> levelPolygons;
  // Every node, splitter copy and piece the tree made; the input polygons belong to the level.
  std::vector<std::unique_ptr<CBSPNode>> nodes;
  std::vector<std::unique_ptr<CPolygon>> ownedPolygons;
  // Made on the first pass from the triangles as they are then; Triangulate drops them.
  std::unique_ptr<CLevelVertexArrays> vertexArrays;
  std::unique_ptr<CLevelShadowVolume> shadowVolume;
  std::unordered_map<const CBSPNode*, int> leafFirstTriangle;  // the number of each leaf's first triangle
  std::vector<const CPolygon*> arrayTriangles;                 // the triangles by number, as in the arrays

  // The last walk and what decides it, compared to the bit: the passes of one frame share a camera,
  // so all but the first reuse it. The grouped passes keep their groups and their index lists too.
  struct CWalkKey {
    CVector3 eye;
    CPlane planes[CFrustum::kPlaneCount];
    bool cull = false;
    bool Same(const CWalkKey& other) const;
  };
  bool walkValid = false;
  CWalkKey walkKey;
  std::vector<int> visibleTriangles;
  unsigned walkGeneration = 0;  // counts the walks made, so that the groups know theirs
  std::vector<CGroupedWalk> groupedWalks;
};
