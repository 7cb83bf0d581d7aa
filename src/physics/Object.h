#pragma once
// A scene object: one mesh of a 3DS model turned into something that draws with a material, casts
// stencil shadows and takes part in the physics. What the model does not say (material, scale,
// collision shape, surface kind) comes from the object's definition file, found by the name of the
// mesh's 3DS material under "Data//StaticObjectInfo//" or "Data//DynamicObjectInfo//".

#include <string>
#include <vector>

#include "math/BoundingBox.h"
#include "math/Frustum.h"
#include "math/Plane.h"
#include "math/Vector3.h"
#include "physics/PhysicsShape.h"
#include "renderer/RenderPass.h"
#include "scene/3DSModel.h"
#include "scene/Material.h"

struct NewtonBody;
class CHomogeneousArrays;

// How an object hands its vertices to GL: client arrays from memory or its vertex buffer objects.
enum RenderMode { RENDER_MODE_CLIENT_ARRAYS = 1, RENDER_MODE_BUFFERS = 2 };

class CObject {
 public:
  // One interleaved vertex: s, t, normal, position, tangent, negated binormal.
  static constexpr int kInterleavedFloats = 14;
  static constexpr int kInterleavedStride = kInterleavedFloats * 4;
  static constexpr int kNameCapacity = 256;

  CObject();
  ~CObject();
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  // Builds the object from mesh objectIndex of the model. False (with a message naming the object)
  // when the definition cannot be used; the object is then empty, without mesh or shape, and the
  // object manager refuses to place it. The object keeps nothing of the model.
  bool LoadFromModel(const C3DSModel& model, int objectIndex, bool isStatic);
  bool ReadDefinition(const C3DSModel& model, int objectIndex, bool isStatic);
  // The scaled mesh with its per-face tangent frames, face planes and edge neighbours.
  void BuildMesh(const C3DSModel& model, int objectIndex);
  // A collision shape sized from the vertex bounds and centred on the origin; also sets the bounds.
  void BuildSimpleShape(int kind);
  // Uploads the interleaved vertices and the indices; false when a buffer could not be filled.
  bool CreateBuffers();
  void SetRenderMode(RenderMode mode);

  // Draws in the shape's matrix with the material: ambient, light, or black and untextured.
  void Draw(RenderPass pass);
  // The bounds as a filled box in the shape's matrix, for the occlusion query.
  void DrawBounds();

  // Per light: flags the faces that have the light (world position) more than the plane tolerance
  // on their positive side, and the edges of flagged faces that border an unflagged face or none.
  void ComputeSilhouette(const CVector3& lightPosition);
  // The closed volume of the last silhouette, drawn in the shape's matrix; caps is always 1.
  void DrawShadowVolume(const CVector3& lightPosition, int caps);
  // The volume in object space for the object-space light: quads over the silhouette edges, the
  // flagged faces as the near cap and the other faces pushed away as the far cap.
  void DrawVolumeGeometry(const CVector3& objectLight, int caps);

  // The volume for one light as ComputeSilhouette and DrawVolumeGeometry give it, kept in object
  // space together with the shape's matrix and the light's world position it was built for.
  struct CachedShadowVolume {
    CVector3 light;
    float matrix[16] = {};
    std::vector<float> sides;       // x, y, z, w: the side quads, four corners each
    std::vector<float> vertices;    // x, y, z, w: the caps' corners, each stored once
    std::vector<unsigned> indices;  // the cap triangles' corners
    int sideVertices = 0;
    int capIndices = 0;
    unsigned long long lastUse = 0;
  };
  // Lights whose volumes are kept at once; one more light takes the entry used longest ago.
  static constexpr size_t kCachedShadowLights = 4;
  // The cached volume for the light, built again when the shape's matrix or the light's position
  // differs in any bit from what it was built for. Null without a shape.
  const CachedShadowVolume* CachedShadowVolumeFor(const CVector3& lightPosition);
  // Draws the cached volume in the shape's matrix through the arrays; sidesOnly leaves out both
  // caps, for a count of the faces in front of the depth, where neither cap ever counts.
  void DrawCachedShadowVolume(const CVector3& lightPosition, const CHomogeneousArrays& arrays,
                              bool sidesOnly = false);
  // True when the volume for the light can reach no pixel of the frustum's view: its corners all
  // lie beyond one side or the near plane. Every corner of the volume is a convex combination of
  // the corners of the shadow vertices' box or of those corners pushed away from the light, so
  // those sixteen points are tested, with a margin far above rounding. Without a shape, false.
  bool ShadowVolumeOutOfView(const CVector3& lightPosition, const CFrustum& frustum);
  // A sphere in the world that holds every shadow vertex; false without a shape or vertices.
  bool ShadowSphere(CVector3& centre, float& radius);
  // Forgets every cached volume; whoever changes the mesh's shadow arrays calls it.
  void InvalidateShadowVolumes();
  // Volumes built since the object was made, for tests and benchmarks.
  int ShadowVolumeBuilds() const { return shadowVolumeBuilds; }

  // Name of the definition the object was built from, for messages.
  const char* Name() const { return name.c_str(); }

  unsigned vertexBuffer = 0, indexBuffer = 0;
  int vertexBufferSize = 0, indexBufferSize = 0;
  std::vector<CVector3> positions;  // scaled
  std::vector<float> texCoords;     // s, t per vertex
  std::vector<CVector3> normals;    // the tangent frame per vertex, from the last face that wrote it
  std::vector<CVector3> tangents;
  std::vector<CVector3> binormals;
  std::vector<float> interleaved;  // kInterleavedFloats per vertex
  int vertexCount = 0, faceCount = 0;
  int indexCount = 0;
  bool indexed = true;
  std::vector<int> indices;           // three per face
  std::vector<float> shadowVertices;  // position and normal per vertex
  std::vector<CPlane> facePlanes;
  std::vector<unsigned char> faceFlags;  // work space of the shadow volumes
  std::vector<int> neighbours;           // face across each edge (vertices j, j + 1), -1 when none
  std::vector<unsigned char> edgeFlags;  // work space of the shadow volumes
  RenderMode renderMode = RENDER_MODE_BUFFERS;
  float param4 = 0.0f;
  bool noParam4 = true;
  CMaterial material;
  int surfaceKind = 0;  // 0 when the definition's keyword matches none
  int shapeKind = 0;    // likewise
  CPhysicsShape* shape = nullptr;
  // A dynamic body's destructor deletes the shape; the object then no longer owns it.
  bool shapeOwnedByBody = false;
  CBoundingBox bounds;
  NewtonBody* body = nullptr;
  float vector0[4] = {0, 0, 0, 1};
  float vector1[4] = {0, 0, 0, 0};
  float scale[4] = {1, 1, 1, 1};
  float vector3[3] = {0, 0, 0};

 private:
  void ComputeNeighbours();
  void Clear();
  void FindShadowCorners();

  std::string name;
  std::vector<CachedShadowVolume> shadowVolumes;
  // Each shadow vertex's number among the mesh's distinct positions, and work space of a build.
  std::vector<unsigned> shadowCornerOf;
  unsigned shadowCornerCount = 0;
  std::vector<unsigned> shadowCornerSlots;
  unsigned long long shadowVolumeUses = 0;
  int shadowVolumeBuilds = 0;
  // The box of the shadow vertices in object space, found once for the mesh; false without vertices.
  bool FindShadowBounds();
  CBoundingBox shadowBounds;
  bool shadowBoundsFound = false;
};

// The collision shape code of a definition keyword, or 0 when it matches none.
int ShapeKindFromKeyword(const char* keyword);
