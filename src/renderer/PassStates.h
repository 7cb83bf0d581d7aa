#pragma once
// The frame's passes and the state each one starts from: one row per pass, and one per stencil
// mode of the shadow volumes (each mode counts the level's volumes the other way round from the
// objects', and the two-pass mode draws each volume twice). A pass applies its row on entry; what
// a row leaves at "keep" is set by the drawers of the pass themselves.

#include "renderer/RenderState.h"

enum FramePass : int {
  FRAME_PASS_AMBIENT = 0,  // the level, objects, characters and flag at the ambient level
  FRAME_PASS_SHADOW = 1,   // a light's shadow volumes counted into the stencil buffer
  FRAME_PASS_SHADOW_OBJECT_SEPARATE = 2,
  FRAME_PASS_SHADOW_OBJECT_TWO_SIDED = 3,
  FRAME_PASS_SHADOW_OBJECT_TWO_PASS_UP = 4,
  FRAME_PASS_SHADOW_OBJECT_TWO_PASS_DOWN = 5,
  FRAME_PASS_SHADOW_LEVEL_SEPARATE = 6,
  FRAME_PASS_SHADOW_LEVEL_TWO_SIDED = 7,
  FRAME_PASS_SHADOW_LEVEL_TWO_PASS_UP = 8,
  FRAME_PASS_SHADOW_LEVEL_TWO_PASS_DOWN = 9,
  FRAME_PASS_LIT = 10,      // a light added where its stencil count is 0
  FRAME_PASS_EFFECTS = 11,  // water, particles, coronas, the flare: after the lights
  FRAME_PASS_2D = 12,       // the console, the menu and the text over the scene
  FRAME_PASS_COUNT = 13,
};

const CRenderState& PassEntryState(FramePass pass);
const char* PassName(FramePass pass);

// Applies the pass's row. Tests may watch every entry: the observer is called after the row is set.
void EnterPass(FramePass pass);
using PassEntryObserver = void (*)(FramePass pass);
void SetPassEntryObserver(PassEntryObserver observer);
