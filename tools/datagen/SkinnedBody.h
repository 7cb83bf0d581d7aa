#pragma once
// Smooth character bodies: closed tubes lofted through cross-sections and deformed ellipsoids,
// whose vertices follow up to three bones each. Every piece is a closed, two-manifold surface
// without texture seams (u runs from the piece's front, 0, round either side to its back, 1), so
// smooth normals stay continuous and a shadow volume built from the mesh stays closed.

#include <functional>
#include <vector>

#include "datagen/Rig.h"

namespace datagen {

constexpr int kMaxBoneWeights = 3;

struct SkinWeights {
  int bones[kMaxBoneWeights] = {-1, -1, -1};
  float weights[kMaxBoneWeights] = {0.0f, 0.0f, 0.0f};
  int count = 0;
};

SkinWeights SingleBone(int bone);

struct BodyVertex {
  Vec3 position;  // bind pose
  float u = 0.0f;
  float v = 0.0f;
  SkinWeights skin;
};

// One cross-section of a loft: an ellipse (or a rounded box) about its centre.
struct LoftRing {
  Vec3 centre;
  float width = 1.0f;  // half extent across the facing direction
  float depth = 1.0f;  // half extent along the facing direction
  float v = 0.0f;
  SkinWeights skin;
};

// A limb through a chain of joints: bones[k] runs from joints[k] to joints[k + 1]; parentBone
// (or -1) holds the first joint and childBone (or -1) the last. Vertices within `blend` of a joint
// share it between the bones on either side, so bends stay smooth.
struct LimbChain {
  std::vector<Vec3> joints;
  std::vector<int> bones;
  int parentBone = -1;
  int childBone = -1;
  float blend = 2.0f;
};

// A limb's cross-section along it: half width and half depth at t = 0..1, eased between the keys.
struct ProfileKey {
  float t, width, depth;
};
std::function<void(float t, float& width, float& depth)> Profile(std::vector<ProfileKey> keys);

// Rings along a chain: `count` rings from arc length 0 to the chain's end, shaped by
// profile(t, width, depth) with t = 0..1 along the chain, v from v0 to v1.
std::vector<LoftRing> ChainRings(const LimbChain& chain, int count,
                                 const std::function<void(float t, float& width, float& depth)>& profile,
                                 float v0, float v1);

class CSkinnedBody {
 public:
  // A tube through the rings, closed at both ends by rounded caps `startCap` and `endCap` long
  // (0: flat). `facing` is where each ring's u = 0 points; `squareness` 0 gives ellipses, up to 1
  // rounded boxes.
  void AddLoft(const std::vector<LoftRing>& rings, int segments, Vec3 facing, float startCap, float endCap,
               float squareness = 0.0f);
  // A closed surface over the sphere of directions: shape maps a unit direction, given in the frame
  // (side, facing, up), to a point in that frame; it is placed at centre. u from the facing side
  // round to the back, v from v0 at the top to v1 at the bottom.
  void AddSphere(Vec3 centre, Vec3 side, Vec3 facing, Vec3 up, int rings, int segments,
                 const std::function<Vec3(Vec3)>& shape, const SkinWeights& skin, float v0, float v1);

  // Positions under the skinning transforms (one per bone: bind space to posed space), with smooth
  // area-weighted normals; triangles counter-clockwise seen from outside.
  PosedVertices Pose(const std::vector<Transform>& skinning) const;
  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }

  std::vector<BodyVertex> vertices;
  std::vector<int> indices;

 private:
  // Turns the triangles from firstIndex on round if they face inwards.
  void OrientOutwards(size_t firstIndex);
};

// The transform that takes a bone's bind-space points to its posed place: posed ∘ (−head).
Transform SkinningTransform(const Transform& posed, Vec3 bindHead);

}  // namespace datagen
