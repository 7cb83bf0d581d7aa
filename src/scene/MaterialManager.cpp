#include "scene/MaterialManager.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/FileSystem.h"
#include "resources/ResourceManager.h"

namespace {

constexpr int kTokenCapacity = 256;

// What one material file says, token by token. Every field starts from its reset value for each
// file, so a file that is short or uses an unknown word never inherits from the one read before.
struct CMaterialFile {
  char programKind[kTokenCapacity] = {};
  char lightProgram[kTokenCapacity] = {};
  char vertexProgram[kTokenCapacity] = {};
  char ambientProgram[kTokenCapacity] = {};
  char mapFiles[CMaterial::kMapCount][kTokenCapacity] = {};
  char mapKinds[CMaterial::kMapCount][kTokenCapacity] = {};
  int mapScales[CMaterial::kMapCount] = {100, 100, 100, 100, 100, 100, 100, 100};
  int tiling = 0;
  int flag = 0;
  int lightParameter = 0;
  char surface[kTokenCapacity] = {};
};

// The thirteen entries in their fixed order; reading stops at the first one that is missing.
void ReadMaterialFile(FILE* file, CMaterialFile& parsed) {
  if (fscanf(file, "%255s %255s %255s %255s", parsed.programKind, parsed.lightProgram, parsed.vertexProgram,
             parsed.ambientProgram) != 4) {
    return;
  }
  for (int slot = 0; slot < CMaterial::kMapCount; ++slot) {
    if (fscanf(file, "%255s %255s %d", parsed.mapFiles[slot], parsed.mapKinds[slot],
               &parsed.mapScales[slot]) != 3) {
      return;
    }
  }
  if (fscanf(file, "%d", &parsed.tiling) != 1) return;
  if (fscanf(file, "%d", &parsed.flag) != 1) return;
  if (fscanf(file, "%d", &parsed.lightParameter) != 1) return;
  fscanf(file, "%255s", parsed.surface);
}

// A name that was read and is not "NONE".
bool Names(const char* token) { return token[0] != '\0' && std::strcmp(token, "NONE") != 0; }

}  // namespace

CMaterialManager* CMaterialManager::Instance() {
  static std::unique_ptr<CMaterialManager> manager(new CMaterialManager());
  return manager.get();
}

CMaterial CMaterialManager::LoadMaterial(const char* path) {
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(materials[i].name, path) == 0) return materials[i];
  }
  CMaterial refused;
  if (std::strlen(path) >= static_cast<size_t>(CMaterial::kNameCapacity)) {
    printf("Material path too long (at most %d characters): %s\n", CMaterial::kNameCapacity - 1, path);
    return refused;
  }
  if (count >= MATERIAL_TABLE_SIZE) {
    printf("The material table is full (%d materials); %s is not loaded\n", MATERIAL_TABLE_SIZE, path);
    std::strcpy(refused.name, path);
    return refused;
  }

  CMaterialFile parsed;
  if (FILE* file = platform::OpenFile(path, "r")) {
    ReadMaterialFile(file, parsed);
    fclose(file);
  }

  CMaterial& material = materials[count];
  material.Reset();
  std::strcpy(material.name, path);
  material.programKind = ProgramKindFromName(parsed.programKind);
  if (material.programKind < 0) material.programKind = PROGRAM_NONE;
  // Every kind loads its programs as ARB programs.
  CResourceManager* resources = CResourceManager::Instance();
  material.hasLightProgram = Names(parsed.lightProgram);
  material.hasVertexProgram = Names(parsed.vertexProgram);
  material.hasAmbientProgram = Names(parsed.ambientProgram);
  if (material.hasLightProgram) material.lightProgram = resources->LoadProgram(parsed.lightProgram, 0);
  if (material.hasVertexProgram) material.vertexProgram = resources->LoadProgram(parsed.vertexProgram, 1);
  if (material.hasAmbientProgram) material.ambientProgram = resources->LoadProgram(parsed.ambientProgram, 0);

  for (int slot = 0; slot < CMaterial::kMapCount; ++slot) {
    CMaterialMap& map = material.maps[slot];
    const int kind = MapKindFromName(parsed.mapKinds[slot]);
    map.type = kind < 0 ? MAP_NONE : kind;
    if (map.type >= MAP_DECAL && map.type <= MAP_ANIMATED) map.target = GL_TEXTURE_2D;
    if (map.type >= MAP_CUBE) map.target = GL_TEXTURE_CUBE_MAP;
    map.scale = parsed.mapScales[slot] * 0.01f;
    map.used = Names(parsed.mapFiles[slot]);
    if (!map.used) continue;
    if (map.type >= 1 && map.type <= 8) map.texture = resources->LoadTexture(parsed.mapFiles[slot]);
    if (map.type >= 9 && map.type <= 12) map.texture = resources->LoadCubeMap(parsed.mapFiles[slot]);
  }
  material.tiling = parsed.tiling * 0.01f;
  material.flag = static_cast<unsigned char>(parsed.flag & 0xFF);
  material.lightParameter = static_cast<float>(parsed.lightParameter);
  material.surfaceKind = SurfaceKindFromName(parsed.surface);
  ++count;
  return material;
}
