/*
 * Hands out GL names for textures, cube maps and GPU programs. The four loaders follow one path:
 * search the filled slots for the key, refuse it when the table is full, append a slot and raise
 * the count, load into the slot and return the name it holds. The renderer's anisotropy maximum
 * and stencil capability must be known before the first load, since they decide the filtering and
 * the program folder.
 */
#include "resources/ResourceManager.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "base/Report.h"
#include "renderer/Renderer.h"

CResourceManager* CResourceManager::Instance() {
  // Built on first use and destroyed at exit, which frees the images but deletes no GL object.
  static std::unique_ptr<CResourceManager> manager(new CResourceManager());
  return manager.get();
}

CResourceManager::CResourceManager() {
  textures.reserve(TEXTURE_TABLE_SIZE);
  cubeMaps.reserve(CUBEMAP_TABLE_SIZE);
  programs.reserve(PROGRAM_TABLE_SIZE);
  glslPrograms.reserve(GLSL_TABLE_SIZE);
}

// Keeps the pointer, not the value: the float must outlive its use here, and a later change to it
// reaches only textures loaded afterwards. Null goes back to the manager's own value.
void CResourceManager::UseAnisotropySetting(float* setting) {
  anisotropySetting = setting ? setting : &defaultAnisotropy;
}

// With a setting of 16 and a driver maximum of 8, the bound variable itself becomes 8; a setting
// of 4 stays 4.
float CResourceManager::ClampedAnisotropy() {
  const float maximum = CRenderer::Instance()->maxAnisotropy;
  if (*anisotropySetting > maximum) *anisotropySetting = maximum;
  return *anisotropySetting;
}

uint32_t CResourceManager::LoadTexture(const char* path) {
  for (int i = 0; i < textureCount; ++i) {
    if (std::strcmp(textures[i].path, path) == 0) return textures[i].id;
  }
  // A key the slot cannot hold could never be found again; it gets no slot.
  if (std::strlen(path) >= static_cast<size_t>(CTexture::kPathCapacity)) {
    Report("textures", "Texture path too long (at most %d characters): %s", CTexture::kPathCapacity - 1,
           path);
    return 0;
  }
  // Must come before emplace_back: one slot beyond the reserved capacity would move the table and
  // invalidate references to its slots.
  if (textureCount >= TEXTURE_TABLE_SIZE) {
    Report("textures", "The texture table is full (%d textures); %s is not loaded", TEXTURE_TABLE_SIZE, path);
    return 0;
  }
  CTexture& slot = textures.emplace_back();
  ++textureCount;
  const float anisotropy = ClampedAnisotropy();
  if (!slot.Load(path, TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_REPEAT, MIPMAPS_BY_HARDWARE, anisotropy)) {
    // A failed read keeps its path so the next request finds the slot.
    std::strcpy(slot.path, path);
    slot.id = 0;
  }
  // Only the GL texture is handed out: the decoded image would be kept for nothing.
  slot.ReleaseImage();
  return slot.id;
}

uint32_t CResourceManager::LoadCubeMap(const char* basePath) {
  for (int i = 0; i < cubeMapCount; ++i) {
    if (std::strcmp(cubeMaps[i].basePath, basePath) == 0) return cubeMaps[i].id;
  }
  if (std::strlen(basePath) >= static_cast<size_t>(CCubeMapTexture::kBasePathCapacity)) {
    Report("textures", "Cube map path too long (at most %d characters): %s",
           CCubeMapTexture::kBasePathCapacity - 1, basePath);
    return 0;
  }
  if (cubeMapCount >= CUBEMAP_TABLE_SIZE) {
    Report("textures", "The cube map table is full (%d cube maps); %s is not loaded", CUBEMAP_TABLE_SIZE,
           basePath);
    return 0;
  }
  CCubeMapTexture& slot = cubeMaps.emplace_back();
  ++cubeMapCount;
  slot.Load(basePath, TEXTURE_FILTER_MIPMAP_LINEAR, TEXTURE_WRAP_CLAMP_TO_EDGE, MIPMAPS_BY_HARDWARE,
            ClampedAnisotropy());
  for (CTexture& face : slot.faces) face.ReleaseImage();
  return slot.id;
}

// The key is the full path, folder included, so it is built before the search. The type is not
// compared: a file already loaded comes back as the program it was first loaded as.
uint32_t CResourceManager::LoadProgram(const char* fileName, CARBProgram::ProgramType type) {
  char path[CARBProgram::kPathCapacity];
  const char* folder = CRenderer::Instance()->caps.stencilTwoSide ? "Data//ShadersNV//" : "Data//Shaders//";
  const int length = snprintf(path, sizeof path, "%s%s", folder, fileName);
  for (int i = 0; i < programCount; ++i) {
    if (std::strcmp(programs[i].path, path) == 0) return programs[i].programId;
  }
  // snprintf returns the length the whole text needed, so a value at or above the buffer size
  // means the path was cut; the message therefore prints the two parts.
  if (length < 0 || length >= static_cast<int>(sizeof path)) {
    Report("programs", "Program path too long (at most %d characters): %s%s", CARBProgram::kPathCapacity - 1,
           folder, fileName);
    return 0;
  }
  if (programCount >= PROGRAM_TABLE_SIZE) {
    Report("programs", "The program table is full (%d programs); %s is not loaded", PROGRAM_TABLE_SIZE, path);
    return 0;
  }
  CARBProgram& slot = programs.emplace_back();
  ++programCount;
  if (!slot.Load(type, path)) std::strcpy(slot.path, path);
  return slot.programId;
}

// A request that repeats a fragment path gets the existing program even when it names another
// vertex file.
GLhandleARB CResourceManager::LoadGLSLProgram(const char* vertexPath, const char* fragmentPath) {
  for (int i = 0; i < glslCount; ++i) {
    if (glslPrograms[i].fragmentPath == fragmentPath) return glslPrograms[i].program;
  }
  if (glslCount >= GLSL_TABLE_SIZE) {
    Report("programs", "The GLSL program table is full (%d programs); %s is not loaded", GLSL_TABLE_SIZE,
           fragmentPath);
    return 0;
  }
  CGLSLProgram& slot = glslPrograms.emplace_back();
  ++glslCount;
  slot.Load(vertexPath, fragmentPath);
  return slot.program;
}
