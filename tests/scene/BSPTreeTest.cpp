#include "scene/BSPTree.h"
#include "scene/TangentSpace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

// Polygons of one test; the tree never owns its input.
class PolygonSet {
 public:
  // A triangle whose plane normal is the given one (as the level replaces it), or the
  // constructor's own when none is given.
  CPolygon* Triangle(const CVector3& p0, const CVector3& p1, const CVector3& p2) {
    owned.push_back(std::make_unique<CPolygon>(p0, p1, p2));
    list.push_back(owned.back().get());
    return owned.back().get();
  }
  CPolygon* Triangle(const CVector3& p0, const CVector3& p1, const CVector3& p2, const CVector3& normal) {
    CPolygon* polygon = Triangle(p0, p1, p2);
    polygon->SetNormal(normal);
    return polygon;
  }
  CPolygon* Polygon(const std::vector<CVector3>& points) {
    owned.push_back(std::make_unique<CPolygon>(points.data(), static_cast<int>(points.size())));
    list.push_back(owned.back().get());
    return owned.back().get();
  }
  // A wall in the plane z = z facing -z (towards a viewer at smaller z), as two triangles wound to match.
  void WallFacingMinusZ(float z, float half) {
    const CVector3 normal(0, 0, -1);
    Triangle(CVector3(-half, -half, z), CVector3(half, -half, z), CVector3(half, half, z), normal);
    Triangle(CVector3(-half, -half, z), CVector3(half, half, z), CVector3(-half, half, z), normal);
  }

  std::vector<std::unique_ptr<CPolygon>> owned;
  std::vector<CPolygon*> list;
};

void CollectLeaves(const CBSPNode* node, std::vector<const CBSPNode*>& leaves) {
  if (node == nullptr) return;
  if (node->isLeaf) {
    leaves.push_back(node);
    return;
  }
  CollectLeaves(node->front, leaves);
  CollectLeaves(node->back, leaves);
}

std::vector<const CBSPNode*> Leaves(const CBSPTree& tree) {
  std::vector<const CBSPNode*> leaves;
  CollectLeaves(tree.root, leaves);
  return leaves;
}

float TriangleArea(const CVector3& a, const CVector3& b, const CVector3& c) {
  CVector3 ab, ac, cross;
  ab.SetDifference(b, a);
  ac.SetDifference(c, a);
  ab.Cross(cross, ac);
  return 0.5f * cross.Length();
}

float PolygonArea(const CPolygon& polygon) {
  float area = 0.0f;
  for (int k = 1; k + 1 < polygon.vertexCount; ++k) {
    area += TriangleArea(polygon.vertices[0], polygon.vertices[k], polygon.vertices[k + 1]);
  }
  return area;
}

TEST(PolygonTest, ConstructorsTakeTheirNormalFromTheirOwnEdgesAndPutThePlaneThroughVertexZero) {
  const CPolygon triangle(CVector3(0, 0, 5), CVector3(1, 0, 5), CVector3(0, 1, 5));
  // (p0 - p1) x (p2 - p0) = (-1, 0, 0) x (0, 1, 0) = (0, 0, -1).
  EXPECT_FLOAT_EQ(triangle.normal.z, -1.0f);
  EXPECT_FLOAT_EQ(triangle.planeD, 5.0f);
  EXPECT_EQ(triangle.usedAsSplitter, 0);

  const CPolygon quad(CVector3(0, 0, 2), CVector3(2, 0, 2), CVector3(2, 2, 2), CVector3(0, 2, 2));
  // (p0 - p1) x (p3 - p0) = (-2, 0, 0) x (0, 2, 0) = (0, 0, -4).
  EXPECT_FLOAT_EQ(quad.normal.z, -1.0f);
  EXPECT_FLOAT_EQ(quad.planeD, 2.0f);

  const CVector3 points[4] = {CVector3(0, 3, 0), CVector3(1, 3, 0), CVector3(1, 3, 1), CVector3(0, 3, 1)};
  const CPolygon general(points, 4);
  // (P1 - P0) x (P3 - P0) = (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
  EXPECT_FLOAT_EQ(general.normal.y, -1.0f);
  EXPECT_FLOAT_EQ(general.planeD, 3.0f);
  EXPECT_EQ(general.vertexCount, 4);

  const CPolygon empty(5);
  EXPECT_EQ(empty.vertexCount, 5);
  EXPECT_EQ(empty.vertices.size(), 5u);
  EXPECT_EQ(empty.texCoords.size(), 5u);
}

TEST(PolygonTest, SetNormalMovesThePlaneThroughVertexZero) {
  CPolygon triangle(CVector3(1, 2, 3), CVector3(2, 2, 3), CVector3(1, 3, 3));
  triangle.SetNormal(CVector3(1, 0, 0));
  EXPECT_FLOAT_EQ(triangle.planeD, -1.0f);
  EXPECT_EQ(triangle.ClassifyPoint(CVector3(1, 50, -7)), CPolygon::ON_PLANE);
}

TEST(PolygonTest, PointsWithinOneHundredthOfThePlaneLieOnIt) {
  const CPolygon floor(CVector3(0, 0, 0), CVector3(1, 0, 0), CVector3(0, 0, 1));  // normal +y
  ASSERT_FLOAT_EQ(floor.normal.y, 1.0f);
  const struct {
    float height;
    int side;
  } cases[] = {{0.0f, CPolygon::ON_PLANE},    {0.005f, CPolygon::ON_PLANE}, {-0.0099f, CPolygon::ON_PLANE},
               {0.0101f, CPolygon::IN_FRONT}, {3.0f, CPolygon::IN_FRONT},   {-0.0101f, CPolygon::BEHIND},
               {-2.0f, CPolygon::BEHIND}};
  for (const auto& c : cases) {
    EXPECT_EQ(floor.ClassifyPoint(CVector3(4, c.height, -9)), c.side) << "height " << c.height;
  }
}

TEST(PolygonTest, ClassifyPolygonCountsOnlyVerticesOffThePlane) {
  const CPolygon floor(CVector3(0, 0, 0), CVector3(1, 0, 0), CVector3(0, 0, 1));  // normal +y
  const struct {
    float y0, y1, y2;
    int side;
  } cases[] = {
      {1, 2, 3, CPolygon::IN_FRONT}, {-1, -2, -3, CPolygon::BEHIND}, {0, 0.005f, -0.005f, CPolygon::ON_PLANE},
      {0, 0, 1, CPolygon::IN_FRONT}, {0, -1, 0, CPolygon::BEHIND},   {1, -1, 0, CPolygon::SPANNING},
  };
  for (const auto& c : cases) {
    const CPolygon other(CVector3(0, c.y0, 0), CVector3(1, c.y1, 0), CVector3(0, c.y2, 1));
    EXPECT_EQ(floor.ClassifyPolygon(other), c.side) << c.y0 << " " << c.y1 << " " << c.y2;
  }
}

TEST(PolygonTest, SplitCutsAtThePlaneAndCarriesTextureCoordinatesAlong) {
  // A unit square in z = 0 with u = x and v = y, cut by the plane x = 0.25.
  CPolygon square(CVector3(0, 0, 0), CVector3(1, 0, 0), CVector3(1, 1, 0), CVector3(0, 1, 0));
  const CVector3 uv[4] = {CVector3(0, 0, 0), CVector3(1, 0, 0), CVector3(1, 1, 0), CVector3(0, 1, 0)};
  square.SetTexCoords(uv);
  square.material.lightParameter = 7.0f;
  CPolygon cut(CVector3(0.25f, 0, 0), CVector3(0.25f, 1, 0), CVector3(0.25f, 0, 1));
  cut.SetNormal(CVector3(1, 0, 0));

  std::unique_ptr<CPolygon> front, back;
  square.Split(cut, front, back);
  ASSERT_TRUE(front && back);
  ASSERT_EQ(front->vertexCount, 4);
  ASSERT_EQ(back->vertexCount, 4);
  for (const CPolygon* piece : {front.get(), back.get()}) {
    EXPECT_EQ(piece->material.lightParameter, 7.0f);
    ASSERT_EQ(piece->texCoords.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      // The texture follows the position everywhere, cut points included.
      EXPECT_NEAR(piece->texCoords[i].x, piece->vertices[i].x, 1e-5f);
      EXPECT_NEAR(piece->texCoords[i].y, piece->vertices[i].y, 1e-5f);
      EXPECT_EQ(piece->texCoords[i].z, 0.0f);
    }
  }
  for (const CVector3& v : front->vertices) EXPECT_GE(v.x, 0.25f - 1e-6f);
  for (const CVector3& v : back->vertices) EXPECT_LE(v.x, 0.25f + 1e-6f);
  EXPECT_NEAR(PolygonArea(*front), 0.75f, 1e-5f);
  EXPECT_NEAR(PolygonArea(*back), 0.25f, 1e-5f);
  // The pieces take the n-vertex rule's normal; the square itself is untouched.
  EXPECT_NEAR(front->normal.z, 1.0f, 1e-6f);
  EXPECT_EQ(square.vertexCount, 4);
  EXPECT_EQ(square.vertices[1].x, 1.0f);
}

TEST(PolygonTest, SplitGivesVerticesOnThePlaneToBothPieces) {
  // The triangle's apex lies on the plane x = 0: each piece is a triangle holding it.
  const CPolygon triangle(CVector3(-1, 0, 0), CVector3(0, 2, 0), CVector3(1, 0, 0));
  CPolygon cut(CVector3(0, 0, 0), CVector3(0, 1, 0), CVector3(0, 0, 1));
  cut.SetNormal(CVector3(1, 0, 0));
  std::unique_ptr<CPolygon> front, back;
  triangle.Split(cut, front, back);
  ASSERT_TRUE(front && back);
  EXPECT_EQ(front->vertexCount, 3);
  EXPECT_EQ(back->vertexCount, 3);
  EXPECT_NEAR(PolygonArea(*front) + PolygonArea(*back), PolygonArea(triangle), 1e-5f);
}

TEST(BSPTreeTest, AClosedBoxOfInwardTrianglesIsOneLeaf) {
  PolygonSet set;
  const float s = 10.0f;
  // Each face as two triangles whose normal points into the box.
  const struct {
    CVector3 normal, a, b, c, d;
  } faces[] = {
      {CVector3(1, 0, 0), CVector3(-s, -s, -s), CVector3(-s, s, -s), CVector3(-s, s, s), CVector3(-s, -s, s)},
      {CVector3(-1, 0, 0), CVector3(s, -s, -s), CVector3(s, -s, s), CVector3(s, s, s), CVector3(s, s, -s)},
      {CVector3(0, 1, 0), CVector3(-s, -s, -s), CVector3(-s, -s, s), CVector3(s, -s, s), CVector3(s, -s, -s)},
      {CVector3(0, -1, 0), CVector3(-s, s, -s), CVector3(s, s, -s), CVector3(s, s, s), CVector3(-s, s, s)},
      {CVector3(0, 0, 1), CVector3(-s, -s, -s), CVector3(s, -s, -s), CVector3(s, s, -s), CVector3(-s, s, -s)},
      {CVector3(0, 0, -1), CVector3(-s, -s, s), CVector3(-s, s, s), CVector3(s, s, s), CVector3(s, -s, s)},
  };
  for (const auto& f : faces) {
    set.Triangle(f.a, f.b, f.c, f.normal);
    set.Triangle(f.a, f.c, f.d, f.normal);
  }
  ASSERT_EQ(set.list.size(), 12u);
  CBSPTree tree(set.list);
  ASSERT_TRUE(tree.root->isLeaf);
  EXPECT_EQ(tree.root->polygons, set.list);
  EXPECT_FLOAT_EQ(tree.root->bounds.minX, -s);
  EXPECT_FLOAT_EQ(tree.root->bounds.maxY, s);

  // Turned outwards, the same box is no longer convex.
  for (CPolygon* polygon : set.list) {
    polygon->SetNormal(CVector3(-polygon->normal.x, -polygon->normal.y, -polygon->normal.z));
  }
  CBSPTree outward(set.list);
  EXPECT_FALSE(outward.root->isLeaf);
}

TEST(BSPTreeTest, TwoWallsFacingEachOtherAreConvex) {
  PolygonSet set;
  set.WallFacingMinusZ(10.0f, 5.0f);
  for (CPolygon* polygon : {set.Triangle(CVector3(-5, -5, 0), CVector3(5, 5, 0), CVector3(-5, 5, 0)),
                            set.Triangle(CVector3(-5, -5, 0), CVector3(5, -5, 0), CVector3(5, 5, 0))}) {
    polygon->SetNormal(CVector3(0, 0, 1));
  }
  CBSPTree tree(set.list);
  EXPECT_TRUE(tree.root->isLeaf);
  EXPECT_EQ(tree.root->polygons.size(), 4u);
}

TEST(BSPTreeTest, TwoWallsFacingTheSameWaySplitIntoTwoLeaves) {
  PolygonSet set;
  set.WallFacingMinusZ(10.0f, 5.0f);
  set.WallFacingMinusZ(20.0f, 5.0f);
  CBSPTree tree(set.list);
  ASSERT_FALSE(tree.root->isLeaf);
  ASSERT_NE(tree.root->splitter, nullptr);
  // The first candidate balances two against two: it is the splitter, its wall in front.
  EXPECT_EQ(set.list[0]->usedAsSplitter, 1);
  EXPECT_FLOAT_EQ(tree.root->splitter->planeD, 10.0f);
  ASSERT_TRUE(tree.root->front->isLeaf);
  ASSERT_TRUE(tree.root->back->isLeaf);
  EXPECT_EQ(tree.root->front->polygons, (std::vector<CPolygon*>{set.list[0], set.list[1]}));
  EXPECT_EQ(tree.root->back->polygons, (std::vector<CPolygon*>{set.list[2], set.list[3]}));
  EXPECT_FLOAT_EQ(tree.root->back->bounds.minZ, 20.0f);
}

TEST(BSPTreeTest, PolygonsWithinToleranceOfTheSplitterGoToTheFrontWhicheverWayTheyFace) {
  PolygonSet set;
  set.WallFacingMinusZ(10.0f, 5.0f);
  set.WallFacingMinusZ(20.0f, 5.0f);
  // A small triangle 0.005 behind the first wall's plane, facing the other way.
  CPolygon* coplanar = set.Triangle(CVector3(0, 0, 10.005f), CVector3(1, 0, 10.005f), CVector3(0, 1, 10.005f),
                                    CVector3(0, 0, 1));
  CBSPTree tree(set.list);
  ASSERT_FALSE(tree.root->isLeaf);
  EXPECT_FLOAT_EQ(tree.root->splitter->planeD, 10.0f);
  const std::vector<const CBSPNode*> frontLeaves = [&] {
    std::vector<const CBSPNode*> leaves;
    CollectLeaves(tree.root->front, leaves);
    return leaves;
  }();
  bool found = false;
  for (const CBSPNode* leaf : frontLeaves) {
    for (const CPolygon* polygon : leaf->polygons) found = found || polygon == coplanar;
  }
  EXPECT_TRUE(found);
}

// Candidate 0 lies in the plane x = 0 and splits `spanning` small triangles that cross it; it is
// not balanced (about 1 : 6). Candidate 1, the plane y = 0, balances the set almost evenly with no
// split at all, so it wins every sweep in which candidate 0 is not taken first.
void BuildSplitCountSet(PolygonSet& set, int spanning) {
  set.Triangle(CVector3(0, 5000, 0), CVector3(0, 5001, 0), CVector3(0, 5000, 1), CVector3(1, 0, 0));
  set.Triangle(CVector3(2, 0, 0), CVector3(3, 0, 0), CVector3(2, 0, 1), CVector3(0, 1, 0));
  for (int i = 0; i < spanning; ++i) {
    const float y = static_cast<float>(2 * (i - spanning / 2) + 1);
    set.Triangle(CVector3(-1, y, 0), CVector3(1, y, 0), CVector3(1, y + 0.5f, 0));
  }
  for (int i = 0; i < 1000; ++i) {
    const float y = static_cast<float>(2 * (i - 500) + 1);
    set.Triangle(CVector3(2, y, 0), CVector3(3, y, 0), CVector3(3, y + 0.5f, 0));
  }
}

TEST(BSPTreeTest, ACandidateSplittingExactlyTwoHundredIsTakenAtOnceAndOneSplittingMoreNever) {
  const struct {
    int spanning;
    int expected;
  } cases[] = {{CBSPNode::kLeastSplits, 0}, {CBSPNode::kLeastSplits + 1, 1}, {CBSPNode::kLeastSplits - 1, 1}};
  for (const auto& c : cases) {
    PolygonSet set;
    BuildSplitCountSet(set, c.spanning);
    CBSPNode node;
    EXPECT_EQ(node.ChooseSplitter(set.list), c.expected) << c.spanning << " split";
    EXPECT_EQ(set.list[c.expected]->usedAsSplitter, 1);
    EXPECT_EQ(set.list[1 - c.expected]->usedAsSplitter, 0);
  }
}

// count small triangles in the plane z = z, facing -z.
void AddTiles(PolygonSet& set, float z, int count) {
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>(2 * i);
    set.Triangle(CVector3(x, 0, z), CVector3(x, 1, z), CVector3(x + 1, 0, z), CVector3(0, 0, -1));
  }
}

TEST(BSPTreeTest, TheFirstAcceptableCandidateWinsNotTheBest) {
  // 17 tiles at z = 10, one at z = 20, 19 at z = 30. A tile at z = 10 leaves 17 in front and 20
  // behind (balance 0.85); the one at z = 20 leaves 18 and 19 (0.95), better but later.
  const struct {
    float firstThreshold;
    int expected;
  } cases[] = {{0.8f, 0}, {0.9f, 17}};
  for (const auto& c : cases) {
    PolygonSet set;
    AddTiles(set, 10.0f, 17);
    AddTiles(set, 20.0f, 1);
    AddTiles(set, 30.0f, 19);
    CBSPNode node;
    node.minRelation = c.firstThreshold;
    EXPECT_EQ(node.ChooseSplitter(set.list), c.expected) << "threshold " << c.firstThreshold;
  }
}

TEST(BSPTreeTest, UsedSplittersAreSkippedUntilTheFallback) {
  PolygonSet set;
  set.WallFacingMinusZ(10.0f, 5.0f);
  set.WallFacingMinusZ(20.0f, 5.0f);
  for (CPolygon* polygon : set.list) polygon->usedAsSplitter = 1;
  // Every candidate is used: the fallback takes the one with the fewest splits (none split, so the
  // first with polygons on both sides).
  CBSPNode node;
  EXPECT_EQ(node.ChooseSplitter(set.list), 0);
  // A set no plane can divide has no splitter at all.
  PolygonSet flat;
  flat.Triangle(CVector3(0, 0, 0), CVector3(0, 1, 0), CVector3(1, 0, 0));
  flat.Triangle(CVector3(2, 0, 0), CVector3(2, 1, 0), CVector3(3, 0, 0));
  EXPECT_EQ(node.ChooseSplitter(flat.list), -1);
}

// Long vertical walls along the tangents of a circle: every wall's plane crosses every other wall
// within its length, so each candidate at the root splits both triangles of every other wall.
void BuildCrossingWalls(PolygonSet& set, int wallCount) {
  const float radius = 10.0f, halfLength = 80.0f;
  for (int i = 0; i < wallCount; ++i) {
    const float angle = 0.9f * 3.14159265f * static_cast<float>(i) / static_cast<float>(wallCount);
    const CVector3 touch(radius * std::cos(angle), 0, radius * std::sin(angle));
    const CVector3 along(-std::sin(angle), 0, std::cos(angle));
    const CVector3 a(touch.x - halfLength * along.x, -5, touch.z - halfLength * along.z);
    const CVector3 b(touch.x + halfLength * along.x, -5, touch.z + halfLength * along.z);
    const CVector3 c(b.x, 5, b.z), d(a.x, 5, a.z);
    const CVector3 inward(-std::cos(angle), 0, -std::sin(angle));
    set.Triangle(a, b, c, inward);
    set.Triangle(a, c, d, inward);
  }
}

TEST(BSPTreeTest, ASetWhoseCandidatesAllSplitMoreThanTwoHundredStillBuilds) {
  PolygonSet set;
  BuildCrossingWalls(set, 102);
  // Every root candidate splits more than the limit, so no sweep can accept one.
  for (size_t i = 0; i < set.list.size(); i += 37) {
    int splits = 0;
    for (const CPolygon* other : set.list)
      splits += set.list[i]->ClassifyPolygon(*other) == CPolygon::SPANNING;
    ASSERT_GT(splits, CBSPNode::kLeastSplits);
  }
  float inputArea = 0.0f;
  for (const CPolygon* polygon : set.list) inputArea += PolygonArea(*polygon);

  CBSPTree tree(set.list);
  ASSERT_FALSE(tree.root->isLeaf);
  ASSERT_NE(tree.root->front, nullptr);
  ASSERT_NE(tree.root->back, nullptr);
  tree.Triangulate();
  float leafArea = 0.0f;
  for (const CBSPNode* leaf : Leaves(tree)) {
    for (const CPolygon* polygon : leaf->polygons) {
      if (polygon->vertexCount == 3) leafArea += PolygonArea(*polygon);
    }
  }
  EXPECT_NEAR(leafArea, inputArea, inputArea * 1e-4f);
}

TEST(BSPTreeTest, AQuadLeafBecomesTwoTrianglesAndKeepsTheQuad) {
  PolygonSet set;
  CPolygon* quad = set.Polygon({CVector3(0, 0, 5), CVector3(0, 4, 5), CVector3(4, 4, 5), CVector3(4, 0, 5)});
  const CVector3 uv[4] = {CVector3(0, 0, 0), CVector3(0, 1, 0), CVector3(1, 1, 0), CVector3(1, 0, 0)};
  quad->SetTexCoords(uv);
  quad->material.lightParameter = 3.0f;
  CBSPTree tree(set.list);
  ASSERT_TRUE(tree.root->isLeaf);
  tree.Triangulate();
  const std::vector<CPolygon*>& polygons = tree.root->polygons;
  ASSERT_EQ(polygons.size(), 3u);
  EXPECT_EQ(polygons[0], quad);
  EXPECT_EQ(quad->vertexCount, 4);
  float area = 0.0f;
  for (size_t i = 1; i < polygons.size(); ++i) {
    const CPolygon& triangle = *polygons[i];
    ASSERT_EQ(triangle.vertexCount, 3);
    EXPECT_EQ(triangle.material.lightParameter, 3.0f);
    area += PolygonArea(triangle);
    // Cut along the 0-2 diagonal: each triangle holds both of its ends.
    int diagonalEnds = 0;
    for (const CVector3& v : triangle.vertices) {
      diagonalEnds += v.Equals(quad->vertices[0]) || v.Equals(quad->vertices[2]);
    }
    // Texture coordinates are those of the corners (u = x / 4, v = y / 4 here).
    EXPECT_EQ(diagonalEnds, 2);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(triangle.texCoords[k].x, triangle.vertices[k].x / 4.0f, 1e-5f);
      EXPECT_NEAR(triangle.texCoords[k].y, triangle.vertices[k].y / 4.0f, 1e-5f);
    }
  }
  EXPECT_NEAR(area, 16.0f, 1e-4f);
}

TEST(BSPTreeTest, APolygonTheFixedCutPointCannotCutBecomesAFanFromVertexZero) {
  // The plane z = 10 holds the cut point (200, 20, 10): the cutting plane is the polygon's own.
  PolygonSet set;
  CPolygon* pentagon = set.Polygon(
      {CVector3(0, 0, 10), CVector3(0, 2, 10), CVector3(1, 3, 10), CVector3(2, 2, 10), CVector3(2, 0, 10)});
  CBSPTree tree(set.list);
  ASSERT_TRUE(tree.root->isLeaf);
  tree.Triangulate();
  const std::vector<CPolygon*>& polygons = tree.root->polygons;
  ASSERT_EQ(polygons.size(), 4u);
  float area = 0.0f;
  for (size_t i = 1; i < polygons.size(); ++i) {
    ASSERT_EQ(polygons[i]->vertexCount, 3);
    EXPECT_TRUE(polygons[i]->vertices[0].Equals(pentagon->vertices[0]));
    EXPECT_TRUE(polygons[i]->vertices[1].Equals(pentagon->vertices[i]));
    area += PolygonArea(*polygons[i]);
  }
  EXPECT_NEAR(area, PolygonArea(*pentagon), 1e-4f);
}

// A random level of triangles in a box: the tree must keep every triangle's area (split pieces
// and their triangles together) and leave only convex sets in its leaves.
TEST(BSPTreeTest, ARandomLevelKeepsItsAreaAndHasOnlyConvexLeaves) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
  std::uniform_real_distribution<float> offset(-15.0f, 15.0f);
  PolygonSet set;
  while (set.list.size() < 300) {
    const CVector3 centre(coordinate(random), coordinate(random), coordinate(random));
    const CVector3 p0(centre.x + offset(random), centre.y + offset(random), centre.z + offset(random));
    const CVector3 p1(centre.x + offset(random), centre.y + offset(random), centre.z + offset(random));
    const CVector3 p2(centre.x + offset(random), centre.y + offset(random), centre.z + offset(random));
    if (TriangleArea(p0, p1, p2) < 1.0f) continue;
    CPolygon* triangle = set.Triangle(p0, p1, p2);
    const CVector3 uv[3] = {CVector3(0, 0, 0), CVector3(1, 0, 0), CVector3(0, 1, 0)};
    triangle->SetTexCoords(uv);
  }
  float inputArea = 0.0f;
  for (const CPolygon* polygon : set.list) inputArea += PolygonArea(*polygon);

  CBSPTree tree(set.list);
  const std::vector<const CBSPNode*> leaves = Leaves(tree);
  ASSERT_GT(leaves.size(), 1u);
  for (const CBSPNode* leaf : leaves) {
    EXPECT_TRUE(CBSPNode::IsConvexSet(leaf->polygons));
    for (const CPolygon* polygon : leaf->polygons) {
      for (const CVector3& v : polygon->vertices) {
        EXPECT_TRUE(v.x >= leaf->bounds.minX && v.x <= leaf->bounds.maxX && v.y >= leaf->bounds.minY &&
                    v.y <= leaf->bounds.maxY && v.z >= leaf->bounds.minZ && v.z <= leaf->bounds.maxZ);
      }
    }
  }
  tree.Triangulate();
  float drawnArea = 0.0f;
  for (const CBSPNode* leaf : leaves) {
    for (const CPolygon* polygon : leaf->polygons) {
      if (polygon->vertexCount == 3) drawnArea += PolygonArea(*polygon);
    }
  }
  EXPECT_NEAR(drawnArea, inputArea, inputArea * 1e-4f);

  // Sample points of each input triangle are covered by some leaf triangle in its plane.
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (size_t t = 0; t < set.list.size(); t += 7) {
    const CPolygon& input = *set.list[t];
    float a = unit(random), b = unit(random);
    if (a + b > 1.0f) {
      a = 1.0f - a;
      b = 1.0f - b;
    }
    CVector3 toSecond, toThird;
    toSecond.SetDifference(input.vertices[1], input.vertices[0]);
    toThird.SetDifference(input.vertices[2], input.vertices[0]);
    const CVector3& origin = input.vertices[0];
    const CVector3 point(origin.x + a * toSecond.x + b * toThird.x, origin.y + a * toSecond.y + b * toThird.y,
                         origin.z + a * toSecond.z + b * toThird.z);
    bool covered = false;
    for (const CBSPNode* leaf : leaves) {
      for (const CPolygon* polygon : leaf->polygons) {
        if (covered || polygon->vertexCount != 3) continue;
        const CVector3* v = polygon->vertices.data();
        const float whole = TriangleArea(v[0], v[1], v[2]);
        const float parts = TriangleArea(point, v[1], v[2]) + TriangleArea(v[0], point, v[2]) +
                            TriangleArea(v[0], v[1], point);
        covered = whole > 0.0f && std::fabs(parts - whole) <= 1e-3f * whole + 1e-4f;
      }
    }
    EXPECT_TRUE(covered) << "triangle " << t;
  }
}

TEST(TangentSpaceTest, FollowsTheTextureDirectionsAndTurnsToTheSurfaceNormal) {
  // A floor triangle with u along +x and v along +z.
  const CVector3 vertices[3] = {CVector3(0, 0, 0), CVector3(2, 0, 0), CVector3(0, 0, 2)};
  const CVector3 uv[3] = {CVector3(0, 0, 0), CVector3(1, 0, 0), CVector3(0, 1, 0)};
  CVector3 tangent, binormal, normal;
  ComputeTangentSpace(vertices, uv, CVector3(0, 1, 0), tangent, binormal, normal);
  EXPECT_NEAR(tangent.x, 1.0f, 1e-6f);
  EXPECT_NEAR(normal.y, 1.0f, 1e-6f);
  // B is recomputed as T x N, at right angles to both.
  EXPECT_NEAR(std::fabs(binormal.z), 1.0f, 1e-6f);
  EXPECT_NEAR(binormal.Dot(tangent), 0.0f, 1e-6f);

  ComputeTangentSpace(vertices, uv, CVector3(0, -1, 0), tangent, binormal, normal);
  EXPECT_NEAR(normal.y, -1.0f, 1e-6f);
}

// Small and thin pieces of a textured triangle, as the tree cuts them, keep the triangle's frame;
// only texture coordinates along one line give none.
TEST(TangentSpaceTest, PiecesOfAnySizeKeepTheirTrianglesFrame) {
  struct Case {
    const char* what;
    CVector3 corners[3];
    bool framed;
  } cases[] = {
      {"the whole triangle", {CVector3(0, 0, 0), CVector3(8, 0, 0), CVector3(0, 0, 8)}, true},
      {"a small piece", {CVector3(1, 0, 1), CVector3(1.05f, 0, 1), CVector3(1, 0, 1.05f)}, true},
      {"a thin sliver", {CVector3(0, 0, 0), CVector3(6, 0, 0.02f), CVector3(6, 0, 0.05f)}, true},
      {"corners on one line", {CVector3(0, 0, 0), CVector3(2, 0, 2), CVector3(4, 0, 4)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The mapping of the whole triangle: a quarter of the texture per 8 units, u along x, v along z.
    CVector3 uv[3];
    for (int k = 0; k < 3; ++k) uv[k] = CVector3(c.corners[k].x / 32.0f, c.corners[k].z / 32.0f, 0);
    CVector3 tangent, binormal, normal;
    ComputeTangentSpace(c.corners, uv, CVector3(0, 1, 0), tangent, binormal, normal);
    if (c.framed) {
      EXPECT_NEAR(tangent.x, 1.0f, 1e-3f);
      EXPECT_NEAR(normal.y, 1.0f, 1e-3f);
    } else {
      EXPECT_EQ(tangent.x, 0.0f);
    }
  }
}

}  // namespace
