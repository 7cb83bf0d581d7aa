#include "scene/Polygon.h"

#include <cstdint>
#include <cstring>

#include "renderer/ImmediateBatch.h"

namespace {

CVector3 UnitCross(const CVector3& a, const CVector3& b) {
  CVector3 result;
  a.Cross(result, b);
  result.Normalize();
  return result;
}

}  // namespace

// The first edge vector runs from p1 to p0, the opposite way to ComputePlane's, so the same three
// points in the same order give the reverse normal here.
CPolygon::CPolygon(const CVector3& p0, const CVector3& p1, const CVector3& p2)
    : vertices{p0, p1, p2}, texCoords(3), vertexCount(3) {
  CVector3 toFirst, fromFirst;
  toFirst.SetDifference(p0, p1);
  fromFirst.SetDifference(p2, p0);
  normal = UnitCross(toFirst, fromFirst);
  planeD = -normal.Dot(vertices[0]);
}

// Only p0, p1 and p3 determine the plane; p2 is expected to lie on it.
CPolygon::CPolygon(const CVector3& p0, const CVector3& p1, const CVector3& p2, const CVector3& p3)
    : vertices{p0, p1, p2, p3}, texCoords(4), vertexCount(4) {
  CVector3 toFirst, fromFirst;
  toFirst.SetDifference(p0, p1);
  fromFirst.SetDifference(p3, p0);
  normal = UnitCross(toFirst, fromFirst);
  planeD = -normal.Dot(vertices[0]);
}

// A negative count is treated as zero. The sizes are taken from vertices, which therefore has to
// be declared before the other two members in the class.
CPolygon::CPolygon(const CVector3* points, int count)
    : vertices(points, points + (count > 0 ? count : 0)),
      texCoords(vertices.size()),
      vertexCount(static_cast<int>(vertices.size())) {
  ComputePlane();
}

// Only makes room for the points; once they are filled in, ComputePlane must be called to get a
// plane that fits them.
CPolygon::CPolygon(int count)
    : vertices(count > 0 ? count : 0),
      texCoords(vertices.size()),
      vertexCount(static_cast<int>(vertices.size())) {}

void CPolygon::ComputePlane() {
  if (vertexCount < 3) {
    normal.Zero();
    planeD = 0.0f;
    return;
  }
  CVector3 firstEdge, lastEdge;
  firstEdge.SetDifference(vertices[1], vertices[0]);
  // Uses just the two edges at vertex 0, so those must not be parallel even when the remaining
  // vertices span a proper area.
  lastEdge.SetDifference(vertices[vertexCount - 1], vertices[0]);
  normal = UnitCross(firstEdge, lastEdge);
  planeD = -normal.Dot(vertices[0]);
}

void CPolygon::SetTexCoords(const CVector3* newTexCoords) {
  for (int i = 0; i < vertexCount; ++i) texCoords[i].Set(newTexCoords[i].x, newTexCoords[i].y, 0.0f);
}

// The normal is taken as given, without normalising; a non-unit one would scale the distances that
// are compared with kPlaneEpsilon.
void CPolygon::SetNormal(const CVector3& newNormal) {
  normal = newNormal;
  planeD = vertexCount > 0 ? -normal.Dot(vertices[0]) : 0.0f;
}

// Points closer to the plane than kPlaneEpsilon count as on it. Split tests the sign of the
// result, so IN_FRONT must stay positive, BEHIND negative and ON_PLANE zero.
int CPolygon::ClassifyPoint(const CVector3& p) const {
  const float distance = Distance(p);
  if (distance >= kPlaneEpsilon) return IN_FRONT;
  if (distance <= -kPlaneEpsilon) return BEHIND;
  return ON_PLANE;
}

int CPolygon::ClassifyPolygon(const CPolygon& other) const {
  int frontCount = 0, backCount = 0;
  for (int i = 0; i < other.vertexCount; ++i) {
    const int side = ClassifyPoint(other.vertices[i]);
    if (side == IN_FRONT) ++frontCount;
    if (side == BEHIND) ++backCount;
  }
  // Vertices on the plane do not vote: sides of on, front, front give IN_FRONT, and ON_PLANE needs
  // every vertex on it.
  if (frontCount > 0 && backCount > 0) return SPANNING;
  if (frontCount > 0) return IN_FRONT;
  if (backCount > 0) return BEHIND;
  return ON_PLANE;
}

// Sutherland-Hodgman against one plane, starting from the edge that closes the polygon. Vertices
// on the plane go to both pieces, and every edge that crosses from one side to the other adds its
// cut point to both; so a polygon with vertices on both sides gives two pieces of three or more.
void CPolygon::Split(const CPolygon& splitter, std::unique_ptr<CPolygon>& frontOut,
                     std::unique_ptr<CPolygon>& backOut) const {
  // The outputs are released before anything is read, so neither may own this polygon or the
  // splitter.
  frontOut.reset();
  backOut.reset();
  if (vertexCount == 0) return;
  std::vector<CVector3> frontPoints, backPoints, frontUV, backUV;
  frontPoints.reserve(vertexCount + 1);
  backPoints.reserve(vertexCount + 1);
  frontUV.reserve(vertexCount + 1);
  backUV.reserve(vertexCount + 1);

  CVector3 a = vertices[vertexCount - 1];
  CVector3 uvA = texCoords[vertexCount - 1];
  int sideA = splitter.ClassifyPoint(a);
  auto addCut = [&](const CVector3& b, const CVector3& uvB) {
    const float distanceA = splitter.Distance(a);
    const float distanceB = splitter.Distance(b);
    // The distances have opposite signs here, so the divisor cannot vanish. With distances 2 and
    // -1, t is 2 / 3, two thirds of the way from a to b.
    const float t = distanceA / (distanceA - distanceB);
    CVector3 edge;
    edge.SetDifference(b, a);
    const CVector3 cut(a.x + t * edge.x, a.y + t * edge.y, a.z + t * edge.z);
    CVector3 fromA;
    fromA.SetDifference(cut, a);
    const float ratio = fromA.Length() / edge.Length();
    const CVector3 uv(uvA.x + ratio * (uvB.x - uvA.x), uvA.y + ratio * (uvB.y - uvA.y), 0.0f);
    frontPoints.push_back(cut);
    backPoints.push_back(cut);
    frontUV.push_back(uv);
    backUV.push_back(uv);
  };
  for (int i = 0; i < vertexCount; ++i) {
    const CVector3& b = vertices[i];
    const CVector3& uvB = texCoords[i];
    const int sideB = splitter.ClassifyPoint(b);
    if (sideB > 0) {
      // The cut goes in before b to keep the winding order, and before a is advanced, because the
      // lambda reads a and uvA by reference.
      if (sideA < 0) addCut(b, uvB);
      frontPoints.push_back(b);
      frontUV.push_back(uvB);
    } else if (sideB < 0) {
      if (sideA > 0) addCut(b, uvB);
      backPoints.push_back(b);
      backUV.push_back(uvB);
    } else {
      frontPoints.push_back(b);
      backPoints.push_back(b);
      frontUV.push_back(uvB);
      backUV.push_back(uvB);
    }
    a = b;
    uvA = uvB;
    sideA = sideB;
  }

  auto makePiece = [this](const std::vector<CVector3>& points, const std::vector<CVector3>& uv) {
    // This constructor derives the plane from the piece's own points. A polygon that merely
    // touches the splitter gives one side a piece of one or two points, which has a zero normal.
    auto piece = std::make_unique<CPolygon>(points.data(), static_cast<int>(points.size()));
    piece->material = material;
    piece->texCoords = uv;
    return piece;
  };
  if (!frontPoints.empty()) frontOut = makePiece(frontPoints, frontUV);
  if (!backPoints.empty()) backOut = makePiece(backPoints, backUV);
}

// Every casting polygon gets a prism of its own, with no silhouette search: the level is drawn
// with one stencil set-up per polygon, and a closed prism counts right whatever its neighbours do.
CVector3 CPolygon::ExtrudedVertex(const CVector3& vertex, const CVector3& lightPosition) {
  CVector3 away;
  away.SetDifference(vertex, lightPosition);
  away.Normalize();
  return CVector3(vertex.x + kShadowExtrusion * away.x, vertex.y + kShadowExtrusion * away.y,
                  vertex.z + kShadowExtrusion * away.z);
}

namespace {

// Bit order rather than value order, so that 0 and -0 (distinct corners to the vertex sharing)
// are told apart too.
bool ComesFirst(const CVector3& a, const CVector3& b) {
  const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
  std::uint32_t ba[3] = {0, 0, 0}, bb[3] = {0, 0, 0};
  std::memcpy(ba, pa, sizeof ba);
  std::memcpy(bb, pb, sizeof bb);
  for (int k = 0; k < 3; ++k)
    if (ba[k] != bb[k]) return ba[k] < bb[k];
  return false;
}

}  // namespace

void CPolygon::SideTriangles(const CVector3& from, const CVector3& to, int order[6]) {
  // Both triangles start at the near copy of the later corner, and the other way round each is the
  // same triangle with its last two corners swapped: a rasteriser that sets up edges and depth from
  // the first corner then gives both ways the same pixels and depths.
  static constexpr int kFromFirst[6] = {2, 0, 1, 2, 1, 3};
  static constexpr int kToFirst[6] = {0, 1, 3, 0, 3, 2};
  std::memcpy(order, ComesFirst(from, to) ? kFromFirst : kToFirst, sizeof kFromFirst);
}

void CPolygon::DrawShadowVolume(const CVector3& lightPosition, const std::vector<bool>* sides) const {
  if (vertexCount < 3) return;
  std::vector<CVector3> extruded(vertexCount);
  for (int i = 0; i < vertexCount; ++i) extruded[i] = ExtrudedVertex(vertices[i], lightPosition);
  CImmediateBatch triangles(BATCH_TRIANGLES);
  auto emit = [&triangles](const CVector3& v) { triangles.Vertex(v.x, v.y, v.z); };
  for (int k = 1; k + 1 < vertexCount; ++k) {
    emit(vertices[0]);
    emit(vertices[k]);
    emit(vertices[k + 1]);
  }
  for (int k = 1; k + 1 < vertexCount; ++k) {
    emit(extruded[k + 1]);
    emit(extruded[k]);
    emit(extruded[0]);
  }
  for (int i = 0; i < vertexCount; ++i) {
    if (sides && !(*sides)[i]) continue;
    const int j = (i + 1) % vertexCount;
    const CVector3* quad[4] = {&vertices[i], &extruded[i], &vertices[j], &extruded[j]};
    int order[6] = {0, 0, 0, 0, 0, 0};
    SideTriangles(vertices[i], vertices[j], order);
    for (int pick : order) emit(*quad[pick]);
  }
}
