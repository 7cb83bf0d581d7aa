#pragma once
// The levels the tree benchmarks build: made here, as a level's triangles come from the level
// loader (a plane normal given with each triangle, texture coordinates carried along).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "scene/3DSModel.h"
#include "scene/BSPNode.h"
#include "scene/Polygon.h"

namespace benchlevels {

struct CLevelPolygons {
  std::vector<std::unique_ptr<CPolygon>> owned;
  std::vector<CPolygon*> list;

  // A level triangle as the level loader makes it: wound counter-clockwise about its normal.
  void Add(const CVector3& p0, const CVector3& p1, const CVector3& p2, const CVector3& normal, float u0,
           float v0, float u1, float v1, float u2, float v2) {
    auto polygon = std::make_unique<CPolygon>(p0, p1, p2);
    const CVector3 uv[3] = {CVector3(u0, v0, 0), CVector3(u1, v1, 0), CVector3(u2, v2, 0)};
    polygon->SetTexCoords(uv);
    polygon->SetNormal(normal);
    list.push_back(polygon.get());
    owned.push_back(std::move(polygon));
  }
  // The model's "BSP" objects as the level loader turns them into triangles; each triangle's
  // object index goes to `objectOfPolygon` when one is given.
  void AddLevelObjects(const C3DSModel& model, std::vector<int>* objectOfPolygon = nullptr) {
    for (size_t o = 0; o < model.objects.size(); ++o) {
      const C3DSObject& object = model.objects[o];
      if (std::strncmp(object.name, "BSP", 3) != 0) continue;
      for (const C3DSFace& face : object.faces) {
        const int* i = face.vertIndex;
        const auto uv = [&](int k) {
          return k < static_cast<int>(object.texVerts.size()) ? object.texVerts[k] : C3DSTexCoord();
        };
        const CVector3 normal =
            i[0] < static_cast<int>(object.normals.size()) ? object.normals[i[0]] : CVector3(0, 1, 0);
        Add(object.verts[i[0]], object.verts[i[1]], object.verts[i[2]], normal, uv(i[0]).u, uv(i[0]).v,
            uv(i[1]).u, uv(i[1]).v, uv(i[2]).u, uv(i[2]).v);
        if (objectOfPolygon) objectOfPolygon->push_back(static_cast<int>(o));
      }
    }
  }
  void Quad(const CVector3& a, const CVector3& b, const CVector3& c, const CVector3& d,
            const CVector3& normal) {
    Add(a, b, c, normal, 0, 0, 1, 0, 1, 1);
    Add(a, c, d, normal, 0, 0, 1, 1, 0, 1);
  }
  // An axis-aligned box's five visible faces and its floor, facing outwards.
  void Box(const CVector3& low, const CVector3& high) {
    const float x0 = low.x, y0 = low.y, z0 = low.z, x1 = high.x, y1 = high.y, z1 = high.z;
    Quad(CVector3(x0, y0, z0), CVector3(x0, y1, z0), CVector3(x1, y1, z0), CVector3(x1, y0, z0),
         CVector3(0, 0, -1));
    Quad(CVector3(x1, y0, z1), CVector3(x1, y1, z1), CVector3(x0, y1, z1), CVector3(x0, y0, z1),
         CVector3(0, 0, 1));
    Quad(CVector3(x0, y0, z1), CVector3(x0, y1, z1), CVector3(x0, y1, z0), CVector3(x0, y0, z0),
         CVector3(-1, 0, 0));
    Quad(CVector3(x1, y0, z0), CVector3(x1, y1, z0), CVector3(x1, y1, z1), CVector3(x1, y0, z1),
         CVector3(1, 0, 0));
    Quad(CVector3(x0, y1, z0), CVector3(x0, y1, z1), CVector3(x1, y1, z1), CVector3(x1, y1, z0),
         CVector3(0, 1, 0));
    Quad(CVector3(x0, y0, z1), CVector3(x0, y0, z0), CVector3(x1, y0, z0), CVector3(x1, y0, z1),
         CVector3(0, -1, 0));
  }
};

// About `triangles` triangles: half in a square floor of tiles, half in boxes of 12 standing on it.
inline void BuildGrowingLevel(int triangles, CLevelPolygons& level) {
  std::mt19937 random(2024);
  const int tilesPerSide = std::max(1, static_cast<int>(std::sqrt(triangles / 4.0)));
  const float tile = 20.0f, half = tilesPerSide * tile * 0.5f;
  for (int i = 0; i < tilesPerSide; ++i) {
    for (int j = 0; j < tilesPerSide; ++j) {
      const float x = -half + i * tile, z = -half + j * tile;
      level.Quad(CVector3(x, 0, z), CVector3(x, 0, z + tile), CVector3(x + tile, 0, z + tile),
                 CVector3(x + tile, 0, z), CVector3(0, 1, 0));
    }
  }
  std::uniform_real_distribution<float> place(-half, half), size(4.0f, 30.0f), height(10.0f, 120.0f);
  const int boxes = (triangles / 2) / 12;
  for (int b = 0; b < boxes; ++b) {
    const float x = place(random), z = place(random), w = size(random), d = size(random);
    level.Box(CVector3(x, 0.5f, z), CVector3(x + w, 0.5f + height(random), z + d));
  }
}

// About `triangles` triangles of rolling ground: a grid of cells, two triangles each, over hills
// and small bumps, the way a model's surface is: nearly every plane has most of the rest on one
// side, which is what makes the full splitter choice try every candidate.
inline void BuildTerrain(int triangles, CLevelPolygons& level) {
  std::mt19937 random(77);
  std::uniform_real_distribution<float> bump(-0.6f, 0.6f);
  const int cells = std::max(1, static_cast<int>(std::sqrt(triangles / 2.0)));
  const float step = 8.0f;
  std::vector<float> height(static_cast<size_t>(cells + 1) * (cells + 1));
  for (int i = 0; i <= cells; ++i)
    for (int j = 0; j <= cells; ++j)
      height[static_cast<size_t>(i) * (cells + 1) + j] =
          12.0f * std::sin(i * 0.11f) * std::cos(j * 0.07f) + bump(random);
  auto at = [&](int i, int j) {
    return CVector3(i * step, height[static_cast<size_t>(i) * (cells + 1) + j], j * step);
  };
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      const CVector3 a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
      CPolygon upA(a, b, c), upB(a, c, d);
      level.Add(a, b, c, upA.normal, 0, 0, 0, 1, 1, 1);
      level.Add(a, c, d, upB.normal, 0, 0, 1, 1, 1, 0);
    }
  }
}

// About `triangles` triangles of closed boxes (12 each, facing out) scattered over a square and
// stacked up to 200 units high, many of them through one another, as a crowd of crates is.
inline void BuildBoxes(int triangles, CLevelPolygons& level) {
  std::mt19937 random(4242);
  const int boxes = std::max(1, triangles / 12);
  const float half = 8.0f * std::sqrt(static_cast<float>(boxes));
  std::uniform_real_distribution<float> place(-half, half), size(4.0f, 24.0f), lift(0.0f, 200.0f);
  for (int b = 0; b < boxes; ++b) {
    const float x = place(random), z = place(random), y = lift(random);
    level.Box(CVector3(x, y, z), CVector3(x + size(random), y + size(random), z + size(random)));
  }
}

// `triangles` random triangles of up to 40 units in a cube of 600 units, facing anywhere and
// crossing one another: the worst a tree of splitting planes can meet.
inline void BuildTriangleSoup(int triangles, CLevelPolygons& level, unsigned seed = 99) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> place(-300.0f, 300.0f), offset(-20.0f, 20.0f);
  for (int t = 0; t < triangles; ++t) {
    const CVector3 a(place(random), place(random) + 300.0f, place(random));
    const CVector3 b(a.x + offset(random), a.y + offset(random), a.z + offset(random));
    const CVector3 c(a.x + offset(random), a.y + offset(random), a.z + offset(random));
    const CPolygon plane(a, b, c);
    if (plane.normal.x == 0.0f && plane.normal.y == 0.0f && plane.normal.z == 0.0f) continue;
    level.Add(a, b, c, plane.normal, 0, 0, 1, 0, 0, 1);
  }
}

// A (3, 7) torus knot tube of `rings` rings of `sides` quads each (2 x rings x sides triangles;
// 1 310 x 12 gives 31 440), 300 units across, floating 150 units up: a smooth, curved, closed
// surface winding through itself, as an organic model is.
inline void BuildTorusKnot(int rings, int sides, CLevelPolygons& level) {
  const float pi = 3.14159265358979f;
  const auto curve = [](float t) {
    const float p = 3.0f, q = 7.0f, r = 100.0f + 40.0f * std::cos(q * t);
    return CVector3(r * std::cos(p * t), 150.0f + 40.0f * std::sin(q * t), r * std::sin(p * t));
  };
  std::vector<CVector3> points(static_cast<size_t>(rings) * sides);
  for (int i = 0; i < rings; ++i) {
    const float t = 2.0f * pi * i / rings;
    const CVector3 centre = curve(t), ahead = curve(t + 0.001f);
    CVector3 tangent(ahead.x - centre.x, ahead.y - centre.y, ahead.z - centre.z);
    tangent.Normalize();
    CVector3 side;
    tangent.Cross(side, CVector3(0, 1, 0));
    side.Normalize();
    CVector3 up;
    side.Cross(up, tangent);
    up.Normalize();
    for (int j = 0; j < sides; ++j) {
      const float a = 2.0f * pi * j / sides, c = 12.0f * std::cos(a), s = 12.0f * std::sin(a);
      points[static_cast<size_t>(i) * sides + j] =
          CVector3(centre.x + c * side.x + s * up.x, centre.y + c * side.y + s * up.y,
                   centre.z + c * side.z + s * up.z);
    }
  }
  const auto at = [&](int i, int j) { return points[static_cast<size_t>(i % rings) * sides + j % sides]; };
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < sides; ++j) {
      const CVector3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      const CPolygon first(a, b, c), second(a, c, d);
      level.Add(a, b, c, first.normal, 0, 0, 1, 0, 1, 1);
      level.Add(a, c, d, second.normal, 0, 0, 1, 1, 0, 1);
    }
  }
}

// The shape of a built tree: nodes, leaves, depth and the triangles its leaves draw.
struct CTreeShape {
  int nodes = 0, leaves = 0, drawn = 0, depth = 0;
};

inline void Measure(const CBSPNode* node, int depth, CTreeShape& shape) {
  if (node == nullptr) return;
  ++shape.nodes;
  shape.depth = std::max(shape.depth, depth);
  if (node->isLeaf) {
    ++shape.leaves;
    for (const CPolygon* polygon : node->polygons) shape.drawn += polygon->vertexCount == 3;
    return;
  }
  Measure(node->front, depth + 1, shape);
  Measure(node->back, depth + 1, shape);
}

}  // namespace benchlevels
