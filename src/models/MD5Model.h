#pragma once
// A skeletal character in the text MD5 formats: the md5mesh file gives the joints in their bind pose
// and the meshes, whose vertices are weighted sums of positions in joint space; every md5anim file
// next to it is an animation (a base frame and, per frame, only the joint components that change).
// Animate poses the skeleton for a whole frame and skins on the CPU: positions, smooth normals and a
// tangent frame per vertex for the parallax programs.

#include <string>
#include <vector>

#include "math/BoundingBox.h"
#include "math/Matrix4.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"
#include "renderer/BufferObject.h"
#include "renderer/RenderPass.h"
#include "scene/Material.h"

struct CMD5Joint {
  char name[64] = {};  // not terminated when all 64 characters are used
  char parentName[64] = {};
  int index = 0;
  int parentIndex = -1;
  CMatrix4 matrix;  // object-space transform of the current pose
  CMD5Joint* parent = nullptr;
  std::vector<CMD5Joint*> children;
  int childCount = 0;
};

// Laid out for the draw calls, which read it with a stride of 76 bytes.
struct CMD5Vertex {
  float s = 0.0f;
  float t = 0.0f;  // negated from the file
  int firstWeight = 0;
  int weightCount = 0;
  CVector3 position;
  CVector3 normal;
  CVector3 tangent;
  CVector3 binormal;
  CVector3 frameNormal;
};
static_assert(sizeof(CMD5Vertex) == 76, "the draw calls read vertices with a stride of 76 bytes");

struct CMD5Weight {
  int joint = 0;
  float bias = 0.0f;
  CVector3 position;  // in the joint's space
};

struct CMD5Mesh {
  char shader[1024] = {};
  int colorTexture = -1;  // GL names; -1 when the image could not be loaded
  int normalTexture = -1;
  int heightTexture = -1;
  std::vector<CMD5Vertex> vertices;
  int vertexCount = 0;
  std::vector<int> triangles;  // three vertex indices each, all below vertexCount
  int triangleCount = 0;
  std::vector<CMD5Weight> weights;
  int weightCount = 0;
};

// One animation joint: which mesh joint it moves, and its values per frame.
struct CMD5JointChannel {
  CMD5Joint* joint = nullptr;   // the mesh joint of the same name, null when none matches
  CMD5Joint* parent = nullptr;  // the mesh joint at the parent index, null for -1
  // Per frame: position x, y, z and the orientation x, y, z, w. Only channels with flags hold frames.
  std::vector<float> frames;
  CVector3 basePosition;
  CQuaternion baseOrientation;
  int flags = 0;
  int startIndex = 0;
};

struct CMD5Animation {
  static constexpr int kValuesPerFrame = 7;
  std::string name;
  std::vector<CMD5JointChannel> channels;
  int jointCount = 0;
  int frameCount = 0;
  int frameRate = 0;
  // True when every channel's parent is either left alone by the animation or placed by an earlier
  // channel: a pose then depends on the frame alone, not on the pose before it.
  bool posesOnlyFromFrame = false;
};

class CMD5Model {
 public:
  CMD5Model();

  // Reads the mesh (releasing any earlier one), skins it in the bind pose and loads every md5anim
  // file of its folder. False when the file cannot be opened or is malformed; the model is then empty.
  bool LoadMesh(const char* path);
  // The same from text; folder is where the textures and animations are looked for.
  bool LoadMeshText(const std::string& text, const char* folder);
  // Every "*.md5anim" of the mesh's folder, in sorted name order.
  void LoadAnimations();
  // Appends one animation; false when no mesh is loaded, the file cannot be opened or is malformed.
  bool LoadAnimation(const char* path);
  bool LoadAnimationText(const std::string& text, const std::string& name);

  // Poses the current animation at the whole frame (wrapped to the animation's length) and skins.
  // Posing again the frame the model already shows does nothing when the pose depends on the frame
  // alone; after joints or meshes are changed by hand, Skin makes the next call pose again.
  void Animate(int frame);
  // Skins every mesh in the joints' current matrices: positions, normals, tangent frames.
  void Skin();
  // The programs the meshes are drawn with: the vertex program of both passes, the ambient and the
  // light pass's fragment programs.
  void SetPrograms(unsigned vertexProgram, unsigned ambientProgram, unsigned lightProgram);
  // The meshes for the ambient or the light pass, each with its images on units 0-2.
  void Draw(RenderPass pass);
  // The box of the skinned vertices placed by `world`; false when no mesh has a vertex.
  bool PlacedBounds(CBoundingBox& box) const;

  void Scale(float x, float y, float z);
  void Rotate(float ax, float ay, float az);
  void Translate(float x, float y, float z);

  CMatrix4 world;
  CVector3 scale;
  bool animate = true;
  // False: Draw neither sets the model's state nor sends its triangles, for a model out of view.
  bool inView = true;
  CMaterial programs;
  std::vector<CMD5Mesh> meshes;
  // The meshes' vertices and triangles in buffer objects: the triangles given once, the skinned
  // vertices again after each skinning, at the first draw that follows it.
  std::vector<CBufferObject> vertexBuffers;
  std::vector<CBufferObject> indexBuffers;
  bool buffersStale = true;
  int meshCount = 0;
  std::vector<CMD5Joint> joints;
  int jointCount = 0;
  std::vector<CMD5Animation> animations;
  int animationCount = 0;
  int currentAnimation = 0;
  bool loaded = false;
  std::string folder;

 private:
  void Release();
  void SkinMeshes();
  void DrawMeshes(RenderPass pass);
  void UploadBuffers();

  // The animation and wrapped frame the meshes were last skinned in by Animate; -1 when the joints
  // or meshes have been set some other way since.
  int posedAnimation = -1;
  int posedFrame = -1;
};
