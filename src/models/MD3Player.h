#pragma once
// A player character: legs, torso and head MD3 parts of one folder joined at their tags, skinned
// from the folder's ".skin" files and animated from its "animation.cfg". The legs and the torso each
// play their own animation at the configuration's frame rates; the head rides on the torso.

#include <string>

#include "math/BoundingBox.h"
#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "models/MD3Model.h"
#include "renderer/RenderPass.h"
#include "scene/Material.h"

struct CMD3Animation {
  int firstFrame = 0;
  int numFrames = 0;
  int loopingFrames = 0;
  int framesPerSecond = 0;
};

// What one body half is playing.
struct CMD3AnimationState {
  int startFrame = 0;
  int endFrame = 0;
  int currentFrame = 0;
  int nextFrame = 0;
  int framesPerSecond = 0;
  int animation = 0;
  float now = 0.0f;
  float lastStep = 0.0f;
};

class CMD3Player {
 public:
  static constexpr int kAnimationCount = 25;
  // Animations 0..5 play on both halves, 6..12 on the torso, 13..24 on the legs.
  static constexpr int kFirstUpperAnimation = 6;
  static constexpr int kFirstLowerAnimation = 13;
  static constexpr int kStartLowerAnimation = 15;
  static constexpr int kStartUpperAnimation = 7;

  CMD3Player();

  // Loads the three parts, their skins and the animation configuration of the folder, links them
  // and starts the legs on animation 15 and the torso on animation 7.
  void Load(const char* folder, const char* skin);
  // Reads the file into the animation records; false (with a warning) when it cannot be opened.
  bool LoadAnimationConfig(const char* path);
  // The same from text: four numbers per line fill the next record; lines naming sex, headoffset
  // or footsteps are skipped. Then the legs' first frames are rebased and every count made inclusive.
  // Returns how many records the text filled.
  int ParseAnimationConfig(const std::string& text);

  void SetAnimation(int index);
  // now is the running time in seconds; each half steps one frame per 1 / framesPerSecond.
  void Update(float now);
  // Update's per-frame work plus the CPU half of drawing for all three parts (no GL).
  void PrepareDraw();
  // The programs the parts are drawn with: the vertex program of both passes, the ambient and the
  // light pass's fragment programs.
  void SetPrograms(unsigned vertexProgram, unsigned ambientProgram, unsigned lightProgram);
  // The three parts for the ambient or the light pass, each surface with its skin.
  void Draw(RenderPass pass);
  // The box of the vertices Draw draws, in the coordinates the player is placed in (world times
  // the parts at their tags); false when no part has a vertex.
  bool PlacedBounds(CBoundingBox& box);
  // Whether Draw sends the parts' triangles (see CMD3Model::inView).
  void SetInView(bool inView);

  void Scale(float x, float y, float z);
  void Rotate(float ax, float ay, float az);
  void Translate(float x, float y, float z);

  CVector3 scale;
  CMD3Model lower;
  CMD3Model upper;
  CMD3Model head;
  CMD3Model weapon;  // constructed and never loaded
  CBoundingBox bounds;
  CMD3Animation animations[kAnimationCount];
  CMD3AnimationState lowerState;
  CMD3AnimationState upperState;
  CMatrix4 world;
  CMaterial programs;

 private:
  void StartAnimation(CMD3AnimationState& state, int index, bool restartFrames);
};
