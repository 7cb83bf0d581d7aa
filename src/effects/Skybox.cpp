/*
 * Loads the six face textures of a sky cube from a definition file and draws them around a given
 * point. Load takes the base path through ReadDefinition, lets FacePaths turn it into six image
 * paths, and stores one texture per face. Draw only reads those textures and halfSize, so a
 * successful Load has to come first.
 */
#include "effects/Skybox.h"

#include "base/Report.h"
#include "effects/DefinitionReader.h"
#include "effects/EffectResources.h"
#include "renderer/GLState.h"
#include "renderer/ImmediateBatch.h"
#include "renderer/Renderer.h"
#include "renderer/TransformScope.h"

bool CSkybox::ReadDefinition(CDefinitionReader& reader) {
  if (!reader.ReadKeyword("USERDEFINE")) return false;
  char base[kBasePathSize];
  // The word goes into a local buffer first, so a failed read leaves basePath as it was.
  if (!reader.ReadWord(base, sizeof base)) return false;
  basePath = base;
  return true;
}

void CSkybox::FacePaths(const std::string& base, std::string paths[kFaceCount]) {
  // The order must match the faces array in Load, which pairs by index; a base of "sky/day" gives
  // "sky/day_posx.tga" first.
  static const char* const kSuffixes[kFaceCount] = {"_posx.tga", "_negx.tga", "_posy.tga",
                                                    "_negy.tga", "_posz.tga", "_negz.tga"};
  for (int i = 0; i < kFaceCount; ++i) paths[i] = base + kSuffixes[i];
}

void CSkybox::Load(const char* path) {
  CDefinitionReader reader;
  if (!reader.Open(path)) {
    Report("effects", "Skybox file %s cannot be read; no skybox is drawn.", path);
    return;
  }
  if (!ReadDefinition(reader)) {
    // ReadDefinition returns false in both cases; Failed() separates a damaged file from a wrong
    // keyword.
    if (reader.Failed())
      Report("effects", "Skybox file %s is damaged (%s); no skybox is drawn.", path, reader.Problem());
    else
      Report("effects", "Skybox file %s does not start with USERDEFINE; no skybox is drawn.", path);
    return;
  }
  std::string paths[kFaceCount];
  FacePaths(basePath, paths);
  unsigned* faces[kFaceCount] = {&posX, &negX, &posY, &negY, &posZ, &negZ};
  for (int i = 0; i < kFaceCount; ++i) *faces[i] = LoadEffectTexture(paths[i].c_str());
  // Reached only on success. After a failed first load it stays 0, and every corner collapses onto
  // one point.
  halfSize = 1024.0f;
}

namespace {

struct CSkyCorner {
  float u, v;
  float x, y, z;  // in units of the half size
};

void DrawFace(unsigned texture, const CSkyCorner (&corners)[4], float s) {
  GLState().BindTexture(GL_TEXTURE_2D, texture);
  CImmediateBatch face(BATCH_QUADS);
  for (const CSkyCorner& corner : corners) {
    // GL attaches the current texture coordinate to a vertex, so it must be set before it.
    face.TexCoord(corner.u, corner.v);
    face.Vertex(corner.x * s, corner.y * s, corner.z * s);
  }
}

}  // namespace

void CSkybox::Draw(float x, float y, float z) const {
  static const CSkyCorner kNegZ[4] = {
      {1, 1, -1, -1, -1}, {0, 1, 1, -1, -1}, {0, 0, 1, 1, -1}, {1, 0, -1, 1, -1}};
  static const CSkyCorner kPosZ[4] = {{1, 1, 1, -1, 1}, {0, 1, -1, -1, 1}, {0, 0, -1, 1, 1}, {1, 0, 1, 1, 1}};
  static const CSkyCorner kNegX[4] = {
      {1, 1, -1, -1, 1}, {0, 1, -1, -1, -1}, {0, 0, -1, 1, -1}, {1, 0, -1, 1, 1}};
  static const CSkyCorner kPosX[4] = {{1, 1, 1, -1, -1}, {0, 1, 1, -1, 1}, {0, 0, 1, 1, 1}, {1, 0, 1, 1, -1}};
  static const CSkyCorner kNegY[4] = {
      {0, 0, -1, -1, 1}, {1, 0, 1, -1, 1}, {1, 1, 1, -1, -1}, {0, 1, -1, -1, -1}};
  static const CSkyCorner kPosY[4] = {{0, 0, -1, 1, -1}, {1, 0, 1, 1, -1}, {1, 1, 1, 1, 1}, {0, 1, -1, 1, 1}};
  CRenderer* renderer = CRenderer::Instance();
  // The faces are wound clockwise as seen from inside. The sky is the first thing a frame draws, so
  // it sets the winding itself: the frame's own setting comes later, and on the first frame GL's
  // default (counter-clockwise) would cull every face.
  GLState().FrontFace(GL_CW);
  GLState().CullFace(GL_BACK);
  GLState().Enable(GL_CULL_FACE);
  renderer->SetActiveTextureUnit(0);
  renderer->EnableTexture(TEX_2D);
  // In GL this also stops depth writes, so geometry beyond 1024 units can still cover the sky.
  GLState().Disable(GL_DEPTH_TEST);
  {
    CTransformScope aroundTheEye;
    CModelView::Translate(x, y, z);
    const float s = halfSize;
    DrawFace(negZ, kNegZ, s);
    DrawFace(posZ, kPosZ, s);
    DrawFace(negX, kNegX, s);
    DrawFace(posX, kPosX, s);
    DrawFace(negY, kNegY, s);
    DrawFace(posY, kPosY, s);
  }
  renderer->DisableTexture(TEX_2D);
  // Fixed values, not the state found on entry; the winding and culled side set above stay in
  // force.
  GLState().Disable(GL_CULL_FACE);
  GLState().Enable(GL_DEPTH_TEST);
}
