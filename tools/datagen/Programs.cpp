// The ARB programs of the demo. The parallax pair shades the level, the objects and the characters:
// the engine passes the surface colour on unit 0, the tangent as texture coordinate 1 (with the
// normal map on unit 1), the negated binormal as coordinate 2 (with the height map on unit 2), the
// normal, GL_LIGHT0 and the ambient light model, and binds the caustic frame on
// TEXTURE_UNIT_CAUSTICS with its object planes. Lighting is done in eye space, where GL_LIGHT0's
// position already lives, so the programs need no knowledge of the model matrix or its scale.
// The vertex program hands its results to the fragment programs in as few interpolated vectors as
// hold them (a software renderer sets up every vector of every triangle): the caustic coordinates
// ride in the .zw of the surface coordinate, the view vector in the spare .w of the tangent frame.

#include <string>

#include "datagen/Generator.h"
#include "renderer/ProgramParameter.h"
#include "renderer/TextureUnit.h"

namespace datagen {

namespace {

// The program's reading of an environment parameter slot, the number the engine sets it in.
std::string EnvParameter(ProgramParameter slot) { return "program.env[" + std::to_string(slot) + "]"; }

// The caustic unit as the programs read it: its texture and its texture generation planes.
const std::string kCausticUnit = std::to_string(TEXTURE_UNIT_CAUSTICS);

// Shared by the two parallax fragment programs: normalises the interpolated frame and offsets the
// texture coordinate along the view direction in proportion to the height map.
const char* const kParallaxOffset =
    "PARAM parallax = { 0.035, -0.0175, 2.0, -1.0 };\n"
    "TEMP tangent, binormal, normal, view, offset, texcoord, height;\n"
    "DP3 tangent.w, fragment.texcoord[1], fragment.texcoord[1];\n"
    "RSQ tangent.w, tangent.w;\n"
    "MUL tangent.xyz, fragment.texcoord[1], tangent.w;\n"
    "DP3 binormal.w, fragment.texcoord[2], fragment.texcoord[2];\n"
    "RSQ binormal.w, binormal.w;\n"
    "MUL binormal.xyz, fragment.texcoord[2], binormal.w;\n"
    "DP3 normal.w, fragment.texcoord[3], fragment.texcoord[3];\n"
    "RSQ normal.w, normal.w;\n"
    "MUL normal.xyz, fragment.texcoord[3], normal.w;\n"
    "MOV view.x, fragment.texcoord[1].w;\n"
    "MOV view.y, fragment.texcoord[2].w;\n"
    "MOV view.z, fragment.texcoord[3].w;\n"
    "DP3 view.w, view, view;\n"
    "RSQ view.w, view.w;\n"
    "MUL view.xyz, view, view.w;\n"
    "DP3 offset.x, view, tangent;\n"
    "DP3 offset.y, view, binormal;\n"
    "TEX height, fragment.texcoord[0], texture[2], 2D;\n"
    "MAD height.x, height.x, parallax.x, parallax.y;\n"
    "MAD texcoord.xy, offset, height.x, fragment.texcoord[0];\n";

std::string ParallaxVertexProgram() {
  return "!!ARBvp1.0\n"
         "# Parallax surfaces: eye-space tangent frame, light and view vectors, and the caustic\n"
         "# coordinates from texture unit " +
         kCausticUnit +
         "'s object planes.\n"
         "OPTION ARB_position_invariant;\n"
         "PARAM modelView[4] = { state.matrix.modelview };\n"
         "PARAM normalMatrix[4] = { state.matrix.modelview.invtrans };\n"
         "PARAM lightPosition = state.light[0].position;\n"
         "PARAM causticS = state.texgen[" +
         kCausticUnit +
         "].object.s;\n"
         "PARAM causticT = state.texgen[" +
         kCausticUnit +
         "].object.t;\n"
         "TEMP eye;\n"
         "DP4 eye.x, modelView[0], vertex.position;\n"
         "DP4 eye.y, modelView[1], vertex.position;\n"
         "DP4 eye.z, modelView[2], vertex.position;\n"
         "DP4 eye.w, modelView[3], vertex.position;\n"
         "MOV result.texcoord[0].xy, vertex.texcoord[0];\n"
         "DP3 result.texcoord[1].x, modelView[0], vertex.texcoord[1];\n"
         "DP3 result.texcoord[1].y, modelView[1], vertex.texcoord[1];\n"
         "DP3 result.texcoord[1].z, modelView[2], vertex.texcoord[1];\n"
         "DP3 result.texcoord[2].x, modelView[0], vertex.texcoord[2];\n"
         "DP3 result.texcoord[2].y, modelView[1], vertex.texcoord[2];\n"
         "DP3 result.texcoord[2].z, modelView[2], vertex.texcoord[2];\n"
         "DP3 result.texcoord[3].x, normalMatrix[0], vertex.normal;\n"
         "DP3 result.texcoord[3].y, normalMatrix[1], vertex.normal;\n"
         "DP3 result.texcoord[3].z, normalMatrix[2], vertex.normal;\n"
         "SUB result.texcoord[4], lightPosition, eye;\n"
         "MOV result.texcoord[1].w, -eye.x;\n"
         "MOV result.texcoord[2].w, -eye.y;\n"
         "MOV result.texcoord[3].w, -eye.z;\n"
         "DP4 result.texcoord[0].z, causticS, vertex.position;\n"
         "DP4 result.texcoord[0].w, causticT, vertex.position;\n"
         "MOV result.color, vertex.color;\n"
         "END\n";
}

// The lit pass. With caustics set, the caustic frame on its unit is weighted by the material's
// parameter: at weight 0 it multiplies the colour by exactly 1 (0 * c + 1), so the materials
// without caustics use the same program with those three instructions and their texture read left
// out, which gives the same pixels for less work.
std::string ParallaxDiffuseProgram(bool caustics) {
  std::string text =
      std::string(
          "!!ARBfp1.0\n"
          "# Lit pass: parallax offset, normal-mapped diffuse light with GL_LIGHT0's colour and\n") +
      (caustics ? "# attenuation, and the caustics of unit " + kCausticUnit +
                      " weighted by the material's parameter.\n"
                : std::string("# attenuation.\n")) +
      "PARAM lightColour = state.light[0].diffuse;\n"
      "PARAM attenuation = state.light[0].attenuation;\n" +
      (caustics ? "PARAM causticWeight = " + EnvParameter(PP_MATERIAL_PARAMETER) + ";\n" : std::string()) +
      "PARAM constants = { 1.0, 4.0, 0.0, 0.0 };\n" +
      (caustics ? "TEMP colour, bump, light, lightTangent, distance, falloff, diffuse, caustic;\n"
                : "TEMP colour, bump, light, lightTangent, distance, falloff, diffuse;\n") +
      kParallaxOffset +
      "TEX colour, texcoord, texture[0], 2D;\n"
      "TEX bump, texcoord, texture[1], 2D;\n"
      "MAD bump.xyz, bump, parallax.z, parallax.w;\n"
      "DP3 distance.x, fragment.texcoord[4], fragment.texcoord[4];\n"
      "RSQ distance.y, distance.x;\n"
      "MUL light.xyz, fragment.texcoord[4], distance.y;\n"
      "RCP distance.z, distance.y;\n"
      "MAD falloff.x, attenuation.z, distance.x, attenuation.x;\n"
      "MAD falloff.x, attenuation.y, distance.z, falloff.x;\n"
      "MAX falloff.x, falloff.x, constants.x;\n"
      "RCP falloff.x, falloff.x;\n"
      "DP3 lightTangent.x, light, tangent;\n"
      "DP3 lightTangent.y, light, binormal;\n"
      "DP3 lightTangent.z, light, normal;\n"
      "DP3_SAT diffuse.x, bump, lightTangent;\n"
      "# A surface turned away from the light stays dark even where its bumps lean towards it.\n"
      "MUL_SAT diffuse.y, lightTangent.z, constants.y;\n"
      "MUL diffuse.x, diffuse.x, diffuse.y;\n"
      "MUL diffuse.x, diffuse.x, falloff.x;\n";
  if (caustics)
    text += "TEX caustic, fragment.texcoord[0].zwzw, texture[" + kCausticUnit +
            "], 2D;\n"
            "MAD caustic.rgb, caustic, causticWeight.x, constants.x;\n"
            "MUL colour.rgb, colour, caustic;\n";
  return text +
         "MUL colour.rgb, colour, lightColour;\n"
         "MUL result.color.rgb, colour, diffuse.x;\n"
         "MOV result.color.a, colour.a;\n"
         "END\n";
}

std::string ParallaxAmbientProgram() {
  return std::string(
             "!!ARBfp1.0\n"
             "# Ambient pass: the parallax-offset surface colour at the ambient light level.\n"
             "PARAM ambient = state.lightmodel.ambient;\n"
             "TEMP colour;\n") +
         kParallaxOffset +
         "TEX colour, texcoord, texture[0], 2D;\n"
         "MUL result.color.rgb, colour, ambient;\n"
         "MOV result.color.a, colour.a;\n"
         "END\n";
}

// Water: the surface is drawn additively in world coordinates; the camera position comes in the
// vertex parameter PP_CAMERA_POSITION. The reflected view direction looks up the sky cube map,
// stronger at grazing angles.
std::string WaterVertexProgram() {
  return std::string(
             "!!ARBvp1.0\n"
             "# Water: reflection vector into the sky cube map and a Fresnel-like weight.\n"
             "OPTION ARB_position_invariant;\n"
             "PARAM camera = ") +
         EnvParameter(PP_CAMERA_POSITION) +
         ";\n"
         "PARAM constants = { 1.0, 2.0, 0.0, 0.0 };\n"
         "TEMP view, normal, reflected, facing;\n"
         "SUB view, camera, vertex.position;\n"
         "DP3 view.w, view, view;\n"
         "RSQ view.w, view.w;\n"
         "MUL view.xyz, view, view.w;\n"
         "DP3 normal.w, vertex.normal, vertex.normal;\n"
         "RSQ normal.w, normal.w;\n"
         "MUL normal.xyz, vertex.normal, normal.w;\n"
         "DP3 facing.x, normal, view;\n"
         "MUL reflected.xyz, normal, facing.x;\n"
         "MUL reflected.xyz, reflected, constants.y;\n"
         "SUB reflected.xyz, reflected, view;\n"
         "MOV reflected.w, constants.x;\n"
         "MOV result.texcoord[0], reflected;\n"
         "MAX facing.x, facing.x, constants.z;\n"
         "SUB facing.x, constants.x, facing.x;\n"
         "MUL facing.y, facing.x, facing.x;\n"
         "MUL facing.x, facing.y, facing.x;\n"
         "MOV result.texcoord[1], facing.x;\n"
         "MOV result.color, vertex.color;\n"
         "END\n";
}

std::string WaterFragmentProgram() {
  const std::string strengthSlot = std::to_string(PP_WATER_STRENGTH);
  return "!!ARBfp1.0\n"
         "# Water: sky reflection scaled by the definition's strength (environment parameter " +
         strengthSlot +
         ")\n"
         "# over a faint tint of the vertex colour; the engine blends it additively.\n"
         "PARAM strength = " +
         EnvParameter(PP_WATER_STRENGTH) +
         ";\n"
         "PARAM constants = { 0.7, 0.3, 0.3, 1.0 };\n"
         "TEMP sky, weight;\n"
         "TEX sky, fragment.texcoord[0], texture[0], CUBE;\n"
         "MAD weight.x, fragment.texcoord[1].x, constants.x, constants.y;\n"
         "MUL weight.x, weight.x, strength.x;\n"
         "MUL sky.rgb, sky, weight.x;\n"
         "MAD result.color.rgb, fragment.color, constants.z, sky;\n"
         "MOV result.color.a, constants.w;\n"
         "END\n";
}

// The flag's cloth and pole: lit from both sides (a cloth has no outside), with GL_LIGHT0's
// attenuation, on top of the ambient pass the caller's programs drew.
std::string ClothVertexProgram() {
  return "!!ARBvp1.0\n"
         "# Cloth and pole: eye-space normal and light vector.\n"
         "OPTION ARB_position_invariant;\n"
         "PARAM modelView[4] = { state.matrix.modelview };\n"
         "PARAM normalMatrix[4] = { state.matrix.modelview.invtrans };\n"
         "PARAM lightPosition = state.light[0].position;\n"
         "TEMP eye;\n"
         "DP4 eye.x, modelView[0], vertex.position;\n"
         "DP4 eye.y, modelView[1], vertex.position;\n"
         "DP4 eye.z, modelView[2], vertex.position;\n"
         "DP4 eye.w, modelView[3], vertex.position;\n"
         "MOV result.texcoord[0].xy, vertex.texcoord[0];\n"
         "DP3 result.texcoord[1].x, normalMatrix[0], vertex.normal;\n"
         "DP3 result.texcoord[1].y, normalMatrix[1], vertex.normal;\n"
         "DP3 result.texcoord[1].z, normalMatrix[2], vertex.normal;\n"
         "SUB result.texcoord[2], lightPosition, eye;\n"
         "MOV result.color, vertex.color;\n"
         "END\n";
}

std::string ClothFragmentProgram() {
  return "!!ARBfp1.0\n"
         "# Cloth and pole: two-sided diffuse light with attenuation, and a fill of the light's\n"
         "# colour: the lamp lies in the plane of the cloth, which it would light only edge on.\n"
         "PARAM lightColour = state.light[0].diffuse;\n"
         "PARAM attenuation = state.light[0].attenuation;\n"
         "PARAM constants = { 1.0, 0.0, 0.0, 0.45 };\n"
         "TEMP colour, normal, light, distance, falloff, diffuse;\n"
         "DP3 normal.w, fragment.texcoord[1], fragment.texcoord[1];\n"
         "RSQ normal.w, normal.w;\n"
         "MUL normal.xyz, fragment.texcoord[1], normal.w;\n"
         "DP3 distance.x, fragment.texcoord[2], fragment.texcoord[2];\n"
         "RSQ distance.y, distance.x;\n"
         "MUL light.xyz, fragment.texcoord[2], distance.y;\n"
         "RCP distance.z, distance.y;\n"
         "MAD falloff.x, attenuation.z, distance.x, attenuation.x;\n"
         "MAD falloff.x, attenuation.y, distance.z, falloff.x;\n"
         "MAX falloff.x, falloff.x, constants.x;\n"
         "RCP falloff.x, falloff.x;\n"
         "DP3 diffuse.x, normal, light;\n"
         "ABS diffuse.x, diffuse.x;\n"
         "MUL diffuse.x, diffuse.x, falloff.x;\n"
         "ADD diffuse.x, diffuse.x, constants.w;\n"
         "TEX colour, fragment.texcoord[0], texture[0], 2D;\n"
         "MUL colour.rgb, colour, lightColour;\n"
         "MUL result.color.rgb, colour, diffuse.x;\n"
         "MOV result.color.a, colour.a;\n"
         "END\n";
}

}  // namespace

void WritePrograms(CDataTree& tree) {
  const struct {
    const char* name;
    std::string text;
  } programs[] = {
      {"parallax.vp", ParallaxVertexProgram()},
      {"parallax_diffuse.fp", ParallaxDiffuseProgram(true)},
      {"parallax_diffuse_nocaustics.fp", ParallaxDiffuseProgram(false)},
      {"parallax_ambient.fp", ParallaxAmbientProgram()},
      {"water.vp", WaterVertexProgram()},
      {"water.fp", WaterFragmentProgram()},
      {"cloth.vp", ClothVertexProgram()},
      {"cloth.fp", ClothFragmentProgram()},
      {"pole.vp", ClothVertexProgram()},
      {"pole.fp", ClothFragmentProgram()},
  };
  // The engine reads from ShadersNV when the driver has two-sided stencil and from Shaders
  // otherwise; the programs need nothing vendor-specific, so both folders hold the same text.
  for (const char* folder : {"Data/Shaders/", "Data/ShadersNV/"})
    for (const auto& program : programs) tree.WriteText(std::string(folder) + program.name, program.text);
}

}  // namespace datagen
