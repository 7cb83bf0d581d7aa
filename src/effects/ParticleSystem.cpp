#include "effects/ParticleSystem.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/Report.h"
#include "effects/DefinitionReader.h"
#include "effects/EffectResources.h"
#include "effects/Random.h"
#include "math/Pi.h"
#include "renderer/Camera.h"
#include "renderer/GLState.h"
#include "renderer/OcclusionQuery.h"
#include "renderer/Renderer.h"
#include "renderer/SpriteBatch.h"

namespace {

// Below low gives low; at or above high gives high.
float Clamp(float value, float low, float high) {
  if (value < low) return low;
  if (value >= high) return high;
  return value;
}

float Thousandths(int value) { return static_cast<float>(value) * 0.001f; }

// Per vertex of the particle array: u, v, x, y, z, then r, g, b, a.
constexpr int kVertexFloats = 9;
constexpr int kColourOffset = 5;

}  // namespace

CParticleSystem::CParticleSystem() {
  // Without the extension check (tools, unit tests) there is no query to make; the glow then
  // sees no visible pixel.
  occlusionQuery = CPixelCountQuery::Make();
}

CParticleSystem::~CParticleSystem() = default;

// Both are set because InitParticle places births at previousPosition, which Update refreshes only
// after its births; setting position alone would start the next batch at the old point.
void CParticleSystem::SetPosition(const CVector3& point) {
  position = point;
  previousPosition = point;
}

// The order of the reads is the order of the items in the file. An item that cannot be read leaves
// its field at the earlier value. Fractional values are stored as integers in thousandths, so 2500
// becomes 2.5; the emission rate, texture count and glow switch are taken as they are.
bool CParticleSystem::ReadDefinition(CDefinitionReader& reader) {
  if (!reader.ReadKeyword("USERDEFINE")) return false;
  int values[7];
  if (reader.ReadInts(values, 3))
    colourStart.Set(Thousandths(values[0]), Thousandths(values[1]), Thousandths(values[2]));
  if (reader.ReadInts(values, 3))
    colourRange.Set(Thousandths(values[0]), Thousandths(values[1]), Thousandths(values[2]));
  if (reader.ReadInts(values, 3))
    colourEnd.Set(Thousandths(values[0]), Thousandths(values[1]), Thousandths(values[2]));
  if (reader.ReadInts(values, 3)) {
    alphaStart = Thousandths(values[0]);
    alphaRange = Thousandths(values[1]);
    alphaEnd = Thousandths(values[2]);
  }
  if (reader.ReadInts(values, 3)) {
    sizeStart = Thousandths(values[0]);
    sizeRange = Thousandths(values[1]);
    sizeEnd = Thousandths(values[2]);
  }
  if (reader.ReadInts(values, 2)) speed = Thousandths(values[0]);  // the second number is reserved
  if (reader.ReadInts(values, 1)) spread = Thousandths(values[0]);
  if (reader.ReadInts(values, 2)) {
    lifeBase = Thousandths(values[0]);
    lifeRange = Thousandths(values[1]);
  }
  if (reader.ReadInts(values, 7)) {
    accelerationStart.Set(Thousandths(values[0]), Thousandths(values[1]), Thousandths(values[2]));
    accelerationEnd.Set(Thousandths(values[3]), Thousandths(values[4]), Thousandths(values[5]));
    accelerationRange = Thousandths(values[6]);
  }
  if (reader.ReadInts(values, 1)) emissionRate = static_cast<unsigned>(values[0]);
  int count = 0;
  if (reader.ReadInt(count)) {
    // A count outside the table would read the following items as texture paths.
    if (count < 0 || count > kMaxTextures) return reader.Reject("the texture count is outside 0 to 16");
    for (int i = 0; i < count; ++i) {
      if (!reader.ReadWord(texturePaths[i], kTexturePathSize)) return false;
      // Raised after each path, so when a later path fails, Load still loads the textures named
      // before it.
      textureCount = i + 1;
    }
  }
  int glow = 0;
  // Only the value 1 turns the glow on; 2 or -1 leaves it off.
  if (reader.ReadInt(glow)) glowEnabled = glow == 1;
  reader.ReadWord(glowPath, kGlowPathSize);
  if (reader.ReadWord(lightPath, kLightPathSize)) hasLight = std::strcmp(lightPath, "NONE") != 0;
  return !reader.Failed();
}

void CParticleSystem::Load(const char* name) {
  const std::string path = std::string("Data//ParticleSystems//") + name;
  CDefinitionReader reader;
  if (!reader.Open(path.c_str())) {
    ReportText("\nError While Opening file!!!");
    ReportText("\n%s\n", path.c_str());
    std::fflush(stdout);
    return;
  }
  if (!ReadDefinition(reader)) {
    if (reader.Failed())
      Report("effects", "Particle system file %s is damaged (%s); the values read before stay.", path.c_str(),
             reader.Problem());
    else
      Report("effects", "Particle system file %s does not start with USERDEFINE; it is ignored.",
             path.c_str());
  }
  for (int i = 0; i < textureCount; ++i) textures[i] = LoadEffectTexture(texturePaths[i]);
  if (glowPath[0] != '\0') glowTexture = LoadEffectTexture(glowPath);
  lastTime = 0.0f;
}

void CParticleSystem::InitParticle(int index) {
  CParticle& p = particles[index];
  p.age = 0.0f;
  p.life = Clamp(RandomFraction() * lifeRange + lifeBase, 0.1f, 15.0f);
  p.alpha = Clamp(RandomFraction() * alphaRange + alphaStart, 0.0f, 1.0f);
  p.alphaRate = (alphaEnd - p.alpha) / p.life;

  float* colour[3] = {&p.colour.x, &p.colour.y, &p.colour.z};
  const float rangeC[3] = {colourRange.x, colourRange.y, colourRange.z};
  const float startC[3] = {colourStart.x, colourStart.y, colourStart.z};
  const float endC[3] = {colourEnd.x, colourEnd.y, colourEnd.z};
  for (int c = 0; c < 3; ++c) *colour[c] = RandomFraction() * rangeC[c] + startC[c];
  for (int c = 0; c < 3; ++c) *colour[c] = Clamp(*colour[c], 0.0f, 1.0f);
  float* colourRate[3] = {&p.colourRate.x, &p.colourRate.y, &p.colourRate.z};
  // The end colour is not clamped: a colour may be driven past 1 or below 0 on purpose.
  for (int c = 0; c < 3; ++c) *colourRate[c] = (RandomFraction() * rangeC[c] + endC[c] - *colour[c]) / p.life;

  p.size = Clamp(RandomFraction() * sizeRange + sizeStart, 0.1f, 4.0f);
  p.sizeRate = (sizeEnd - p.size) / p.life;

  float* acceleration[3] = {&p.acceleration.x, &p.acceleration.y, &p.acceleration.z};
  float* accelerationRate[3] = {&p.accelerationRate.x, &p.accelerationRate.y, &p.accelerationRate.z};
  const float startA[3] = {accelerationStart.x, accelerationStart.y, accelerationStart.z};
  const float endA[3] = {accelerationEnd.x, accelerationEnd.y, accelerationEnd.z};
  for (int c = 0; c < 3; ++c) {
    *acceleration[c] = Clamp((RandomFraction() * accelerationRange + startA[c]) * 9.8f, -4.9f, 4.9f);
    *accelerationRate[c] = (endA[c] * 9.8f - *acceleration[c]) / p.life;
  }

  const float azimuth = RandomFraction() * (2.0f * kPi);
  const float polar = RandomFraction() * spread * kPi;
  p.position = previousPosition;
  p.velocity.Set(speed * std::sin(polar) * std::cos(azimuth), speed * std::cos(polar),
                 speed * std::sin(polar) * std::sin(azimuth));
}

// Ages the pool, then fills free slots from the front with this update's share of the emission
// rate. Fractions of a particle carry over; particles that find no free slot are dropped.
void CParticleSystem::Update(float time) {
  // The argument is a running time, not a step. Passing the same time twice gives a dt of 0:
  // nothing ages and, as the carried fraction is below 1, nothing is born.
  const float dt = time - lastTime;
  lastTime = time;
  liveCount = 0;
  // Free slots fail the age test and are not stepped. The count is finished before the births
  // below, so it leaves out particles born in this update.
  for (int i = 0; i < kPoolSize; ++i) {
    if (particles[i].age >= 0.0f && particles[i].Step(dt)) ++liveCount;
  }
  // With a rate of 100, a dt of 0.016 and 0.5 carried over, wanted is 2.1: two particles are born
  // and 0.1 is kept for the next update.
  const float wanted = static_cast<float>(emissionRate) * dt + emissionAccumulator;
  const float born = std::trunc(wanted);
  emissionAccumulator = wanted - born;
  // Compared as floats: a huge rate or a long first frame must not overflow an int.
  float emitted = 0.0f;
  // The pool size bounds emitted at 5000, well within the range where a float counts whole numbers
  // exactly.
  for (int i = 0; i < kPoolSize && emitted < born; ++i) {
    if (particles[i].age < 0.0f) {
      InitParticle(i);
      emitted += 1.0f;
    }
  }
  // Done after the births, so a position assigned directly, without SetPosition, is used for
  // births one update later.
  previousPosition = position;
}

void CParticleSystem::Draw(const CCamera& camera, bool skipParticles, float screenPixels, bool advance,
                           float frameSeconds) {
  DrawParticles(camera, skipParticles, advance, frameSeconds);
  DrawGlow(camera, screenPixels, frameSeconds);
}

void CParticleSystem::DrawParticles(const CCamera& camera, bool skipParticles, bool advance,
                                    float frameSeconds) {
  if (advance) {
    totalTime += frameSeconds;
    Update(totalTime);
  }
  float minY = particles[0].position.y;
  float maxY = minY;
  const CVector3& up = camera.upCopy;
  const CVector3& right = camera.rightCopy;

  GLState().DepthMask(GL_FALSE);
  SetDrawColor(1.0f, 1.0f, 1.0f);
  CPixelCountQuery::Begin(occlusionQuery);
  GLState().Enable(GL_BLEND);
  GLState().BlendFunc(GL_ONE, GL_ONE);
  CRenderer* renderer = CRenderer::Instance();
  renderer->SetActiveTextureUnit(0);
  renderer->EnableTexture(TEX_2D);
  GLState().BindTexture(GL_TEXTURE_2D, textures[0]);
  if (renderer->referenceDrawing)
    DrawParticlesImmediate(up, right, skipParticles, minY, maxY);
  else
    DrawParticlesFromArray(up, right, skipParticles, minY, maxY);
  heightSpan = maxY - minY;
  drawnMinY = minY;
  drawnMaxY = maxY;
  CPixelCountQuery::End(occlusionQuery);
  // What drawing the glow leaves, apart from the glow's texture.
  if (glowEnabled) {
    GLState().Disable(GL_CULL_FACE);
    GLState().Enable(GL_DEPTH_TEST);
  }
  GLState().DepthMask(GL_TRUE);
  SetDrawColor(1.0f, 1.0f, 1.0f);
}

void CParticleSystem::DrawGlow(const CCamera& camera, float screenPixels, float frameSeconds) {
  visibleSamples = 0;
  // The glow of this very frame depends on the count, so wait for it.
  if (CPixelCountQuery::Usable(occlusionQuery)) visibleSamples = CPixelCountQuery::Count(occlusionQuery);
  if (!glowEnabled) return;
  // A window of no pixels weighs nothing: no glow rather than a division by zero.
  const float intensity = screenPixels > 0.0f
                              ? 1.0f - std::exp(-20.0f * static_cast<float>(visibleSamples) / screenPixels)
                              : 0.0f;
  SetDrawColor((colourStart.x + colourEnd.x) * 0.5f * intensity,
               (colourStart.y + colourEnd.y) * 0.5f * intensity,
               (colourStart.z + colourEnd.z) * 0.5f * intensity);
  // The depth test is off, so the depth buffer is left alone whatever its write mask.
  GLState().Disable(GL_DEPTH_TEST);
  GLState().BindTexture(GL_TEXTURE_2D, glowTexture);
  const CVector3& up = camera.upCopy;
  const CVector3& right = camera.rightCopy;
  const CVector3 centre(position.x, (drawnMaxY + drawnMinY) * 0.5f - 1.0f, position.z);
  const float halfWidth = std::sin(7.0f * frameSeconds) * std::cos(9.0f * frameSeconds) + 2.5f * heightSpan;
  CSpriteBatch().Add(centre, up, right, halfWidth);
  GLState().Disable(GL_CULL_FACE);
  GLState().Enable(GL_DEPTH_TEST);
  SetDrawColor(1.0f, 1.0f, 1.0f);
}

void CParticleSystem::DrawParticlesImmediate(const CVector3& up, const CVector3& right, bool skipParticles,
                                             float& minY, float& maxY) const {
  for (int i = 0; i < kPoolSize; ++i) {
    const CParticle& p = particles[i];
    if (p.age < 0.0f) continue;
    SetDrawColor(p.colour.x, p.colour.y, p.colour.z, p.alpha);
    if (p.position.y < minY) minY = p.position.y;
    if (p.position.y > maxY) maxY = p.position.y;
    if (skipParticles) continue;
    CSpriteBatch().Add(p.position, up, right, p.size);
  }
}

// Each quad's four corners carry its particle's colour, the value the immediate path makes current
// before the quad; one draw then sends every quad in slot order.
void CParticleSystem::DrawParticlesFromArray(const CVector3& up, const CVector3& right, bool skipParticles,
                                             float& minY, float& maxY) {
  if (!skipParticles && drawVertices.empty())
    drawVertices.resize(static_cast<size_t>(kPoolSize) * 4 * kVertexFloats);
  float* vertex = drawVertices.data();
  const CParticle* last = nullptr;
  int quads = 0;
  for (int i = 0; i < kPoolSize; ++i) {
    const CParticle& p = particles[i];
    if (p.age < 0.0f) continue;
    last = &p;
    if (p.position.y < minY) minY = p.position.y;
    if (p.position.y > maxY) maxY = p.position.y;
    if (skipParticles) continue;
    WriteSprite(vertex, kVertexFloats, p.position, up, right, p.size);
    for (int k = 0; k < 4; ++k, vertex += kVertexFloats) {
      float* colour = vertex + kColourOffset;
      colour[0] = p.colour.x;
      colour[1] = p.colour.y;
      colour[2] = p.colour.z;
      colour[3] = p.alpha;
    }
    ++quads;
  }
  DrawSpriteArray(drawVertices.data(), kVertexFloats, quads, kColourOffset);
  if (last != nullptr) SetDrawColor(last->colour.x, last->colour.y, last->colour.z, last->alpha);
}
