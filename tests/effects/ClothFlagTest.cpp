/*
 * Builds flags without a definition file and checks the cloth under them: a grid of 42 rows by 48
 * columns whose particles are joined by springs and move the mesh vertices directly. The early
 * tests look at the mesh and the spring lists, the next ones step the simulation with or without
 * wind, and the last ones cover normals, noise, the definition text and the model matrix.
 * Simulation draws from the global random generator, so tests that compare flags seed it again
 * before each run. Expected numbers rest on a grid spacing of 6.6666665 and on row 0 being the top
 * row.
 */
#include "effects/Flag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "EffectFiles.h"
#include "effects/DefinitionReader.h"

namespace {

// The seed is set before the constructor runs, so flags made with equal seeds start from the same
// draws and can be compared byte for byte.
std::unique_ptr<CFlag> NewFlag(unsigned seed = 1) {
  std::srand(seed);
  return std::make_unique<CFlag>("no_such_flag.bfi");
}

// Particles lie row after row in the same order as the vertices, so row 5, column 3 is index 5 *
// 48 + 3 = 243 in both arrays.
const CClothParticle& ParticleAt(const CFlag& flag, int row, int col) {
  return flag.sim.particles[row * CFlag::kColumns + col];
}

TEST(ClothFlagTest, MeshIsTheFixedGridWithOneSharedStripIndexList) {
  auto flag = NewFlag();
  // The strip alternates between the lower and the upper row: 48, 0, 49 and so on, two indices per
  // column, so the last of the 96 is vertex 47.
  EXPECT_EQ(flag->stripIndices[0], 48);
  EXPECT_EQ(flag->stripIndices[1], 0);
  EXPECT_EQ(flag->stripIndices[2], 49);
  EXPECT_EQ(flag->stripIndices[95], 47);
  const CFlagVertex& topRight = flag->vertices[47];
  // Column 47 lies at x = 313.33 and row 0 at y = 273.33; y falls to 0 at row 41, while v grows to
  // 1 there.
  EXPECT_FLOAT_EQ(topRight.position.x, 47 * 6.6666665f);
  EXPECT_FLOAT_EQ(topRight.position.y, 41 * 6.6666665f);
  EXPECT_FLOAT_EQ(topRight.u, 1.0f);
  EXPECT_FLOAT_EQ(flag->vertices[41 * 48].v, 1.0f);
  EXPECT_EQ(flag->vertices[41 * 48].position.y, 0.0f);
  ASSERT_EQ(flag->sim.particles.size(), 2016u);
  // A particle holds pointers into the vertex array and no position of its own. Tests can
  // therefore displace a particle by writing to its vertex, and the vertices must not move in
  // memory while the particles exist.
  EXPECT_EQ(ParticleAt(*flag, 5, 3).position, &flag->vertices[5 * 48 + 3].position);
  EXPECT_EQ(ParticleAt(*flag, 5, 3).normal, &flag->vertices[5 * 48 + 3].normal);
}

// A particle has up to eight neighbours one step away and up to eight two steps away in the same
// directions; those outside the grid are left out. At (1, 1) all eight near ones exist, but two
// steps back leaves the grid in both axes, so three far ones remain.
TEST(ClothFlagTest, SpringRingsOfDistanceOneAndTwoFollowThePosition) {
  auto flag = NewFlag();
  struct Case {
    int row, col, ringOne, ringTwo;
  } cases[] = {
      {0, 0, 3, 3},   {0, 47, 3, 3},  {41, 0, 3, 3},  {41, 47, 3, 3},  // corners
      {0, 20, 5, 5},  {41, 20, 5, 5}, {20, 0, 5, 5},  {20, 47, 5, 5},  // edges
      {20, 20, 8, 8},                                                  // inside
      {1, 1, 8, 3},   {1, 20, 8, 5},  {40, 46, 8, 3},                  // next to the edges
  };
  for (const Case& c : cases) {
    const CClothParticle& p = ParticleAt(*flag, c.row, c.col);
    EXPECT_EQ(p.ringSize, c.ringOne) << c.row << "," << c.col;
    // The near springs come first in the list and ringSize marks where they end, so the rest of
    // the list is the second ring.
    EXPECT_EQ(static_cast<int>(p.springs.size()) - p.ringSize, c.ringTwo) << c.row << "," << c.col;
  }
}

TEST(ClothFlagTest, SpringsStartAtRestWithTheMeshDistances) {
  auto flag = NewFlag();
  const CClothParticle& p = ParticleAt(*flag, 20, 20);
  const float step = 6.6666665f;
  // Even entries are straight and odd ones diagonal, about 6.67 and 9.43; the second eight repeat
  // the directions at twice the distance, 13.33 and 18.86.
  const float expected[16] = {step,     step * std::sqrt(2.0f),     step,     step * std::sqrt(2.0f),
                              step,     step * std::sqrt(2.0f),     step,     step * std::sqrt(2.0f),
                              2 * step, 2 * step * std::sqrt(2.0f), 2 * step, 2 * step * std::sqrt(2.0f),
                              2 * step, 2 * step * std::sqrt(2.0f), 2 * step, 2 * step * std::sqrt(2.0f)};
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(p.springs[k].restLength, expected[k], 1e-4f) << k;
  // Direction 0 is the next column, direction 2 the next row.
  EXPECT_EQ(p.springs[0].neighbour, &ParticleAt(*flag, 20, 21));
  EXPECT_EQ(p.springs[2].neighbour, &ParticleAt(*flag, 21, 20));
  // Index 12 is 8 + 4: the second ring, in direction 4, which is opposite to direction 0.
  EXPECT_EQ(p.springs[12].neighbour, &ParticleAt(*flag, 20, 18));  // two columns back
}

TEST(ClothFlagTest, AtRestWithNoForceTheSpringsPullNothing) {
  auto flag = NewFlag();
  flag->sim.force.Zero();
  const CVector3 before = flag->vertices[20 * 48 + 30].position;
  flag->sim.Step(0.01f, 0.0f, CVector3());
  for (const CClothParticle& p : flag->sim.particles) {
    // Compared with exact zero: a rest length that differed from the measured length by mere
    // rounding would already leave a small velocity.
    ASSERT_EQ(p.velocity.x, 0.0f);
    ASSERT_EQ(p.velocity.y, 0.0f);
    ASSERT_EQ(p.velocity.z, 0.0f);
  }
  EXPECT_TRUE(flag->vertices[20 * 48 + 30].position.Equals(before));
}

TEST(ClothFlagTest, StretchedSpringPullsTheParticleBack) {
  auto flag = NewFlag();
  flag->sim.force.Zero();
  // The spring to column 29 grows from 6.67 to 7.67 and the one to column 31 shrinks to 5.67, so
  // both drive this particle towards -x.
  flag->vertices[20 * 48 + 30].position.x += 1.0f;  // stretched towards +x
  flag->sim.Step(0.01f, 0.0f, CVector3());
  EXPECT_LT(ParticleAt(*flag, 20, 30).velocity.x, 0.0f);
  EXPECT_GT(ParticleAt(*flag, 20, 31).velocity.x, 0.0f) << "the squeezed neighbour pushes away";
}

TEST(ClothFlagTest, PinnedColumnNeverMovesWhateverTheWind) {
  auto flag = NewFlag();
  flag->gusty = true;
  flag->windDirection.Set(0.5f, 0.1f, 0.8f);
  CVector3 pole[CFlag::kRows];
  for (int r = 0; r < CFlag::kRows; ++r) pole[r] = flag->vertices[r * 48].position;
  for (int frame = 0; frame < 60; ++frame) flag->Simulate(0.016f);
  for (int r = 0; r < CFlag::kRows; ++r) {
    EXPECT_TRUE(flag->vertices[r * 48].position.Equals(pole[r])) << r;
    EXPECT_EQ(ParticleAt(*flag, r, 0).velocity.Length(), 0.0f);
  }
  // The strength is a draw times 1.5259255e-05 plus 0.3: a draw of 0 gives 0.3 and one of 32767
  // gives about 0.8.
  EXPECT_GE(flag->windStrength, 0.3f);
  EXPECT_LE(flag->windStrength, 0.8f);
  EXPECT_GT(std::fabs(flag->vertices[20 * 48 + 47].position.z), 0.01f) << "the free end does move";
}

// The time step is capped for the stiff springs: a long frame is simulated as 0.01 s.
TEST(ClothFlagTest, LongFrameIsSimulatedAsOneHundredth) {
  auto slow = NewFlag(5);
  auto capped = NewFlag(5);
  auto shorter = NewFlag(5);
  for (CFlag* flag : {slow.get(), capped.get(), shorter.get()}) flag->windDirection.Set(0.3f, 0.0f, 0.2f);
  std::srand(9);
  slow->Simulate(0.05f);
  std::srand(9);
  capped->Simulate(0.01f);
  std::srand(9);
  shorter->Simulate(0.005f);
  EXPECT_EQ(std::memcmp(slow->vertices, capped->vertices, sizeof slow->vertices), 0);
  EXPECT_TRUE(slow->windOffset.Equals(capped->windOffset));
  // The offset shows the capped step as well: 0.01 * 500 * 0.3 = 1.5 against the wind, where an
  // uncapped 0.05 would give 7.5.
  EXPECT_FLOAT_EQ(slow->windOffset.x, -0.01f * 500.0f * 0.3f);
  // A step below the cap must give another result, or the equality above would prove nothing about
  // the cap.
  EXPECT_NE(std::memcmp(shorter->vertices, capped->vertices, sizeof slow->vertices), 0);
}

TEST(ClothFlagTest, StillFlagWithoutWindHangsDownFromThePole) {
  auto flag = NewFlag();
  // Copied before the loop, because the simulation overwrites the vertices in place.
  const float topY = flag->vertices[47].position.y;
  const float freeX = flag->vertices[47].position.x;
  // Twelve seconds: the cloth swings down and comes to hang beside the pole.
  for (int frame = 0; frame < 1200; ++frame) flag->Simulate(0.01f);
  const CVector3& freeCorner = flag->vertices[47].position;
  EXPECT_LT(freeCorner.y, topY - 200.0f) << "the free end sinks";
  EXPECT_LT(freeCorner.x, freeX - 50.0f) << "and swings in towards the pole";
  EXPECT_LT(flag->vertices[41 * 48 + 47].position.x, 100.0f);
  EXPECT_NEAR(freeCorner.z, 0.0f, 1e-3f) << "no wind, no sideways motion";
  for (const CFlagVertex& v : flag->vertices) ASSERT_TRUE(std::isfinite(v.position.y));
  // The force is 350 times the wind direction with 70 taken from y, so without wind the downward
  // part alone is left.
  EXPECT_FLOAT_EQ(flag->sim.force.y, -70.0f);
}

TEST(ClothFlagTest, FlatClothHasUnitNormalsAcrossItsPlane) {
  auto flag = NewFlag();
  flag->sim.ComputeNormals();
  for (const CFlagVertex& v : flag->vertices) {
    ASSERT_NEAR(v.normal.Length(), 1.0f, 0.01f);
    ASSERT_NEAR(std::fabs(v.normal.z), 1.0f, 0.01f);
  }
  // Which side counts as positive follows from the order in which the springs go round a particle,
  // so agreement is required and no particular sign.
  const float side = flag->vertices[0].normal.z;
  for (const CFlagVertex& v : flag->vertices) ASSERT_EQ(v.normal.z > 0.0f, side > 0.0f) << "one side for all";
}

TEST(ClothFlagTest, NoiseVanishesOnTheLatticeAndStaysBounded) {
  auto flag = NewFlag(17);
  const CClothSimulation& sim = flag->sim;
  EXPECT_EQ(sim.Noise(0.0f, 0.0f, 0.0f), 0.0f);
  EXPECT_EQ(sim.Noise(3.0f, -7.0f, 12.0f), 0.0f);
  float largest = 0.0f;
  // Guards the bound below: a noise that returned zero everywhere would pass it too.
  bool varies = false;
  for (int i = 0; i < 500; ++i) {
    const float n = sim.Noise(i * 0.37f - 50.0f, i * 0.11f, -i * 0.23f);
    largest = std::max(largest, std::fabs(n));
    varies |= std::fabs(n) > 0.05f;
  }
  EXPECT_LT(largest, 1.1f);
  EXPECT_TRUE(varies);
  // Continuous: nearby points give nearby values.
  EXPECT_NEAR(sim.Noise(1.5f, 2.5f, 3.5f), sim.Noise(1.5001f, 2.5f, 3.5f), 1e-3f);
  // Far coordinates and non-numbers stay inside the tables.
  EXPECT_TRUE(std::isfinite(sim.Noise(-1e12f, 1e12f, 0.5f)));
  // Ordinary arithmetic would carry NAN through to the result, so a finite value means that bad
  // coordinates are replaced before they are used.
  EXPECT_TRUE(std::isfinite(sim.Noise(NAN, 0.0f, INFINITY)));
}

TEST(ClothFlagTest, NoiseTablesAreAPermutationWithUnitGradients) {
  auto flag = NewFlag(23);
  const CClothSimulation& sim = flag->sim;
  std::vector<int> seen(CClothSimulation::kNoiseSize, 0);
  for (int i = 0; i < CClothSimulation::kNoiseSize; ++i) seen[sim.permutation[i]] += 1;
  for (int count : seen) ASSERT_EQ(count, 1);
  // The table repeats after kNoiseSize entries and runs two further, so an index up to 2 *
  // kNoiseSize + 1 can be looked up without wrapping.
  for (int i = 0; i < CClothSimulation::kNoiseSize + 2; ++i) {
    ASSERT_EQ(sim.permutation[i + CClothSimulation::kNoiseSize], sim.permutation[i]);
    const float* g = sim.gradient3[i];
    ASSERT_NEAR(g[0] * g[0] + g[1] * g[1] + g[2] * g[2], 1.0f, 1e-5f);
    ASSERT_GE(sim.gradient1[i], -1.0f);
    ASSERT_LT(sim.gradient1[i], 1.0f);
  }
}

// The order of the items is the format. Scale and wind are written in thousandths, so 2500 becomes
// 2.5 and -50 becomes -0.05.
TEST(ClothFlagTest, ReadsItsDefinition) {
  const std::string text =
      "USERDEFINE\nASM cloth.vp cloth.fp cloth2.fp\nNONE pole.vp pole.fp pole2.fp\n"
      "Data//Textures//flag.tga Data//Textures//pole.tga\n3 4\n1\n2500\n100 -50 900\n";
  auto flag = NewFlag();
  CDefinitionReader reader;
  reader.OpenMemory(text.data(), text.size());
  ASSERT_TRUE(flag->ReadDefinition(reader)) << reader.Problem();
  EXPECT_EQ(flag->clothProgramKind, "ASM");
  EXPECT_EQ(flag->clothPrograms[2], "cloth2.fp");
  EXPECT_EQ(flag->poleProgramKind, "NONE");
  EXPECT_EQ(flag->poleTexturePath, "Data//Textures//pole.tga");
  EXPECT_EQ(flag->clothParameter, 3);
  EXPECT_EQ(flag->poleParameter, 4);
  EXPECT_TRUE(flag->gusty);
  EXPECT_FLOAT_EQ(flag->scale, 2.5f);
  EXPECT_FLOAT_EQ(flag->windDirection.x, 0.1f);
  EXPECT_FLOAT_EQ(flag->windDirection.y, -0.05f);
  EXPECT_FLOAT_EQ(flag->windDirection.z, 0.9f);
}

TEST(ClothFlagTest, MissingFileLoadsNothingAndTheClothStillSimulates) {
  auto flag = NewFlag();
  EXPECT_FALSE(flag->Load("Data//Flags//absent.bfi"));
  EXPECT_EQ(flag->clothTexture, 0u);
  EXPECT_EQ(flag->scale, 0.0f);
  flag->Simulate(0.01f);
  // Gravity alone lowers the free corner in one step: 70 * 0.01 gives a speed of 0.7, and 0.01 s
  // of that a fall of 0.007.
  EXPECT_LT(flag->vertices[47].position.y, 41 * 6.6666665f);
}

TEST(ClothFlagTest, TranslateAndScaleCompose) {
  auto flag = NewFlag();
  flag->Translate(200.0f, 180.0f, 0.0f);
  flag->Scale(2.0f, 2.0f, 2.0f);
  CVector3 corner;
  // Scaling applies to the point first and the translation after it: 1 * 2 + 200 = 202. The other
  // order would give (1 + 200) * 2 = 402.
  CMatrix4::TransformPoint(corner, flag->model, CVector3(1.0f, 1.0f, 0.0f));
  EXPECT_FLOAT_EQ(corner.x, 202.0f);
  EXPECT_FLOAT_EQ(corner.y, 182.0f);
}

}  // namespace
