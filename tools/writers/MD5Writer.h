#pragma once
// MD5 skeletal models as text: an "md5mesh" file (joints in their bind pose, meshes whose vertices
// are weighted over joints) and "md5anim" files (joint hierarchy with animated-component flags, a
// base frame, and per frame only the components the flags select). Orientations are written as the
// x, y, z of a unit quaternion; the reader rebuilds w, choosing it non-positive.

#include <string>
#include <vector>

namespace writers {

struct MD5Joint {
  std::string name;
  int parent = -1;
  float position[3] = {0.0f, 0.0f, 0.0f};
  float orientation[3] = {0.0f, 0.0f, 0.0f};  // quaternion x, y, z
};

struct MD5Vertex {
  float s = 0.0f;
  float t = 0.0f;  // as the file stores it; the reader negates it
  int firstWeight = 0;
  int weightCount = 0;
};

struct MD5Weight {
  int joint = 0;
  float bias = 1.0f;
  float position[3] = {0.0f, 0.0f, 0.0f};  // in the joint's space
};

struct MD5Mesh {
  std::string shader;  // texture file name below the model folder's "Textures"
  std::vector<MD5Vertex> vertices;
  std::vector<int> triangles;  // three vertex indices each
  std::vector<MD5Weight> weights;
};

struct MD5MeshFile {
  std::vector<MD5Joint> joints;
  std::vector<MD5Mesh> meshes;
};

// Component flags of an animated joint, read in this bit order.
enum MD5AnimFlag {
  kMD5PositionX = 1,
  kMD5PositionY = 2,
  kMD5PositionZ = 4,
  kMD5OrientationX = 8,
  kMD5OrientationY = 16,
  kMD5OrientationZ = 32,
};

struct MD5AnimJoint {
  std::string name;
  int parent = -1;
  int flags = 0;
  float basePosition[3] = {0.0f, 0.0f, 0.0f};
  float baseOrientation[3] = {0.0f, 0.0f, 0.0f};
};

struct MD5AnimFile {
  int frameRate = 24;
  std::vector<MD5AnimJoint> joints;
  // One entry per frame: for each joint with non-zero flags, in joint order, the selected components
  // in flag-bit order. The start index of each joint is computed from the flags.
  std::vector<std::vector<float>> frames;
};

std::string BuildMD5Mesh(const MD5MeshFile& mesh);
std::string BuildMD5Anim(const MD5AnimFile& anim);
bool WriteMD5Mesh(const char* path, const MD5MeshFile& mesh);
bool WriteMD5Anim(const char* path, const MD5AnimFile& anim);

// The number of components a flags value selects (its set bits among the low six).
int MD5ComponentCount(int flags);

}  // namespace writers
