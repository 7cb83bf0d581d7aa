#include "effects/ClothSimulation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "effects/Random.h"
#include "math/Scalar.h"

namespace {

// (column step, row step) for the eight directions around a grid point.
constexpr int kDirections[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// Which run of consecutive directions stays inside the grid, by where the point lies:
// [row class][column class] with 0 first, 1 inner, 2 last; each entry is {start, count}.
constexpr int kSpringRuns[3][3][2] = {
    {{0, 3}, {0, 5}, {2, 3}},
    {{6, 5}, {0, 8}, {2, 5}},
    {{6, 3}, {4, 5}, {4, 3}},
};

int EdgeClass(int index, int size, int reach) {
  if (index < reach) return 0;
  if (index >= size - reach) return 2;
  return 1;
}

float NoiseDraw() { return static_cast<float>((RandomInt() % 8192) - 4096) / 4096.0f; }

// Lattice cell and offsets of one coordinate; the offset of 4096 keeps negative inputs positive.
void Setup(float coordinate, int& cell0, int& cell1, float& offset0, float& offset1) {
  float t = coordinate + 4096.0f;
  // Beyond the int range the truncation is undefined; such a wind has left any sensible range.
  if (!(t > -2.0e9f && t < 2.0e9f)) t = 0.0f;
  const int whole = static_cast<int>(t);
  cell0 = whole & 255;
  cell1 = (cell0 + 1) & 255;
  offset0 = t - static_cast<float>(whole);
  offset1 = offset0 - 1.0f;
}

// Springs handled at once by the loops of Step and ComputeNormals: a particle's springs go through
// them in runs of this many, in order. The grid gives at most 16.
constexpr int kSpringRun = 32;

// value, or -0 where keep is 0: -0 added to any sum leaves it exactly as it was. Done on the bits
// so that the loop has no branch and the compiler can work on four springs at once.
float KeptOrNegativeZero(float value, uint32_t keep) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  bits = (bits & keep) | (~keep & 0x80000000u);
  float kept = 0.0f;
  std::memcpy(&kept, &bits, sizeof kept);
  return kept;
}

float SCurve(float t) { return t * t * (3.0f - 2.0f * t); }
float Lerp(float t, float a, float b) { return a + t * (b - a); }

}  // namespace

CClothSimulation::CClothSimulation() { InitNoise(); }

void CClothSimulation::InitNoise() {
  int i = 0;
  for (i = 0; i < kNoiseSize; ++i) {
    permutation[i] = i;
    gradient1[i] = NoiseDraw();
    for (int c = 0; c < 2; ++c) gradient2[i][c] = NoiseDraw();
    const float length2 = std::sqrt(gradient2[i][0] * gradient2[i][0] + gradient2[i][1] * gradient2[i][1]);
    if (length2 > 0.0f)
      for (int c = 0; c < 2; ++c) gradient2[i][c] /= length2;
    for (int c = 0; c < 3; ++c) gradient3[i][c] = NoiseDraw();
    const float length3 = std::sqrt(gradient3[i][0] * gradient3[i][0] + gradient3[i][1] * gradient3[i][1] +
                                    gradient3[i][2] * gradient3[i][2]);
    if (length3 > 0.0f)
      for (int c = 0; c < 3; ++c) gradient3[i][c] /= length3;
  }
  for (i = kNoiseSize - 1; i > 0; --i) {
    const int other = RandomInt() % kNoiseSize;
    const int kept = permutation[i];
    permutation[i] = permutation[other];
    permutation[other] = kept;
  }
  for (i = 0; i < kNoiseSize + 2; ++i) {
    permutation[kNoiseSize + i] = permutation[i];
    gradient1[kNoiseSize + i] = gradient1[i];
    for (int c = 0; c < 2; ++c) gradient2[kNoiseSize + i][c] = gradient2[i][c];
    for (int c = 0; c < 3; ++c) gradient3[kNoiseSize + i][c] = gradient3[i][c];
  }
}

float CClothSimulation::Noise(float x, float y, float z) const {
  int bx0 = 0, bx1 = 0, by0 = 0, by1 = 0, bz0 = 0, bz1 = 0;
  float rx0 = 0.0f, rx1 = 0.0f, ry0 = 0.0f, ry1 = 0.0f, rz0 = 0.0f, rz1 = 0.0f;
  Setup(x, bx0, bx1, rx0, rx1);
  Setup(y, by0, by1, ry0, ry1);
  Setup(z, bz0, bz1, rz0, rz1);
  const int i = permutation[bx0];
  const int j = permutation[bx1];
  const int b00 = permutation[i + by0];
  const int b10 = permutation[j + by0];
  const int b01 = permutation[i + by1];
  const int b11 = permutation[j + by1];
  const float t = SCurve(rx0);
  const float sy = SCurve(ry0);
  const float sz = SCurve(rz0);
  auto at = [this](int index, float rx, float ry, float rz) {
    const float* q = gradient3[index];
    return rx * q[0] + ry * q[1] + rz * q[2];
  };
  float u = at(b00 + bz0, rx0, ry0, rz0);
  float v = at(b10 + bz0, rx1, ry0, rz0);
  float a = Lerp(t, u, v);
  u = at(b01 + bz0, rx0, ry1, rz0);
  v = at(b11 + bz0, rx1, ry1, rz0);
  float b = Lerp(t, u, v);
  const float c = Lerp(sy, a, b);
  u = at(b00 + bz1, rx0, ry0, rz1);
  v = at(b10 + bz1, rx1, ry0, rz1);
  a = Lerp(t, u, v);
  u = at(b01 + bz1, rx0, ry1, rz1);
  v = at(b11 + bz1, rx1, ry1, rz1);
  b = Lerp(t, u, v);
  const float d = Lerp(sy, a, b);
  return Lerp(sz, c, d);
}

void CClothSimulation::BuildParticles(int cols, int rows, CVector3* firstPosition, CVector3* firstNormal,
                                      int strideBytes) {
  particles.clear();
  if (cols <= 0 || rows <= 0) return;
  // Sized once: the springs hold pointers into this array.
  particles.resize(static_cast<size_t>(cols) * rows);
  char* positionBytes = reinterpret_cast<char*>(firstPosition);
  char* normalBytes = reinterpret_cast<char*>(firstNormal);
  for (size_t k = 0; k < particles.size(); ++k) {
    particles[k].position = reinterpret_cast<CVector3*>(positionBytes + k * strideBytes);
    particles[k].normal = reinterpret_cast<CVector3*>(normalBytes + k * strideBytes);
    particles[k].springs.reserve(32);
  }
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      CClothParticle& particle = particles[i * cols + j];
      for (int reach = 1; reach <= 2; ++reach) {
        const int* run = kSpringRuns[EdgeClass(i, rows, reach)][EdgeClass(j, cols, reach)];
        for (int n = 0; n < run[1]; ++n) {
          const int* direction = kDirections[(run[0] + n) % 8];
          const int col = j + reach * direction[0];
          const int row = i + reach * direction[1];
          // A grid narrower than the reach has no such neighbour.
          if (col < 0 || col >= cols || row < 0 || row >= rows) continue;
          CClothParticle& neighbour = particles[row * cols + col];
          CVector3 between;
          Subtract(between, *neighbour.position, *particle.position);
          particle.springs.push_back({&neighbour, between.Length()});
        }
        if (reach == 1) particle.ringSize = static_cast<int>(particle.springs.size());
      }
    }
  }
}

void CClothSimulation::ApplyWind(CClothParticle& particle, float gust, const CVector3& offset) const {
  const float px = (offset.x + particle.position->x) * 0.00432f;
  const float py = (offset.y + particle.position->y) * 0.00432f;
  const float pz = (offset.z + particle.position->z) * 0.00432f;
  const float wx = Noise(px, py, pz);
  const float wy = Noise(px + 5.571f, py - 9.842f, pz + 4.741f);
  const float wz = Noise(px - 2.3142f, py + 7.1423f, pz + 3.412f);
  const float push = gust * 500.0f;
  particle.velocity.x += push * wx;
  particle.velocity.y += push * wy;
  particle.velocity.z += push * wz;
}

// All velocities first, then all positions, so every spring sees its neighbours where they were
// at the start of the step whatever the particle order.
//
// The pulls of a run of springs are worked out together, each by the very operations of a spring
// taken alone, and then added to the velocity one by one in spring order: the same sums to the bit.
void CClothSimulation::Step(float dt, float gust, const CVector3& offset) {
  const float damping = std::pow(0.5f, dt);
  // The leading factors of every pull, multiplied out in the order the full product takes them.
  const float stiffness = dt * 350.0f * 3.0f;
  alignas(16) float x[kSpringRun], y[kSpringRun], z[kSpringRun], rest[kSpringRun];
  for (CClothParticle& particle : particles) {
    if (particle.pinned) continue;
    const CVector3 here = *particle.position;
    // Summed here rather than in the particle, which the compiler would store after every spring.
    CVector3 velocity = particle.velocity;
    velocity *= damping;
    const size_t springCount = particle.springs.size();
    for (size_t start = 0; start < springCount; start += kSpringRun) {
      const int run = static_cast<int>(std::min<size_t>(kSpringRun, springCount - start));
      const CClothSpring* springs = &particle.springs[start];
      for (int k = 0; k < run; ++k) {
        const CVector3& there = *springs[k].neighbour->position;
        x[k] = there.x - here.x;
        y[k] = there.y - here.y;
        z[k] = there.z - here.z;
        rest[k] = springs[k].restLength;
      }
      for (int k = 0; k < run; ++k) {
        const float length = std::sqrt(x[k] * x[k] + y[k] * y[k] + z[k] * z[k]);
        const float pull = stiffness * (length - rest[k]) / length;
        // Two particles in one place pull in no direction.
        const uint32_t keep = 0u - static_cast<uint32_t>(length != 0.0f);
        x[k] = KeptOrNegativeZero(pull * x[k], keep);
        y[k] = KeptOrNegativeZero(pull * y[k], keep);
        z[k] = KeptOrNegativeZero(pull * z[k], keep);
      }
      for (int k = 0; k < run; ++k) {
        velocity.x += x[k];
        velocity.y += y[k];
        velocity.z += z[k];
      }
    }
    velocity.x += dt * force.x;
    velocity.y += dt * force.y;
    velocity.z += dt * force.z;
    particle.velocity = velocity;
    ApplyWind(particle, gust, offset);
  }
  for (CClothParticle& particle : particles) {
    if (particle.pinned) continue;
    particle.position->x += dt * particle.velocity.x;
    particle.position->y += dt * particle.velocity.y;
    particle.position->z += dt * particle.velocity.z;
  }
}

// The normal of a particle is the weighted sum of the cross products of consecutive spring
// directions, each weighted by the inverse of the two lengths so that long springs do not dominate.
// As in Step, the weighted products of a run are formed together and summed in order; slot 0 of
// the run holds the direction before it, so that runs join up.
void CClothSimulation::ComputeNormals() {
  alignas(16) float x[kSpringRun + 1], y[kSpringRun + 1], z[kSpringRun + 1], squared[kSpringRun + 1];
  alignas(16) float sumX[kSpringRun + 1], sumY[kSpringRun + 1], sumZ[kSpringRun + 1];
  for (CClothParticle& particle : particles) {
    const CVector3 here = *particle.position;
    CVector3 sum(0.0f, 0.0f, 0.0f);
    const size_t springCount = particle.springs.size();
    for (size_t start = 0; start < springCount; start += kSpringRun) {
      const int run = static_cast<int>(std::min<size_t>(kSpringRun, springCount - start));
      const CClothSpring* springs = &particle.springs[start];
      for (int k = 1; k <= run; ++k) {
        const CVector3& there = *springs[k - 1].neighbour->position;
        x[k] = there.x - here.x;
        y[k] = there.y - here.y;
        z[k] = there.z - here.z;
      }
      for (int k = 1; k <= run; ++k) squared[k] = x[k] * x[k] + y[k] * y[k] + z[k] * z[k];
      // The very first direction has none before it.
      const int first = start == 0 ? 2 : 1;
      for (int k = first; k <= run; ++k) {
        // previous x current, as CVector3::Cross forms it.
        const float crossX = y[k - 1] * z[k] - z[k - 1] * y[k];
        const float crossY = z[k - 1] * x[k] - x[k - 1] * z[k];
        const float crossZ = x[k - 1] * y[k] - y[k - 1] * x[k];
        const float weight = FastInverseSqrt(squared[k - 1] * squared[k]);
        sumX[k] = crossX * weight;
        sumY[k] = crossY * weight;
        sumZ[k] = crossZ * weight;
      }
      for (int k = first; k <= run; ++k) {
        sum.x += sumX[k];
        sum.y += sumY[k];
        sum.z += sumZ[k];
      }
      x[0] = x[run];
      y[0] = y[run];
      z[0] = z[run];
      squared[0] = squared[run];
    }
    CVector3::FastNormalized(*particle.normal, sum);
  }
}
