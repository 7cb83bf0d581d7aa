/*
 * Translates a material and a pass into one render state record, applies it through the state
 * layer and undoes it at the end. StateFor builds the record without touching GL; Apply sends it
 * and then the program parameters, and End sends a record that clears what the material set. The
 * flags applied and programsOn carry the outcome of the last Apply to SetParameter and End.
 */
#include "scene/MaterialPass.h"

#include "renderer/GLState.h"
#include "renderer/ProgramEnvironment.h"
#include "renderer/ProgramParameter.h"
#include "renderer/TextureUnit.h"

namespace {

// Zeros are written explicitly because an empty unit is a request to clear it, unlike a unit that
// StateFor leaves unset.
CTextureUnitState EmptyUnit() {
  CTextureUnitState unit;
  unit.target = 0;
  unit.texture = 0;
  return unit;
}

CTextureUnitState UnitOf(const CMaterialMap& map) {
  if (!map.used) return EmptyUnit();
  CTextureUnitState unit;
  unit.target = map.target;
  unit.texture = map.texture;
  return unit;
}

// Whether the pass reads the material's map in slot from its unit.
bool PassReadsSlot(RenderPass pass, int slot) {
  switch (pass) {
    case RENDER_PASS_TEXTURED:
      return slot == 0;
    case RENDER_PASS_AMBIENT:
      return slot == 0 || slot == 2;
    case RENDER_PASS_LIGHT:
      return slot < CMaterialPass::kMaterialUnits;
    default:
      return false;
  }
}

bool PassUsesPrograms(RenderPass pass) { return pass == RENDER_PASS_AMBIENT || pass == RENDER_PASS_LIGHT; }

}  // namespace

// A program number of 0 leaves its flag off. No map is marked used, so Apply empties the material
// units and a drawer has to bind its own maps after it.
CMaterial ProgramMaterial(unsigned vertexProgram, unsigned ambientProgram, unsigned lightProgram) {
  CMaterial material;
  material.programKind = PROGRAM_ASM;
  material.vertexProgram = vertexProgram;
  material.hasVertexProgram = vertexProgram != 0;
  material.ambientProgram = ambientProgram;
  material.hasAmbientProgram = ambientProgram != 0;
  material.lightProgram = lightProgram;
  material.hasLightProgram = lightProgram != 0;
  return material;
}

CMaterialPass::CMaterialPass(RenderPass pass, const CVector3& scale) : pass(pass), scale(scale) {}

CRenderState CMaterialPass::StateFor(const CMaterial& material, RenderPass pass) {
  CRenderState state;
  if (pass != RENDER_PASS_BLACK && pass != RENDER_PASS_TEXTURED && !PassUsesPrograms(pass)) return state;
  const bool programs = PassUsesPrograms(pass);
  const bool vertex = programs && material.hasVertexProgram;
  // The ambient and light passes share the vertex program but have separate fragment programs,
  // each with its own flag.
  const bool fragment =
      programs && (pass == RENDER_PASS_AMBIENT ? material.hasAmbientProgram : material.hasLightProgram);
  state.vertexProgram = vertex ? STATE_ON : STATE_OFF;
  state.vertexProgramBound = vertex ? material.vertexProgram : 0;
  state.fragmentProgram = fragment ? STATE_ON : STATE_OFF;
  state.fragmentProgramBound =
      fragment ? (pass == RENDER_PASS_AMBIENT ? material.ambientProgram : material.lightProgram) : 0;
  // Covers every unit, not just the material's, so leftovers of earlier drawers are cleared. In
  // the ambient pass units 0 and 2 get maps, while unit 1 is emptied even if the material has a
  // normal map.
  for (int unit = 0; unit < CRenderState::kUnitCount; ++unit) {
    if (pass == RENDER_PASS_LIGHT && unit == TEXTURE_UNIT_CAUSTICS) continue;
    state.units[unit] =
        unit < kMaterialUnits && PassReadsSlot(pass, unit) ? UnitOf(material.maps[unit]) : EmptyUnit();
  }
  return state;
}

void CMaterialPass::Apply(const CMaterial& material) {
  const CRenderState state = StateFor(material, pass);
  GLState().Apply(state);
  applied = true;
  programsOn = state.vertexProgram == STATE_ON || state.fragmentProgram == STATE_ON;
  SendParameters(material, programsOn);
}

void CMaterialPass::SetParameter(GLenum target, ProgramParameter slot, float x, float y, float z, float w) {
  // Depends on the last Apply, so a drawer calls this after applying its material; before that, or
  // after End, nothing is sent.
  if (programsOn && CProgramEnvironment::Available()) CProgramEnvironment::Set(target, slot, x, y, z, w);
}

// The scale once per draw; the light parameter, which only the light programs read, whenever it
// changes.
void CMaterialPass::SendParameters(const CMaterial& material, bool programs) {
  // Returns before anything is marked as sent, so a first material without programs does not use
  // up the scale: the next one with programs sends it.
  if (!programs || !CProgramEnvironment::Available()) return;
  if (!scaleSent) {
    CProgramEnvironment::Set(GL_VERTEX_PROGRAM_ARB, PP_OBJECT_SCALE, scale.x, scale.y, scale.z, 1.0f);
    scaleSent = true;
  }
  if (pass != RENDER_PASS_LIGHT) return;
  const float p = material.lightParameter;
  // The flag is needed because sentParameter starts at 0, which is also a valid parameter.
  // Materials with 0, 0 and 5 in turn send 0, nothing, then 5.
  if (parameterSent && p == sentParameter) return;
  CProgramEnvironment::Set(GL_FRAGMENT_PROGRAM_ARB, PP_MATERIAL_PARAMETER, p, p, p, 1.0f);
  parameterSent = true;
  sentParameter = p;
}

void CMaterialPass::End() {
  // Makes the destructor harmless after an explicit End, and for a pass that applied nothing.
  if (!applied) return;
  CRenderState state;
  state.vertexProgram = state.fragmentProgram = STATE_OFF;
  state.vertexProgramBound = state.fragmentProgramBound = 0;
  for (int unit = 0; unit < kMaterialUnits; ++unit) state.units[unit] = EmptyUnit();
  GLState().Apply(state);
  applied = false;
  programsOn = false;
}
