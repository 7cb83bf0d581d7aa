// The demo's player "nrk": an MD3 character in three parts (legs, torso, head) joined at the tags
// "tag_torso" and "tag_head", with all 25 animations of animation.cfg.
//
// Each part is a smooth skinned body (SkinnedBody.h) posed by a small skeleton in every frame, so
// knees, hips, elbows and shoulders bend smoothly; the MD3 file stores the posed vertices frame by
// frame. The legs stand idle shifting the weight from foot to foot; the torso breathes, looks
// about and now and then waves. Model units have Z up and the character faces -Y, which the
// program's placement turns towards the camera; its soles are 24 units below the legs' origin,
// which the placement lifts onto the pedestal.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datagen/CharacterMaps.h"
#include "datagen/Generator.h"
#include "datagen/Noise.h"
#include "datagen/SkinnedBody.h"
#include "writers/MD3Writer.h"

namespace datagen {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;

// ---- animation table -------------------------------------------------------------------------

struct AnimationEntry {
  const char* name;
  int frames;
  bool looping;
  int fps;
};

// Both-body animations 0..5, torso 6..12, legs 13..24, in the order animation.cfg lists them.
constexpr AnimationEntry kAnimations[25] = {
    {"BOTH_DEATH1", 8, false, 15},    {"BOTH_DEAD1", 1, false, 15},   {"BOTH_DEATH2", 8, false, 15},
    {"BOTH_DEAD2", 1, false, 15},     {"BOTH_DEATH3", 8, false, 15},  {"BOTH_DEAD3", 1, false, 15},
    {"TORSO_GESTURE", 12, false, 15}, {"TORSO_ATTACK", 6, false, 15}, {"TORSO_ATTACK2", 6, false, 15},
    {"TORSO_DROP", 5, false, 20},     {"TORSO_RAISE", 5, false, 20},  {"TORSO_STAND", 60, true, 10},
    {"TORSO_STAND2", 20, true, 10},   {"LEGS_WALKCR", 10, true, 15},  {"LEGS_WALK", 10, true, 15},
    {"LEGS_RUN", 10, true, 18},       {"LEGS_BACK", 10, true, 15},    {"LEGS_SWIM", 10, true, 12},
    {"LEGS_JUMP", 6, false, 15},      {"LEGS_LAND", 4, false, 15},    {"LEGS_JUMPB", 6, false, 15},
    {"LEGS_LANDB", 4, false, 15},     {"LEGS_IDLE", 40, true, 10},    {"LEGS_IDLECR", 10, true, 10},
    {"LEGS_TURN", 8, true, 15},
};

int BothFrames() {
  int total = 0;
  for (int i = 0; i < 6; ++i) total += kAnimations[i].frames;
  return total;
}

// First frame of each animation in the numbering of animation.cfg (both, then torso, then legs).
std::vector<int> FirstFrames() {
  std::vector<int> first(25, 0);
  int next = 0;
  for (int i = 0; i < 25; ++i) {
    first[i] = next;
    next += kAnimations[i].frames;
  }
  return first;
}

// Which animation and phase (0..1) a frame of a part's own file shows. Lower and upper files
// both start with the both-body frames; then the legs or the torso frames follow.
void AnimationOfFrame(int frame, bool legs, int& animation, float& phase) {
  std::vector<int> order = {0, 1, 2, 3, 4, 5};
  for (int i = legs ? 13 : 6; i <= (legs ? 24 : 12); ++i) order.push_back(i);
  int start = 0;
  animation = order.back();
  for (int index : order) {
    if (frame < start + kAnimations[index].frames) {
      animation = index;
      break;
    }
    start += kAnimations[index].frames;
  }
  const int count = kAnimations[animation].frames;
  const int offset = std::min(frame - start, count - 1);
  phase = kAnimations[animation].looping ? static_cast<float>(offset) / count
                                         : (count > 1 ? static_cast<float>(offset) / (count - 1) : 1.0f);
}

int FrameCount(bool legs) {
  int total = BothFrames();
  for (int i = legs ? 13 : 6; i <= (legs ? 24 : 12); ++i) total += kAnimations[i].frames;
  return total;
}

std::string AnimationConfig() {
  std::string text =
      "// animation.cfg of the generated player nrk\n"
      "sex m\n"
      "headoffset 0 0 0\n"
      "footsteps normal\n\n";
  const std::vector<int> first = FirstFrames();
  for (int i = 0; i < 25; ++i) {
    text += std::to_string(first[i]) + "\t" + std::to_string(kAnimations[i].frames) + "\t" +
            std::to_string(kAnimations[i].looping ? kAnimations[i].frames : 0) + "\t" +
            std::to_string(kAnimations[i].fps) + "\t\t// " + kAnimations[i].name + "\n";
  }
  return text;
}

// ---- skeleton and shape of the legs -----------------------------------------------------------

enum LegBone { kPelvis, kLeftThigh, kLeftShin, kLeftFoot, kRightThigh, kRightShin, kRightFoot, kLegBones };

constexpr float kThigh = 15.5f, kShin = 15.0f;
constexpr float kHipZ = 9.5f, kAnkleZ = -21.0f, kSoleZ = -24.0f, kWaistZ = 13.0f, kHipX = 4.2f;
const Vec3 kPelvisCentre = {0.0f, 0.0f, 11.0f};

Vec3 HipBind(float side) { return {side * kHipX, 0.0f, kHipZ}; }
Vec3 KneeBind(float side) { return {side * kHipX, 0.0f, kHipZ - kThigh}; }
Vec3 AnkleBind(float side) { return {side * kHipX, 0.0f, kAnkleZ}; }

// Texture rows of the legs' sheet: trousers above, boots below.
constexpr float kTrouserBottom = 0.72f, kBootTop = 0.76f;

CSkinnedBody BuildLegs() {
  CSkinnedBody body;
  const Vec3 front = {0.0f, -1.0f, 0.0f};
  // Hips and seat, from the crotch to the belt under the torso.
  std::vector<LoftRing> hips;
  // Height, half width, half depth, v: the belt runs round the top.
  const float hipKeys[][4] = {{6.0f, 6.2f, 4.4f, 0.15f},
                              {9.0f, 7.7f, 5.2f, 0.1f},
                              {12.5f, 7.2f, 4.7f, 0.05f},
                              {15.5f, 6.6f, 4.3f, 0.0f}};
  for (const auto& key : hipKeys) {
    LoftRing ring;
    ring.centre = {0.0f, 0.3f, key[0]};
    ring.width = key[1], ring.depth = key[2], ring.v = key[3];
    ring.skin = SingleBone(kPelvis);
    hips.push_back(ring);
  }
  body.AddLoft(hips, 12, front, 2.5f, 1.5f);
  for (float side : {1.0f, -1.0f}) {
    const int thigh = side > 0 ? kLeftThigh : kRightThigh;
    LimbChain leg;
    leg.joints = {HipBind(side) + Vec3{0.0f, 0.0f, 2.5f}, HipBind(side), KneeBind(side),
                  AnkleBind(side) + Vec3{0.0f, 0.0f, -1.2f}};
    leg.bones = {kPelvis, thigh, thigh + 1};
    leg.childBone = thigh + 2;
    leg.blend = 2.6f;
    body.AddLoft(ChainRings(leg, 10,
                            Profile({{0.0f, 3.6f, 4.0f},
                                     {0.15f, 3.5f, 3.9f},
                                     {0.45f, 2.6f, 2.8f},
                                     {0.55f, 2.4f, 2.6f},
                                     {0.7f, 2.5f, 2.8f},
                                     {0.95f, 1.7f, 1.8f},
                                     {1.0f, 1.6f, 1.7f}}),
                            0.12f, kTrouserBottom),
                 10, front, 1.5f, 0.8f);
    // The boot: a rounded box from the heel to the toe, with the ankle's cuff above it.
    std::vector<LoftRing> boot;
    // Along the foot (heel behind, +Y), half width, half height, v.
    const float bootKeys[][4] = {{1.8f, 1.7f, 1.3f, kBootTop},
                                 {0.5f, 2.0f, 1.6f, 0.82f},
                                 {-2.0f, 2.1f, 1.5f, 0.88f},
                                 {-4.5f, 2.2f, 1.2f, 0.94f},
                                 {-6.0f, 1.9f, 1.0f, 0.99f}};
    for (const auto& key : bootKeys) {
      LoftRing ring;
      // Each ring's lowest point lies on the ground: the sole is flat.
      ring.centre = AnkleBind(side) + Vec3{0.0f, key[0], 0.0f};
      ring.centre.z = kSoleZ + key[2];
      ring.width = key[1], ring.depth = key[2], ring.v = key[3];
      ring.skin = SingleBone(thigh + 2);
      boot.push_back(ring);
    }
    body.AddLoft(boot, 8, {0.0f, 0.0f, 1.0f}, 1.2f, 1.4f, 0.55f);
  }
  return body;
}

// ---- the legs' poses ----------------------------------------------------------------------------

struct LegsPose {
  Vec3 shift;                   // of the hips
  float roll = 0.0f;            // of the hips about the forward axis
  float pitch = 0.0f;           // of the hips, forward positive
  Vec3 ankle[2];                // left and right ankle targets
  float toe[2] = {0.0f, 0.0f};  // foot pitch, toes down positive
  float fall = 0.0f;            // 0 standing .. 1 lying (death animations)
};

LegsPose PoseLegs(int animation, float phase) {
  LegsPose pose;
  pose.ankle[0] = AnkleBind(1.0f);
  pose.ankle[1] = AnkleBind(-1.0f);
  const float s = std::sin(kTwoPi * phase), c = std::cos(kTwoPi * phase);
  switch (animation) {
    case 22:  // idle: the weight moves from foot to foot, the hips roll and settle; feet planted
      pose.shift = {1.1f * s, 0.0f, -0.6f - 0.5f * (1.0f - c * c)};
      pose.roll = -0.05f * s;
      break;
    case 23:  // crouched idle
      pose.shift = {0.0f, 0.0f, -9.0f - 0.5f * s};
      pose.ankle[0].y = pose.ankle[1].y = 1.0f;
      break;
    case 13:
    case 14:
    case 15:
    case 16:
    case 17: {  // walking, running, backwards, swimming: each ankle follows an arc, lifted while it swings
      const float stride = animation == 15 ? 9.0f : animation == 17 ? 4.0f : 6.5f;
      const float height = animation == 15 ? 5.0f : 3.0f;
      const float direction = animation == 16 ? -1.0f : 1.0f;
      for (int leg = 0; leg < 2; ++leg) {
        const float legPhase = kTwoPi * phase + (leg == 0 ? 0.0f : kPi);
        pose.ankle[leg].y = -direction * stride * std::sin(legPhase);
        pose.ankle[leg].z = kAnkleZ + height * std::max(0.0f, std::cos(legPhase));
        pose.toe[leg] = 0.35f * std::max(0.0f, std::cos(legPhase)) -
                        0.2f * std::max(0.0f, -std::sin(legPhase)) * direction;
      }
      pose.shift = {0.0f, 0.0f, (animation == 13 ? -8.0f : -1.5f) - 1.0f * std::fabs(c)};
      pose.roll = 0.04f * s;
      pose.pitch = animation == 15 ? 0.12f : 0.04f;
      break;
    }
    case 18:
    case 20:  // jumps: tuck the legs
      for (int leg = 0; leg < 2; ++leg) pose.ankle[leg].z += 8.0f * std::sin(kPi * phase);
      break;
    case 19:
    case 21:  // landings: absorb
      pose.shift.z = -6.0f * std::sin(kPi * phase);
      break;
    case 24:  // turning on the spot
      pose.ankle[0].z += std::max(0.0f, s) * 2.0f;
      pose.ankle[1].z += std::max(0.0f, -s) * 2.0f;
      pose.ankle[0].y = 2.0f * s;
      pose.ankle[1].y = -2.0f * s;
      break;
    default:  // death and dead: crumple backwards
      pose.fall = (animation % 2 == 1) ? 1.0f : phase;
      pose.shift.z = -18.0f * pose.fall;
      pose.pitch = -0.9f * pose.fall;
      for (int leg = 0; leg < 2; ++leg) pose.ankle[leg].y = -10.0f * pose.fall;
      break;
  }
  return pose;
}

// A two-bone chain from `root` to `target`, its middle joint bending towards `hint`; returns the
// two bones' frames (local -Z along the bone, local -Y towards the hint).
void SolveTwoBones(Vec3 root, Vec3 target, float upper, float lower, Vec3 hint, Transform& first,
                   Transform& second) {
  Vec3 toTarget = target - root;
  float reach = std::sqrt(Dot(toTarget, toTarget));
  const Vec3 direction = reach > 1e-4f ? toTarget * (1.0f / reach) : Vec3{0.0f, 0.0f, -1.0f};
  reach = std::min(std::max(reach, std::fabs(upper - lower) + 0.01f), upper + lower - 0.01f);
  const float along = (upper * upper - lower * lower + reach * reach) / (2.0f * reach);
  const float out = std::sqrt(std::max(0.0f, upper * upper - along * along));
  const Vec3 bend = Normalised(hint - direction * Dot(hint, direction));
  const Vec3 middle = root + direction * along + bend * out;
  const Vec3 end = root + direction * reach;
  const auto frame = [&](Vec3 from, Vec3 to) {
    const Vec3 z = Normalised(from - to);
    const Vec3 forward = Normalised(hint - z * Dot(hint, z));
    const Vec3 y = forward * -1.0f;
    return Transform::Translation(from).Then(Transform::FromAxes(Cross(y, z), y, z));
  };
  first = frame(root, middle);
  second = frame(middle, end);
}

// The skinning transforms of the legs in one frame, and the torso's attachment.
std::vector<Transform> LegsSkinning(int frame, writers::MD3Tag& tagTorso) {
  int animation = 0;
  float phase = 0.0f;
  AnimationOfFrame(frame, true, animation, phase);
  const LegsPose pose = PoseLegs(animation, phase);
  std::vector<Transform> skin(kLegBones);
  const Transform hips = Transform::Translation(kPelvisCentre + pose.shift)
                             .Then(Transform::AxisAngle({0, 1, 0}, pose.roll))
                             .Then(Transform::AxisAngle({1, 0, 0}, -pose.pitch));
  skin[kPelvis] = SkinningTransform(hips, kPelvisCentre);
  for (int leg = 0; leg < 2; ++leg) {
    const float side = leg == 0 ? 1.0f : -1.0f;
    const int thigh = leg == 0 ? kLeftThigh : kRightThigh;
    const Vec3 hip = skin[kPelvis].Apply(HipBind(side));
    Transform upper, lower;
    SolveTwoBones(hip, pose.ankle[leg], kThigh, kShin, {0.0f, -1.0f, 0.0f}, upper, lower);
    skin[thigh] = SkinningTransform(upper, HipBind(side));
    skin[thigh + 1] = SkinningTransform(lower, KneeBind(side));
    const Vec3 ankle = lower.Apply({0.0f, 0.0f, -kShin});
    // A planted foot stays on its spot: its bone sits at the target, not where the shin ends.
    const Vec3 footAt = pose.fall > 0.0f ? ankle : pose.ankle[leg];
    skin[thigh + 2] = SkinningTransform(
        Transform::Translation(footAt).Then(Transform::AxisAngle({1, 0, 0}, pose.toe[leg])), AnkleBind(side));
  }
  tagTorso.name = "tag_torso";
  const Vec3 at = skin[kPelvis].Apply({0.0f, 0.0f, kWaistZ});
  tagTorso.origin[0] = at.x, tagTorso.origin[1] = at.y, tagTorso.origin[2] = at.z;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) tagTorso.axis[row * 3 + column] = skin[kPelvis].r[column][row];
  return skin;
}

// ---- skeleton and shape of the torso (coordinates from tag_torso, at the waist) ------------------

enum TorsoBone {
  kWaist,
  kChest,
  kLeftUpperArm,
  kLeftForearm,
  kLeftHand,
  kRightUpperArm,
  kRightForearm,
  kRightHand,
  kTorsoBones
};

const Vec3 kChestBind = {0.0f, 0.0f, 9.0f};
constexpr float kUpperArm = 11.0f, kForearm = 10.0f;
Vec3 ShoulderBind(float side) { return {side * 10.2f, 0.4f, 16.0f}; }
Vec3 ElbowBind(float side) { return {side * 11.0f, 0.8f, 16.0f - kUpperArm}; }
Vec3 WristBind(float side) { return {side * 11.4f, 0.4f, 16.0f - kUpperArm - kForearm}; }

// Torso sheet: jacket above, sleeves in the middle, hands (skin) at the bottom.
constexpr float kSleeveTop = 0.5f, kSleeveBottom = 0.8f, kHandTop = 0.84f;

CSkinnedBody BuildTorso() {
  CSkinnedBody body;
  const Vec3 front = {0.0f, -1.0f, 0.0f};
  LimbChain spine;
  spine.joints = {{0.0f, 0.3f, -3.0f}, {0.0f, 0.3f, 0.0f}, kChestBind, {0.0f, 0.2f, 20.5f}};
  spine.bones = {kWaist, kWaist, kChest};
  spine.blend = 4.0f;
  body.AddLoft(ChainRings(spine, 10,
                          Profile({{0.0f, 6.9f, 4.6f},
                                   {0.2f, 6.8f, 4.4f},
                                   {0.4f, 7.2f, 4.7f},
                                   {0.6f, 8.4f, 5.4f},
                                   {0.78f, 9.2f, 5.2f},
                                   {0.9f, 8.0f, 4.5f},
                                   {1.0f, 4.0f, 3.5f}}),
                          0.0f, 0.46f),
               14, front, 1.0f, 0.8f);
  for (float side : {1.0f, -1.0f}) {
    const int upper = side > 0 ? kLeftUpperArm : kRightUpperArm;
    LimbChain arm;
    arm.joints = {ShoulderBind(side) + Vec3{-side * 1.8f, 0.0f, 0.3f}, ShoulderBind(side), ElbowBind(side),
                  WristBind(side)};
    arm.bones = {kChest, upper, upper + 1};
    arm.childBone = upper + 2;
    arm.blend = 2.2f;
    body.AddLoft(ChainRings(arm, 10,
                            Profile({{0.0f, 2.2f, 2.6f},
                                     {0.12f, 2.5f, 2.8f},
                                     {0.3f, 2.3f, 2.5f},
                                     {0.55f, 1.9f, 2.1f},
                                     {0.7f, 2.0f, 2.2f},
                                     {0.93f, 1.5f, 1.5f},
                                     {1.0f, 1.45f, 1.45f}}),
                            kSleeveTop, kSleeveBottom),
                 10, {side, 0.0f, 0.0f}, 0.8f, 0.8f);
    // The hand: palm and closed fingers in one rounded piece, and a thumb in front of it.
    LimbChain hand;
    const Vec3 wrist = WristBind(side);
    hand.joints = {wrist + Vec3{0.0f, 0.0f, 0.6f}, wrist + Vec3{0.0f, 0.0f, -3.5f},
                   wrist + Vec3{side * -0.2f, -0.8f, -6.0f}};
    hand.bones = {upper + 2, upper + 2};
    hand.parentBone = upper + 1;
    hand.blend = 1.0f;
    body.AddLoft(ChainRings(hand, 5,
                            Profile({{0.0f, 1.3f, 1.1f},
                                     {0.3f, 1.75f, 0.95f},
                                     {0.6f, 1.85f, 0.9f},
                                     {0.85f, 1.6f, 0.95f},
                                     {1.0f, 1.2f, 0.8f}}),
                            kHandTop, 0.96f),
                 8, {side, 0.0f, 0.0f}, 0.6f, 1.0f, 0.3f);
    LimbChain thumb;
    thumb.joints = {wrist + Vec3{-side * 0.8f, -0.5f, -1.5f}, wrist + Vec3{-side * 0.9f, -1.6f, -3.3f},
                    wrist + Vec3{-side * 0.6f, -2.0f, -4.8f}};
    thumb.bones = {upper + 2, upper + 2};
    body.AddLoft(ChainRings(thumb, 3, Profile({{0.0f, 0.75f, 0.75f}, {1.0f, 0.55f, 0.55f}}), 0.9f, 0.98f), 6,
                 {0.0f, -1.0f, 0.0f}, 0.4f, 0.5f);
  }
  return body;
}

// ---- the torso's poses ---------------------------------------------------------------------------

struct TorsoPose {
  float breathe = 0.0f;              // -1 .. 1
  float lean = 0.0f, twist = 0.0f;   // of the chest
  float swing[2] = {0.0f, 0.0f};     // shoulder pitch, forward positive
  float raise[2] = {0.12f, 0.12f};   // shoulder abduction, outwards positive
  float elbow[2] = {0.25f, 0.25f};   // forward bend
  float elbowOut[2] = {0.0f, 0.0f};  // bend towards the head in the arm's own plane (waving)
  float nod = 0.0f, look = 0.0f;     // of the head
};

// A window that rises from 0 to 1 between a and b and falls back between c and d.
float Window(float x, float a, float b, float c, float d) {
  return SmoothStep(a, b, x) * (1.0f - SmoothStep(c, d, x));
}

TorsoPose PoseTorso(int animation, float phase) {
  TorsoPose pose;
  const float s = std::sin(kTwoPi * phase), c = std::cos(kTwoPi * phase);
  switch (animation) {
    case 11: {  // standing: three breaths, a look round, the arms hanging loose, and a wave
      pose.breathe = std::sin(3.0f * kTwoPi * phase);
      pose.look = 0.35f * std::sin(kTwoPi * phase + 0.4f);
      pose.nod = 0.05f * std::sin(2.0f * kTwoPi * phase);
      pose.swing[0] = 0.10f * s;
      pose.swing[1] = -0.08f * s;
      pose.elbow[0] = 0.25f + 0.1f * c;
      pose.elbow[1] = 0.25f - 0.1f * c;
      pose.twist = 0.06f * std::sin(kTwoPi * phase + 1.0f);
      const float wave = Window(phase, 0.52f, 0.62f, 0.84f, 0.94f);
      pose.raise[1] += 1.85f * wave;
      pose.swing[1] += 0.3f * wave;
      pose.elbow[1] = pose.elbow[1] * (1.0f - wave);
      pose.elbowOut[1] = wave * (1.1f + 0.45f * std::sin(6.0f * kTwoPi * phase));
      pose.look += 0.25f * wave;
      break;
    }
    case 12:  // hands on hips
      pose.breathe = s;
      pose.raise[0] = pose.raise[1] = 0.55f;
      pose.swing[0] = pose.swing[1] = -0.35f;
      pose.elbow[0] = pose.elbow[1] = 1.6f;
      break;
    case 6: {  // the taunt: a big wave over the head
      const float up = std::sin(kPi * phase);
      pose.raise[1] = 0.12f + 2.3f * up;
      pose.elbowOut[1] = up * (0.6f + 0.5f * std::sin(3.0f * kTwoPi * phase));
      pose.lean = -0.08f * up;
      pose.look = 0.2f * up;
      pose.breathe = up;
      break;
    }
    case 7:
    case 8:  // punches
      pose.swing[animation - 7] = 1.5f * std::sin(kPi * phase);
      pose.elbow[animation - 7] = 1.4f * (1.0f - std::sin(kPi * phase));
      pose.twist = (animation == 7 ? -0.3f : 0.3f) * std::sin(kPi * phase);
      pose.lean = 0.15f * std::sin(kPi * phase);
      break;
    case 9:
    case 10:  // lowering and raising a weapon
      pose.swing[0] = animation == 9 ? 1.2f * (1 - phase) : 1.2f * phase;
      pose.elbow[0] = 1.0f;
      break;
    default:  // death and dead
      pose.lean = -((animation % 2 == 1) ? 1.0f : phase) * 0.5f;
      pose.raise[0] = pose.raise[1] = 0.12f + 0.8f * ((animation % 2 == 1) ? 1.0f : phase);
      break;
  }
  return pose;
}

std::vector<Transform> TorsoSkinning(int frame, writers::MD3Tag& tagHead) {
  int animation = 0;
  float phase = 0.0f;
  AnimationOfFrame(frame, false, animation, phase);
  const TorsoPose pose = PoseTorso(animation, phase);
  std::vector<Transform> skin(kTorsoBones);
  const Transform waist = Transform::AxisAngle({0, 0, 1}, pose.twist * 0.4f)
                              .Then(Transform::AxisAngle({1, 0, 0}, -pose.lean * 0.4f));
  skin[kWaist] = waist;
  const Transform chest =
      waist.Then(Transform::Translation(kChestBind))
          .Then(Transform::AxisAngle({0, 0, 1}, pose.twist * 0.6f))
          .Then(Transform::AxisAngle({1, 0, 0}, -pose.lean * 0.6f + 0.03f * pose.breathe));
  // Breathing widens and deepens the chest; the arms ride on the unscaled chest.
  const float breath = 0.035f * pose.breathe;
  skin[kChest] =
      chest.Then(Transform::Scale({1.0f + breath * 0.6f, 1.0f + breath * 1.4f, 1.0f + breath * 0.3f}))
          .Then(Transform::Translation(kChestBind * -1.0f));
  for (int arm = 0; arm < 2; ++arm) {
    const float side = arm == 0 ? 1.0f : -1.0f;
    const int upper = arm == 0 ? kLeftUpperArm : kRightUpperArm;
    const Transform shoulder = chest.Then(Transform::Translation(ShoulderBind(side) - kChestBind))
                                   .Then(Transform::Translation({0.0f, 0.0f, 0.25f * breath * 10.0f}))
                                   .Then(Transform::AxisAngle({1, 0, 0}, -pose.swing[arm]))
                                   .Then(Transform::AxisAngle({0, 1, 0}, -side * pose.raise[arm]));
    skin[upper] = SkinningTransform(shoulder, ShoulderBind(side));
    const Transform elbow = shoulder.Then(Transform::Translation(ElbowBind(side) - ShoulderBind(side)))
                                .Then(Transform::AxisAngle({0, 1, 0}, -side * pose.elbowOut[arm]))
                                .Then(Transform::AxisAngle({1, 0, 0}, -pose.elbow[arm]));
    skin[upper + 1] = SkinningTransform(elbow, ElbowBind(side));
    const Transform wrist = elbow.Then(Transform::Translation(WristBind(side) - ElbowBind(side)))
                                .Then(Transform::AxisAngle({0, 0, 1}, side * 0.25f));
    skin[upper + 2] = SkinningTransform(wrist, WristBind(side));
  }
  tagHead.name = "tag_head";
  const Transform neck = chest.Then(Transform::Translation({0.0f, 0.2f, 20.0f - kChestBind.z}))
                             .Then(Transform::AxisAngle({0, 0, 1}, pose.look))
                             .Then(Transform::AxisAngle({1, 0, 0}, pose.nod));
  tagHead.origin[0] = neck.translation.x, tagHead.origin[1] = neck.translation.y,
  tagHead.origin[2] = neck.translation.z;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) tagHead.axis[row * 3 + column] = neck.r[column][row];
  return skin;
}

// ---- the head (coordinates from tag_head, at the base of the neck) -------------------------------

const Vec3 kHeadCentre = {0.0f, 0.0f, 8.6f};
constexpr float kHeadSheetBottom = 0.8f;  // the skull's v range; the neck, nose and ears use the rest

// The skull's surface for a unit direction in (side, front, up): a cranium wider behind, a jaw
// narrowing to a chin, cheekbones and a brow.
Vec3 Skull(Vec3 d) {
  const float lower = SmoothStep(0.0f, -0.9f, d.z);  // 0 above the cheeks .. 1 at the chin
  const float front = Clamp01(d.y);
  float x = d.x * 4.5f * (1.0f - 0.28f * lower * (0.6f + 0.4f * front));
  float y = d.y * (d.y > 0.0f ? 5.0f : 5.6f);
  float z = d.z * (d.z > 0.0f ? 6.0f : 5.9f);
  // The jaw line and the chin come forward; the face is flatter than the back of the head.
  y += front * lower * 0.7f - front * front * 0.4f * (1.0f - lower);
  // Brow ridge above the eyes, sockets below it.
  const float brow = std::exp(-std::pow((d.z - 0.3f) / 0.1f, 2.0f)) * SmoothStep(0.6f, 0.95f, d.y);
  const float socket =
      std::exp(-std::pow((d.z - 0.12f) / 0.09f, 2.0f) - std::pow((std::fabs(d.x) - 0.36f) / 0.14f, 2.0f)) *
      SmoothStep(0.5f, 0.85f, d.y);
  y += 0.35f * brow - 0.4f * socket;
  // The back of the neck rises into the skull.
  if (d.y < 0.0f && d.z < -0.4f) z *= 0.92f;
  return {x, y, z};
}

CSkinnedBody BuildHead() {
  CSkinnedBody body;
  const SkinWeights fixed = SingleBone(0);
  body.AddSphere(kHeadCentre, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, 11, 18, Skull, fixed, 0.0f, kHeadSheetBottom);
  // Neck: from inside the collar up into the skull.
  std::vector<LoftRing> neck;
  for (int i = 0; i < 3; ++i) {
    LoftRing ring;
    ring.centre = {0.0f, 0.5f - 0.35f * i, -2.5f + 4.5f * i};
    ring.width = 3.1f - 0.15f * i, ring.depth = 3.0f - 0.15f * i;
    ring.v = 0.86f + 0.03f * i;
    ring.skin = fixed;
    neck.push_back(ring);
  }
  body.AddLoft(neck, 10, {0, -1, 0}, 0.0f, 1.0f);
  // Nose: from the bridge between the eyes down and out to the tip.
  std::vector<LoftRing> nose;
  const float noseKeys[][5] = {{9.7f, -4.5f, 0.45f, 0.35f, 0.84f},
                               {8.7f, -5.2f, 0.6f, 0.5f, 0.86f},
                               {7.6f, -5.9f, 0.85f, 0.6f, 0.88f},
                               {7.2f, -6.0f, 0.9f, 0.45f, 0.9f}};
  for (const auto& key : noseKeys) {
    LoftRing ring;
    ring.centre = {0.0f, key[1], key[0]};
    ring.width = key[2], ring.depth = key[3], ring.v = key[4];
    ring.skin = fixed;
    nose.push_back(ring);
  }
  body.AddLoft(nose, 6, {0, -1, 0}, 0.3f, 0.5f);
  // Ears: flattened shells on the sides of the head, tilted back.
  for (float side : {1.0f, -1.0f}) {
    const Vec3 centre = {side * 4.5f, 0.6f, 8.7f};
    const Transform tilt = Transform::AxisAngle({1, 0, 0}, 0.25f);
    body.AddSphere(
        centre, {1, 0, 0}, tilt.Rotate({0, -1, 0}), tilt.Rotate({0, 0, 1}), 4, 8,
        [side](Vec3 d) {
          // Thin outside, rolled rim, lobe narrower than the top.
          const float outward = d.x * side > 0.0f ? 0.9f : 0.4f;
          return Vec3{d.x * outward, d.y * (1.2f + 0.25f * d.z), d.z * 1.9f};
        },
        fixed, 0.92f, 0.99f);
  }
  return body;
}

// ---- files ---------------------------------------------------------------------------------------

// MD3 texture coordinates run up the picture.
writers::MD3Surface SurfaceFromFrames(const std::string& name, const std::vector<PosedVertices>& frames) {
  writers::MD3Surface surface;
  surface.name = name;
  surface.shaders.push_back("models/players/nrk/" + name);
  for (size_t i = 0; i < frames[0].texCoords.size(); i += 2) {
    surface.texCoords.push_back(frames[0].texCoords[i]);
    surface.texCoords.push_back(1.0f - frames[0].texCoords[i + 1]);
  }
  surface.indices.assign(frames[0].indices.begin(), frames[0].indices.end());
  for (const PosedVertices& frame : frames) {
    std::vector<float> positions, normals;
    for (size_t i = 0; i < frame.positions.size(); ++i) {
      positions.insert(positions.end(), {frame.positions[i].x, frame.positions[i].y, frame.positions[i].z});
      normals.insert(normals.end(), {frame.normals[i].x, frame.normals[i].y, frame.normals[i].z});
    }
    surface.framePositions.push_back(positions);
    surface.frameNormals.push_back(normals);
  }
  return surface;
}

// ---- textures: u from the front (0) round to the back (1), v down the picture --------------------

// Trousers of a twill weave with side seams, folds behind the knee and bunched at the ankle; boots
// of leather with a welt and laces.
void LegsSurface(float u, float v, Colour& colour, float& height) {
  const float weave = PeriodicNoise(u * 64.0f, v * 64.0f + u * 64.0f, 64, 701u);
  const float grain = PeriodicFractal(u * 8.0f, v * 8.0f, 8, 3, 0.5f, 702u);
  if (v < kTrouserBottom + 0.02f) {
    const float seam = Line(u, 0.5f, 0.012f);
    const float stitches = seam * (std::fmod(v * 160.0f, 1.0f) < 0.5f ? 1.0f : 0.4f);
    const float kneeFold = Window(v, 0.38f, 0.42f, 0.46f, 0.52f) *
                           (0.5f + 0.5f * std::sin(u * 40.0f + v * 90.0f)) * SmoothStep(0.4f, 0.8f, u);
    const float ankleFold =
        SmoothStep(0.6f, 0.7f, v) * (0.5f + 0.5f * std::sin(v * 160.0f + 4.0f * std::sin(u * 12.0f)));
    const float belt = 1.0f - SmoothStep(0.055f, 0.065f, v);
    height =
        Clamp01(0.55f + 0.12f * weave - 0.35f * seam + 0.2f * kneeFold + 0.18f * ankleFold + 0.2f * belt);
    const Colour cloth =
        Scaled({0.20f, 0.24f, 0.33f}, 0.78f + 0.25f * weave + 0.15f * grain - 0.2f * kneeFold);
    colour = Mix(cloth, {0.50f, 0.46f, 0.36f}, 0.7f * stitches);
    if (belt > 0.5f) {
      colour = Scaled({0.22f, 0.14f, 0.08f}, 0.8f + 0.4f * grain);
      if (u < 0.06f && v > 0.01f && v < 0.05f) colour = {0.75f, 0.65f, 0.35f};
    }
    return;
  }
  const float welt = Line(v, 0.955f, 0.006f);
  const float lace = (u < 0.08f && v < 0.9f) ? std::fabs(std::sin(v * 150.0f)) : 0.0f;
  height = Clamp01(0.55f + 0.1f * grain - 0.3f * welt + 0.25f * lace);
  colour = Scaled({0.28f, 0.18f, 0.10f}, 0.7f + 0.4f * grain);
  if (v > 0.96f) colour = {0.08f, 0.07f, 0.06f};
  colour = Mix(colour, {0.12f, 0.09f, 0.07f}, lace * 0.8f);
}

float LegsGloss(float u, float v) {
  const float grain = PeriodicFractal(u * 8.0f, v * 8.0f, 8, 3, 0.5f, 702u);
  if (v < 0.065f) return 0.5f + 0.2f * grain;  // belt leather
  if (v < kTrouserBottom + 0.02f) return 0.08f + 0.06f * grain - 0.05f * Line(u, 0.5f, 0.012f);  // cloth
  return 0.45f + 0.3f * grain;  // polished boots
}

// A jacket with a front placket and buttons, side and shoulder seams, folds at the elbows and cuffs
// at the wrists; bare hands below.
void TorsoSurface(float u, float v, Colour& colour, float& height) {
  const float weave = PeriodicNoise(u * 64.0f, v * 64.0f, 64, 711u);
  const float grain = PeriodicFractal(u * 8.0f, v * 8.0f, 8, 3, 0.5f, 712u);
  if (v >= kHandTop - 0.02f) {
    const float knuckles = Window(v, 0.9f, 0.915f, 0.925f, 0.94f) * std::fabs(std::sin(u * 12.0f));
    height = Clamp01(0.5f + 0.1f * grain + 0.2f * knuckles);
    colour = Scaled({0.80f, 0.60f, 0.48f}, 0.9f + 0.1f * grain);
    return;
  }
  const float seam = Line(u, 0.5f, 0.012f);
  const bool sleeve = v >= kSleeveTop;
  float fold = 0.0f;
  float detail = 0.0f;
  Colour cloth = {0.52f, 0.13f, 0.10f};
  if (sleeve) {
    cloth = {0.45f, 0.12f, 0.10f};
    // Elbow folds: diagonal creases on the inside of the arm.
    fold = Window(v, 0.6f, 0.64f, 0.68f, 0.72f) * (0.5f + 0.5f * std::sin(u * 30.0f + v * 120.0f));
    const float cuff = SmoothStep(0.765f, 0.77f, v);
    detail = cuff;
    if (cuff > 0.5f) cloth = {0.20f, 0.18f, 0.16f};
  } else {
    const float placket = Line(u, 0.0f, 0.02f);
    const float button =
        placket > 0.5f && std::fmod(v * 14.0f, 1.0f) > 0.4f && std::fmod(v * 14.0f, 1.0f) < 0.6f ? 1.0f
                                                                                                 : 0.0f;
    const float shoulder = Line(v, 0.4f, 0.006f);
    const float hem = Line(v, 0.04f, 0.006f);
    fold = Window(v, 0.05f, 0.1f, 0.18f, 0.24f) *
           (0.5f + 0.5f * std::sin(v * 110.0f + 3.0f * std::sin(u * 9.0f)));
    detail = 0.5f * placket - seam - shoulder - hem;
    if (button > 0.0f) {
      detail = 1.0f;
      cloth = {0.80f, 0.68f, 0.32f};
    }
    if (v > 0.43f) cloth = Scaled(cloth, 0.75f);  // the collar
  }
  height = Clamp01(0.55f + 0.1f * weave + 0.22f * fold + 0.25f * detail - 0.3f * seam);
  colour = Scaled(cloth, 0.78f + 0.22f * weave + 0.12f * grain - 0.15f * fold);
  colour =
      Mix(colour, {0.70f, 0.55f, 0.30f}, 0.5f * seam * (std::fmod(v * 160.0f, 1.0f) < 0.5f ? 1.0f : 0.0f));
}

float TorsoGloss(float u, float v) {
  const float grain = PeriodicFractal(u * 8.0f, v * 8.0f, 8, 3, 0.5f, 712u);
  if (v >= kHandTop - 0.02f) return 0.3f + 0.1f * grain;
  const bool button = v < kSleeveTop && Line(u, 0.0f, 0.02f) > 0.5f && std::fmod(v * 14.0f, 1.0f) > 0.4f &&
                      std::fmod(v * 14.0f, 1.0f) < 0.6f;
  if (button) return 0.9f;
  return 0.12f + 0.08f * grain - 0.08f * Line(u, 0.5f, 0.012f);
}

// The face is painted on the skull's front: hair over the crown and the back, brows, eyes with
// lids, lips, a shadow under the nose; u is mirrored, so one side paints both.
void SkinSurface(float u, float v, Colour& colour, float& height) {
  const float pores = PeriodicNoise(u * 48.0f, v * 48.0f, 48, 721u);
  const float strands = PeriodicNoise(u * 96.0f, v * 12.0f, 12, 722u);
  colour = Scaled({0.82f, 0.62f, 0.50f}, 0.92f + 0.08f * pores);
  height = 0.5f + 0.06f * pores;
  if (v >= kHeadSheetBottom) return;         // neck, nose and ears
  const float polar = v / kHeadSheetBottom;  // 0 crown .. 1 under the chin
  // Hair: over the top, down the back to the nape, a hairline above the forehead and the temples.
  const float hairline = 0.34f + 0.08f * SmoothStep(0.1f, 0.35f, u) + 0.24f * SmoothStep(0.45f, 0.75f, u);
  if (polar < hairline) {
    colour = Scaled({0.20f, 0.12f, 0.07f}, 0.7f + 0.5f * strands);
    height = 0.6f + 0.3f * strands;
    return;
  }
  const float du = u * 3.2f;  // roughly equal units across and down the face
  const float dv = (polar - 0.5f) * 2.2f;
  // Eyes and brows.
  const float ex = du - 0.37f, ey = dv + 0.06f;
  const float eye = ex * ex / 0.012f + ey * ey / 0.0035f;
  if (eye < 1.0f) {
    colour = {0.95f, 0.94f, 0.90f};
    const float iris = ex * ex + ey * ey;
    if (iris < 0.0016f) colour = {0.25f, 0.40f, 0.55f};
    if (iris < 0.0005f) colour = {0.03f, 0.03f, 0.04f};
    height = 0.55f;
  } else if (eye < 1.6f) {
    colour = Scaled(colour, 0.75f);  // lids and lashes
    height = 0.58f;
  }
  const float brow = (du - 0.37f) * (du - 0.37f) / 0.02f + (dv + 0.17f) * (dv + 0.17f) / 0.0012f;
  if (brow < 1.0f) colour = Scaled({0.22f, 0.14f, 0.08f}, 0.8f + 0.3f * strands), height = 0.62f;
  // Mouth: upper and lower lip, a dark line between.
  const float mx = du, my = dv - 0.42f;
  const float lips = mx * mx / 0.03f + my * my / 0.004f;
  if (lips < 1.0f) {
    colour = Mix({0.62f, 0.32f, 0.30f}, {0.30f, 0.12f, 0.12f}, Line(my, 0.0f, 0.008f));
    height = 0.55f - 0.2f * Line(my, 0.0f, 0.008f);
  }
  // Shade under the nose and along the jaw.
  if (mx * mx / 0.01f + (dv - 0.27f) * (dv - 0.27f) / 0.003f < 1.0f) colour = Scaled(colour, 0.8f);
  colour = Scaled(colour, 1.0f - 0.15f * SmoothStep(0.7f, 0.95f, polar));
}

float SkinGloss(float u, float v) {
  const float pores = PeriodicNoise(u * 48.0f, v * 48.0f, 48, 721u);
  const float polar = v / kHeadSheetBottom;
  if (v < kHeadSheetBottom && polar < 0.34f) return 0.35f;  // hair
  return 0.22f + 0.1f * pores;
}

}  // namespace

void WritePlayerCharacter(CDataTree& tree) {
  const std::string folder = "Data/Models/nrk/";
  writers::MD3Model lower, upper, head;
  lower.name = "lower";
  upper.name = "upper";
  head.name = "head";
  lower.frameCount = FrameCount(true);
  upper.frameCount = FrameCount(false);
  head.frameCount = 1;

  const CSkinnedBody legs = BuildLegs(), torso = BuildTorso(), skull = BuildHead();
  std::vector<PosedVertices> lowerFrames, upperFrames;
  for (int frame = 0; frame < lower.frameCount; ++frame) {
    writers::MD3Tag tag;
    lowerFrames.push_back(legs.Pose(LegsSkinning(frame, tag)));
    lower.frameTags.push_back({tag});
  }
  for (int frame = 0; frame < upper.frameCount; ++frame) {
    writers::MD3Tag tag;
    upperFrames.push_back(torso.Pose(TorsoSkinning(frame, tag)));
    upper.frameTags.push_back({tag});
  }
  writers::MD3Tag headTag;
  headTag.name = "tag_head";
  head.frameTags.push_back({headTag});
  lower.surfaces.push_back(SurfaceFromFrames("l_legs", lowerFrames));
  upper.surfaces.push_back(SurfaceFromFrames("u_torso", upperFrames));
  head.surfaces.push_back(SurfaceFromFrames("h_head", {skull.Pose({Transform()})}));

  const std::vector<std::pair<const char*, const writers::MD3Model*>> parts = {
      {"lower.md3", &lower}, {"upper.md3", &upper}, {"head.md3", &head}};
  for (const auto& part : parts) tree.WriteBytes(folder + part.first, writers::BuildMD3(*part.second));

  tree.WriteText(folder + "lower_default.skin", "tag_torso,\nl_legs,models/players/nrk/legs.tga\n");
  tree.WriteText(folder + "upper_default.skin", "tag_head,\nu_torso,models/players/nrk/torso.tga\n");
  tree.WriteText(folder + "head_default.skin", "h_head,models/players/nrk/head.tga\n");
  tree.WriteText(folder + "animation.cfg", AnimationConfig());

  WriteModelMaps(tree, folder, "legs", LegsSurface, LegsGloss, true);
  WriteModelMaps(tree, folder, "torso", TorsoSurface, TorsoGloss, true);
  WriteModelMaps(tree, folder, "head", SkinSurface, SkinGloss, true);
}

}  // namespace datagen
