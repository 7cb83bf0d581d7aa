#pragma once
// Rain or snow: particles appear at random points across the top of a box and fall at constant
// velocity until they pass below the floor height. Drawn as one batch of additive billboards, from a
// vertex array (or, with the renderer's reference drawing, vertex by vertex).

#include <string>
#include <vector>

#include "effects/ParticleEmitter.h"

class CDefinitionReader;

class CPrecipitationEmitter : public CParticleEmitter {
 public:
  static constexpr int kTexturePathSize = 128;

  // centre is the box centre; width and depth its full extents in x and z.
  CPrecipitationEmitter(const CVector3& centre, float topHeight, float width, float depth);

  // Reads "Data//ParticleSystems//<name>" and loads its textures; a missing file leaves
  // maxParticles 0. Allocate comes after.
  void Load(const char* name);
  // The reading alone, without GL; the texture paths are kept in texturePaths.
  bool ReadDefinition(CDefinitionReader& reader);

  void Update(float seconds) override;
  void Draw(const CCamera& camera) override;
  void InitParticle(int index) override;

  float topHeight = 0.0f;
  float width = 0.0f;
  float depth = 0.0f;
  std::vector<std::string> texturePaths;
  // The batch's texture coordinates and positions, kept between frames so that drawing allocates
  // only when the count grows.
  std::vector<float> drawVertices;
  // How many quads the last draw from the array sent: the flakes that may reach the view.
  int quadsSent = 0;

 private:
  void DrawImmediate(const CCamera& camera) const;
  void DrawFromArray(const CCamera& camera);
};
