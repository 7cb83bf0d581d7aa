// The demo's creature: an MD5 model of a hunched, horned beast on digitigrade legs, with a crest of
// spines down its back, clawed hands and feet and a long tail.
//
// The skeleton's joints carry no rotation in the bind pose, so each weight's position is its
// vertex less its joint's position. Every vertex follows one bone along a limb and two or three
// near a joint (SkinnedBody.h), so the spine, the shoulders, elbows, hips and knees and the tail
// bend smoothly. The idle animation breathes, sways the arms and flexes the claws, turns and
// lowers the head with the jaw working, and swings the tail in a travelling wave; every motion is
// a whole number of cycles over the loop, so the last frame runs into the first. The feet stay
// planted. It faces +Y (towards the camera once placed) and its soles are 65 units below its
// origin, which the placement puts on the hall's floor.

#include <cmath>
#include <string>
#include <vector>

#include "datagen/CharacterMaps.h"
#include "datagen/Generator.h"
#include "datagen/Noise.h"
#include "datagen/SkinnedBody.h"
#include "writers/MD5Writer.h"

namespace datagen {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kSoleZ = -65.0f;

enum CreatureBone {
  kOrigin,
  kPelvis,
  kSpine,
  kChest,
  kNeck,
  kHead,
  kJaw,
  kLeftShoulder,
  kLeftElbow,
  kLeftWrist,
  kRightShoulder,
  kRightElbow,
  kRightWrist,
  kLeftHip,
  kLeftKnee,
  kLeftAnkle,
  kLeftToe,
  kRightHip,
  kRightKnee,
  kRightAnkle,
  kRightToe,
  kTail1,
  kTail2,
  kTail3,
  kTail4,
  kCreatureBones
};

struct CreatureJoint {
  const char* name;
  int parent;
  Vec3 position;  // object space, bind pose
};

Vec3 Mirror(Vec3 p) { return {-p.x, p.y, p.z}; }

const std::vector<CreatureJoint>& CreatureJoints() {
  static const std::vector<CreatureJoint> joints = [] {
    const Vec3 shoulder = {15.0f, 7.0f, 14.0f}, elbow = {22.0f, 9.0f, -5.0f}, wrist = {23.0f, 15.0f, -21.0f};
    const Vec3 hip = {9.0f, 0.0f, -24.0f}, knee = {11.0f, 11.0f, -39.0f}, ankle = {11.0f, -1.0f, -55.0f},
               toe = {11.0f, 5.0f, -62.0f};
    return std::vector<CreatureJoint>{
        {"origin", -1, {0, 0, 0}},
        {"pelvis", 0, {0, 0, -22}},
        {"spine", 1, {0, 2, -8}},
        {"chest", 2, {0, 6, 6}},
        {"neck", 3, {0, 11, 18}},
        {"head", 4, {0, 16, 25}},
        {"jaw", 5, {0, 19, 23}},
        {"l_shoulder", 3, shoulder},
        {"l_elbow", 7, elbow},
        {"l_wrist", 8, wrist},
        {"r_shoulder", 3, Mirror(shoulder)},
        {"r_elbow", 10, Mirror(elbow)},
        {"r_wrist", 11, Mirror(wrist)},
        {"l_hip", 1, hip},
        {"l_knee", 13, knee},
        {"l_ankle", 14, ankle},
        {"l_toe", 15, toe},
        {"r_hip", 1, Mirror(hip)},
        {"r_knee", 17, Mirror(knee)},
        {"r_ankle", 18, Mirror(ankle)},
        {"r_toe", 19, Mirror(toe)},
        {"tail1", 1, {0, -7, -25}},
        {"tail2", 21, {0, -17, -32}},
        {"tail3", 22, {0, -28, -38}},
        {"tail4", 23, {0, -40, -41}},
    };
  }();
  return joints;
}

Vec3 JointAt(int bone) { return CreatureJoints()[bone].position; }

// Texture rows: hide above, horn and claw below, the eyes at the very bottom.
constexpr float kHideBottom = 0.8f, kHornTop = 0.84f, kEyeTop = 0.96f;

// A tapering spike or claw through the given points, from `thick` at its root to a point.
void AddSpike(CSkinnedBody& body, const std::vector<Vec3>& points, float thick, const SkinWeights& skin,
              Vec3 facing, int segments) {
  std::vector<LoftRing> rings;
  for (size_t i = 0; i < points.size(); ++i) {
    const float t = static_cast<float>(i) / (points.size() - 1);
    LoftRing ring;
    ring.centre = points[i];
    ring.width = ring.depth = thick * (1.0f - 0.85f * t);
    ring.v = kHornTop + (kEyeTop - 0.02f - kHornTop) * t;
    ring.skin = skin;
    rings.push_back(ring);
  }
  body.AddLoft(rings, segments, facing, 0.0f, thick * 0.6f);
}

CSkinnedBody BuildCreature() {
  CSkinnedBody body;
  const Vec3 front = {0.0f, 1.0f, 0.0f}, up = {0.0f, 0.0f, 1.0f};
  // Body: from under the hips, through the belly and the broad chest, up the neck into the skull.
  LimbChain spine;
  spine.joints = {{0, -2, -31},    JointAt(kPelvis), JointAt(kSpine),
                  JointAt(kChest), JointAt(kNeck),   JointAt(kHead)};
  spine.bones = {kPelvis, kPelvis, kSpine, kChest, kNeck};
  spine.childBone = kHead;
  spine.blend = 4.5f;
  body.AddLoft(ChainRings(spine, 13,
                          Profile({{0.0f, 10.0f, 9.0f},
                                   {0.12f, 12.5f, 12.0f},
                                   {0.3f, 12.5f, 13.0f},
                                   {0.5f, 15.0f, 14.5f},
                                   {0.66f, 17.0f, 13.5f},
                                   {0.78f, 12.0f, 10.0f},
                                   {0.9f, 7.0f, 7.0f},
                                   {1.0f, 6.0f, 6.0f}}),
                          0.0f, 0.5f),
               16, front, 3.0f, 2.0f);
  // Skull and snout, lofted from the back of the head forward; the jaw hangs beneath it.
  LimbChain skull;
  skull.joints = {{0, 11, 28}, {0, 19, 28}, {0, 27, 26}, {0, 32, 24}};
  skull.bones = {kHead, kHead, kHead};
  body.AddLoft(ChainRings(skull, 8,
                          Profile({{0.0f, 6.5f, 6.0f},
                                   {0.3f, 7.2f, 5.8f},
                                   {0.55f, 5.0f, 4.0f},
                                   {0.85f, 3.6f, 2.8f},
                                   {1.0f, 2.8f, 2.2f}}),
                          0.5f, 0.66f),
               14, up, 2.0f, 1.6f, 0.2f);
  LimbChain jaw;
  jaw.joints = {{0, 17, 22.5f}, {0, 24, 21.5f}, {0, 30.5f, 21.5f}};
  jaw.bones = {kJaw, kJaw};
  jaw.parentBone = kHead;
  jaw.blend = 1.5f;
  body.AddLoft(
      ChainRings(jaw, 6, Profile({{0.0f, 4.8f, 2.4f}, {0.5f, 3.8f, 2.0f}, {1.0f, 2.4f, 1.4f}}), 0.66f, 0.74f),
      10, {0.0f, 0.0f, -1.0f}, 1.0f, 1.0f, 0.3f);
  // Fangs, eyes and horns.
  for (float side : {1.0f, -1.0f}) {
    AddSpike(body, {{side * 2.2f, 29.5f, 23.2f}, {side * 2.3f, 29.8f, 21.0f}, {side * 2.2f, 30.0f, 19.6f}},
             0.6f, SingleBone(kHead), front, 6);
    body.AddSphere(
        {side * 3.6f, 23.5f, 29.6f}, {1, 0, 0}, front, up, 3, 8,
        [](Vec3 d) {
          return Vec3{d.x * 1.2f, d.y * 1.1f, d.z * 0.8f};
        },
        SingleBone(kHead), kEyeTop, 1.0f);
    AddSpike(body,
             {{side * 4.5f, 15.0f, 31.0f},
              {side * 8.5f, 11.0f, 35.0f},
              {side * 11.5f, 9.0f, 40.5f},
              {side * 12.5f, 11.0f, 46.0f},
              {side * 11.0f, 15.0f, 49.5f}},
             2.4f, SingleBone(kHead), up, 8);
  }
  // The crest: spines down the back from the neck to the root of the tail.
  const struct {
    int bone;
    Vec3 root;
    float height, thick;
  } spines[] = {{kNeck, {0, 6, 24}, 5.0f, 1.6f},
                {kChest, {0, -2, 14}, 7.0f, 2.2f},
                {kChest, {0, -6, 4}, 7.5f, 2.3f},
                {kSpine, {0, -8, -7}, 6.0f, 2.0f},
                {kPelvis, {0, -8, -18}, 4.5f, 1.7f}};
  for (const auto& spike : spines) {
    const Vec3 back = Normalised(Vec3{0.0f, -1.0f, 0.8f});
    AddSpike(body,
             {spike.root, spike.root + back * (spike.height * 0.5f) + Vec3{0, 0, spike.height * 0.1f},
              spike.root + back * spike.height + Vec3{0, -spike.height * 0.2f, 0}},
             spike.thick, SingleBone(spike.bone), back, 6);
  }
  // Arms: from inside the shoulder to the wrist, heavy in the forearm.
  for (float side : {1.0f, -1.0f}) {
    const int shoulder = side > 0 ? kLeftShoulder : kRightShoulder;
    LimbChain arm;
    arm.joints = {JointAt(shoulder) + Vec3{-side * 5.0f, -1.0f, 2.0f}, JointAt(shoulder),
                  JointAt(shoulder + 1), JointAt(shoulder + 2)};
    arm.bones = {kChest, shoulder, shoulder + 1};
    arm.childBone = shoulder + 2;
    arm.blend = 5.5f;
    body.AddLoft(ChainRings(arm, 11,
                            Profile({{0.0f, 6.5f, 7.0f},
                                     {0.15f, 6.8f, 7.2f},
                                     {0.45f, 4.6f, 4.8f},
                                     {0.55f, 5.0f, 4.8f},
                                     {0.72f, 5.6f, 5.0f},
                                     {1.0f, 3.4f, 3.6f}}),
                            0.05f, kHideBottom - 0.05f),
                 10, front, 3.0f, 1.5f);
    // The hand: a heavy palm and three clawed fingers curling forward and down.
    const Vec3 wrist = JointAt(shoulder + 2);
    const SkinWeights hand = SingleBone(shoulder + 2);
    body.AddSphere(
        wrist + Vec3{0.0f, 1.5f, -3.5f}, {1, 0, 0}, front, up, 4, 10,
        [](Vec3 d) {
          return Vec3{d.x * 3.0f, d.y * 3.6f, d.z * 3.8f};
        },
        hand, 0.7f, kHideBottom);
    for (int finger = -1; finger <= 1; ++finger) {
      const Vec3 root = wrist + Vec3{static_cast<float>(finger) * 1.9f, 3.5f, -5.5f};
      const Vec3 spread = {static_cast<float>(finger) * 0.8f, 0.0f, 0.0f};
      AddSpike(body,
               {root, root + Vec3{0, 3.0f, -3.5f} + spread, root + Vec3{0, 2.5f, -8.0f} + spread * 1.8f},
               1.3f, hand, front, 6);
    }
  }
  // Legs: haunch, shin forward to the knee, the long foot back down to the ball, toes with claws.
  for (float side : {1.0f, -1.0f}) {
    const int hip = side > 0 ? kLeftHip : kRightHip;
    LimbChain leg;
    leg.joints = {JointAt(hip) + Vec3{-side * 3.0f, -1.0f, 6.0f}, JointAt(hip), JointAt(hip + 1),
                  JointAt(hip + 2), JointAt(hip + 3)};
    leg.bones = {kPelvis, hip, hip + 1, hip + 2};
    leg.childBone = hip + 3;
    leg.blend = 5.5f;
    body.AddLoft(ChainRings(leg, 14,
                            Profile({{0.0f, 8.0f, 8.5f},
                                     {0.2f, 7.6f, 9.5f},
                                     {0.42f, 4.6f, 5.2f},
                                     {0.5f, 3.8f, 4.2f},
                                     {0.68f, 2.8f, 3.2f},
                                     {0.78f, 2.6f, 2.6f},
                                     {1.0f, 2.4f, 2.2f}}),
                            0.05f, kHideBottom - 0.05f),
                 10, front, 3.0f, 1.5f);
    const Vec3 ball = JointAt(hip + 3);
    const SkinWeights toes = SingleBone(hip + 3);
    for (int toe = -1; toe <= 1; ++toe) {
      const float spread = static_cast<float>(toe);
      // Toes rest on the ground; the claws curl down to touch it at their tips.
      const Vec3 root = {ball.x + spread * 1.4f, ball.y + 0.5f, kSoleZ + 1.6f};
      AddSpike(body,
               {root + Vec3{0, -1.0f, 0.8f}, root + Vec3{spread * 1.4f, 4.5f, 0.0f},
                root + Vec3{spread * 2.2f, 8.0f, -1.0f}},
               1.6f, toes, up, 6);
    }
  }
  // Tail: from the base of the spine, tapering and lifting its tip.
  LimbChain tail;
  tail.joints = {{0, 0, -20},     JointAt(kTail1), JointAt(kTail2),
                 JointAt(kTail3), JointAt(kTail4), {0, -50, -39}};
  tail.bones = {kPelvis, kTail1, kTail2, kTail3, kTail4};
  tail.blend = 5.0f;
  body.AddLoft(ChainRings(tail, 14,
                          Profile({{0.0f, 7.0f, 7.0f},
                                   {0.2f, 5.2f, 5.5f},
                                   {0.5f, 3.4f, 3.4f},
                                   {0.8f, 1.9f, 1.9f},
                                   {1.0f, 0.9f, 1.1f}}),
                          0.0f, kHideBottom - 0.05f),
               8, up, 2.0f, 1.0f);
  AddSpike(body, {{0, -49, -38.5f}, {0, -53, -35.5f}, {0, -58, -34.5f}}, 1.2f, SingleBone(kTail4), up, 6);
  return body;
}

// Quaternion x, y, z of a rotation matrix, written with w not positive because the reader
// rebuilds w as the negative root.
void QuaternionXYZ(const Transform& rotation, float out[3]) {
  const float(*m)[3] = rotation.r;
  const float trace = m[0][0] + m[1][1] + m[2][2];
  float w = 0.0f, x = 0.0f, y = 0.0f, z = 0.0f;
  if (trace > 0.0f) {
    const float s = 2.0f * std::sqrt(1.0f + trace);
    w = 0.25f * s, x = (m[2][1] - m[1][2]) / s, y = (m[0][2] - m[2][0]) / s, z = (m[1][0] - m[0][1]) / s;
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    const float s = 2.0f * std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]);
    w = (m[2][1] - m[1][2]) / s, x = 0.25f * s, y = (m[0][1] + m[1][0]) / s, z = (m[0][2] + m[2][0]) / s;
  } else if (m[1][1] > m[2][2]) {
    const float s = 2.0f * std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]);
    w = (m[0][2] - m[2][0]) / s, x = (m[0][1] + m[1][0]) / s, y = 0.25f * s, z = (m[1][2] + m[2][1]) / s;
  } else {
    const float s = 2.0f * std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]);
    w = (m[1][0] - m[0][1]) / s, x = (m[0][2] + m[2][0]) / s, y = (m[1][2] + m[2][1]) / s, z = 0.25f * s;
  }
  const float sign = w > 0.0f ? -1.0f : 1.0f;
  out[0] = sign * x, out[1] = sign * y, out[2] = sign * z;
}

writers::MD5MeshFile CreatureMesh() {
  writers::MD5MeshFile file;
  for (const CreatureJoint& joint : CreatureJoints()) {
    writers::MD5Joint out;
    out.name = joint.name;
    out.parent = joint.parent;
    out.position[0] = joint.position.x, out.position[1] = joint.position.y,
    out.position[2] = joint.position.z;
    file.joints.push_back(out);
  }
  const CSkinnedBody body = BuildCreature();
  writers::MD5Mesh mesh;
  mesh.shader = "creature.tga";
  for (const BodyVertex& vertex : body.vertices) {
    writers::MD5Vertex out;
    out.s = vertex.u;
    out.t = vertex.v - 1.0f;  // the reader negates t, which then runs up the picture
    out.firstWeight = static_cast<int>(mesh.weights.size());
    out.weightCount = vertex.skin.count;
    mesh.vertices.push_back(out);
    for (int i = 0; i < vertex.skin.count; ++i) {
      writers::MD5Weight weight;
      weight.joint = vertex.skin.bones[i];
      weight.bias = vertex.skin.weights[i];
      const Vec3 local = vertex.position - JointAt(weight.joint);
      weight.position[0] = local.x, weight.position[1] = local.y, weight.position[2] = local.z;
      mesh.weights.push_back(weight);
    }
  }
  // The reader's normals point out of clockwise triangles, so each triangle is reversed.
  for (size_t i = 0; i < body.indices.size(); i += 3)
    mesh.triangles.insert(mesh.triangles.end(), {body.indices[i], body.indices[i + 2], body.indices[i + 1]});
  file.meshes.push_back(mesh);
  return file;
}

// The local rotation of each joint in one frame of the idle; phase runs 0..1 over the loop.
Transform IdleRotation(int bone, float phase) {
  const float a = kTwoPi * phase;
  const auto about = [](Vec3 axis, float angle) { return Transform::AxisAngle(axis, angle); };
  const Vec3 x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
  const float breath = std::sin(2.0f * a);
  switch (bone) {
    case kSpine:
      return about(x, 0.04f * breath).Then(about(z, 0.05f * std::sin(a)));
    case kChest:
      return about(x, 0.05f * breath).Then(about(y, 0.04f * std::sin(a + 0.5f)));
    case kNeck:
      return about(x, -0.08f * std::sin(a + 1.0f));
    case kHead:
      return about(z, 0.4f * std::sin(a + 0.3f)).Then(about(x, -0.1f * breath));
    case kJaw:
      return about(x, -0.18f - 0.16f * std::sin(3.0f * a));
    case kLeftShoulder:
    case kRightShoulder: {
      const float side = bone == kLeftShoulder ? 1.0f : -1.0f;
      return about(x, 0.22f * std::sin(a + (side > 0 ? 0.0f : kPi))).Then(about(y, side * 0.08f * breath));
    }
    case kLeftElbow:
    case kRightElbow: {
      const float side = bone == kLeftElbow ? 1.0f : -1.0f;
      return about(x, 0.25f + 0.2f * std::sin(a + (side > 0 ? 1.0f : 1.0f + kPi)));
    }
    case kLeftWrist:
    case kRightWrist:
      return about(x, 0.25f * std::sin(2.0f * a + (bone == kLeftWrist ? 0.0f : 2.0f)));
    case kTail1:
    case kTail2:
    case kTail3:
    case kTail4: {
      // A wave travelling down the tail, growing towards the tip.
      const int k = bone - kTail1;
      return about(z, (0.14f + 0.06f * k) * std::sin(a - 0.7f * k))
          .Then(about(x, 0.06f * std::sin(2.0f * a - 0.5f * k)));
    }
    default:
      return Transform();
  }
}

writers::MD5AnimFile CreatureIdle() {
  writers::MD5AnimFile anim;
  anim.frameRate = 25;
  const auto& joints = CreatureJoints();
  for (const CreatureJoint& joint : joints) {
    writers::MD5AnimJoint out;
    out.name = joint.name;
    out.parent = joint.parent;
    out.flags = writers::kMD5OrientationX | writers::kMD5OrientationY | writers::kMD5OrientationZ;
    const Vec3 relative = joint.parent < 0 ? joint.position : joint.position - joints[joint.parent].position;
    out.basePosition[0] = relative.x, out.basePosition[1] = relative.y, out.basePosition[2] = relative.z;
    anim.joints.push_back(out);
  }
  constexpr int kFrames = 100;
  for (int frame = 0; frame < kFrames; ++frame) {
    const float phase = static_cast<float>(frame) / kFrames;
    std::vector<float> values;
    for (size_t j = 0; j < joints.size(); ++j) {
      float q[3];
      QuaternionXYZ(IdleRotation(static_cast<int>(j), phase), q);
      values.insert(values.end(), {q[0], q[1], q[2]});
    }
    anim.frames.push_back(values);
  }
  return anim;
}

// Scales: large plates on the back and limbs, small ones on the belly and throat (u near 0 on the
// body's front), ivory horn and claws darkening to their tips, glowing eyes.
void CreatureSurface(float u, float v, Colour& colour, float& height) {
  const float mottling = PeriodicFractal(u * 4.0f, v * 4.0f, 4, 4, 0.5f, 732u);
  if (v >= kEyeTop - 0.01f) {
    colour = {1.0f, 0.75f, 0.15f};
    height = 0.6f;
    return;
  }
  if (v >= kHornTop - 0.02f) {
    const float t = Clamp01((v - kHornTop) / (kEyeTop - kHornTop));
    const float rings = 0.5f + 0.5f * std::sin(v * 400.0f);
    colour = Scaled(Mix({0.78f, 0.72f, 0.58f}, {0.18f, 0.14f, 0.12f}, t), 0.85f + 0.15f * rings);
    height = 0.5f + 0.2f * rings;
    return;
  }
  const float belly = 1.0f - SmoothStep(0.18f, 0.32f, u);
  const int density = belly > 0.5f ? 32 : 16;
  const CellSample scales = PeriodicCells(u * density, v * density, density, 731u);
  const float ridge = Clamp01((scales.second - scales.nearest) * 4.0f);
  height = Clamp01(0.25f + 0.65f * ridge);
  const Colour hide = Mix({0.42f, 0.14f, 0.10f}, {0.62f, 0.30f, 0.16f}, mottling);
  const Colour under = Mix({0.72f, 0.55f, 0.36f}, {0.82f, 0.66f, 0.44f}, mottling);
  colour = Scaled(Mix(hide, under, belly), 0.55f + 0.55f * ridge);
}

float CreatureGloss(float u, float v) { return 0.3f + 0.2f * PeriodicNoise(u * 16.0f, v * 16.0f, 16, 733u); }

}  // namespace

void WriteCreature(CDataTree& tree) {
  const std::string folder = "Data/Models/hellknight/";
  tree.WriteText(folder + "hellknight.md5mesh", writers::BuildMD5Mesh(CreatureMesh()));
  tree.WriteText(folder + "idle.md5anim", writers::BuildMD5Anim(CreatureIdle()));
  WriteModelMaps(tree, folder + "Textures/", "creature", CreatureSurface, CreatureGloss, false);
}

}  // namespace datagen
