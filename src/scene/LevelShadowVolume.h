#pragma once
// The level's stencil shadow volume for one light, drawn from one vertex array through indices.
//
// The volume is built from the level's polygons as the level file gave them, before the tree cut
// them: the pieces of a cut polygon meet their neighbours in T-junctions, where no two volumes can
// meet exactly. Every polygon the light is behind casts; the casting polygons are the near cap, the
// same polygons pushed away from the light and reversed are the far cap, and the sides stand only
// on the silhouette. An edge run by exactly two polygons, once each way, is shared: it has a side
// where one of the two casts and the other does not. Every other edge (an open border, an edge of
// three polygons, two polygons wound alike) has a side for each casting polygon along it. Counted in
// the stencil buffer this is what drawing each casting polygon's own closed prism gives
// (DrawPrisms), since the two sides of a shared edge are the same quad drawn once each way round
// and cancel: both polygons cut the quad along the same diagonal (CPolygon::SideTriangles). The
// plain drawing leaves such pairs out too, because a rasteriser need not cover a triangle and its
// reverse with exactly the same pixels.
//
// The volume ends just beyond the box of what can take its shadow (the level's corners, grown by
// kReceiverMargin): each casting triangle's corners are pushed beyond one face of that box rather
// than the full CPolygon::kShadowExtrusion, which inside the box counts the same and leaves the
// renderer far fewer pixels to count (see FindReaches). The plain drawing pushes alike.
//
// The corners are shared: polygons of the level that meet at a corner equal to the bit meet at the
// same pushed corner too, since pushing depends on nothing but the corner and the light, and the
// driver runs the vertex program once for each corner while it stays in its vertex cache.
//
// In the wrapping stencil modes the counts add up the same in any order, so the whole volume is one
// draw. The two-pass mode clamps at 0: it draws all the volume's front faces, which count up,
// before its back faces, so that a count meets the clamp only where the exact count is below 0.
//
// A triangle whose corners all lie beyond one side plane of the view frustum, by a margin far above
// rounding, covers no pixel and is left out of the draw. The level never moves, so the volumes of
// the last few light positions are kept, their corners in a buffer object, and only the cull runs
// again in the next frame.

#include <vector>

#include "lighting/ShadowVolumes.h"
#include "math/Vector3.h"
#include "renderer/BufferObject.h"
#include "scene/SharedVertices.h"

class CFrustum;
class CPolygon;

class CLevelShadowVolume {
 public:
  // World units beyond a frustum plane that a triangle's corners must all lie to be left out.
  static constexpr float kCullMargin = 1.0f;
  // Light positions whose volumes are kept.
  static constexpr int kKeptLights = 4;
  // Receivers lie within the box of the level's corners grown by this: the level's own polygons,
  // and the bodies on them or a little beyond its edge, where the physics world ends.
  static constexpr float kReceiverMargin = 64.0f;

  // The level's polygons (not owned), each of three or more vertices; fewer are left out.
  explicit CLevelShadowVolume(const std::vector<const CPolygon*>& polygons);
  ~CLevelShadowVolume();
  CLevelShadowVolume(const CLevelShadowVolume&) = delete;
  CLevelShadowVolume& operator=(const CLevelShadowVolume&) = delete;

  // Makes the volume of a light at lightPosition the one to draw; returns its number of triangle
  // corners.
  int Build(const CVector3& lightPosition);
  // The same for the volume's triangles that can reach a pixel of the frustum's view.
  int BuildInView(const CVector3& lightPosition, const CFrustum& frustum);
  // Draws the volume's triangles in view in the given stencil mode (see CShadowVolumes); without a
  // frustum, all of them.
  void Draw(const CVector3& lightPosition, CShadowVolumes::StencilMode stencilMode,
            const CFrustum* frustum = nullptr);

  // The plain drawing the volume is held to: each casting polygon's own prism in immediate mode,
  // its far corners where the volume puts them (FarCopy), the stencil state set again for each,
  // with no side on an edge it shares with exactly one other casting polygon that runs it the other
  // way round; the two-pass mode draws every prism in its first pass before any in its second.
  static void DrawPrisms(const std::vector<const CPolygon*>& polygons, const CVector3& lightPosition,
                         CShadowVolumes::StencilMode stencilMode);

  // Where the volume of a light at light pushes a corner of the level's polygons (any other point
  // is pushed the full CPolygon::kShadowExtrusion): far enough that the far caps lie beyond every
  // receiver (see FindReaches), never farther than the full push.
  CVector3 FarCopy(const CVector3& corner, const CVector3& light);

  // The last build's triangles, x y z for each corner: what the draw sends through its indices.
  std::vector<float> Vertices() const;
  // The last build's shared corners (x y z each) and the indices into them, three per triangle.
  const std::vector<float>& SharedVertices() const;
  const std::vector<unsigned>& Indices() const { return drawIndices; }
  // The side quads of the last build, before the view's cull.
  int SideCount() const;

 private:
  struct CKeptVolume {
    CVector3 light;
    std::vector<float> vertices;    // the shared corners, x y z each
    std::vector<unsigned> indices;  // three per triangle
    int sides = 0;
    long long lastUse = 0;
    CBufferObject buffer;  // the corners in GL; empty until the first draw, or without buffers
    bool uploaded = false;
  };
  struct CTriangle {
    const CPolygon* polygon = nullptr;
    unsigned corners[3] = {0, 0, 0};     // numbers of the level's distinct corner positions
    unsigned edges[3] = {0, 0, 0};       // edge k runs from corner k to corner k + 1
    bool along[3] = {true, true, true};  // whether it runs from the edge's first corner to its second
  };
  struct CEdge {
    unsigned first = 0, second = 0;  // corner numbers, first < second
    bool paired = false;             // run by exactly two triangles, once each way
  };
  CKeptVolume& VolumeFor(const CVector3& light);
  void BuildVolume(CKeptVolume& volume);
  static void UploadOnce(CKeptVolume& volume);
  static void DrawPrism(const CPolygon& polygon, const std::vector<CVector3>& far,
                        const std::vector<bool>& sides);
  // Calls visit for each triangle whose polygon the light is behind (a fan's triangles follow each
  // other, so each polygon's plane is tested once).
  template <class Visit>
  void ForEachCastingTriangle(const CVector3& light, Visit visit) const;
  void FindReaches(const CVector3& light);
  CVector3 PushedCorner(unsigned corner, const CVector3& light) const;

  // A corner heads towards a face of the box when its direction from the light has at least this
  // much along the face's normal; nearer the face's plane it would be pushed too far.
  static constexpr float kLeastHeading = 0.05f;
  static constexpr float kPushedInFull = 1e30f;
  float boxLow[3] = {0, 0, 0}, boxHigh[3] = {0, 0, 0};
  std::vector<float> reach;  // per corner, for reachLight: how far it is pushed
  CVector3 reachLight;
  bool reachFound = false;
  CSharedVertices<3> distinct;  // the corners' positions

  std::vector<CTriangle> triangles;  // the polygons as fans from their vertex 0
  std::vector<CEdge> edges;
  std::vector<CVector3> corners;
  // Work space of a build: each corner's index near and pushed, or none yet; each edge's balance.
  std::vector<unsigned> nearIndex, farIndex;
  std::vector<int> balance, castsOn;
  std::vector<CKeptVolume> kept;
  long long uses = 0;
  CKeptVolume* lastBuilt = nullptr;
  std::vector<unsigned> drawIndices;
};
