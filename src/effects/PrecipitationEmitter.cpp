#include "effects/PrecipitationEmitter.h"

#include <climits>
#include <cmath>

#include "base/Report.h"
#include "effects/DefinitionReader.h"
#include "effects/EffectResources.h"
#include "effects/Random.h"
#include "renderer/Camera.h"
#include "renderer/GLState.h"
#include "renderer/Renderer.h"
#include "renderer/SpriteBatch.h"
#include "renderer/TextureObjects.h"

namespace {
float Thousandths(int value) { return static_cast<float>(value) * 0.001f; }
// Per vertex: u, v, x, y, z.
constexpr int kVertexFloats = 5;
// The frustum's planes are exact to within rounding; a flake this much beyond them is surely out.
constexpr float kViewMargin = 1.0f;
}  // namespace

CPrecipitationEmitter::CPrecipitationEmitter(const CVector3& centre, float topHeight, float width,
                                             float depth)
    : CParticleEmitter(centre), topHeight(topHeight), width(width), depth(depth) {}

bool CPrecipitationEmitter::ReadDefinition(CDefinitionReader& reader) {
  if (!reader.ReadKeyword("USERDEFINE")) return false;
  int values[6];
  if (reader.ReadInt(values[0])) {
    // Checked before the store, so a refused count leaves maxParticles as it was; in a new emitter
    // that is 0, and Allocate then makes no pool.
    if (values[0] < 0 || values[0] > kMaxParticles)
      return reader.Reject("the particle count is out of range");
    maxParticles = values[0];
  }
  if (reader.ReadInts(values, 2)) {
    sizeBase = Thousandths(values[0]);
    sizeRange = Thousandths(values[1]);
  }
  if (reader.ReadInt(values[0])) emissionRate = static_cast<float>(values[0]);
  if (reader.ReadInts(values, 6)) {
    velocityBase.Set(Thousandths(values[0]), Thousandths(values[1]), Thousandths(values[2]));
    velocityRange.Set(Thousandths(values[3]), Thousandths(values[4]), Thousandths(values[5]));
  }
  if (reader.ReadInts(values, 4))
    for (int i = 0; i < 4; ++i) colour[i] = Thousandths(values[i]);
  if (reader.ReadInt(values[0])) flag = values[0] != 0;
  if (reader.ReadInt(values[0])) floorHeight = Thousandths(values[0]);
  // This local count hides the member array of the same name, which Load fills later.
  int textures = 0;
  if (reader.ReadInt(textures)) {
    if (textures < 0 || textures > kMaxTextures)
      return reader.Reject("the texture count is outside 0 to 128");
    char path[kTexturePathSize];
    for (int i = 0; i < textures; ++i) {
      if (!reader.ReadWord(path, sizeof path)) return false;
      // Paths read before a failure stay in the vector, and Load takes its count from there rather
      // than from the number in the file.
      texturePaths.emplace_back(path);
    }
  }
  return !reader.Failed();
}

void CPrecipitationEmitter::Load(const char* name) {
  const std::string path = std::string("Data//ParticleSystems//") + name;
  CDefinitionReader reader;
  if (!reader.Open(path.c_str())) {
    Report("effects", "Precipitation file %s cannot be read; nothing falls there.", path.c_str());
    return;
  }
  if (!ReadDefinition(reader)) {
    if (reader.Failed())
      Report("effects", "Precipitation file %s is damaged (%s); the values read before stay.", path.c_str(),
             reader.Problem());
    else
      Report("effects", "Precipitation file %s does not start with USERDEFINE; nothing falls there.",
             path.c_str());
  }
  textureCount = static_cast<int>(texturePaths.size());
  for (int i = 0; i < textureCount; ++i) textures[i] = LoadEffectTexture(texturePaths[i].c_str());
}

// Moves every particle, removes those at or below the floor by moving the last one into the hole
// (the moved particle is handled next), then emits this update's share of the rate.
void CPrecipitationEmitter::Update(float seconds) {
  int i = 0;
  while (i < count) {
    CEmitterParticle& p = particles[i];
    p.position.x += p.velocity.x * seconds;
    p.position.y += p.velocity.y * seconds;
    p.position.z += p.velocity.z * seconds;
    if (p.position.y <= floorHeight) {
      --count;
      // If the removed particle is itself the last one, this copies it onto itself and the loop
      // ends, since i now equals count.
      particles[i] = particles[count];
    } else {
      ++i;
    }
  }
  // Leaves before the division by the rate below; the particles already in the air have still been
  // moved.
  if (emissionRate == 0.0f) return;
  const float available = seconds + timeAccumulator;
  const float wanted = std::trunc(available * emissionRate);
  // The carry is time, not particles. With a rate of 50 and 0.026 seconds available, 1.3 is cut to
  // 1 particle, which uses 0.02 seconds and leaves 0.006 for the next update.
  timeAccumulator = available - wanted / emissionRate;
  // Emit stops at a full pool anyway; the bound only keeps the count an int.
  const int n = wanted >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(wanted);
  // The result is ignored: births that find the pool full are dropped, not postponed, because
  // their time has already been spent.
  Emit(n);
}

void CPrecipitationEmitter::InitParticle(int index) {
  CEmitterParticle& p = particles[index];
  p.position.y = topHeight;
  // The signed fraction reaches the full width to either side: with width 10 and a centre of 100,
  // births lie between 90 and 110. As the difference of two draws, it favours values near the
  // centre. Height takes no random part.
  p.position.x = SignedRandomFraction() * width + position.x;
  p.position.z = SignedRandomFraction() * depth + position.z;
  p.size = SignedRandomFraction() * sizeRange + sizeBase;
  p.velocity.x = SignedRandomFraction() * velocityRange.x + velocityBase.x;
  p.velocity.y = SignedRandomFraction() * velocityRange.y + velocityBase.y;
  p.velocity.z = SignedRandomFraction() * velocityRange.z + velocityBase.z;
}

void CPrecipitationEmitter::Draw(const CCamera& camera) {
  GLState().DepthMask(GL_FALSE);
  GLState().Enable(GL_BLEND);
  GLState().Enable(GL_TEXTURE_2D);
  GLState().BlendFunc(GL_ONE, GL_ONE);
  GLState().BindTexture(GL_TEXTURE_2D, textures[0]);
  ModulateTexture();
  if (CRenderer::Instance()->referenceDrawing)
    DrawImmediate(camera);
  else
    DrawFromArray(camera);
  GLState().Disable(GL_BLEND);
  GLState().Disable(GL_TEXTURE_2D);
  GLState().DepthMask(GL_TRUE);
}

void CPrecipitationEmitter::DrawImmediate(const CCamera& camera) const {
  CSpriteBatch sprites;
  for (int i = 0; i < count; ++i)
    sprites.Add(particles[i].position, camera.upCopy, camera.rightCopy, particles[i].size * 100.0f);
}

// One draw of the quads in particle order. The colour stays the current one, as it is for the
// immediate quads. A quad wholly outside the view reaches no pixel, and the quads add with
// saturation, so leaving those out changes nothing drawn; a software renderer would otherwise set
// up every flake of the whole fall each frame.
void CPrecipitationEmitter::DrawFromArray(const CCamera& camera) {
  quadsSent = 0;
  if (count <= 0) return;
  const size_t floats = static_cast<size_t>(count) * 4 * kVertexFloats;
  if (drawVertices.size() < floats) drawVertices.resize(floats);
  float* vertex = drawVertices.data();
  const CVector3& up = camera.upCopy;
  const CVector3& right = camera.rightCopy;
  // Every corner lies within (|up| + |right|) x the half width of the centre.
  const float reach = up.Length() + right.Length();
  int quads = 0;
  for (int i = 0; i < count; ++i) {
    const float halfWidth = particles[i].size * 100.0f;
    if (!camera.frustum.SphereInside(particles[i].position, std::fabs(halfWidth) * reach + kViewMargin))
      continue;
    WriteSprite(vertex, kVertexFloats, particles[i].position, up, right, halfWidth);
    vertex += 4 * kVertexFloats;
    ++quads;
  }
  DrawSpriteArray(drawVertices.data(), kVertexFloats, quads, -1);
  quadsSent = quads;
}
