#pragma once
// A cloth flag on a pole. The cloth is a fixed 48 x 42 vertex grid moved in place by the cloth
// simulation, with the pole column pinned, and drawn straight from its vertex array through an ARB
// program pair, as one list of the strips' triangles (row by row as strips in the reference
// drawing); the pole is a textured cylinder.

#include <string>

#include "effects/ClothSimulation.h"
#include "math/BoundingBox.h"
#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "renderer/RenderPass.h"
#include "scene/Material.h"

class CDefinitionReader;

// The interleaved layout the vertex arrays read: 32 bytes.
struct CFlagVertex {
  CVector3 position;
  CVector3 normal;
  float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(CFlagVertex) == 32, "the flag's vertex arrays use a stride of 32 bytes");

class CFlag {
 public:
  static constexpr int kColumns = 48;
  static constexpr int kRows = 42;
  static constexpr int kVertexCount = kColumns * kRows;
  static constexpr int kStripIndexCount = 2 * kColumns;
  static constexpr int kGridIndexCount = (kRows - 1) * (kStripIndexCount - 2) * 3;
  static_assert(kVertexCount <= 65536, "the grid's indices are 16-bit");

  explicit CFlag(const char* path);
  CFlag(const CFlag&) = delete;
  CFlag& operator=(const CFlag&) = delete;

  void BuildMesh();
  // False only when the file cannot be opened.
  bool Load(const char* path);
  // The reading alone, without GL: program and texture names are kept for Load.
  bool ReadDefinition(CDefinitionReader& reader);

  void Translate(float x, float y, float z);
  void Scale(float x, float y, float z);

  // Wind, gusts and one capped cloth step, then the normals.
  void Simulate(float dt);

  // The programs both parts are drawn with in the ambient pass: the scene's, as its surfaces are.
  void SetAmbientPrograms(unsigned vertexProgram, unsigned fragmentProgram);

  // The cloth, and the pole with drawPole, under the flag's placement, for the ambient or the light
  // pass: the light pass through the flag's own programs.
  void Draw(bool drawPole, RenderPass pass);
  // The part's material in the pass: its programs, its texture on unit 0 and its parameter.
  CMaterial PartMaterial(bool pole, RenderPass pass) const;
  // The box of the cloth's vertices placed by `model`.
  CBoundingBox PlacedClothBounds() const;

  CFlagVertex vertices[kVertexCount];
  unsigned short stripIndices[kStripIndexCount] = {};
  // Every row pair's strip as separate triangles, in the strip's order and winding.
  unsigned short gridIndices[kGridIndexCount] = {};
  bool gusty = false;
  float windStrength = 0.0f;
  CClothSimulation sim;
  CVector3 windDirection;
  CVector3 windOffset;
  unsigned clothTexture = 0, poleTexture = 0;
  float scale = 0.0f;
  CMatrix4 model = CMatrix4::IdentityMatrix();
  unsigned clothVertexProgram = 0, clothFragmentProgram = 0, clothFragmentProgram2 = 0;
  unsigned poleVertexProgram = 0, poleFragmentProgram = 0, poleFragmentProgram2 = 0;
  int clothParameter = 0, poleParameter = 0;
  unsigned ambientVertexProgram = 0, ambientFragmentProgram = 0;
  // False: the cloth is out of view and Draw neither sets its state nor sends its triangles.
  bool clothInView = true;

  // What the definition named, kept between reading and loading.
  std::string clothProgramKind, clothPrograms[3];
  std::string poleProgramKind, polePrograms[3];
  std::string clothTexturePath, poleTexturePath;

 private:
  void DrawCloth();
  void DrawPole();
};
