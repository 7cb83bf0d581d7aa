/*
 * Loads a numbered run of textures and steps through them by accumulated time, giving each frame
 * an equal share of the total.
 */
#include "resources/AnimatedTexture.h"

#include <cstdio>

#include "base/Report.h"
#include "resources/ResourceManager.h"

CAnimatedTexture::CAnimatedTexture(const char* basePath, int requestedFrames, float sequenceTime)
    : totalTime(sequenceTime) {
  frameCount = requestedFrames < 0 ? 0 : requestedFrames;
  if (frameCount > kMaxFrames) {
    Report("textures", "Animated texture %s has %d frames; only the first %d are used", basePath, frameCount,
           kMaxFrames);
    frameCount = kMaxFrames;
  }
  char framePath[512];
  for (int frame = 0; frame < frameCount; ++frame) {
    snprintf(framePath, sizeof framePath, "%s%.2i.tga", basePath, frame);
    frames[frame] = CResourceManager::Instance()->LoadTexture(framePath);
  }
  frameDuration = frameCount > 0 ? totalTime / static_cast<float>(frameCount) : 0.0f;
}

// With 4 frames over 1 second, frameDuration is 0.25: calls with dt 0.1 bring elapsed to 0.3 on
// the third, and the fourth advances and restarts from 0, dropping the excess.
int CAnimatedTexture::Update(float dt) {
  if (frameCount > 0 && elapsed > frameDuration) {
    currentFrame = currentFrame + 1 < frameCount ? currentFrame + 1 : 0;
    elapsed = 0.0f;
    return 0;
  }
  elapsed += dt;
  return 1;
}
