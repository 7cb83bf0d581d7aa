#pragma once
// Pass codes shared by the level tree, the objects, the models and the frame: what a draw call is
// for. The values are fixed; 3 is unused.
enum RenderPass : int {
  RENDER_PASS_NONE = -1,  // between passes
  RENDER_PASS_BLACK = 0,
  RENDER_PASS_TEXTURED = 1,
  RENDER_PASS_AMBIENT = 2,
  RENDER_PASS_LIGHT = 4,
  RENDER_PASS_SHADOW_VOLUME = 5,
};
