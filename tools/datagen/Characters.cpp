// The demo's two characters, built from posed boxes.
//
// "nrk" is an MD3 player in three parts (legs, torso, head) joined at the tags "tag_torso" and
// "tag_head", with all 25 animations of animation.cfg; its legs stand idle with the weight shifting
// and its torso breathes and swings its arms. Model units have Z up and the character faces -Y,
// which the program's placement turns towards the camera; its feet are 24 units below the legs'
// origin, which the placement lifts onto the pedestal.
//
// The creature is an MD5 model: a jointed skeleton in its bind pose, one mesh whose vertices each
// follow one joint, and an idle animation. It faces +Y (towards the camera once placed) and its
// feet are 65 units below its origin, which the placement puts on the hall's floor.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datagen/Generator.h"
#include "datagen/Noise.h"
#include "datagen/Rig.h"
#include "datagen/SurfaceTextures.h"
#include "writers/MD3Writer.h"
#include "writers/MD5Writer.h"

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
    {"TORSO_DROP", 5, false, 20},     {"TORSO_RAISE", 5, false, 20},  {"TORSO_STAND", 20, true, 10},
    {"TORSO_STAND2", 20, true, 10},   {"LEGS_WALKCR", 10, true, 15},  {"LEGS_WALK", 10, true, 15},
    {"LEGS_RUN", 10, true, 18},       {"LEGS_BACK", 10, true, 15},    {"LEGS_SWIM", 10, true, 12},
    {"LEGS_JUMP", 6, false, 15},      {"LEGS_LAND", 4, false, 15},    {"LEGS_JUMPB", 6, false, 15},
    {"LEGS_LANDB", 4, false, 15},     {"LEGS_IDLE", 20, true, 10},    {"LEGS_IDLECR", 10, true, 10},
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

// ---- the player's poses -----------------------------------------------------------------------

struct LegsPose {
  Vec3 pelvis;              // offset of the hips from the legs' origin
  float pelvisRoll = 0;     // sway about the forward axis
  float swing[2] = {0, 0};  // hip pitch of the left and right leg (positive: forward)
  float lift[2] = {0, 0};   // foot lift of each leg
  float crouch = 0;         // how far the hips sink
  float fall = 0;           // 0 standing .. 1 lying (death animations)
};

LegsPose PoseLegs(int animation, float phase) {
  LegsPose pose;
  const float s = std::sin(kTwoPi * phase), c = std::cos(kTwoPi * phase);
  switch (animation) {
    case 22:  // idle: the hips rock from side to side and the knees give; the feet stay planted
      pose.pelvisRoll = 0.06f * s;
      pose.crouch = 0.6f + 1.6f * c * c;
      break;
    case 23:  // crouched idle
      pose.crouch = 7.0f + 0.5f * s;
      break;
    case 13:
    case 14:
    case 15:
    case 16:
    case 17: {  // walking, running, backwards, swimming
      const float amplitude = animation == 15 ? 0.7f : animation == 17 ? 0.3f : 0.45f;
      const float direction = animation == 16 ? -1.0f : 1.0f;
      pose.swing[0] = direction * amplitude * s;
      pose.swing[1] = -direction * amplitude * s;
      pose.lift[0] = std::max(0.0f, c) * (animation == 15 ? 5.0f : 3.0f);
      pose.lift[1] = std::max(0.0f, -c) * (animation == 15 ? 5.0f : 3.0f);
      pose.crouch = animation == 13 ? 6.0f : 1.0f + 0.8f * std::fabs(s);
      break;
    }
    case 18:
    case 20:  // jumps: tuck the legs
      pose.lift[0] = pose.lift[1] = 6.0f * std::sin(kPi * phase);
      pose.swing[0] = pose.swing[1] = 0.3f * std::sin(kPi * phase) * (animation == 20 ? -1.0f : 1.0f);
      break;
    case 19:
    case 21:  // landings: absorb
      pose.crouch = 5.0f * std::sin(kPi * phase);
      break;
    case 24:  // turning on the spot
      pose.swing[0] = 0.25f * s;
      pose.swing[1] = -0.25f * s;
      pose.lift[0] = std::max(0.0f, s) * 2.0f;
      pose.lift[1] = std::max(0.0f, -s) * 2.0f;
      break;
    default:  // death and dead: crumple
      pose.fall = (animation % 2 == 1) ? 1.0f : phase;
      pose.crouch = 14.0f * pose.fall;
      break;
  }
  return pose;
}

// A leg from the hip joint to the foot with a two-bone solution that keeps the foot where it is.
void AddLeg(std::vector<BoxPart>& parts, const Transform& pelvis, float side, float swing, float lift,
            float crouch, const float* uvLegs) {
  const float thigh = 10.0f, shin = 9.0f;
  const Vec3 hip = pelvis.Apply({side * 4.0f, 0.0f, -3.0f});
  // The ankle stays on its spot on the ground unless the foot is lifted; swing moves it forward.
  const Vec3 ankle = {side * 4.0f, -std::sin(swing) * 14.0f, -22.0f + lift};
  Vec3 toAnkle = ankle - hip;
  float reach = std::sqrt(Dot(toAnkle, toAnkle));
  reach = std::min(reach, thigh + shin - 0.01f);
  (void)crouch;
  // Knee bend by the law of cosines; the knee points forward (-Y).
  const float hipAngle =
      std::acos(std::min(1.0f, (thigh * thigh + reach * reach - shin * shin) / (2 * thigh * reach)));
  const Vec3 down = Normalised(toAnkle);
  const float legPitch = std::atan2(-down.y, -down.z);  // forward lean of the hip-ankle line
  const Transform thighPose =
      Transform::Translation(hip).Then(Transform::AxisAngle({1, 0, 0}, -(legPitch + hipAngle)));
  BoxPart thighPart{
      {-2.5f, -2.5f, -thigh}, {2.5f, 2.5f, 0.0f}, thighPose, {0, 0.5f, 0.5f, 1}, {0, 0.5f, 0.5f, 1}};
  parts.push_back(thighPart);
  const Vec3 knee = thighPose.Apply({0.0f, 0.0f, -thigh});
  const Vec3 kneeToAnkle = Normalised(ankle - knee);
  const float shinPitch = std::atan2(-kneeToAnkle.y, -kneeToAnkle.z);
  const Transform shinPose = Transform::Translation(knee).Then(Transform::AxisAngle({1, 0, 0}, -shinPitch));
  parts.push_back(
      {{-2.2f, -2.4f, -shin}, {2.2f, 2.2f, 0.0f}, shinPose, {0.5f, 0.5f, 1, 1}, {0.5f, 0.5f, 1, 1}});
  const Vec3 footAt = shinPose.Apply({0.0f, 0.0f, -shin});
  parts.push_back({{-2.6f, -6.0f, -2.0f},
                   {2.6f, 2.5f, 0.0f},
                   Transform::Translation(footAt),
                   {0, 0, 0.5f, 0.5f},
                   {0, 0, 0.5f, 0.5f}});
  (void)uvLegs;
}

// The legs of one frame; tagTorso receives the torso's attachment.
std::vector<BoxPart> LegsParts(int frame, writers::MD3Tag& tagTorso) {
  int animation = 0;
  float phase = 0.0f;
  AnimationOfFrame(frame, true, animation, phase);
  const LegsPose pose = PoseLegs(animation, phase);
  const Vec3 pelvisAt = pose.pelvis + Vec3{0.0f, 0.0f, -pose.crouch};
  Transform pelvis = Transform::Translation(pelvisAt).Then(Transform::AxisAngle({0, 1, 0}, pose.pelvisRoll));
  if (pose.fall > 0.0f) pelvis = pelvis.Then(Transform::AxisAngle({1, 0, 0}, -1.2f * pose.fall));
  std::vector<BoxPart> parts;
  parts.push_back(
      {{-7.0f, -4.0f, -4.0f}, {7.0f, 4.0f, 2.0f}, pelvis, {0, 0.5f, 0.5f, 1}, {0, 0.5f, 0.5f, 1}});
  AddLeg(parts, pelvis, 1.0f, pose.swing[0], pose.lift[0], pose.crouch, nullptr);
  AddLeg(parts, pelvis, -1.0f, pose.swing[1], pose.lift[1], pose.crouch, nullptr);
  tagTorso.name = "tag_torso";
  const Vec3 at = pelvis.Apply({0.0f, 0.0f, 2.0f});
  tagTorso.origin[0] = at.x, tagTorso.origin[1] = at.y, tagTorso.origin[2] = at.z;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) tagTorso.axis[row * 3 + column] = pelvis.r[column][row];
  return parts;
}

std::vector<BoxPart> TorsoParts(int frame, writers::MD3Tag& tagHead) {
  int animation = 0;
  float phase = 0.0f;
  AnimationOfFrame(frame, false, animation, phase);
  const float s = std::sin(kTwoPi * phase), c = std::cos(kTwoPi * phase);
  float breathe = 0.0f, armSwing[2] = {0, 0}, elbow[2] = {0.3f, 0.3f}, lean = 0.0f, twist = 0.0f, nod = 0.0f;
  switch (animation) {
    case 11:  // standing: breathing, arms swinging gently, the head looking about
      breathe = 0.6f * s;
      armSwing[0] = 0.22f * s;
      armSwing[1] = -0.22f * s;
      elbow[0] = 0.35f + 0.2f * c;
      elbow[1] = 0.35f - 0.2f * c;
      twist = 0.12f * std::sin(kTwoPi * phase + 1.0f);
      nod = 0.08f * c;
      break;
    case 12:  // hands on hips
      breathe = 0.5f * s;
      armSwing[0] = armSwing[1] = -0.3f;
      elbow[0] = elbow[1] = 1.6f;
      break;
    case 6:  // waving
      armSwing[0] = 2.6f;
      elbow[0] = 0.6f + 0.5f * s;
      break;
    case 7:
    case 8:  // punches
      armSwing[animation - 7] = 1.5f * std::sin(kPi * phase);
      elbow[animation - 7] = 1.2f * (1.0f - std::sin(kPi * phase));
      lean = 0.2f * std::sin(kPi * phase);
      break;
    case 9:
    case 10:  // lowering and raising a weapon
      armSwing[0] = animation == 9 ? 1.2f * (1 - phase) : 1.2f * phase;
      elbow[0] = 1.0f;
      break;
    default:  // death and dead
      lean = ((animation % 2 == 1) ? 1.0f : phase) * 0.8f;
      armSwing[0] = armSwing[1] = lean * 1.5f;
      break;
  }
  const Transform chest = Transform::AxisAngle({0, 0, 1}, twist).Then(Transform::AxisAngle({1, 0, 0}, -lean));
  std::vector<BoxPart> parts;
  parts.push_back({{-7.0f, -4.0f, 0.0f}, {7.0f, 4.0f, 9.0f}, chest, {0, 0, 1, 0.5f}, {0, 0, 1, 0.5f}});
  parts.push_back({{-9.5f, -5.0f - breathe * 0.3f, 9.0f},
                   {9.5f, 5.0f, 19.0f + breathe * 0.3f},
                   chest,
                   {0, 0.5f, 1, 1},
                   {0, 0.5f, 1, 1}});
  for (int arm = 0; arm < 2; ++arm) {
    const float side = arm == 0 ? 1.0f : -1.0f;
    const Transform shoulder = chest.Then(Transform::Translation({side * 12.0f, 0.0f, 17.0f}))
                                   .Then(Transform::AxisAngle({1, 0, 0}, -armSwing[arm]))
                                   .Then(Transform::AxisAngle({0, 1, 0}, side * 0.12f));
    parts.push_back(
        {{-2.3f, -2.3f, -9.0f}, {2.3f, 2.3f, 1.5f}, shoulder, {0, 0, 0.5f, 0.5f}, {0, 0, 0.5f, 0.5f}});
    const Transform forearm = shoulder.Then(Transform::Translation({0.0f, 0.0f, -9.0f}))
                                  .Then(Transform::AxisAngle({1, 0, 0}, -elbow[arm]));
    parts.push_back(
        {{-2.0f, -2.0f, -8.0f}, {2.0f, 2.0f, 0.0f}, forearm, {0.5f, 0, 1, 0.5f}, {0.5f, 0, 1, 0.5f}});
    parts.push_back(
        {{-1.8f, -2.0f, -11.0f}, {1.8f, 2.0f, -8.0f}, forearm, {0.5f, 0, 1, 0.2f}, {0.5f, 0, 1, 0.2f}});
  }
  tagHead.name = "tag_head";
  const Transform neck = chest.Then(Transform::Translation({0.0f, 0.0f, 20.0f + breathe * 0.3f}))
                             .Then(Transform::AxisAngle({0, 0, 1}, twist * 1.5f))
                             .Then(Transform::AxisAngle({1, 0, 0}, nod));
  tagHead.origin[0] = neck.translation.x, tagHead.origin[1] = neck.translation.y,
  tagHead.origin[2] = neck.translation.z;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) tagHead.axis[row * 3 + column] = neck.r[column][row];
  return parts;
}

std::vector<BoxPart> HeadParts() {
  const float plain[4] = {0.02f, 0.02f, 0.16f, 0.16f};
  std::vector<BoxPart> parts;
  BoxPart neck{{-2.2f, -2.2f, -1.0f}, {2.2f, 2.2f, 3.0f}, Transform()};
  std::copy(plain, plain + 4, neck.front);
  std::copy(plain, plain + 4, neck.other);
  parts.push_back(neck);
  BoxPart head{{-5.0f, -5.5f, 3.0f}, {5.0f, 5.0f, 15.0f}, Transform()};
  std::copy(plain, plain + 4, head.other);
  parts.push_back(head);
  return parts;
}

writers::MD3Surface SurfaceFromFrames(const std::string& name, const std::vector<PosedVertices>& frames) {
  writers::MD3Surface surface;
  surface.name = name;
  surface.shaders.push_back("models/players/nrk/" + name);
  surface.texCoords = frames[0].texCoords;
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

// ---- textures -----------------------------------------------------------------------------------

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

void LegsSurface(float u, float v, Colour& colour, float& height) {
  const float weave = PeriodicNoise(u * 64.0f, v * 64.0f, 64, 701u);
  const float stitch = std::fabs(std::sin(u * kTwoPi * 2.0f)) < 0.04f ? 1.0f : 0.0f;
  const bool boot = v > 0.5f && u < 0.5f;  // the feet's corner, the picture's lower left
  height = Clamp01(0.5f + 0.3f * weave - 0.4f * stitch);
  colour = boot ? Scaled({0.25f, 0.17f, 0.10f}, 0.8f + 0.3f * weave)
                : Scaled({0.18f, 0.22f, 0.32f}, 0.75f + 0.35f * weave - 0.3f * stitch);
}

void TorsoSurface(float u, float v, Colour& colour, float& height) {
  const float band = std::fmod(v * 6.0f, 1.0f);
  const float plate = std::min(band, 1.0f - band);
  const float edge = plate < 0.06f ? 1.0f : 0.0f;
  const float scratch = PeriodicFractal(u * 16.0f, v * 16.0f, 16, 3, 0.5f, 711u);
  const bool sleeve = v > 0.5f;  // the arms use the picture's lower half
  height = Clamp01(0.4f + 0.5f * std::min(1.0f, plate * 6.0f) + 0.1f * scratch);
  const Colour armour = sleeve ? Colour{0.35f, 0.36f, 0.40f} : Colour{0.55f, 0.12f, 0.10f};
  colour = Mix(Scaled(armour, 0.8f + 0.3f * scratch), {0.85f, 0.70f, 0.30f}, edge);
}

void SkinSurface(float u, float v, Colour& colour, float& height) {
  const float pores = PeriodicNoise(u * 48.0f, v * 48.0f, 48, 721u);
  colour = Scaled({0.80f, 0.60f, 0.48f}, 0.9f + 0.1f * pores);
  height = 0.5f + 0.1f * pores;
  // The face, painted on the upper part of the sheet: hair, brows, eyes, nose and mouth.
  const float x = u, y = v;  // v runs down the picture here
  if (y < 0.18f) {
    colour = Scaled({0.22f, 0.14f, 0.08f}, 0.8f + 0.3f * pores);
    height = 0.7f + 0.2f * pores;
  }
  for (float eye : {0.32f, 0.68f}) {
    const float d = std::sqrt((x - eye) * (x - eye) + (y - 0.45f) * (y - 0.45f) * 2.0f);
    if (d < 0.09f) colour = {0.95f, 0.95f, 0.92f};
    if (d < 0.045f) colour = {0.15f, 0.30f, 0.45f};
    if (d < 0.02f) colour = {0.02f, 0.02f, 0.03f};
    if (std::fabs(y - 0.34f) < 0.025f && std::fabs(x - eye) < 0.11f) colour = {0.25f, 0.16f, 0.10f};
  }
  if (std::fabs(x - 0.5f) < 0.05f && y > 0.48f && y < 0.64f) height = 0.8f;
  if (std::fabs(y - 0.76f) < 0.025f && std::fabs(x - 0.5f) < 0.16f) {
    colour = {0.55f, 0.25f, 0.22f};
    height = 0.35f;
  }
}

void CreatureSurface(float u, float v, Colour& colour, float& height) {
  const CellSample scales = PeriodicCells(u * 16.0f, v * 16.0f, 16, 731u);
  const float ridge = Clamp01((scales.second - scales.nearest) * 4.0f);
  const float mottling = PeriodicFractal(u * 4.0f, v * 4.0f, 4, 4, 0.5f, 732u);
  height = Clamp01(0.3f + 0.6f * ridge);
  colour = Scaled(Mix({0.50f, 0.20f, 0.12f}, {0.75f, 0.48f, 0.26f}, mottling), 0.6f + 0.5f * ridge);
}

CImage GlossFromHeight(const CImage& height) {
  CImage gloss(height.Width(), height.Height());
  for (int y = 0; y < height.Height(); ++y)
    for (int x = 0; x < height.Width(); ++x) {
      const float g = 0.2f + 0.6f * height.Get(x, y).r;
      gloss.Set(x, y, {g, g, g, 1.0f});
    }
  return gloss;
}

void WriteModelMaps(CDataTree& tree, const std::string& folder, const std::string& name,
                    const SurfaceFunction& function, bool md3Names) {
  const SurfaceMaps maps = BuildSurface(256, function, 1.5f);
  if (md3Names) {
    tree.WriteImage(folder + name + ".tga", maps.colour, ImageFormat::kTGA24);
    tree.WriteImage(folder + "normal_" + name + ".tga", maps.normal, ImageFormat::kTGA24);
    tree.WriteImage(folder + "height_" + name + ".tga", maps.height, ImageFormat::kTGA24);
    tree.WriteImage(folder + "gloss_" + name + ".tga", GlossFromHeight(maps.height), ImageFormat::kTGA24);
  } else {
    tree.WriteImage(folder + name + ".tga", maps.colour, ImageFormat::kTGA24);
    tree.WriteImage(folder + name + "_local.tga", maps.normal, ImageFormat::kTGA24);
    tree.WriteImage(folder + name + "_height.tga", maps.height, ImageFormat::kTGA24);
  }
}

// ---- the creature -------------------------------------------------------------------------------

struct CreatureJoint {
  const char* name;
  int parent;
  Vec3 position;  // object space, bind pose
};

const std::vector<CreatureJoint>& CreatureJoints() {
  static const std::vector<CreatureJoint> joints = {
      {"origin", -1, {0, 0, 0}},      {"pelvis", 0, {0, 0, -22}},    {"spine", 1, {0, 0, -8}},
      {"chest", 2, {0, 0, 8}},        {"neck", 3, {0, 2, 24}},       {"head", 4, {0, 4, 30}},
      {"l_shoulder", 3, {17, 0, 20}}, {"l_elbow", 6, {20, 1, 2}},    {"r_shoulder", 3, {-17, 0, 20}},
      {"r_elbow", 8, {-20, 1, 2}},    {"l_hip", 1, {9, 0, -24}},     {"l_knee", 10, {10, 4, -44}},
      {"r_hip", 1, {-9, 0, -24}},     {"r_knee", 12, {-10, 4, -44}},
  };
  return joints;
}

struct CreaturePart {
  int joint;
  Vec3 low, high;  // object space, bind pose
};

std::vector<CreaturePart> CreatureParts() {
  return {
      {1, {-11, -7, -28}, {11, 7, -12}},                                       // hips
      {2, {-13, -8, -12}, {13, 9, 6}},                                         // belly
      {3, {-18, -10, 6}, {18, 11, 24}},                                        // chest
      {4, {-5, -3, 22}, {5, 7, 28}},                                           // neck
      {5, {-8, 0, 27}, {8, 14, 40}},                                           // head
      {5, {-11, 6, 36}, {-7, 10, 46}},                                         // horns
      {5, {7, 6, 36}, {11, 10, 46}},       {6, {14, -5, 2}, {25, 5, 23}},      // upper arms
      {8, {-25, -5, 2}, {-14, 5, 23}},     {7, {15, -4, -20}, {26, 8, 3}},     // forearms and fists
      {9, {-26, -4, -20}, {-15, 8, 3}},    {10, {4, -6, -45}, {15, 6, -22}},   // thighs
      {12, {-15, -6, -45}, {-4, 6, -22}},  {11, {5, -4, -63}, {14, 6, -43}},   // shins
      {13, {-14, -4, -63}, {-5, 6, -43}},  {11, {4, -2, -65}, {15, 14, -61}},  // feet, toes forward (+Y)
      {13, {-15, -2, -65}, {-4, 14, -61}},
  };
}

// Quaternion x, y, z of a rotation about a unit axis, written with w not positive because the
// reader rebuilds w as the negative root.
void QuaternionXYZ(Vec3 axis, float angle, float out[3]) {
  const float s = std::sin(angle * 0.5f), c = std::cos(angle * 0.5f);
  const float sign = c > 0.0f ? -1.0f : 1.0f;
  out[0] = sign * axis.x * s;
  out[1] = sign * axis.y * s;
  out[2] = sign * axis.z * s;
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
  writers::MD5Mesh mesh;
  mesh.shader = "creature.tga";
  for (const CreaturePart& part : CreatureParts()) {
    std::vector<BoxPart> box = {{part.low, part.high, Transform()}};
    const float size[3] = {part.high.x - part.low.x, part.high.y - part.low.y, part.high.z - part.low.z};
    const float repeat = std::max(size[0], std::max(size[1], size[2])) / 24.0f;
    box[0].front[2] = box[0].front[3] = box[0].other[2] = box[0].other[3] = repeat;
    const PosedVertices posed = PoseBoxes(box);
    const int base = static_cast<int>(mesh.vertices.size());
    const Vec3 jointAt = CreatureJoints()[part.joint].position;
    for (size_t i = 0; i < posed.positions.size(); ++i) {
      writers::MD5Vertex vertex;
      vertex.s = posed.texCoords[i * 2];
      vertex.t = -posed.texCoords[i * 2 + 1];  // the file's t runs down the picture
      vertex.firstWeight = static_cast<int>(mesh.weights.size());
      vertex.weightCount = 1;
      mesh.vertices.push_back(vertex);
      writers::MD5Weight weight;
      weight.joint = part.joint;
      weight.bias = 1.0f;
      const Vec3 local = posed.positions[i] - jointAt;
      weight.position[0] = local.x, weight.position[1] = local.y, weight.position[2] = local.z;
      mesh.weights.push_back(weight);
    }
    // The reader's normals point out of clockwise triangles, so each triangle is reversed.
    for (size_t i = 0; i < posed.indices.size(); i += 3) {
      mesh.triangles.push_back(base + posed.indices[i]);
      mesh.triangles.push_back(base + posed.indices[i + 2]);
      mesh.triangles.push_back(base + posed.indices[i + 1]);
    }
  }
  file.meshes.push_back(mesh);
  return file;
}

// Idle: the chest heaves, the arms sway, the head turns and the creature shifts its weight.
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
  constexpr int kFrames = 50;
  for (int frame = 0; frame < kFrames; ++frame) {
    const float phase = kTwoPi * frame / kFrames;
    const float s = std::sin(phase), c = std::cos(phase);
    std::vector<float> values;
    for (size_t j = 0; j < joints.size(); ++j) {
      const std::string name = joints[j].name;
      Vec3 axis = {1, 0, 0};
      float angle = 0.0f;
      if (name == "spine") angle = 0.05f * s;
      if (name == "chest") angle = -0.08f * s;
      if (name == "head") axis = {0, 0, 1}, angle = 0.35f * std::sin(phase + 0.5f);
      if (name == "neck") angle = 0.1f * c;
      if (name == "l_shoulder") angle = 0.3f * s;
      if (name == "r_shoulder") angle = -0.3f * s;
      if (name == "l_elbow") angle = 0.35f + 0.25f * c;
      if (name == "r_elbow") angle = 0.35f - 0.25f * c;
      if (name == "pelvis") axis = {0, 1, 0}, angle = 0.06f * s;
      float q[3];
      QuaternionXYZ(axis, angle, q);
      values.insert(values.end(), {q[0], q[1], q[2]});
    }
    anim.frames.push_back(values);
  }
  return anim;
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

  std::vector<PosedVertices> lowerFrames, upperFrames;
  for (int frame = 0; frame < lower.frameCount; ++frame) {
    writers::MD3Tag tag;
    lowerFrames.push_back(PoseBoxes(LegsParts(frame, tag)));
    lower.frameTags.push_back({tag});
  }
  for (int frame = 0; frame < upper.frameCount; ++frame) {
    writers::MD3Tag tag;
    upperFrames.push_back(PoseBoxes(TorsoParts(frame, tag)));
    upper.frameTags.push_back({tag});
  }
  writers::MD3Tag headTag;
  headTag.name = "tag_head";
  head.frameTags.push_back({headTag});
  lower.surfaces.push_back(SurfaceFromFrames("l_legs", lowerFrames));
  upper.surfaces.push_back(SurfaceFromFrames("u_torso", upperFrames));
  head.surfaces.push_back(SurfaceFromFrames("h_head", {PoseBoxes(HeadParts())}));

  const std::vector<std::pair<const char*, const writers::MD3Model*>> parts = {
      {"lower.md3", &lower}, {"upper.md3", &upper}, {"head.md3", &head}};
  for (const auto& part : parts) tree.WriteBytes(folder + part.first, writers::BuildMD3(*part.second));

  tree.WriteText(folder + "lower_default.skin", "tag_torso,\nl_legs,models/players/nrk/legs.tga\n");
  tree.WriteText(folder + "upper_default.skin", "tag_head,\nu_torso,models/players/nrk/torso.tga\n");
  tree.WriteText(folder + "head_default.skin", "h_head,models/players/nrk/head.tga\n");
  tree.WriteText(folder + "animation.cfg", AnimationConfig());

  WriteModelMaps(tree, folder, "legs", LegsSurface, true);
  WriteModelMaps(tree, folder, "torso", TorsoSurface, true);
  WriteModelMaps(tree, folder, "head", SkinSurface, true);
}

void WriteCreature(CDataTree& tree) {
  const std::string folder = "Data/Models/hellknight/";
  tree.WriteText(folder + "hellknight.md5mesh", writers::BuildMD5Mesh(CreatureMesh()));
  tree.WriteText(folder + "idle.md5anim", writers::BuildMD5Anim(CreatureIdle()));
  WriteModelMaps(tree, folder + "Textures/", "creature", CreatureSurface, false);
}

}  // namespace datagen
