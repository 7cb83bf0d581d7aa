// Feeds arbitrary text to the animation.cfg reader, then selects every animation and runs the
// frame stepping and the surface rebuild on the (empty) parts.

#include "FuzzFile.h"
#include "models/MD3Player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string path = fuzz::WriteInputFile(bytes, size, "animation.cfg");
  static CMD3Player* player = new CMD3Player();  // the parts' normal tables are built once
  for (CMD3Animation& animation : player->animations) animation = CMD3Animation();
  player->lowerState = CMD3AnimationState();
  player->upperState = CMD3AnimationState();
  player->LoadAnimationConfig(path.c_str());
  for (int index = -1; index <= CMD3Player::kAnimationCount; ++index) {
    player->SetAnimation(index);
    for (int call = 1; call <= 4; ++call) player->Update(0.03f * call);
  }
  player->PrepareDraw();
  return 0;
}
