#pragma once
// The level's stencil shadow volume for one light, drawn from one vertex array.
//
// Every level triangle the light is behind casts the closed prism CPolygon::DrawShadowVolume
// draws: the triangle, its sides pushed away from the light, and the pushed triangle reversed. The
// array holds exactly those prisms' triangles, each with its vertices in the order the driver takes
// them from the prism's strip and fan, so every pixel counts what the separate prisms count.
//
// Two casting triangles that share an edge draw that edge's side quad once each way, and the
// quads look as if they cancelled. They do not quite: the strips split the quad along opposite
// diagonals, so along the edge the two halves rasterise and depth-test a few pixels differently,
// and leaving both out changes which pixels stay lit. Every side is therefore drawn.
//
// In the wrapping stencil modes the counts add up the same in any order, so the whole volume is
// one draw. The two-pass mode clamps at 0 and 255, where order matters: there each prism is drawn
// twice in a row from the array, as the separate prisms are.
//
// A prism whose six corners all lie beyond one side plane of the view frustum, by a margin far
// above rounding, covers no pixel and is left out of the draw. The level never moves, so the prisms of
// the last few light positions are kept and only the cull runs again in the next frame.

#include <vector>

#include "lighting/ShadowVolumes.h"
#include "math/Vector3.h"

class CFrustum;
class CPolygon;

class CLevelShadowVolume {
 public:
  // Vertices of one casting triangle's prism: near cap, three side quads, far cap.
  static constexpr int kPrismVertices = 3 + 3 * 6 + 3;

  // World units beyond a frustum plane that a prism's corners must all lie to be left out.
  static constexpr float kCullMargin = 1.0f;
  // Light positions whose prisms are kept.
  static constexpr int kKeptLights = 4;

  // The triangles (three-vertex polygons, not owned) as the level draws them.
  explicit CLevelShadowVolume(const std::vector<const CPolygon*>& triangles);

  // Fills the array with the prisms of every triangle that casts from a light at lightPosition;
  // returns the number of vertices (kPrismVertices per casting triangle).
  int Build(const CVector3& lightPosition);
  // Fills the array with the prisms for the light that can reach a pixel of the frustum's view,
  // in the same order; returns the number of vertices.
  int BuildInView(const CVector3& lightPosition, const CFrustum& frustum);
  // Draws the prisms in view in the given stencil mode (see CShadowVolumes); without a frustum,
  // every prism.
  void Draw(const CVector3& lightPosition, CShadowVolumes::StencilMode stencilMode,
            const CFrustum* frustum = nullptr);

  // The last build's vertices, x y z each.
  const std::vector<float>& Vertices() const { return vertices; }

 private:
  struct CKeptPrisms {
    CVector3 light;
    std::vector<float> vertices;
    long long lastUse = 0;
  };
  const std::vector<float>& PrismsFor(const CVector3& light);
  static void AddVertex(std::vector<float>& to, const CVector3& v);

  std::vector<const CPolygon*> triangles;
  std::vector<CKeptPrisms> kept;
  long long uses = 0;
  std::vector<float> vertices;
};
