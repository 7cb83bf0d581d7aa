#pragma once
// A glowing particle effect (fire, sparks) with a fixed pool of particles born in a cone around the
// world up axis. Particles are additive camera-facing quads; behind them one large glow quad is
// drawn whose brightness follows how many particle pixels passed the depth test this frame. The
// particles go to GL in one draw from a vertex array, or, with the renderer's reference drawing,
// quad by quad in immediate mode.

#include <vector>

#include "effects/Particle.h"
#include "math/Vector3.h"

class CCamera;
class CDefinitionReader;

class CParticleSystem {
 public:
  static constexpr int kPoolSize = 5000;
  static constexpr int kMaxTextures = 16;
  static constexpr int kTexturePathSize = 32;
  static constexpr int kGlowPathSize = 128;
  static constexpr int kLightPathSize = 256;

  // Every number zero, every slot free, and the occlusion query generated when GL is there.
  CParticleSystem();
  virtual ~CParticleSystem();

  // Emitter position and the position new particles start from.
  void SetPosition(const CVector3& point);

  // Reads "Data//ParticleSystems//<name>" and loads the textures it names.
  void Load(const char* name);
  // The reading alone, without GL: fills the fields, the texture paths and the light path.
  // False when the keyword is wrong or the file is damaged (what was read before stays).
  bool ReadDefinition(CDefinitionReader& reader);

  // Advances the pool to the absolute time given, in seconds.
  void Update(float time);

  // Optionally advances by frameSeconds, then draws the particles (unless skipParticles) and the
  // glow. screenPixels is the window's area, against which the visible particle pixels are weighed.
  void Draw(const CCamera& camera, bool skipParticles, float screenPixels, bool advance, float frameSeconds);
  // Draw in two halves, so that several systems can count their pixels before any of them waits
  // for its count: DrawParticles advances and draws the particles inside the pixel count and leaves
  // the state Draw leaves; DrawGlow then waits for the count and draws the glow, as Draw would have
  // drawn it. Everything both halves add is added with saturation, so the glow of one system may
  // follow the particles of the next with the same pixels.
  void DrawParticles(const CCamera& camera, bool skipParticles, bool advance, float frameSeconds);
  void DrawGlow(const CCamera& camera, float screenPixels, float frameSeconds);
  // The texture Draw leaves bound: the glow's, or the particles' without a glow.
  unsigned LastBoundTexture() const { return glowEnabled ? glowTexture : textures[0]; }

  // A new particle in slot index: 14 random draws in a fixed order.
  void InitParticle(int index);

  CParticle particles[kPoolSize];
  float lastTime = 0.0f;
  float totalTime = 0.0f;
  float lifeBase = 0.0f, lifeRange = 0.0f;
  float alphaStart = 0.0f, alphaEnd = 0.0f, alphaRange = 0.0f;
  float sizeStart = 0.0f, sizeEnd = 0.0f, sizeRange = 0.0f;
  float speed = 0.0f;
  float accelerationRange = 0.0f;
  float spread = 0.0f;  // half-angle of the emission cone as a fraction of pi
  CVector3 accelerationStart, accelerationEnd;
  CVector3 colourStart, colourEnd, colourRange;
  CVector3 position;
  CVector3 previousPosition;
  unsigned emissionRate = 0;  // particles per second
  float emissionAccumulator = 0.0f;
  int liveCount = 0;
  int textureCount = 0;
  char texturePaths[kMaxTextures][kTexturePathSize] = {};
  unsigned textures[kMaxTextures] = {};
  bool glowEnabled = false;
  unsigned glowTexture = 0;
  unsigned occlusionQuery = 0;
  int visibleSamples = 0;
  float heightSpan = 0.0f;
  float drawnMinY = 0.0f, drawnMaxY = 0.0f;  // the live particles' heights at the last draw
  bool hasLight = false;
  char lightPath[kLightPathSize] = {};
  char glowPath[kGlowPathSize] = {};
  // The particles' quads as drawn from the array, kept between frames: sized for the whole pool on
  // the first draw, never again.
  std::vector<float> drawVertices;

 private:
  // Both draw the live particles in slot order, leave the last one's colour current and widen
  // minY and maxY to their heights; skipParticles sends no vertex.
  void DrawParticlesImmediate(const CVector3& up, const CVector3& right, bool skipParticles, float& minY,
                              float& maxY) const;
  void DrawParticlesFromArray(const CVector3& up, const CVector3& right, bool skipParticles, float& minY,
                              float& maxY);
};
