// Building an object: its definition, its scaled mesh with tangent frames, face planes and edge
// neighbours, its collision shape and its GL buffers.

#include "physics/Object.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/Report.h"
#include "platform/FileSystem.h"
#include "renderer/BufferObject.h"
#include "scene/MaterialManager.h"

static_assert(sizeof(CVector3) == 3 * sizeof(float), "positions are handed on as packed x, y, z floats");

namespace {

constexpr float kThousandth = 0.001f;
// The bounds are the vertex bounds grown by this on every side.
constexpr float kBoundsMargin = 0.1f;
constexpr int kPathCapacity = 512;
// The %255s in ReadDefinitionItems depends on this size: 255 characters and the terminator.
constexpr int kWordCapacity = 256;

struct Keyword {
  const char* word;
  int code;
};

constexpr Keyword kShapeKeywords[] = {{"BOX", SHAPE_BOX},
                                      {"SPHERE", SHAPE_SPHERE},
                                      {"CYLINDER", SHAPE_CYLINDER},
                                      {"CONE", SHAPE_CONE},
                                      {"CAPSULE", SHAPE_CAPSULE},
                                      {"CHAMFER_CYLINDER", SHAPE_CHAMFER_CYLINDER},
                                      {"CONVEX_HULL", SHAPE_CONVEX_HULL}};

// The comparison is exact, including case, and a word that is not in the table gives 0.
template <size_t N>
int MatchKeyword(const Keyword (&table)[N], const char* word) {
  for (const Keyword& keyword : table) {
    if (std::strcmp(keyword.word, word) == 0) return keyword.code;
  }
  return 0;
}

// The definition file's items in their order. Numbers are thousandths.
struct Definition {
  char materialName[kWordCapacity] = {};
  int vector0[4] = {};
  int vector1[4] = {};
  int scale[4] = {};
  int vector3[4] = {};
  int param0 = 0;
  int param1[3] = {};
  int param2[3] = {};
  int param3[3] = {};
  char shapeWord[kWordCapacity] = {};
  char sizingWord[kWordCapacity] = {};
  char surfaceWord[kWordCapacity] = {};
  int param4 = 0;
};

// Reads every item; false at the first one that is missing or not a number.
bool ReadDefinitionItems(FILE* file, Definition& d) {
  auto readInts = [file](int* values, int count) {
    for (int i = 0; i < count; ++i) {
      if (std::fscanf(file, "%d", &values[i]) != 1) return false;
    }
    return true;
  };
  // Words are bounded by their buffers: a longer word is cut into the next item and fails there.
  auto readWord = [file](char* word) { return std::fscanf(file, "%255s", word) == 1; };
  // The calls stand in file order and && stops at the first failure, so moving one would read
  // every later item from the wrong place.
  return readWord(d.materialName) && readInts(d.vector0, 4) && readInts(d.vector1, 4) &&
         readInts(d.scale, 4) && readInts(d.vector3, 4) && readInts(&d.param0, 1) && readInts(d.param1, 3) &&
         readInts(d.param2, 3) && readInts(d.param3, 3) && readWord(d.shapeWord) && readWord(d.sizingWord) &&
         readWord(d.surfaceWord) && readInts(&d.param4, 1);
}

CVector3 Thousandths(const int* values) {
  return CVector3(values[0] * kThousandth, values[1] * kThousandth, values[2] * kThousandth);
}

}  // namespace

int ShapeKindFromKeyword(const char* keyword) { return MatchKeyword(kShapeKeywords, keyword); }

CObject::CObject() { bounds.Set(0, 0, 0, 0, 0, 0); }

CObject::~CObject() {
  if (!shapeOwnedByBody) delete shape;
}

// Empties the geometry but leaves the definition values alone. BuildMesh relies on that: it calls
// this first and reads scale afterwards.
void CObject::Clear() {
  positions.clear();
  texCoords.clear();
  normals.clear();
  tangents.clear();
  binormals.clear();
  interleaved.clear();
  indices.clear();
  shadowVertices.clear();
  facePlanes.clear();
  faceFlags.clear();
  neighbours.clear();
  edgeFlags.clear();
  InvalidateShadowVolumes();
  vertexCount = faceCount = indexCount = 0;
  // A shape marked as owned by a body is only forgotten here, since deleting it as well would free
  // it twice.
  if (!shapeOwnedByBody) delete shape;
  shape = nullptr;
  shapeOwnedByBody = false;
}

// The defaults go in first because ReadDefinition can return before it has stored any value; after
// such a failure the scale is 1 and the bounds are zero.
bool CObject::LoadFromModel(const C3DSModel& model, int objectIndex, bool isStatic) {
  bounds.Set(0, 0, 0, 0, 0, 0);
  const float defaultVector0[4] = {0, 0, 0, 1};
  std::copy(defaultVector0, defaultVector0 + 4, vector0);
  std::fill(vector1, vector1 + 4, 0.0f);
  std::fill(scale, scale + 4, 1.0f);
  noParam4 = true;
  indexed = true;
  param4 = 0.0f;
  renderMode = RENDER_MODE_BUFFERS;
  return ReadDefinition(model, objectIndex, isStatic);
}

bool CObject::ReadDefinition(const C3DSModel& model, int objectIndex, bool isStatic) {
  if (objectIndex < 0 || objectIndex >= static_cast<int>(model.objects.size())) {
    Report("physics", "Object %d is not in the model.", objectIndex);
    return false;
  }
  const C3DSObject& source = model.objects[objectIndex];
  if (source.materialID < 0 || source.materialID >= static_cast<int>(model.materials.size())) {
    Report("physics", "Object %s has no material to find its definition by.", source.name);
    name = source.name;
    return false;
  }
  // The material's name is also the name of the definition file, so objects that share a material
  // share one definition, scale and shape included. isStatic only selects the folder.
  name = model.materials[source.materialID].name;
  char path[kPathCapacity] = {};
  std::snprintf(path, sizeof(path), isStatic ? "Data//StaticObjectInfo//%s" : "Data//DynamicObjectInfo//%s",
                name.c_str());
  FILE* file = platform::OpenFile(path, "r");
  if (!file) {
    Report("physics", "CAN NOT OPEN OBJECT DEFINITION FILE %s", path);
    return false;
  }
  // The items are read into a local record first, so a file that breaks off halfway changes none
  // of the object's vectors, its scale or its material.
  Definition definition;
  const bool complete = ReadDefinitionItems(file, definition);
  std::fclose(file);
  if (!complete) {
    Report("physics", "Object definition %s is incomplete or holds text where a number belongs.", path);
    return false;
  }

  char materialPath[kPathCapacity] = {};
  std::snprintf(materialPath, sizeof(materialPath), "Data//Materials//%s", definition.materialName);
  material = CMaterialManager::Instance()->LoadMaterial(materialPath);

  // The file holds whole numbers: 1500 becomes 1.5, and an unscaled axis is written as 1000.
  for (int i = 0; i < 4; ++i) {
    vector0[i] = definition.vector0[i] * kThousandth;
    vector1[i] = definition.vector1[i] * kThousandth;
    scale[i] = definition.scale[i] * kThousandth;
  }
  // Only three of the four numbers are kept; the fourth is read to stay in step with the items
  // after it.
  for (int i = 0; i < 3; ++i) vector3[i] = definition.vector3[i] * kThousandth;

  shapeKind = ShapeKindFromKeyword(definition.shapeWord);
  // Must follow the scale, which is baked into the positions, and precede BuildSimpleShape, which
  // measures those positions. Its call to Clear would also drop a shape built earlier.
  BuildMesh(model, objectIndex);
  // With any other sizing word no shape is built, so shape stays null after the Clear in BuildMesh
  // and the bounds keep their earlier value.
  if (std::strcmp(definition.sizingWord, "SIMPLECALCULATION") == 0) BuildSimpleShape(shapeKind);

  const int surface = SurfaceKindFromName(definition.surfaceWord);
  // SURFACE_NONE is replaced here, before the value is copied to the shape, so that object and
  // shape agree on the kind.
  surfaceKind = surface == SURFACE_NONE ? SURFACE_DEFAULT : surface;
  param4 = definition.param4 * kThousandth;
  // This only ever clears the flag; LoadFromModel sets it to true before each load.
  if (param4 != 0.0f) noParam4 = false;
  // There is no shape when the sizing word asked for none, the mesh has no vertices or the shape
  // kind has no case in BuildSimpleShape.
  if (shape) {
    shape->param0 = definition.param0 * kThousandth;
    shape->param1 = Thousandths(definition.param1);
    shape->param2 = Thousandths(definition.param2);
    shape->param3 = Thousandths(definition.param3);
    shape->surfaceKind = surfaceKind;
    shape->param4 = param4;
    shape->noParam4 = noParam4;
  }
  // Comes last because it uploads the arrays filled by BuildMesh. Its result does not decide the
  // load: an object without buffers still counts as loaded.
  CreateBuffers();
  return true;
}

// Every vertex takes the tangent frame of the last face that writes it: the primitives and level
// meshes this draws have one face per vertex set, so nothing is averaged.
void CObject::BuildMesh(const C3DSModel& model, int objectIndex) {
  // Clearing before the index check means that a bad index leaves an empty mesh rather than the
  // previous one.
  Clear();
  if (objectIndex < 0 || objectIndex >= static_cast<int>(model.objects.size())) return;
  const C3DSObject& source = model.objects[objectIndex];
  // The arrays are sized from what the model really holds, not from its counts.
  vertexCount = static_cast<int>(source.verts.size());
  // Without vertices there must be no faces either: the fallback to corner 0 below would read the
  // first element of an empty array.
  faceCount = vertexCount > 0 ? static_cast<int>(source.faces.size()) : 0;
  indexCount = 3 * faceCount;
  positions.assign(vertexCount, CVector3(0, 0, 0));
  texCoords.assign(2 * static_cast<size_t>(vertexCount), 0.0f);
  normals.assign(vertexCount, CVector3(0, 0, 0));
  tangents.assign(vertexCount, CVector3(0, 0, 0));
  binormals.assign(vertexCount, CVector3(0, 0, 0));
  interleaved.assign(static_cast<size_t>(vertexCount) * kInterleavedFloats, 0.0f);
  shadowVertices.assign(6 * static_cast<size_t>(vertexCount), 0.0f);
  indices.assign(indexCount, 0);
  facePlanes.assign(faceCount, CPlane());

  auto scaled = [&](int v) {
    const CVector3& p = source.verts[v];
    return CVector3(p.x * scale[0], p.y * scale[1], p.z * scale[2]);
  };
  auto texCoord = [&](int v) {
    return v < static_cast<int>(source.texVerts.size()) ? source.texVerts[v] : C3DSTexCoord();
  };

  for (int f = 0; f < faceCount; ++f) {
    int corners[3];
    for (int c = 0; c < 3; ++c) {
      const int v = source.faces[f].vertIndex[c];
      // An index outside the vertex array is replaced by 0, so every stored index can be used
      // without a further check, here, in ComputeNeighbours and when drawing. The face keeps its
      // place in the arrays but changes its form.
      corners[c] = (v >= 0 && v < vertexCount) ? v : 0;
      indices[3 * f + c] = corners[c];
    }
    const CVector3 p0 = scaled(corners[0]), p1 = scaled(corners[1]), p2 = scaled(corners[2]);
    const C3DSTexCoord t0 = texCoord(corners[0]), t1 = texCoord(corners[1]), t2 = texCoord(corners[2]);
    // Both edges start at the middle corner p1, and the texture differences below are taken from
    // t1 to match.
    const CVector3 e1(p0.x - p1.x, p0.y - p1.y, p0.z - p1.z);
    const CVector3 e2(p2.x - p1.x, p2.y - p1.y, p2.z - p1.z);
    CVector3 faceNormal;
    // The order of the operands decides which side of the face the normal points to; swapping them
    // would turn it round.
    e2.Cross(faceNormal, e1);
    faceNormal.Normalize();
    // The two edges are weighted so that their changes in v cancel, which leaves the direction in
    // which only u changes.
    CVector3 tangent(e1.x * (t2.v - t1.v) - e2.x * (t0.v - t1.v), e1.y * (t2.v - t1.v) - e2.y * (t0.v - t1.v),
                     e1.z * (t2.v - t1.v) - e2.z * (t0.v - t1.v));
    // Here the changes in u cancel. With p1 at the origin, p0 at (1,0,0), p2 at (0,1,0) and
    // texture coordinates (0,0), (1,0), (0,1) in the same order, the tangent is (1,0,0) and the
    // binormal (0,-1,0): it points towards decreasing v.
    CVector3 binormal(e1.x * (t2.u - t1.u) - e2.x * (t0.u - t1.u),
                      e1.y * (t2.u - t1.u) - e2.y * (t0.u - t1.u),
                      e1.z * (t2.u - t1.u) - e2.z * (t0.u - t1.u));
    tangent.Normalize();
    binormal.Normalize();
    CVector3 handedness;
    tangent.Cross(handedness, binormal);

    for (int c = 0; c < 3; ++c) {
      const int v = corners[c];
      const CVector3 p = scaled(v);
      // The model's own normal serves only to choose the sign of the tangent frame; what gets
      // stored for the vertex is the face normal.
      const CVector3 vertexNormal =
          v < static_cast<int>(source.normals.size()) ? source.normals[v] : faceNormal;
      CVector3 t = tangent, b = binormal;
      // A mirrored texture mapping turns both vectors round. When the vertex normal lies on the
      // face normal's side, negating both brings the tangent back towards increasing u and the
      // binormal towards decreasing v.
      if (handedness.Dot(vertexNormal) < 0.0f) {
        t *= -1.0f;
        b *= -1.0f;
      }
      const C3DSTexCoord st = texCoord(v);
      positions[v] = p;
      texCoords[2 * v] = st.u;
      texCoords[2 * v + 1] = st.v;
      normals[v] = faceNormal;
      tangents[v] = t;
      binormals[v] = b;
      float* shadow = &shadowVertices[6 * static_cast<size_t>(v)];
      const float shadowValues[6] = {p.x, p.y, p.z, faceNormal.x, faceNormal.y, faceNormal.z};
      std::copy(shadowValues, shadowValues + 6, shadow);
      float* record = &interleaved[static_cast<size_t>(v) * kInterleavedFloats];
      // Fourteen floats per vertex: texture coordinates, normal, position, tangent and binormal.
      // The binormal is negated here, so it points towards increasing v, while the binormals array
      // keeps the other sign. Code that reads the buffer depends on this order.
      const float recordValues[kInterleavedFloats] = {st.u, st.v, faceNormal.x, faceNormal.y, faceNormal.z,
                                                      p.x,  p.y,  p.z,          t.x,          t.y,
                                                      t.z,  -b.x, -b.y,         -b.z};
      std::copy(recordValues, recordValues + kInterleavedFloats, record);
    }
    facePlanes[f].FromPoints(p0, p1, p2);
  }

  faceFlags.assign(faceCount, 0);
  edgeFlags.assign(3 * static_cast<size_t>(faceCount), 0);
  // Needs the complete index array, so it cannot move into the face loop above.
  ComputeNeighbours();
  InvalidateShadowVolumes();
}

// Two faces are neighbours across an edge when they join the same two vertex indices, in either
// direction. Quadratic in the face count; it runs once per object while loading.
void CObject::ComputeNeighbours() {
  // An edge that finds no partner keeps -1, which marks it as open.
  neighbours.assign(3 * static_cast<size_t>(faceCount), -1);
  // The last face needs no turn of its own, because each earlier face has already been compared
  // with it.
  for (int a = 0; a + 1 < faceCount; ++a) {
    for (int j = 0; j < 3; ++j) {
      // Already paired from the side of an earlier face.
      if (neighbours[3 * a + j] != -1) continue;
      const int a0 = indices[3 * a + j];
      const int a1 = indices[3 * a + (j + 1) % 3];
      for (int b = a + 1; b < faceCount; ++b) {
        for (int k = 0; k < 3; ++k) {
          const int b0 = indices[3 * b + k];
          const int b1 = indices[3 * b + (k + 1) % 3];
          if ((a0 == b0 && a1 == b1) || (a0 == b1 && a1 == b0)) {
            // Both sides are recorded at once. For faces (0,1,2) and (2,1,3), edge 1 of the first
            // joins 1 and 2 and edge 0 of the second joins 2 and 1, so neighbours[1] becomes 1 and
            // neighbours[3] becomes 0. The search goes on after a match, so if several later faces
            // share the edge, the last one stays recorded for face a.
            neighbours[3 * a + j] = b;
            neighbours[3 * b + k] = a;
          }
        }
      }
    }
  }
}

// Sizes the shape from the extents of the already scaled positions. A kind without a case builds
// nothing and leaves the present shape, but the bounds are still updated.
void CObject::BuildSimpleShape(int kind) {
  if (positions.empty()) {
    Report("physics", "Object %s has no vertices to size its collision shape from.", name.c_str());
    return;
  }
  // Starting from the first vertex rather than zero keeps the origin out of the extents of a mesh
  // that lies away from it.
  CVector3 minimum = positions[0], maximum = positions[0];
  for (const CVector3& p : positions) {
    minimum.Set(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
    maximum.Set(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
  }
  const CVector3 size(maximum.x - minimum.x, maximum.y - minimum.y, maximum.z - minimum.z);

  CPhysicsShape* built = nullptr;
  switch (kind) {
    case SHAPE_BOX:
      // Half sizes are passed: extents of 2, 4 and 6 give (1, 2, 3).
      built = new CBoxShape(CVector3(size.x / 2, size.y / 2, size.z / 2));
      break;
    case SHAPE_SPHERE:
      // The first radius comes from the Y extent.
      built = new CSphereShape(size.y / 2, size.x / 2, size.z / 2);
      break;
    case SHAPE_CYLINDER:
      // This and the next two shapes get half the Y extent and the whole X extent, as for a solid
      // lying along X: a mesh 4 long and 2 across gives 1 and 4. The Z extent plays no part.
      built = new CCylinderShape(size.y / 2, size.x);
      break;
    case SHAPE_CONE:
      built = new CConeShape(size.y / 2, size.x);
      break;
    case SHAPE_CAPSULE:
    // A chamfer cylinder is built as a capsule of the same two sizes.
    case SHAPE_CHAMFER_CYLINDER:
      built = new CCapsuleShape(size.y / 2, size.x);
      break;
    case SHAPE_CONVEX_HULL:
      // Hands the vector over as one run of 3 * vertexCount floats, which holds only while
      // CVector3 has no padding.
      built = new CConvexHullShape(&positions[0].x, vertexCount);
      break;
    default:
      break;
  }
  if (built) {
    if (!shapeOwnedByBody) delete shape;
    shape = built;
    shapeOwnedByBody = false;
  }
  // The margin also gives flat meshes some thickness: a floor at y = 0 gets bounds from -0.1 to
  // 0.1.
  bounds.Set(minimum.x - kBoundsMargin, minimum.y - kBoundsMargin, minimum.z - kBoundsMargin,
             maximum.x + kBoundsMargin, maximum.y + kBoundsMargin, maximum.z + kBoundsMargin);
}

bool CObject::CreateBuffers() {
  // Without the buffer extension (or before the extension check) the object draws from its arrays.
  if (!CBufferObject::Available()) return false;
  CBufferObject vertices;
  vertexBufferSize = vertexCount * kInterleavedStride;
  const bool verticesKept = vertices.FillAndCheck(GL_ARRAY_BUFFER_ARB, interleaved.data(),
                                                  static_cast<size_t>(vertexBufferSize), GL_STATIC_DRAW_ARB);
  vertexBuffer = vertices.Name();
  if (!verticesKept) return false;
  CBufferObject triangles;
  indexBufferSize = indexCount * static_cast<int>(sizeof(int));
  const bool trianglesKept = triangles.FillAndCheck(GL_ELEMENT_ARRAY_BUFFER_ARB, indices.data(),
                                                    static_cast<size_t>(indexBufferSize), GL_STATIC_DRAW_ARB);
  indexBuffer = triangles.Name();
  return trianglesKept;
}

void CObject::SetRenderMode(RenderMode mode) { renderMode = mode; }
