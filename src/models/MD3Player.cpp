#include "models/MD3Player.h"

#include <cstdlib>
#include <cstring>

#include "base/Report.h"
#include "models/TextTokens.h"
#include "platform/FileSystem.h"
#include "renderer/TransformScope.h"
#include "renderer/GLExtensions.h"
#include "scene/MaterialPass.h"

namespace {

bool IsSkippedLineKeyword(const char* token) {
  return std::strstr(token, "sex") || std::strstr(token, "headoffset") || std::strstr(token, "footsteps");
}

// Numbers of the configuration as atoi reads them, held to a range in which the rebase and the
// frame arithmetic cannot overflow (a million frames is eleven hours at 25 frames a second).
constexpr long kFrameNumberLimit = 1000000;

int FrameNumber(const char* token) {
  const long value = std::strtol(token, nullptr, 10);
  if (value > kFrameNumberLimit) return static_cast<int>(kFrameNumberLimit);
  if (value < -kFrameNumberLimit) return static_cast<int>(-kFrameNumberLimit);
  return static_cast<int>(value);
}

// Clock readings are floats, so a wait of exactly one frame's duration comes out a rounding error
// either side of it; a step waits for a clear excess, and the blend just before a step is held at 1
// rather than overshooting (which SetFrame would turn into 0, a visible jump back).
constexpr float kStepTolerance = 1e-5f;

void AdvanceState(CMD3AnimationState& state, float now) {
  state.now = now;
  if (state.framesPerSecond > 0 && now - state.lastStep > 1.0f / state.framesPerSecond + kStepTolerance) {
    state.currentFrame = state.nextFrame;
    state.nextFrame = state.nextFrame + 1;
    if (state.nextFrame > state.endFrame) state.nextFrame = state.startFrame;
    state.lastStep = now;
  }
}

void HandToModel(const CMD3AnimationState& state, CMD3Model& model) {
  float blend = (state.now - state.lastStep) * state.framesPerSecond;
  if (blend > 1.0f) blend = 1.0f;
  model.SetFrame(state.currentFrame, state.nextFrame, blend);
}

}  // namespace

CMD3Player::CMD3Player() { world.Identity(); }

void CMD3Player::Load(const char* folder, const char* skin) {
  const std::string base(folder);
  const std::string skinName(skin);
  CMD3Model* const parts[3] = {&lower, &upper, &head};
  const char* const partNames[3] = {"lower", "upper", "head"};
  // The parts hang from one another, legs first: a part that is missing takes those below it along.
  const char* const withoutPart[3] = {"the character is not drawn, as its other parts hang from it",
                                      "the character is drawn without its upper body and head",
                                      "the character is drawn without its head"};
  for (int i = 0; i < 3; ++i) {
    const std::string path = base + "\\" + partNames[i] + ".md3";
    if (parts[i]->Load(path.c_str()) != CMD3Model::kLoaded)
      Report("models", "MD3 file \"%s\" %s; %s.", path.c_str(), parts[i]->Problem().c_str(), withoutPart[i]);
  }
  for (int i = 0; i < 3; ++i) {
    const std::string path = base + "\\" + partNames[i] + "_" + skinName + ".skin";
    if (!platform::FileExists(path.c_str()))
      Report("models", "Skin file \"%s\" cannot be read; the %s part is drawn without its skin.",
             path.c_str(), partNames[i]);
    parts[i]->LoadSkin(path.c_str(), folder);
  }
  LoadAnimationConfig((base + "\\animation.cfg").c_str());
  lower.Link("tag_torso", &upper);
  upper.Link("tag_head", &head);
  StartAnimation(lowerState, kStartLowerAnimation, true);
  StartAnimation(upperState, kStartUpperAnimation, true);
}

bool CMD3Player::LoadAnimationConfig(const char* path) {
  std::vector<unsigned char> bytes;
  if (!platform::ReadWholeFile(path, bytes)) {
    ReportText("Warning: Can't find anim file to load \"%s\" !\n", path);
    return false;
  }
  const int complete = ParseAnimationConfig(std::string(bytes.begin(), bytes.end()));
  if (complete < kAnimationCount)
    Report("models",
           "Warning: animation file \"%s\" holds %d of %d animations; the others keep their defaults.", path,
           complete, kAnimationCount);
  return true;
}

int CMD3Player::ParseAnimationConfig(const std::string& text) {
  int record = 0;
  size_t lineStart = 0;
  while (lineStart < text.size() && record < kAnimationCount) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    // A NUL inside the file ends the line early, as it would end a C string.
    const std::string line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;

    int field = 0;
    for (const char* rest = NextToken(line.c_str()); Token()[0] != '\0'; rest = NextToken(rest)) {
      if (IsSkippedLineKeyword(Token())) break;
      if (field >= 4) continue;
      const int value = FrameNumber(Token());
      CMD3Animation& animation = animations[record];
      if (field == 0) animation.firstFrame = value;
      if (field == 1) animation.numFrames = value;
      if (field == 2) animation.loopingFrames = value;
      if (field == 3) animation.framesPerSecond = value;
      ++field;
      if (field == 4 && ++record >= kAnimationCount) break;
    }
  }
  if (record >= kAnimationCount && lineStart < text.size()) {
    NextToken(text.c_str() + lineStart);
    if (Token()[0] != '\0') {
      Report("models", "Warning: animation file holds more than %d animations; the rest are ignored.",
             kAnimationCount);
    }
  }

  // lower.md3 holds only the both-halves and legs frames, so the legs' numbering, which counts the
  // torso-only frames too, is moved back to start where the torso-only animations start.
  const int offset =
      animations[kFirstUpperAnimation].firstFrame - animations[kFirstLowerAnimation].firstFrame;
  for (int i = kFirstLowerAnimation; i < kAnimationCount; ++i) animations[i].firstFrame += offset;
  for (CMD3Animation& animation : animations) {
    if (animation.numFrames > 0) animation.numFrames -= 1;
  }
  return record;
}

void CMD3Player::StartAnimation(CMD3AnimationState& state, int index, bool restartFrames) {
  const CMD3Animation& animation = animations[index];
  state.framesPerSecond = animation.framesPerSecond;
  state.startFrame = animation.firstFrame;
  state.endFrame = animation.firstFrame + animation.numFrames;
  state.animation = index;
  if (restartFrames) state.nextFrame = state.startFrame;
}

void CMD3Player::SetAnimation(int index) {
  if (index < 0 || index >= kAnimationCount) return;
  if (index < kFirstUpperAnimation) {
    StartAnimation(lowerState, index, false);
    StartAnimation(upperState, index, false);
  } else if (index < kFirstLowerAnimation) {
    StartAnimation(upperState, index, true);
  } else {
    StartAnimation(lowerState, index, true);
  }
}

void CMD3Player::Update(float now) {
  AdvanceState(lowerState, now);
  HandToModel(lowerState, lower);
  AdvanceState(upperState, now);
  HandToModel(upperState, upper);
}

void CMD3Player::PrepareDraw() {
  lower.PrepareSurfaces();
  upper.PrepareSurfaces();
  head.PrepareSurfaces();
}

void CMD3Player::SetPrograms(unsigned vertexProgram, unsigned ambientProgram, unsigned lightProgram) {
  programs = ProgramMaterial(vertexProgram, ambientProgram, lightProgram);
}

void CMD3Player::Draw(RenderPass pass) {
  if (!lower.inView && !upper.inView && !head.inView) return;
  CMaterialPass materials(pass, scale);
  {
    CTransformScope transform;
    CModelView::Multiply(world.m);
    lower.DrawTree(materials, programs);
  }
  materials.End();
}

bool CMD3Player::PlacedBounds(CBoundingBox& box) {
  CMatrix4 placement = world;
  bool found = false;
  lower.EncloseTree(placement, box, found);
  return found;
}

void CMD3Player::SetInView(bool inView) { lower.inView = upper.inView = head.inView = inView; }

void CMD3Player::Scale(float x, float y, float z) {
  scale.Set(x, y, z);
  world.Scale(x, y, z);
}

void CMD3Player::Rotate(float ax, float ay, float az) { world.RotateEuler(ax, ay, az); }

void CMD3Player::Translate(float x, float y, float z) { world.Translate(CVector3(x, y, z)); }
