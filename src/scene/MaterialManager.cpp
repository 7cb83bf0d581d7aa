/*
 * Loads material text files into a table and hands out copies of the records. LoadMaterial first
 * searches the table by path, then refuses what cannot be stored, and only then opens the file,
 * parses it and turns its words into programs, textures and numbers. A file that fails to open or
 * ends early still yields a stored record, so its problem is reported on the first request and
 * later requests just find the slot.
 */
#include "scene/MaterialManager.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "base/Report.h"
#include "platform/FileSystem.h"
#include "resources/ResourceManager.h"
#include "scene/DefaultMaterial.h"
#include "scene/MaterialFile.h"

namespace {

// The entries of a complete material file: the program line, eight maps, tiling, flag, light
// parameter and surface.
constexpr int kMaterialFileEntries = 1 + CMaterial::kMapCount + 4;

// One line for a file that cannot be used as written, naming it and what is used instead.
void ReportMaterialFileProblems(const char* path, int entries, const CMaterialFile& parsed) {
  // At most one line is reported per file, the first problem found. A short file stops here, so
  // entries that were never read are not reported as unknown words as well.
  if (entries < kMaterialFileEntries) {
    Report("materials",
           "Material file %s is damaged (it ends after %d of %d entries); the rest keep their defaults.",
           path, entries, kMaterialFileEntries);
    return;
  }
  if (ProgramKindFromName(parsed.programKind) < 0) {
    Report("materials", "Material file %s: unknown program kind \"%s\"; no programs are used.", path,
           parsed.programKind);
    return;
  }
  for (int slot = 0; slot < CMaterial::kMapCount; ++slot) {
    if (MapKindFromName(parsed.mapKinds[slot]) < 0) {
      // Maps are numbered from 1 in the message, so slot 0 is reported as map 1.
      Report("materials", "Material file %s: unknown map kind \"%s\"; map %d is not used.", path,
             parsed.mapKinds[slot], slot + 1);
      return;
    }
  }
  if (SurfaceKindFromName(parsed.surface) < 0)
    Report("materials", "Material file %s: unknown surface \"%s\"; the surface has no physics material.",
           path, parsed.surface);
}

}  // namespace

CMaterialManager* CMaterialManager::Instance() {
  // Created on the first call and destroyed at program exit.
  static std::unique_ptr<CMaterialManager> manager(new CMaterialManager());
  return manager.get();
}

CMaterial CMaterialManager::LoadMaterial(const char* path, bool defaultWhenMissing) {
  // The paths are compared exactly, so another spelling of the same file takes its own slot.
  // Searching before the capacity check keeps loaded materials available when the table is full. A
  // stored record is returned as it is: defaultWhenMissing counts only on the request that creates
  // the slot.
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(materials[i].name, path) == 0) return materials[i];
  }
  CMaterial refused;
  // Leaves room for the terminator, so the copies of path into name below cannot overrun: 255
  // characters fit, 256 are refused.
  if (std::strlen(path) >= static_cast<size_t>(CMaterial::kNameCapacity)) {
    Report("materials", "Material path too long (at most %d characters): %s", CMaterial::kNameCapacity - 1,
           path);
    return refused;
  }
  if (count >= MATERIAL_TABLE_SIZE) {
    Report("materials", "The material table is full (%d materials); %s is not loaded", MATERIAL_TABLE_SIZE,
           path);
    std::strcpy(refused.name, path);
    return refused;
  }

  CMaterialFile parsed;
  FILE* file = platform::OpenFile(path, "r");
  // The reference stays valid while the record is filled, because the constructor reserved the
  // full capacity and the check above keeps the table within it. Each return from here on raises
  // count, which keeps it in step with the number of records.
  CMaterial& material = materials.emplace_back();
  material.Reset();
  std::strcpy(material.name, path);
  if (!file) {
    // Said once: the slot is found again by every later request.
    if (!defaultWhenMissing) {
      Report("materials", "Material file %s cannot be read; its surfaces are drawn without programs or maps.",
             path);
      ++count;
      return material;
    }
    // Level geometry without programs and maps would draw nothing at all; the default shows it.
    Report("materials",
           "Material file %s cannot be read; its surfaces are drawn with the default grey checker.", path);
    ApplyDefaultMaterial(material);
    ++count;
    return material;
  }
  // The entry count serves only the report. A short file goes through the same steps below, with
  // reset values for whatever was not read.
  const int entries = ReadMaterialFile(file, parsed);
  fclose(file);
  ReportMaterialFileProblems(path, entries, parsed);
  const int programKind = ProgramKindFromName(parsed.programKind);
  material.programKind = programKind < 0 ? PROGRAM_NONE : static_cast<ProgramKind>(programKind);
  // Every kind loads its programs as ARB programs.
  CResourceManager* resources = CResourceManager::Instance();
  // The flags follow the names in the file, not the outcome of loading; CMaterialPass switches
  // programs on by these flags.
  material.hasLightProgram = NamesAFile(parsed.lightProgram);
  material.hasVertexProgram = NamesAFile(parsed.vertexProgram);
  material.hasAmbientProgram = NamesAFile(parsed.ambientProgram);
  if (material.hasLightProgram)
    material.lightProgram = resources->LoadProgram(parsed.lightProgram, CARBProgram::FRAGMENT_PROGRAM);
  if (material.hasVertexProgram)
    material.vertexProgram = resources->LoadProgram(parsed.vertexProgram, CARBProgram::VERTEX_PROGRAM);
  if (material.hasAmbientProgram)
    material.ambientProgram = resources->LoadProgram(parsed.ambientProgram, CARBProgram::FRAGMENT_PROGRAM);

  for (int slot = 0; slot < CMaterial::kMapCount; ++slot) {
    CMaterialMap& map = material.maps[slot];
    const int kind = MapKindFromName(parsed.mapKinds[slot]);
    map.type = kind < 0 ? MAP_NONE : kind;
    // The kinds are grouped by number: decal to animated (1 to 7) are 2D textures, cube and above
    // (9 to 12) are cube maps. MAP_NONE keeps the target of a reset map and loads no texture.
    if (map.type >= MAP_DECAL && map.type <= MAP_ANIMATED) map.target = GL_TEXTURE_2D;
    if (map.type >= MAP_CUBE) map.target = GL_TEXTURE_CUBE_MAP;
    // The file holds whole percentages: 100 becomes 1.0 and 250 becomes 2.5. This is set before
    // the check for a file name, so unused maps carry their scale too.
    map.scale = parsed.mapScales[slot] * 0.01f;
    map.used = NamesAFile(parsed.mapFiles[slot]);
    if (!map.used) continue;
    if (map.type >= MAP_DECAL && map.type < MAP_CUBE)
      map.texture = resources->LoadTexture(parsed.mapFiles[slot]);
    if (map.type >= MAP_CUBE && map.type <= MAP_ANIMATED_CUBE)
      map.texture = resources->LoadCubeMap(parsed.mapFiles[slot]);
  }
  material.tiling = parsed.tiling * 0.01f;
  // Only the low eight bits are kept, so 257 is stored as 1. Tiling above is in hundredths like
  // the map scales, while the light parameter below is taken unscaled.
  material.flag = static_cast<unsigned char>(parsed.flag & 0xFF);
  material.lightParameter = static_cast<float>(parsed.lightParameter);
  material.surfaceKind = SurfaceKindFromName(parsed.surface);
  ++count;
  return material;
}
