#pragma once
// The environment parameter slots of the ARB programs: the drawing code sets them, and the
// generator formats the same numbers into the program text it writes. Vertex and fragment programs
// have separate slots, so one number can serve both with different meanings.
enum ProgramParameter : int {
  // Vertex: the drawn object's scale (x, y, z, 1); the level draws with (1, 1, 1, 1).
  PP_OBJECT_SCALE = 4,
  // Vertex: the camera position, for the water's reflection vector.
  PP_CAMERA_POSITION = 5,
  // Fragment: the material's light parameter, which weights the caustics of the lit pass.
  PP_MATERIAL_PARAMETER = 5,
  // Fragment: the water definition's reflection strength.
  PP_WATER_STRENGTH = 6,
};
