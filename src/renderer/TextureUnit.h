#pragma once
// Texture units whose meaning the drawing code and the generated programs agree on: the frame binds
// the texture there, and the generator formats the same number into the program text it writes.
enum TextureUnit : int {
  // The caustic animation's current frame, with the object planes of its texture coordinates, for
  // the lit pass.
  TEXTURE_UNIT_CAUSTICS = 4,
};
