#pragma once
// An assembly-level ARB vertex or fragment program: its text, the path it came from and its GL name.
// A program that GL rejects keeps its name; the error position and text go to "Renderer_out.log" so
// that the mistake can be found.

#include <cstdint>
#include <memory>

class CARBProgram {
 public:
  static constexpr int kPathCapacity = 512;
  enum ProgramType : int { FRAGMENT_PROGRAM = 0, VERTEX_PROGRAM = 1 };

  // Reads the file and creates the program of the given type (any other value reads the text and
  // creates nothing). False when the file cannot be read.
  bool Load(ProgramType programType, const char* fileName);
  // Binds the program on its target; enabling the target is the renderer's.
  void Bind() const;

  std::unique_ptr<char[]> source;
  char path[kPathCapacity] = {};
  uint32_t programId = 0;
  ProgramType type = FRAGMENT_PROGRAM;

 private:
  void Create();
};
