#pragma once
// The level's stencil shadow volume for one light, drawn from one vertex array through indices.
//
// Every level triangle the light is behind casts the closed prism CPolygon::DrawShadowVolume
// draws: the triangle, its sides pushed away from the light, and the pushed triangle reversed. The
// indices give exactly those prisms' triangles, each with its corners in the order the driver
// takes them from the prism's strip and fan, so every pixel counts what the separate prisms count.
//
// The corners are shared: a prism has six (its triangle's and their pushed copies), and triangles
// of the level that meet at a corner equal to the bit meet at the same pushed corner too, since
// pushing depends on nothing but the corner and the light. The driver then runs the vertex program
// once for each corner an indexed draw meets while it stays in its vertex cache, instead of once for
// each of the prism's 24 triangle corners; the triangles and their corners' order are unchanged.
//
// Two casting triangles that share an edge draw that edge's side quad once each way, and the
// quads look as if they cancelled. They do not quite: the strips split the quad along opposite
// diagonals, so along the edge the two halves rasterise and depth-test a few pixels differently,
// and leaving both out changes which pixels stay lit. Every side is therefore drawn.
//
// In the wrapping stencil modes the counts add up the same in any order, so the whole volume is
// one draw. The two-pass mode clamps at 0 and 255, where order matters: there each prism is drawn
// twice in a row from the arrays, as the separate prisms are.
//
// A prism whose six corners all lie beyond one side plane of the view frustum, by a margin far
// above rounding, covers no pixel and is left out of the draw. The level never moves, so the prisms of
// the last few light positions are kept, their corners in a buffer object, and only the cull runs
// again in the next frame.

#include <vector>

#include "lighting/ShadowVolumes.h"
#include "math/Vector3.h"

class CFrustum;
class CPolygon;

class CLevelShadowVolume {
 public:
  // Triangle corners of one casting triangle's prism: near cap, three side quads, far cap.
  static constexpr int kPrismVertices = 3 + 3 * 6 + 3;

  // World units beyond a frustum plane that a prism's corners must all lie to be left out.
  static constexpr float kCullMargin = 1.0f;
  // Light positions whose prisms are kept.
  static constexpr int kKeptLights = 4;

  // The triangles (three-vertex polygons, not owned) as the level draws them.
  explicit CLevelShadowVolume(const std::vector<const CPolygon*>& triangles);
  ~CLevelShadowVolume();
  CLevelShadowVolume(const CLevelShadowVolume&) = delete;
  CLevelShadowVolume& operator=(const CLevelShadowVolume&) = delete;

  // Makes the prisms of every triangle that casts from a light at lightPosition the ones to draw;
  // returns the number of triangle corners (kPrismVertices per casting triangle).
  int Build(const CVector3& lightPosition);
  // The same for the prisms that can reach a pixel of the frustum's view, in the same order.
  int BuildInView(const CVector3& lightPosition, const CFrustum& frustum);
  // Draws the prisms in view in the given stencil mode (see CShadowVolumes); without a frustum,
  // every prism.
  void Draw(const CVector3& lightPosition, CShadowVolumes::StencilMode stencilMode,
            const CFrustum* frustum = nullptr);

  // The last build's triangles, x y z for each corner: what the draw sends through its indices.
  std::vector<float> Vertices() const;
  // The last build's shared corners (x y z each) and the indices into them, kPrismVertices per
  // prism.
  const std::vector<float>& SharedVertices() const;
  const std::vector<unsigned>& Indices() const { return drawIndices; }

 private:
  struct CKeptPrisms {
    CVector3 light;
    std::vector<float> vertices;    // the shared corners, x y z each
    std::vector<unsigned> indices;  // kPrismVertices per casting triangle
    long long lastUse = 0;
    unsigned buffer = 0;  // the corners in GL; 0 until the first draw, or without buffers
    bool uploaded = false;
  };
  CKeptPrisms& PrismsFor(const CVector3& light);
  void BuildPrisms(CKeptPrisms& prisms);
  static void UploadOnce(CKeptPrisms& prisms);

  std::vector<const CPolygon*> triangles;
  // Each triangle's corners as numbers of the level's distinct corner positions.
  std::vector<unsigned> triangleCorners;
  std::vector<CVector3> corners;
  // Work space of a build: each distinct corner's index near and pushed, or none yet.
  std::vector<unsigned> nearIndex, farIndex;
  std::vector<CKeptPrisms> kept;
  long long uses = 0;
  CKeptPrisms* lastBuilt = nullptr;
  std::vector<unsigned> drawIndices;
};
