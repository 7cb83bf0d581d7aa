// The cloth step and the cloth normals against their plain forms, written out here spring by
// spring: however the engine's loops group the springs, every float they leave must be the same,
// bit for bit, step after step.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "effects/Flag.h"
#include "effects/Random.h"
#include "math/Scalar.h"

namespace {

// The step as a plain loop over every particle's springs.
void PlainStep(CClothSimulation& sim, float dt, float gust, const CVector3& offset) {
  const float damping = std::pow(0.5f, dt);
  for (CClothParticle& particle : sim.particles) {
    if (particle.pinned) continue;
    particle.velocity *= damping;
    for (const CClothSpring& spring : particle.springs) {
      CVector3 between;
      Subtract(between, *spring.neighbour->position, *particle.position);
      const float length = between.Length();
      if (length == 0.0f) continue;
      const float pull = dt * 350.0f * 3.0f * (length - spring.restLength) / length;
      particle.velocity.x += pull * between.x;
      particle.velocity.y += pull * between.y;
      particle.velocity.z += pull * between.z;
    }
    particle.velocity.x += dt * sim.force.x;
    particle.velocity.y += dt * sim.force.y;
    particle.velocity.z += dt * sim.force.z;
    sim.ApplyWind(particle, gust, offset);
  }
  for (CClothParticle& particle : sim.particles) {
    if (particle.pinned) continue;
    particle.position->x += dt * particle.velocity.x;
    particle.position->y += dt * particle.velocity.y;
    particle.position->z += dt * particle.velocity.z;
  }
}

void PlainNormals(CClothSimulation& sim) {
  for (CClothParticle& particle : sim.particles) {
    CVector3 sum(0.0f, 0.0f, 0.0f);
    CVector3 previous;
    for (size_t k = 0; k < particle.springs.size(); ++k) {
      CVector3 current;
      Subtract(current, *particle.springs[k].neighbour->position, *particle.position);
      if (k > 0) {
        CVector3 cross;
        previous.Cross(cross, current);
        const float weight = FastInverseSqrt(previous.Dot(previous) * current.Dot(current));
        sum.x += cross.x * weight;
        sum.y += cross.y * weight;
        sum.z += cross.z * weight;
      }
      previous = current;
    }
    CVector3::FastNormalized(*particle.normal, sum);
  }
}

// The flag's Simulate with the plain step and normals: the same draws, wind and cap.
void PlainSimulate(CFlag& flag, float dt) {
  (void)RandomInt();
  if (flag.gusty) flag.windStrength = RandomInt() * 1.5259255e-05f + 0.3f;
  flag.sim.force.Set(350.0f * flag.windDirection.x, 350.0f * flag.windDirection.y - 70.0f,
                     350.0f * flag.windDirection.z);
  if (dt >= 0.01f) dt = 0.01f;
  flag.windOffset.x -= dt * 500.0f * flag.windDirection.x;
  flag.windOffset.y -= dt * 500.0f * flag.windDirection.y;
  flag.windOffset.z -= dt * 500.0f * flag.windDirection.z;
  PlainStep(flag.sim, dt, flag.windStrength * dt, flag.windOffset);
  PlainNormals(flag.sim);
}

// Equal and finite: a cloth that blew up to NaN everywhere would compare equal whatever the step did.
::testing::AssertionResult SameCloth(const CFlag& a, const CFlag& b) {
  for (const CFlagVertex& v : a.vertices) {
    if (!std::isfinite(v.position.x + v.position.y + v.position.z + v.normal.x + v.normal.y + v.normal.z))
      return ::testing::AssertionFailure() << "the cloth is no longer finite";
  }
  if (std::memcmp(a.vertices, b.vertices, sizeof a.vertices) != 0)
    return ::testing::AssertionFailure() << "the vertices differ";
  for (size_t i = 0; i < a.sim.particles.size(); ++i) {
    if (std::memcmp(&a.sim.particles[i].velocity, &b.sim.particles[i].velocity, sizeof(CVector3)) != 0)
      return ::testing::AssertionFailure() << "the velocity of particle " << i << " differs";
  }
  return ::testing::AssertionSuccess();
}

std::unique_ptr<CFlag> FlagWithWind(unsigned seed, bool gusty) {
  std::srand(seed);
  auto flag = std::make_unique<CFlag>("no_such_flag.bfi");
  flag->gusty = gusty;
  flag->windStrength = gusty ? 0.0f : 0.6f;
  flag->windDirection.Set(0.45f, 0.05f, 0.3f);
  return flag;
}

// Two flags made alike, one simulated by the engine and one plainly; each draws from the same
// generator state, so the generator is set again before every step.
void SimulateBoth(CFlag& engine, CFlag& plain, int steps, float dt, unsigned seed) {
  for (int step = 0; step < steps; ++step) {
    std::srand(seed + step);
    engine.Simulate(dt);
    std::srand(seed + step);
    PlainSimulate(plain, dt);
  }
}

TEST(ClothExactStepTest, TheClothMovesExactlyAsThePlainStepMovesIt) {
  struct Case {
    bool gusty;
    float dt;
    int steps;
  } cases[] = {{true, 0.075f, 120}, {false, 0.01f, 80}, {true, 0.004f, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "gusty " << c.gusty << ", dt " << c.dt);
    auto engine = FlagWithWind(3, c.gusty);
    auto plain = FlagWithWind(3, c.gusty);
    ASSERT_TRUE(SameCloth(*engine, *plain));
    SimulateBoth(*engine, *plain, c.steps, c.dt, 40);
    EXPECT_TRUE(SameCloth(*engine, *plain));
    EXPECT_GT(std::fabs(engine->vertices[20 * 48 + 47].position.z), 1.0f) << "the cloth should have moved";
  }
}

// Edge cases of the springs: two particles in one place pull nothing, and rest lengths changed after
// the build (one stretched, one zero) pull as they are.
TEST(ClothExactStepTest, CoincidentParticlesAndUnevenRestLengthsStepAsPlainly) {
  auto engine = FlagWithWind(5, true);
  auto plain = FlagWithWind(5, true);
  for (CFlag* flag : {engine.get(), plain.get()}) {
    flag->vertices[10 * 48 + 11].position = flag->vertices[10 * 48 + 10].position;
    flag->vertices[30 * 48 + 40].position = flag->vertices[31 * 48 + 41].position;
    flag->sim.particles[15 * 48 + 20].springs[3].restLength *= 1.5f;
    flag->sim.particles[25 * 48 + 5].springs[9].restLength = 0.0f;
  }
  SimulateBoth(*engine, *plain, 1, 0.01f, 7);
  EXPECT_TRUE(SameCloth(*engine, *plain)) << "after the first step";
  SimulateBoth(*engine, *plain, 40, 0.01f, 8);
  EXPECT_TRUE(SameCloth(*engine, *plain));
}

// A particle with more springs than the loops take at once: the runs must join in spring order.
TEST(ClothExactStepTest, AParticleWithManySpringsStepsAsPlainly) {
  auto engine = FlagWithWind(6, true);
  auto plain = FlagWithWind(6, true);
  for (CFlag* flag : {engine.get(), plain.get()}) {
    CClothParticle& crowded = flag->sim.particles[20 * 48 + 20];
    for (int extra = 0; extra < 40; ++extra) {
      const int row = 14 + extra % 13, col = 21 + extra / 5;  // never the particle itself
      CClothParticle& neighbour = flag->sim.particles[row * 48 + col];
      CVector3 between;
      Subtract(between, *neighbour.position, *crowded.position);
      crowded.springs.push_back({&neighbour, between.Length() * (1.0f + 0.01f * (extra % 3))});
    }
    ASSERT_GT(crowded.springs.size(), 32u);
  }
  // Short steps: so many springs on one particle are stiff.
  SimulateBoth(*engine, *plain, 30, 0.001f, 9);
  EXPECT_TRUE(SameCloth(*engine, *plain));
}

}  // namespace
