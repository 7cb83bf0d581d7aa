#pragma once
// A mass-spring cloth over a grid of vertices that the caller owns and draws: every particle
// points at its vertex's position and normal, so the simulation moves the mesh in place. Each
// particle is tied to its neighbours at grid distance one and two. A constant force and a
// turbulent wind from three-dimensional gradient noise act on every particle that is not pinned.

#include <vector>

#include "math/Vector3.h"

struct CClothSpring {
  struct CClothParticle* neighbour = nullptr;
  float restLength = 0.0f;
};

struct CClothParticle {
  CVector3* position = nullptr;
  CVector3* normal = nullptr;
  CVector3 velocity;
  std::vector<CClothSpring> springs;  // distance-one ring first, then distance two
  int ringSize = 0;                   // number of distance-one springs
  bool pinned = false;
};

class CClothSimulation {
 public:
  static constexpr int kNoiseSize = 4096;
  static constexpr int kNoiseTableSize = kNoiseSize + kNoiseSize + 2;

  // Fills the noise tables from the C generator.
  CClothSimulation();
  CClothSimulation(const CClothSimulation&) = delete;
  CClothSimulation& operator=(const CClothSimulation&) = delete;

  // One particle per vertex in row-major order, positions and normals found strideBytes apart
  // from the first ones, then the springs with their rest lengths taken from the mesh as it is.
  void BuildParticles(int cols, int rows, CVector3* firstPosition, CVector3* firstNormal, int strideBytes);

  // Velocities of every free particle from damping, springs, force and wind, then all positions.
  void Step(float dt, float gust, const CVector3& offset);
  void ApplyWind(CClothParticle& particle, float gust, const CVector3& offset) const;
  void ComputeNormals();

  // Classic gradient noise in three dimensions, about -1 to 1.
  float Noise(float x, float y, float z) const;
  void InitNoise();

  int permutation[kNoiseTableSize];
  float gradient1[kNoiseTableSize];
  float gradient2[kNoiseTableSize][2];
  float gradient3[kNoiseTableSize][3];
  std::vector<CClothParticle> particles;
  CVector3 force{0.0f, -70.0f, 0.0f};
};
