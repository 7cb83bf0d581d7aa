// The tree build against a plain, slow rendering of the splitter choice that tries every
// candidate against every polygon: up to the exact limit the fast build must make the very same
// tree, node by node. Above it, the build chooses among a sample and must still make a sound
// tree; it reports its progress and can be stopped.

#include "scene/BSPNodeSet.h"
#include "scene/BSPTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// The list holds plain pointers into the polygons that owned keeps alive. Growing owned, or
// returning a Level by value, moves the unique_ptrs and not the polygons, so the pointers in list
// stay valid.
struct Level {
  std::vector<std::unique_ptr<CPolygon>> owned;
  std::vector<CPolygon*> list;

  void Add(const CVector3& p0, const CVector3& p1, const CVector3& p2, const CVector3* normal = nullptr) {
    owned.push_back(std::make_unique<CPolygon>(p0, p1, p2));
    const CVector3 uv[3] = {CVector3(0, 0, 0), CVector3(1, 0, 0), CVector3(0, 1, 0)};
    owned.back()->SetTexCoords(uv);
    if (normal) owned.back()->SetNormal(*normal);
    list.push_back(owned.back().get());
  }
  // Fans the quad from corner a into triangles a-b-c and a-c-d. Both get the same given normal, so
  // the pair faces one way whatever the winding of the corners.
  void Quad(const CVector3& a, const CVector3& b, const CVector3& c, const CVector3& d, const CVector3& n) {
    Add(a, b, c, &n);
    Add(a, c, d, &n);
  }
};

// Triangles scattered at random, and a floor of tiles with boxes standing on it whose walls face
// outwards: the second is what levels look like, with many coplanar polygons and long chains.
Level ScatteredTriangles(int count, unsigned seed, float size = 15.0f) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f), offset(-size, size);
  Level level;
  while (static_cast<int>(level.list.size()) < count) {
    const CVector3 c(coordinate(random), coordinate(random), coordinate(random));
    CVector3 p[3];
    for (CVector3& v : p) v = CVector3(c.x + offset(random), c.y + offset(random), c.z + offset(random));
    CVector3 ab, ac, cross;
    ab.SetDifference(p[1], p[0]);
    ac.SetDifference(p[2], p[0]);
    ab.Cross(cross, ac);
    if (cross.Length() < 2.0f) continue;
    level.Add(p[0], p[1], p[2]);
  }
  return level;
}

Level FloorWithBoxes(int tilesPerSide, int boxes, unsigned seed) {
  std::mt19937 random(seed);
  Level level;
  // The floor is centred on the origin: 8 tiles of 20 give a half width of 80, so it covers -80 to
  // 80 in x and z.
  const float tile = 20.0f, half = tilesPerSide * tile * 0.5f;
  for (int i = 0; i < tilesPerSide; ++i)
    for (int j = 0; j < tilesPerSide; ++j) {
      const float x = -half + i * tile, z = -half + j * tile;
      level.Quad(CVector3(x, 0, z), CVector3(x, 0, z + tile), CVector3(x + tile, 0, z + tile),
                 CVector3(x + tile, 0, z), CVector3(0, 1, 0));
    }
  std::uniform_real_distribution<float> place(-half, half), size(4.0f, 30.0f), height(10.0f, 120.0f);
  for (int b = 0; b < boxes; ++b) {
    // The sizes are at least 4, so x1 > x0 and z1 > z0, which the corner orders below rely on.
    // Places are drawn independently, so boxes can cut into one another and give the build
    // polygons to split.
    const float x0 = place(random), z0 = place(random), x1 = x0 + size(random), z1 = z0 + size(random);
    // The boxes start half a unit above the floor, so none of their walls touches or crosses its
    // plane. They have four sides and a top but no bottom, which makes ten triangles each.
    const float y0 = 0.5f, y1 = y0 + height(random);
    level.Quad(CVector3(x0, y0, z0), CVector3(x0, y1, z0), CVector3(x1, y1, z0), CVector3(x1, y0, z0),
               CVector3(0, 0, -1));
    level.Quad(CVector3(x1, y0, z1), CVector3(x1, y1, z1), CVector3(x0, y1, z1), CVector3(x0, y0, z1),
               CVector3(0, 0, 1));
    level.Quad(CVector3(x0, y0, z1), CVector3(x0, y1, z1), CVector3(x0, y1, z0), CVector3(x0, y0, z0),
               CVector3(-1, 0, 0));
    level.Quad(CVector3(x1, y0, z0), CVector3(x1, y1, z0), CVector3(x1, y1, z1), CVector3(x1, y0, z1),
               CVector3(1, 0, 0));
    level.Quad(CVector3(x0, y1, z0), CVector3(x0, y1, z1), CVector3(x1, y1, z1), CVector3(x1, y1, z0),
               CVector3(0, 1, 0));
  }
  return level;
}

// The splitter choice as plainly as it can be said: every unused candidate in order, each counted
// against every polygon of the set in every sweep.
int PlainChoice(const std::vector<CPolygon*>& set) {
  float threshold = 0.8f;
  auto count = [&](const CPolygon& c, int& front, int& back, int& splits) {
    front = back = splits = 0;
    for (const CPolygon* p : set) {
      const int side = c.ClassifyPolygon(*p);
      if (side == CPolygon::IN_FRONT || side == CPolygon::ON_PLANE) ++front;
      if (side == CPolygon::BEHIND) ++back;
      // A split polygon leaves a piece on both sides, so it is counted in front and behind: front
      // + back equals the size of the set plus the splits.
      if (side == CPolygon::SPANNING) ++splits, ++front, ++back;
    }
  };
  auto relationOf = [](int front, int back) {
    // The balance is the smaller side over the larger, from 0 (one side empty) to 1 (even). With
    // 30 in front and 40 behind it is 0.75, which fails the first threshold of 0.8 but passes the
    // second of 0.32.
    if (front < back) return static_cast<float>(front) / back;
    return front > 0 ? static_cast<float>(back) / front : 0.0f;
  };
  for (int sweep = 0; sweep < CBSPNode::kMaxSplitterSweeps; ++sweep) {
    for (size_t i = 0; i < set.size(); ++i) {
      // The flag stays set on the polygon after the choice returns, so later calls deeper in the
      // tree pass over it in these sweeps too.
      if (set[i]->usedAsSplitter) continue;
      int front = 0, back = 0, splits = 0;
      count(*set[i], front, back, splits);
      const float relation = relationOf(front, back);
      // The first candidate that passes wins, not the best one, so the order of the set decides
      // the tree. A candidate with more than 200 splits can be chosen only by the fallback after
      // the sweeps.
      if ((relation > threshold && splits < 200) || (splits == 200 && relation > 0.0f)) {
        set[i]->usedAsSplitter = 1;
        return static_cast<int>(i);
      }
    }
    threshold /= 2.5f;
  }
  // The fallback takes the fewest splits among candidates with something on both sides, and also
  // considers polygons already used. The strict comparison keeps the earliest on a tie. If no
  // candidate divides the set, the result stays -1 and the caller makes a leaf.
  int best = -1, fewest = 1 << 30;
  for (size_t i = 0; i < set.size(); ++i) {
    int front = 0, back = 0, splits = 0;
    count(*set[i], front, back, splits);
    if (relationOf(front, back) > 0.0f && splits < fewest) best = static_cast<int>(i), fewest = splits;
  }
  if (best >= 0) set[best]->usedAsSplitter = 1;
  return best;
}

// A set is convex when no polygon has another one behind or crossing its plane; coplanar polygons
// are allowed. Both orders of a pair are tested, since A may lie in front of B while B lies behind
// A. An empty set or a single polygon counts as convex.
bool PlainConvex(const std::vector<CPolygon*>& set) {
  for (size_t i = 0; i < set.size(); ++i)
    for (size_t j = 0; j < set.size(); ++j) {
      if (i == j) continue;
      const int side = set[i]->ClassifyPolygon(*set[j]);
      if (side == CPolygon::BEHIND || side == CPolygon::SPANNING) return false;
    }
  return true;
}

// A leaf fills polygons and an inner node fills splitter, front and back. The polygons are not
// owned here: they belong to the input level or to the pieces passed to PlainBuild, and both must
// outlive any reading of the tree.
struct PlainNode {
  bool leaf = false;
  std::unique_ptr<CPolygon> splitter;
  std::vector<CPolygon*> polygons;
  std::unique_ptr<PlainNode> front, back;
};

std::unique_ptr<PlainNode> PlainBuild(const std::vector<CPolygon*>& set, Level& pieces) {
  auto node = std::make_unique<PlainNode>();
  // The convexity test has to come first, because PlainChoice flags the polygon it picks. Calling
  // it for a set that becomes a leaf would set flags that the test later compares with the real
  // build.
  const int chosen = PlainConvex(set) ? -1 : PlainChoice(set);
  if (chosen < 0) {
    node->leaf = true;
    node->polygons = set;
    return node;
  }
  const CPolygon& c = *set[chosen];
  // The splitter is a copy, so the chosen polygon stays in the set and is sorted into a child like
  // the others.
  node->splitter = std::make_unique<CPolygon>(c.vertices.data(), c.vertexCount);
  node->splitter->ComputePlane();
  node->splitter->SetNormal(c.normal);
  std::vector<CPolygon*> front, back;
  for (CPolygon* p : set) {
    const int side = node->splitter->ClassifyPolygon(*p);
    if (side == CPolygon::IN_FRONT || side == CPolygon::ON_PLANE) front.push_back(p);
    if (side == CPolygon::BEHIND) back.push_back(p);
    if (side == CPolygon::SPANNING) {
      std::unique_ptr<CPolygon> f, b;
      p->Split(*node->splitter, f, b);
      // The halves take the place of the polygon they came from, which keeps the order within each
      // side. Leaves are compared index by index, so that order matters. The raw pointers are
      // taken before the moves below, which leave f and b empty.
      front.push_back(f.get());
      back.push_back(b.get());
      pieces.owned.push_back(std::move(f));
      pieces.owned.push_back(std::move(b));
    }
  }
  node->back = PlainBuild(back, pieces);
  node->front = PlainBuild(front, pieces);
  return node;
}

// Coordinates are compared exactly, with no tolerance: the two builds are expected to make the
// same cuts in the same sequence, so even rounding must agree.
bool SameVertices(const CPolygon& a, const CPolygon& b) {
  if (a.vertexCount != b.vertexCount) return false;
  for (int i = 0; i < a.vertexCount; ++i)
    if (a.vertices[i].x != b.vertices[i].x || a.vertices[i].y != b.vertices[i].y ||
        a.vertices[i].z != b.vertices[i].z)
      return false;
  return true;
}

// Counts the nodes that differ between the two trees (0: the same tree).
int Differences(const CBSPNode* node, const PlainNode* plain) {
  if (!node || !plain) return node == nullptr && plain == nullptr ? 0 : 1;
  // A mismatch counts as one and its subtree is not visited, so a different choice at the root
  // gives 1 however much differs below it.
  if (node->isLeaf != plain->leaf) return 1;
  if (plain->leaf) {
    if (node->polygons.size() != plain->polygons.size()) return 1;
    for (size_t i = 0; i < plain->polygons.size(); ++i)
      if (!SameVertices(*node->polygons[i], *plain->polygons[i])) return 1;
    return 0;
  }
  if (!SameVertices(*node->splitter, *plain->splitter) || node->splitter->planeD != plain->splitter->planeD)
    return 1;
  return Differences(node->front, plain->front.get()) + Differences(node->back, plain->back.get());
}

void CollectLeaves(const CBSPNode* node, std::vector<const CBSPNode*>& leaves) {
  if (!node) return;
  if (node->isLeaf) {
    leaves.push_back(node);
    return;
  }
  CollectLeaves(node->front, leaves);
  CollectLeaves(node->back, leaves);
}

double AreaOf(const std::vector<CPolygon*>& polygons) {
  double area = 0.0;
  for (const CPolygon* p : polygons)
    for (int k = 1; k + 1 < p->vertexCount; ++k) {
      CVector3 ab, ac, cross;
      ab.SetDifference(p->vertices[k], p->vertices[0]);
      ac.SetDifference(p->vertices[k + 1], p->vertices[0]);
      ab.Cross(cross, ac);
      area += 0.5 * cross.Length();
    }
  return area;
}

TEST(BSPTreeBuildTest, BuildsTheSameTreeAsTheChoiceThatTriesEveryCandidate) {
  struct Case {
    const char* name;
    Level (*make)();
  };
  const Case cases[] = {
      {"scattered 400", [] { return ScatteredTriangles(400, 7); }},
      {"scattered 150", [] { return ScatteredTriangles(150, 99); }},
      {"floor with boxes", [] { return FloorWithBoxes(8, 25, 5); }},
  };
  for (const Case& c : cases) {
    // The two builds need separate copies, because choosing a splitter flags the input polygon and
    // one build would otherwise see the flags of the other.
    Level forTree = c.make(), forPlain = c.make();
    CBSPTree tree(forTree.list);
    Level pieces;
    const std::unique_ptr<PlainNode> plain = PlainBuild(forPlain.list, pieces);
    EXPECT_EQ(Differences(tree.root, plain.get()), 0) << c.name;
    EXPECT_EQ(tree.buildStats.sampledNodes, 0) << c.name;
    // Guards against a comparison that passes on a trivial tree, such as a single leaf.
    EXPECT_GT(tree.buildStats.splitters, 3) << c.name;
    // The input polygons chosen as splitters are flagged alike.
    for (size_t i = 0; i < forTree.list.size(); ++i)
      EXPECT_EQ(forTree.list[i]->usedAsSplitter, forPlain.list[i]->usedAsSplitter) << c.name << " " << i;
  }
}

TEST(BSPTreeBuildTest, TheFlatCountsEqualThePolygonsOwnClassification) {
  Level level = ScatteredTriangles(120, 3);
  const CBSPNodeSet flat(level.list);
  for (int c = 0; c < flat.Size(); ++c) {
    int front = 0, back = 0, splits = 0, othersBehind = 0;
    for (size_t p = 0; p < level.list.size(); ++p) {
      const int side = level.list[c]->ClassifyPolygon(*level.list[p]);
      front += side != CPolygon::BEHIND;
      back += side == CPolygon::BEHIND || side == CPolygon::SPANNING;
      splits += side == CPolygon::SPANNING;
      // Leaves the candidate itself out, so rounding in its own classification cannot make a
      // convex set look divided.
      if (static_cast<int>(p) != c) othersBehind += side == CPolygon::BEHIND || side == CPolygon::SPANNING;
    }
    const CBSPNodeSet::CCount count = flat.Count(c, 1 << 30);
    EXPECT_TRUE(count.complete);
    EXPECT_EQ(count.front, front);
    EXPECT_EQ(count.back, back);
    EXPECT_EQ(count.splits, splits);
    EXPECT_EQ(count.othersBehind, othersBehind);
    // A limit below the candidate's splits stops the count and says so.
    if (splits > 0) {
      // With 5 splits and a limit of 4, for example, the count has to give up.
      EXPECT_FALSE(flat.Count(c, splits - 1).complete);
    }
  }
}

TEST(BSPTreeBuildTest, ALevelAboveTheExactLimitStillGetsConvexLeavesHoldingAllOfItsArea) {
  Level level = FloorWithBoxes(30, 300, 11);
  const double area = AreaOf(level.list);
  CBSPBuildOptions options;
  options.exactLimit = 500;
  // The sampled choice alone, as far as it goes: with the growth bound, some leaves would keep
  // their polygons uncut.
  options.triangleBound = -1;
  CBSPTree tree(level.list, options);
  EXPECT_GT(tree.buildStats.sampledNodes, 0);
  std::vector<const CBSPNode*> leaves;
  CollectLeaves(tree.root, leaves);
  EXPECT_EQ(static_cast<int>(leaves.size()), tree.buildStats.leaves);
  EXPECT_EQ(tree.buildStats.nodes, tree.buildStats.leaves + tree.buildStats.splitters);
  std::vector<CPolygon*> placed;
  for (const CBSPNode* leaf : leaves) {
    EXPECT_TRUE(CBSPNode::IsConvexSet(leaf->polygons));
    placed.insert(placed.end(), leaf->polygons.begin(), leaf->polygons.end());
  }
  EXPECT_EQ(static_cast<int>(placed.size()), tree.buildStats.leafPolygons);
  EXPECT_NEAR(AreaOf(placed), area, area * 1e-4);
}

TEST(BSPTreeBuildTest, ProgressIsReportedAndAStoppedBuildLeavesEveryPolygonInALeaf) {
  Level level = FloorWithBoxes(20, 150, 2);
  const double area = AreaOf(level.list);
  int reports = 0;
  CBSPBuildOptions options;
  // A zero interval takes the clock out of the reports, so their number does not depend on the
  // speed of the machine.
  options.progressInterval = 0.0;
  options.progress = [&reports](const CBSPBuildProgress& progress) {
    EXPECT_GE(progress.pendingPolygons, 1);
    // Returns true for reports 1 to 4 and false for the fifth, which stops the build. The exact
    // count checked below also shows that no report follows the stop.
    return ++reports < 5;
  };
  CBSPTree tree(level.list, options);
  EXPECT_EQ(reports, 5);
  EXPECT_TRUE(tree.buildStats.cancelled);
  std::vector<const CBSPNode*> leaves;
  CollectLeaves(tree.root, leaves);
  std::vector<CPolygon*> placed;
  for (const CBSPNode* leaf : leaves)
    placed.insert(placed.end(), leaf->polygons.begin(), leaf->polygons.end());
  // The leaves of a stopped build may still be unsorted sets, so this checks their area and not
  // their convexity.
  EXPECT_NEAR(AreaOf(placed), area, area * 1e-4);
  tree.Triangulate();
  EXPECT_FALSE(tree.Triangles().empty());
}

}  // namespace

namespace {

int DrawnTriangles(const CBSPTree& tree) { return static_cast<int>(tree.Triangles().size()); }

}  // namespace

// Crossing triangles multiply under the splits without end (500 of them ran out of memory); the
// leaves hold at most the bound, whatever the level, and every input triangle's area stays drawn.
TEST(BSPTreeBuildTest, CrossingTrianglesGrowNoFurtherThanTheTriangleBound) {
  struct Case {
    int triangles;
    float size;  // of the triangles, in a cube of 200
    int bound;   // 0: the default
  };
  for (const Case& c : {Case{500, 80.0f, 0}, Case{2000, 60.0f, 0}, Case{3000, 15.0f, 4500}}) {
    Level level = ScatteredTriangles(c.triangles, 11, c.size);
    CBSPBuildOptions options;
    options.triangleBound = c.bound;
    CBSPTree tree(level.list, options);
    tree.Triangulate();
    const int bound = c.bound > 0 ? c.bound : CBSPBuildOptions::DefaultTriangleBound(c.triangles);
    EXPECT_EQ(tree.buildStats.triangleBound, bound);
    EXPECT_LE(DrawnTriangles(tree), bound) << c.triangles;
    EXPECT_GT(tree.buildStats.boundedNodes, 0) << c.triangles;
    // Nothing is lost: the drawn triangles cover the level's area.
    double before = 0.0, after = 0.0;
    auto area = [](const CPolygon& p) {
      CVector3 ab, ac, cross;
      ab.SetDifference(p.vertices[1], p.vertices[0]);
      ac.SetDifference(p.vertices[2], p.vertices[0]);
      ab.Cross(cross, ac);
      return 0.5 * cross.Length();
    };
    for (const CPolygon* p : level.list) before += area(*p);
    for (const CPolygon* p : tree.Triangles()) after += area(*p);
    EXPECT_NEAR(after, before, before * 1e-3) << c.triangles;
  }
  // Without a bound the same 500 triangles multiply far past it.
  Level unbounded = ScatteredTriangles(500, 11);
  CBSPBuildOptions options;
  options.triangleBound = -1;
  CBSPTree tree(unbounded.list, options);
  tree.Triangulate();
  EXPECT_EQ(tree.buildStats.boundedNodes, 0);
  EXPECT_GT(DrawnTriangles(tree), 3 * 500);
}

// A level of walls and floors stays far below the bound and gets the whole tree of the splitter
// choice: the same as with no bound at all.
TEST(BSPTreeBuildTest, TheBoundLeavesATreeOfWallsAndFloorsAsTheChoiceBuildsIt) {
  Level bounded = FloorWithBoxes(12, 30, 5), free = FloorWithBoxes(12, 30, 5);
  CBSPTree withBound(bounded.list);
  CBSPBuildOptions options;
  options.triangleBound = -1;
  CBSPTree withoutBound(free.list, options);
  EXPECT_EQ(withBound.buildStats.boundedNodes, 0);
  EXPECT_EQ(withBound.buildStats.nodes, withoutBound.buildStats.nodes);
  EXPECT_EQ(withBound.buildStats.cutPolygons, withoutBound.buildStats.cutPolygons);
  EXPECT_EQ(withBound.buildStats.depth, withoutBound.buildStats.depth);
}

// The candidates of a large node are spread over all of it: walls one behind the other whose
// well-balancing planes all come last in the set. The first 48 alone would only offer planes
// near the ends, and the choice would settle for a poor balance in a later sweep.
TEST(BSPTreeBuildTest, SampledSplitterCandidatesAreSpreadOverTheWholeNode) {
  constexpr int kWalls = 480;
  std::vector<int> order;
  for (int x = 0; x < kWalls; ++x)
    if (x < 214 || x > 266) order.push_back(x);
  for (int x = 214; x <= 266; ++x) order.push_back(x);
  Level level;
  const CVector3 facing(1, 0, 0);
  for (int x : order) {
    const float at = static_cast<float>(x);
    level.Quad(CVector3(at, 0, 0), CVector3(at, 10, 0), CVector3(at, 10, 10), CVector3(at, 0, 10), facing);
  }
  const CBSPNodeSet flat(level.list);
  CBSPNode node;
  bool convex = true;
  const int chosen = node.ChooseSplitterAmong(level.list, flat, CBSPBuildOptions::kSampledCandidates, convex);
  ASSERT_FALSE(convex);
  ASSERT_GE(chosen, 0);
  const CBSPNodeSet::CCount count = flat.Count(chosen, 1 << 30);
  EXPECT_GT(count.relation, node.minRelation)
      << "chose the wall at x = " << level.list[chosen]->vertices[0].x;
}
