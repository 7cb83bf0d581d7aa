#pragma once
// The one way a drawer sets a material for a pass: the material's programs switched on and bound,
// its maps on the texture units the pass's programs read, every other unit empty, and the program
// parameters of the draw, as one record through the state layer. A drawer that applies its
// material needs nothing an earlier drawer left, and from one material to the next only what
// differs is sent. The lit pass leaves the caustics' unit as the frame set it for the light.
//
// One CMaterialPass lives for one drawer's draw: it sends the parameters only when they differ
// from what it sent itself, and at End (or when it goes) it switches the programs off and empties
// the material units, which is the state the pass's next drawer starts from.

#include "math/Vector3.h"
#include "renderer/ProgramParameter.h"
#include "renderer/RenderPass.h"
#include "renderer/RenderState.h"
#include "scene/Material.h"

// A material of programs alone, for drawers whose maps come with each mesh: the vertex program of
// both passes and the fragment programs of the ambient and the light pass (0: none).
CMaterial ProgramMaterial(unsigned vertexProgram, unsigned ambientProgram, unsigned lightProgram);

class CMaterialPass {
 public:
  // Units 0-2 hold the colour, the normal map and the height map.
  static constexpr int kMaterialUnits = 3;

  // pass: black (no programs, no maps), textured (map 0 alone, no programs), ambient (programs,
  // maps 0 and 2) or light (programs, maps 0 to 2 and the light parameter). scale is the drawn
  // object's, for the vertex programs.
  explicit CMaterialPass(RenderPass pass, const CVector3& scale = CVector3(1.0f, 1.0f, 1.0f));
  CMaterialPass(const CMaterialPass&) = delete;
  CMaterialPass& operator=(const CMaterialPass&) = delete;
  ~CMaterialPass() { End(); }

  // The record the material sets in a pass: a map the material does not use leaves its unit empty,
  // a program it does not have leaves that program off.
  static CRenderState StateFor(const CMaterial& material, RenderPass pass);

  void Apply(const CMaterial& material);
  // A parameter of the drawer's own that its programs read beside the material's (the water's
  // camera and strength); sent only with programs on.
  void SetParameter(GLenum target, ProgramParameter slot, float x, float y, float z, float w);
  // Programs off and unbound, units 0-2 empty; called again, does nothing.
  void End();

  RenderPass Pass() const { return pass; }

 private:
  void SendParameters(const CMaterial& material, bool programs);

  RenderPass pass = RENDER_PASS_NONE;
  CVector3 scale;
  bool applied = false;
  bool programsOn = false;
  bool scaleSent = false;
  bool parameterSent = false;
  float sentParameter = 0.0f;
};
