#include "scene/LevelVertexArrays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "scene/Polygon.h"

namespace {

struct Corner {
  CVector3 position;
  CVector3 texCoord;
};

struct Triangles {
  std::vector<std::unique_ptr<CPolygon>> owned;
  std::vector<const CPolygon*> list;
  void Add(const Corner& a, const Corner& b, const Corner& c, const CVector3& normal) {
    owned.push_back(std::make_unique<CPolygon>(a.position, b.position, c.position));
    owned.back()->SetNormal(normal);
    const CVector3 uv[3] = {a.texCoord, b.texCoord, c.texCoord};
    owned.back()->SetTexCoords(uv);
    list.push_back(owned.back().get());
  }
};

// A unit square in the plane z = 0 mapped by its x and y, as the level's triangulation cuts a quad
// along the diagonal a-c.
const CVector3 kUp(0, 0, 1);

bool SameBits(const float* values, const CVector3& v) {
  const float expected[3] = {v.x, v.y, v.z};
  return std::memcmp(values, expected, sizeof expected) == 0;
}
const Corner kA{CVector3(0, 0, 0), CVector3(0, 0, 0)};
const Corner kB{CVector3(1, 0, 0), CVector3(1, 0, 0)};
const Corner kC{CVector3(1, 1, 0), CVector3(1, 1, 0)};
const Corner kD{CVector3(0, 1, 0), CVector3(0, 1, 0)};

TEST(LevelVertexArraysTest, CornersShareAVertexOnlyWhenEveryAttributeIsTheSameToTheBit) {
  struct Case {
    const char* what;
    Corner second[3];
    CVector3 secondNormal;
    unsigned vertices;
  } cases[] = {
      {"two halves of a square", {kA, kC, kD}, kUp, 4},
      {"a triangle repeated", {kA, kB, kC}, kUp, 3},
      // The texture coordinates differ on both ends of the diagonal.
      {"a texture seam along the diagonal",
       {{kA.position, CVector3(5, 0, 0)}, {kC.position, CVector3(6, 1, 0)}, {kD.position, CVector3(5, 1, 0)}},
       kUp,
       6},
      // The same corners and texture coordinates, but another plane normal: every normal differs.
      {"a fold along the diagonal",
       {kA, kC, {CVector3(0, 1, 1), kD.texCoord}},
       CVector3(0, -0.7071068f, 0.7071068f),
       6},
      // 0 and -0 compare equal but are different values to a vertex program.
      {"a corner at minus zero", {{CVector3(-0.0f, 0, 0), kA.texCoord}, kC, kD}, kUp, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Triangles set;
    set.Add(kA, kB, kC, kUp);
    set.Add(c.second[0], c.second[1], c.second[2], c.secondNormal);
    const CLevelVertexArrays arrays(set.list);
    EXPECT_EQ(arrays.VertexCount(), c.vertices);
    // Every corner still finds its own position, in the triangle's order.
    const std::vector<unsigned>& corners = arrays.TriangleVertices();
    ASSERT_EQ(corners.size(), 6u);
    for (size_t corner = 0; corner < corners.size(); ++corner) {
      ASSERT_LT(corners[corner], arrays.VertexCount());
      const CVector3& expected = set.list[corner / 3]->vertices[corner % 3];
      const float* position = &arrays.Positions()[3 * static_cast<size_t>(corners[corner])];
      EXPECT_TRUE(SameBits(position, expected)) << "corner " << corner;
    }
  }
}

}  // namespace
