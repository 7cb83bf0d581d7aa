/*
 * Fills a material with three programs loaded through the resource manager and three small
 * textures computed in code. ApplyDefaultMaterial takes the textures from DefaultTextures, whose
 * first call has MakeTexture compute and upload each one; later calls return the same names.
 * Materials filled here therefore share their GL textures, and deleting one through a material
 * would take it from the others.
 */
#include "scene/DefaultMaterial.h"

#include <cstdint>
#include <vector>

#include "renderer/BoundTexture.h"
#include "renderer/GLState.h"
#include "renderer/TextureObjects.h"
#include "resources/MipmapUpload.h"
#include "resources/ResourceManager.h"

namespace {

// An even number of squares must fit across, or equal greys would meet where the texture repeats:
// 64 / 8 = 8, so squares 7 and 0 differ.
constexpr int kSide = 64;
constexpr int kCell = 8;  // a checker square, in texels: eight squares a side over one tiling

// A square RGB texture, mipmapped and repeated like the loaded ones, every texel from colourAt.
template <typename ColourAt>
uint32_t MakeTexture(ColourAt colourAt) {
  std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * 3);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // Rows are packed without padding: x = 1, y = 2 starts at byte (2 * 64 + 1) * 3 = 387 of
      // 12288.
      uint8_t* texel = &pixels[(static_cast<size_t>(y) * kSide + x) * 3];
      colourAt(x, y, texel);
    }
  }
  const GLuint texture = MakeTextureName();
  // Bound first, since the filters, wrap and upload below name only the target, not the texture.
  GLState().BindTexture(GL_TEXTURE_2D, texture);
  const CBoundTexture bound(GL_TEXTURE_2D);
  bound.SetMinFilter(GL_LINEAR_MIPMAP_LINEAR);
  bound.SetMagFilter(GL_LINEAR);
  bound.SetWrap(GL_REPEAT);
  UploadMipmapChain(GL_TEXTURE_2D, GL_RGB, GL_RGB, kSide, kSide, pixels.data(), 1);
  GLState().BindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

struct CDefaultTextures {
  uint32_t checker = 0;
  uint32_t flatNormal = 0;
  uint32_t flatHeight = 0;
};

const CDefaultTextures& DefaultTextures() {
  // Built on the first call rather than at program start, when there need be no GL context yet.
  static const CDefaultTextures textures = [] {
    CDefaultTextures made;
    made.checker = MakeTexture([](int x, int y, uint8_t* texel) {
      // At y = 0, x = 7 gives 0 + 0, even, so 150; x = 8 gives 1 + 0, odd, so 100.
      const uint8_t grey = ((x / kCell + y / kCell) % 2 == 0) ? 150 : 100;
      texel[0] = texel[1] = texel[2] = grey;
    });
    // Straight out of the surface in tangent space.
    made.flatNormal = MakeTexture([](int, int, uint8_t* texel) {
      texel[0] = 128;
      texel[1] = 128;
      texel[2] = 255;
    });
    // Half height is where the parallax programs offset nothing.
    made.flatHeight = MakeTexture([](int, int, uint8_t* texel) { texel[0] = texel[1] = texel[2] = 128; });
    return made;
  }();
  return textures;
}

void UseMap(CMaterialMap& map, uint32_t texture, int type) {
  map.texture = texture;
  map.target = GL_TEXTURE_2D;
  map.scale = 1.0f;
  map.used = 1;
  map.type = type;
}

}  // namespace

void ApplyDefaultMaterial(CMaterial& material) {
  CResourceManager* resources = CResourceManager::Instance();
  material.programKind = PROGRAM_ASM;
  material.hasLightProgram = material.hasVertexProgram = material.hasAmbientProgram = 1;
  // Unlike the textures, the programs are requested from the resource manager on every call.
  material.lightProgram = resources->LoadProgram(kDefaultLightProgram, CARBProgram::FRAGMENT_PROGRAM);
  material.vertexProgram = resources->LoadProgram(kDefaultVertexProgram, CARBProgram::VERTEX_PROGRAM);
  material.ambientProgram = resources->LoadProgram(kDefaultAmbientProgram, CARBProgram::FRAGMENT_PROGRAM);
  const CDefaultTextures& textures = DefaultTextures();
  UseMap(material.maps[0], textures.checker, MAP_DECAL);
  UseMap(material.maps[1], textures.flatNormal, MAP_NORMAL);
  UseMap(material.maps[2], textures.flatHeight, MAP_HEIGHT);
  material.tiling = 1.0f;
  material.surfaceKind = CONCRETE;
}
