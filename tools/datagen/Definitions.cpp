// The text definitions the engine reads: the start-up settings, the materials of the level and the
// objects, the lights, the particle systems and the precipitation, the water, the flag, the skybox
// and the object definitions. Numbers are written as the engine reads them: integers in thousandths
// unless the format says otherwise.

#include <string>

#include "datagen/Generator.h"
#include "datagen/Materials.h"

namespace datagen {

void WriteConfiguration(CDataTree& tree) {
  // width, height, bits, fullscreen, anisotropy, demo path, sound: a 1024 x 768 window.
  tree.WriteText("config.cfg", "1024 768 32 0 8 0 1\n");
}

namespace {

// A material: the parallax programs, the colour, normal and height maps of one surface image set in
// slots 0..2, and the surface kind. The light parameter weights the caustics in the lit pass; a
// material without them takes the lit program that leaves them out.
std::string MaterialText(const MaterialInfo& material) {
  const std::string base = "Data//Textures//" + material.textures;
  const char* lit = material.causticWeight != 0 ? "parallax_diffuse.fp" : "parallax_diffuse_nocaustics.fp";
  std::string text = std::string("ASM ") + lit + " parallax.vp parallax_ambient.fp\n";
  text += base + ".tga DECALMAP 100\n";
  text += base + "_normal.tga NORMALMAP 100\n";
  text += base + "_height.tga HEIGHTMAP 100\n";
  for (int slot = 3; slot < 8; ++slot) text += "NONE MAPNONE 100\n";
  text += "100\n0\n" + std::to_string(material.causticWeight) + "\n" + material.surfaceKind + "\n";
  return text;
}

// An object definition: the material, neutral vectors, unit scale, the collision shape sized from
// the mesh bounds, and the surface kind.
std::string ObjectDefinition(const std::string& material, const std::string& shape,
                             const std::string& surface) {
  return material + "\n0 0 0 1000\n0 0 0 0\n1000 1000 1000 1000\n0 0 0 0\n1000\n0 0 0\n0 0 0\n0 0 0\n" +
         shape + "\nSIMPLECALCULATION\n" + surface + "\n0\n";
}

}  // namespace

void WriteDefinitions(CDataTree& tree) {
  for (const MaterialInfo& material : Materials())
    tree.WriteText("Data/Materials/" + material.name, MaterialText(material));

  // Lights: colour, attenuation (switch, constant and linear in thousandths, quadratic in
  // millionths, so a linear term of 0.002 is written 2), corona, a stored value, a second texture, a
  // stored flag. The lamp is the light the
  // keypad moves; its attenuation is gentle enough to reach the flag across the courtyard.
  tree.WriteText("Data/Lights/lamp.lit",
                 "USERDEFINE\n1300 1150 900 0\n1 1000 2 6\nData//Textures//corona.tga 7000 1\n0\n"
                 "NONE 0 0\n1\n");
  tree.WriteText("Data/Lights/courtyard.lit",
                 "USERDEFINE\n1400 1350 1250 0\n1 1000 1 2\nNONE 0 0\n0\nNONE 0 0\n1\n");
  tree.WriteText("Data/Lights/fire.lit",
                 "USERDEFINE\n1400 800 300 0\n1 1000 3 15\nData//Textures//corona.tga 9000 1\n0\n"
                 "NONE 0 0\n1\n");

  // Fire: warm particles rising in a narrow cone, a glow behind them and a light of its own.
  tree.WriteText("Data/ParticleSystems/fire.par",
                 "USERDEFINE\n"
                 "1000 520 120\n0 200 80\n700 120 0\n"  // colour start, range, end
                 "700 300 0\n"                          // alpha start, range, end
                 "3000 2000 800\n"                      // size start, range, end
                 "14000 0\n"                            // speed
                 "120\n"                                // spread
                 "700 600\n"                            // life base, range
                 "0 250 0 0 600 0 150\n"                // acceleration start, end, range
                 "70\n"                                 // particles per second
                 "1\nData//Textures//flame.tga\n"       // textures
                 "1\nData//Textures//glow.tga\n"        // glow
                 "Data//Lights//fire.lit\n");
  // Snow: flakes drift down over the courtyard and vanish at the ground.
  tree.WriteText("Data/ParticleSystems/snow.prc",
                 "USERDEFINE\n"
                 "900\n"                        // most flakes at once
                 "12 5\n"                       // size base, range (drawn at x 100)
                 "150\n"                        // flakes per second
                 "0 -42000 0 7000 5000 7000\n"  // velocity base, range
                 "1000 1000 1000 1000\n1\n"     // colour, flag
                 "0\n"                          // floor height
                 "1\nData//Textures//snowflake.tga\n");

  // The pool: the water programs with the sky cube map, a 32 x 32 grid and a light breeze.
  tree.WriteText("Data/Waters/pool.wat",
                 "USERDEFINE\nASM water.vp water.fp\nTEXCUBE Data//Waters//sky 0\n0 0 0 1000\n1\n32 32\n"
                 "5000 600\n24\n");

  // The flag: cloth and pole programs and textures, parameters, gusts, scale, wind. The scale puts
  // the pole's foot (550 model units below the cloth's top row origin) on the courtyard ground.
  tree.WriteText("Data/Flags/flag1.bfi",
                 "USERDEFINE\nASM cloth.vp cloth.fp cloth.fp\nASM pole.vp pole.fp pole.fp\n"
                 "Data//Flags//cloth.tga Data//Flags//pole.tga\n0 0\n1\n327\n1000 0 300\n");

  tree.WriteText("Data/Skyboxes/stars_skybox.bsb", "USERDEFINE\nData//Skyboxes//stars\n");
  // The level's quad marker names its own definition file.
  tree.WriteText("Data/Levels/marker.mr", "USERDEFINE\nData//Textures//stone.tga\n1000\n0 1000 0\n");

  // Static objects of the level and the six primitives thrown with the number keys.
  tree.WriteText("Data/StaticObjectInfo/crate", ObjectDefinition("wood", "BOX", "WOOD"));
  tree.WriteText("Data/DynamicObjectInfo/cube", ObjectDefinition("wood", "BOX", "WOOD"));
  tree.WriteText("Data/DynamicObjectInfo/sphere", ObjectDefinition("metal", "SPHERE", "METAL"));
  tree.WriteText("Data/DynamicObjectInfo/cylinder", ObjectDefinition("metal", "CYLINDER", "METAL"));
  tree.WriteText("Data/DynamicObjectInfo/chamfer",
                 ObjectDefinition("plastic", "CHAMFER_CYLINDER", "PLASTIC"));
  tree.WriteText("Data/DynamicObjectInfo/cone", ObjectDefinition("stone", "CONE", "CONCRETE"));
  tree.WriteText("Data/DynamicObjectInfo/capsule", ObjectDefinition("ice", "CAPSULE", "ICE"));
}

}  // namespace datagen
