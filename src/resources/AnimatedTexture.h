#pragma once
// A numbered sequence of 2D textures ("base00.tga", "base01.tga", ...) shown one after another over
// a fixed total time, such as the caustics projected onto the level.

#include <cstdint>

class CAnimatedTexture {
 public:
  static constexpr int kMaxFrames = 64;

  // Loads frames 0 .. frameCount - 1 through the resource manager; a longer sequence is cut to
  // kMaxFrames with a message.
  CAnimatedTexture(const char* basePath, int frameCount, float totalTime);

  // 0 when it moved to the next frame (the time of this call is then not counted), 1 when it only
  // added the time. A frame advances at most once per call and wraps after the last one.
  int Update(float dt);
  uint32_t CurrentTexture() const { return frames[currentFrame]; }

  uint32_t frames[kMaxFrames] = {};
  int frameCount = 0;
  float frameDuration = 0.0f;
  float elapsed = 0.0f;
  int currentFrame = 0;
  float totalTime = 0.0f;
};
