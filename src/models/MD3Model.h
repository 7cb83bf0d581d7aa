#pragma once
// One body part of a player character: an MD3 file ("IDP3" version 15) with its key frames, its
// tags (named attachment points, one set per frame) and its surfaces, the skin images of each
// surface, and the per-frame vertex data that drawing recomputes on the CPU: the blend of two key
// frames, the normals from the normal table and a tangent frame per vertex for the parallax programs.
// Child parts hang on tags; DrawTree draws a part and then its children at their tags.

#include <cstdint>
#include <string>
#include <vector>

#include "math/BoundingBox.h"
#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "renderer/BufferObject.h"
#include "resources/Texture.h"
#include "scene/MaterialPass.h"

struct CMD3Header {
  char ident[4] = {};
  int32_t version = 0;
  char name[64] = {};
  int32_t flags = 0;
  int32_t numFrames = 0;
  int32_t numTags = 0;
  int32_t numSurfaces = 0;
  int32_t numSkins = 0;
  int32_t ofsFrames = 0;
  int32_t ofsTags = 0;
  int32_t ofsSurfaces = 0;
  int32_t ofsEnd = 0;
};

struct CMD3Frame {
  CVector3 boundsMin;
  CVector3 boundsMax;
  CVector3 localOrigin;
  float radius = 0.0f;
  char name[16] = {};
};

struct CMD3Tag {
  char name[64] = {};
  CVector3 origin;
  float axis[3][3] = {};  // three rows of three
};

struct CMD3SurfaceHeader {
  char ident[4] = {};
  char name[64] = {};
  int32_t flags = 0;
  int32_t numFrames = 0;
  int32_t numShaders = 0;
  int32_t numVerts = 0;
  int32_t numTriangles = 0;
  int32_t ofsTriangles = 0;
  int32_t ofsShaders = 0;
  int32_t ofsST = 0;
  int32_t ofsXyzNormal = 0;
  int32_t ofsEnd = 0;
};

struct CMD3Shader {
  char name[64] = {};
  int32_t index = 0;
};

// Position in units of 1/64 and the two normal-table indices.
struct CMD3Vertex {
  int16_t xyz[3] = {};
  uint8_t normal[2] = {};
};

// The four images of a surface, in slot order.
enum {
  MD3_IMAGE_COLOR = 0,
  MD3_IMAGE_NORMAL = 1,
  MD3_IMAGE_HEIGHT = 2,
  MD3_IMAGE_GLOSS = 3,
  MD3_IMAGE_COUNT = 4
};

struct CMD3SurfaceImage {
  CTexture texture;
  bool present = false;
};

struct CMD3Surface {
  CMD3SurfaceHeader header;
  std::vector<CMD3Shader> shaders;
  std::vector<int32_t> triangles;    // three vertex indices each, all below numVerts
  std::vector<float> texCoords;      // s, t per vertex
  std::vector<CMD3Vertex> vertices;  // numFrames x numVerts, frame-major
  // The vertices' normal-table entries in the same order, looked up once at load: blending then
  // reads them in sequence instead of scattered over the large table.
  std::vector<CVector3> normals;
  CMD3SurfaceImage images[MD3_IMAGE_COUNT];
};

// What one surface hands to GL, rebuilt when the frames or the blend change.
struct CMD3RenderData {
  std::vector<CVector3> positions;
  std::vector<float> texCoords;
  std::vector<CVector3> normals;
  std::vector<CVector3> tangents;
  std::vector<CVector3> binormals;  // already negated for the height unit
  std::vector<uint32_t> indices;
  int numVerts = 0;
  int numTriangles = 0;
  unsigned textureNames[MD3_IMAGE_COUNT] = {};  // colour, normal, height, gloss
  // The same in buffer objects: the texture coordinates and triangles given once, the positions,
  // normals, tangents and binormals (one after the other) again after each new blend.
  CBufferObject fixedBuffer;
  CBufferObject indexBuffer;
  CBufferObject blendedBuffer;
  bool buffersStale = true;
};

class CMD3Model {
 public:
  static constexpr int kTextureCapacity = 100;
  static constexpr int kNormalTableSize = 256;
  // A chain of parts deeper than this is a linking mistake (a part hung below itself).
  static constexpr int kMaxTreeDepth = 16;

  // Results of Load.
  static constexpr int kLoaded = 1;
  static constexpr int kCannotOpen = -1;
  static constexpr int kWrongFormat = -2;
  // The ident and version are right but a count or an offset points outside the file.
  static constexpr int kDamaged = -3;

  CMD3Model();

  // Reads the file; on any failure the part is left empty (no frames, tags or surfaces) and
  // Problem() says why. Every section (frames, tags, surfaces, and each surface's shaders,
  // triangles, texture coordinates and vertices) is read at the offset the file states, bounded by
  // the file. What is read is checked too: frame bounds, tags and texture coordinates must be
  // finite. A frame in which a vertex lies outside the frame's bounds, or an edge is far longer
  // than in most frames, was damaged: it takes the vertices of the nearest whole frame, with a
  // message, instead of being drawn as a spike.
  int Load(const char* path);
  // The same from bytes in memory; path is kept as the model's file name and used in messages.
  int LoadFromMemory(const uint8_t* data, size_t size, const char* path);

  // Binds the images that the skin file names to the surfaces (see LoadSkinText).
  void LoadSkin(const char* path, const char* folder);
  // Every white-space separated word "surface,path/image.tga" gives the surface four images of the
  // folder: the colour image, normal_, height_ and gloss_ of the same name. Words starting with a
  // tag name are ignored.
  void LoadSkinText(const std::string& text, const char* folder);

  // Hangs child on the tag of that name; returns the tag index, or -1 when there is no such tag.
  int Link(const char* tagName, CMD3Model* child);
  // blend outside [0, 1] (or not a number) becomes 0.
  void SetFrame(int current, int next, float blend);

  // The tag's placement at the current blend: both key frames' axes slerped as quaternions and the
  // origins interpolated, as a column-major matrix. False when the tag does not exist.
  bool InterpolateTag(int tagIndex, CMatrix4& out) const;

  // Computes every surface's render data for the current frames (the CPU half of drawing). The
  // result depends only on the two frames, the blend and the surfaces, so a call for the state
  // already prepared returns at once; the arrays are the same as from a fresh model.
  void PrepareSurfaces();
  // Makes the next PrepareSurfaces recompute: needed after the surfaces' positions or decoded
  // normals, or the render data, are changed by hand.
  void InvalidatePreparedSurfaces() { prepared = false; }
  // Draws this part, then each linked child at its tag (the GL matrix is not pushed around a child),
  // each surface with its skin's images on units 0-2 and the programs of `programs`.
  void DrawTree(CMaterialPass& materials, const CMaterial& programs);
  // Grows `box` (started at the first vertex when `found` is false) by the vertices DrawTree would
  // draw, placed as DrawTree places them when the GL matrix is `placement`; `placement` is left as
  // DrawTree leaves the GL matrix. Prepares the surfaces it looks at.
  void EncloseTree(CMatrix4& placement, CBoundingBox& box, bool& found, int depth = 0);

  // Key frames actually held (the header's numFrames is one less after loading).
  int FrameCount() const { return static_cast<int>(frames.size()); }
  // Why the last Load failed, as the end of a sentence naming the file ("is damaged: ..."); empty
  // after a load that succeeded.
  const std::string& Problem() const { return loadProblem; }
  // The unit normal of the stored latitude and longitude bytes, from a table all models share.
  static const CVector3& NormalTableEntry(int a, int b);

  int currentFrame = 0;
  int nextFrame = 0;
  float blend = 0.0f;
  std::string loadProblem;
  // False: DrawTree neither sets this part's state nor sends its triangles, for a part out of view.
  bool inView = true;
  int textureCount = 0;
  CTexture textures[kTextureCapacity];
  unsigned textureNames[kTextureCapacity] = {};
  std::string fileName;
  CMD3Header header;
  std::vector<CMD3Frame> frames;
  std::vector<CMD3Tag> tags;  // numFrames x numTags, frame-major
  std::vector<CMD3Surface> surfaces;
  std::vector<CMD3Model*> links;  // one per tag
  std::vector<CMD3RenderData> renderData;

 private:
  void Clear();
  // Loads one image both ways into the next texture record; false when the records are used up.
  bool LoadSkinImage(const std::string& path, CTexture& slotCopy, unsigned& glName);
  void DrawSurfaces(CMaterialPass& materials, const CMaterial& programs);
  void UploadBuffers();
  void DrawTreeAtDepth(int depth, CMaterialPass& materials, const CMaterial& programs);

  // The state the render data was last computed for.
  bool prepared = false;
  int preparedFrom = 0;
  int preparedTo = 0;
  uint32_t preparedBlendBits = 0;  // compared bit for bit: -0 and 0 blend normals differently
};
