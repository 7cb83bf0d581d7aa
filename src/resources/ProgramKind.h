#pragma once
// How a material or a water definition asks to be shaded: the first word of its program line. A
// material loads its files as ARB programs whatever the kind; the water uses GLSL for "GLSL".
enum ProgramKind : int { PROGRAM_NONE = 0, PROGRAM_ASM = 1, PROGRAM_GLSL = 2, PROGRAM_CG = 3 };
