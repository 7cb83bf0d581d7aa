/*
 * Tests CWater from its definition text through to the heights and normals of its grid. A typical
 * case writes a definition file, lets the constructor read it, draws random waves with
 * GenerateWaves and calls UpdateAt to fill the grid for one moment. Other cases set the peak or
 * the wave components by hand, so that a formula can be compared with numbers worked out here.
 * DirectHeight is the yardstick for the last cases: it adds the sines plainly, while UpdateAt
 * works from tables.
 */
#include "effects/Water.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "EffectFiles.h"
#include "effects/DefinitionReader.h"

namespace {

// Programs and textures named NONE: the surface loads nothing from the resource manager.
std::string Definition(int cols, int rows, int windSpeed, int windDirection, int waves) {
  // Wind speed and direction are written in thousandths: 5000 and 1500 are read as 5.0 and 1.5.
  // The fourth line is the colour, also in thousandths, so its last value 600 becomes 0.6.
  return "USERDEFINE\nNONE a b\nNONE c 0\n100 200 300 600\n1\n" + std::to_string(cols) + " " +
         std::to_string(rows) + "\n" + std::to_string(windSpeed) + " " + std::to_string(windDirection) +
         "\n" + std::to_string(waves) + "\n";
}

std::unique_ptr<CWater> MakeWater(const std::string& name, const std::string& text) {
  EXPECT_TRUE(WriteEffectFile("Data/Waters/" + name, text));
  return std::make_unique<CWater>(name.c_str(), CVector3(0.0f, 5.0f, 0.0f), CVector3(64.0f, 1.0f, 32.0f),
                                  CVector3(-32.0f, 4.0f, -16.0f), CVector3(32.0f, 5.0f, 16.0f));
}

TEST(WaterTest, ConstructionReadsTheDefinitionAndLaysTheGridOverTheBox) {
  // Sixteen columns over 64 units and eight rows over 32 both give cells of 4 units. The 128 grid
  // points have one height and three normal components each, hence 384 normal values.
  auto water = MakeWater("pond", Definition(16, 8, 5000, 1500, 40));
  EXPECT_EQ(water->cols, 16);
  EXPECT_EQ(water->rows, 8);
  EXPECT_FLOAT_EQ(water->cellX, 4.0f);
  EXPECT_FLOAT_EQ(water->cellZ, 4.0f);
  EXPECT_DOUBLE_EQ(water->windSpeed, 5.0);
  EXPECT_DOUBLE_EQ(water->windDirection, 1.5);
  EXPECT_EQ(water->wavesWanted, 40);
  EXPECT_FLOAT_EQ(water->colour[3], 0.6f);
  EXPECT_FALSE(water->programsPresent);
  EXPECT_EQ(water->textureKind, 0);
  EXPECT_EQ(water->heights.size(), 128u);
  EXPECT_EQ(water->normals.size(), 384u);
  EXPECT_EQ(water->bounds.maxX, 32.0f);
  EXPECT_EQ(water->bounds.minZ, -16.0f);
  for (float h : water->heights) ASSERT_EQ(h, 0.0f);
}

TEST(WaterTest, ReadsProgramAndTextureKinds) {
  struct Case {
    const char* programs;
    const char* texture;
    std::string kind, first, second, textureKind, textureName;
    int useDefault;
  } cases[] = {
      {"ASM water.vp water.fp", "TEXCUBE Data//Textures//sky 1", "ASM", "water.vp", "water.fp", "TEXCUBE",
       "Data//Textures//sky", 1},
      {"GLSL w.vert w.frag", "TEX2D Data//Textures//w.tga 0", "GLSL", "w.vert", "w.frag", "TEX2D",
       "Data//Textures//w.tga", 0},
  };
  for (const Case& c : cases) {
    const std::string text =
        std::string("USERDEFINE ") + c.programs + " " + c.texture + " 0 0 0 0 0 4 4 5000 0 3";
    CWater water("unused", CVector3(), CVector3(), CVector3(), CVector3());
    CDefinitionReader reader;
    reader.OpenMemory(text.data(), text.size());
    ASSERT_TRUE(water.ReadDefinition(reader)) << reader.Problem();
    EXPECT_EQ(water.programKind, c.kind);
    EXPECT_EQ(water.programFirst, c.first);
    EXPECT_EQ(water.programSecond, c.second);
    EXPECT_EQ(water.textureKindName, c.textureKind);
    EXPECT_EQ(water.textureName, c.textureName);
    EXPECT_EQ(water.textureUseDefault, c.useDefault);
    EXPECT_EQ(water.wavesWanted, 3);
  }
}

TEST(WaterTest, MissingDefinitionLeavesAnEmptySurface) {
  CWater water("no_such_water", CVector3(), CVector3(10.0f, 1.0f, 10.0f), CVector3(), CVector3());
  EXPECT_EQ(water.cols, 0);
  EXPECT_EQ(water.rows, 0);
  // With no columns the cell size must stay 0; dividing the width of 10 by them would give
  // infinity.
  EXPECT_EQ(water.cellX, 0.0f);
  EXPECT_FALSE(water.programsPresent);
  water.UpdateAt(1.0f);
  EXPECT_TRUE(water.heights.empty());
}

// The drawing tiles the grid by masking with size - 1; any other size is refused with a message.
TEST(WaterTest, GridSidesMustBePowersOfTwoWithinTheBound) {
  // A side of 1 counts as a power of two, and 1024 is accepted where 2048 is not. One bad side
  // refuses the whole grid, so 8 by -8 leaves cols at 0 as well.
  struct Case {
    int cols, rows;
    bool kept;
  } cases[] = {{8, 8, true},   {1, 2, true},     {1024, 1, true}, {6, 8, false},
               {8, -8, false}, {2048, 2, false}, {0, 4, false}};
  for (const Case& c : cases) {
    // Capture has to begin before MakeWater, since the refusal is printed while the constructor
    // runs.
    testing::internal::CaptureStdout();
    auto water = MakeWater("grid", Definition(c.cols, c.rows, 5000, 0, 0));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(water->cols, c.kept ? c.cols : 0) << c.cols << " x " << c.rows;
    EXPECT_EQ(water->heights.size(), c.kept ? static_cast<size_t>(c.cols * c.rows) : 0u);
    EXPECT_EQ(output.find("not two powers of two") != std::string::npos, !c.kept) << output;
  }
}

TEST(WaterTest, WaveCountBeyondTheTableIsRefused) {
  testing::internal::CaptureStdout();
  auto water = MakeWater("many", Definition(8, 8, 5000, 0, 257));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("damaged"), std::string::npos);
  EXPECT_EQ(water->wavesWanted, 0);
}

TEST(WaterTest, WindOfFiveGivesItsPeak) {
  auto water = MakeWater("peak", Definition(8, 8, 5000, 0, 10));
  water->GenerateWaves();
  EXPECT_NEAR(water->peak, 0.2549729, 1e-7);
}

TEST(WaterTest, GeneratedWavesAreVisibleAndComeFromTheSpectrum) {
  auto water = MakeWater("waves", Definition(8, 8, 5000, 700, 256));
  std::srand(11);
  water->GenerateWaves();
  ASSERT_EQ(water->waveCount, 256);
  const double pi = 3.1415927;
  for (int i = 0; i < water->waveCount; ++i) {
    const CWaveComponent& w = water->waves[i];
    ASSERT_GE(std::fabs(w.amplitudeCos), CWater::kMinAmplitude) << i;
    // Directions span one whole turn that starts at a quarter turn, here with a wind direction of
    // 0.7. The pi used is rounded up, so the lower limit needs a little slack.
    ASSERT_GE(w.direction, 0.5 * pi - 1e-6);
    ASSERT_LT(w.direction, 2.5 * pi);
    EXPECT_NEAR(w.halfCosine, std::cos(w.direction) * 0.5, 1e-12);
    EXPECT_NEAR(w.wavenumber * w.wavelength, 6.2831854820251465, 1e-9);
    // Deep-water waves obey omega squared = g k: a wavenumber of 0.5 gives 4.903, so omega is
    // about 2.214.
    EXPECT_NEAR(w.angularFrequency * w.angularFrequency, w.wavenumber * 9.80665, 1e-9);
    EXPECT_NEAR(w.period * w.frequency, 1.0, 1e-12);
    // The sampled frequency c gives omega = 2 pi c, within half a unit of the peak.
    const double c = w.angularFrequency / 6.2831854820251465;
    ASSERT_GT(c, 0.0);
    ASSERT_LT(c, water->peak + 0.5);
  }
  for (size_t i = 0; i < water->normals.size(); i += 3) {
    ASSERT_EQ(water->normals[i], 0.0f);
    ASSERT_EQ(water->normals[i + 1], 1.0f);
    ASSERT_EQ(water->normals[i + 2], 0.0f);
  }
}

// Without a bound these parameters would draw for ever: every amplitude is far below the threshold.
TEST(WaterTest, HopelessWindEndsWithTheWavesFoundAndSaysSo) {
  for (int windSpeed : {1, 0}) {
    auto water = MakeWater("calm", Definition(8, 8, windSpeed, 0, 20));
    testing::internal::CaptureStdout();
    water->GenerateWaves();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_LT(water->waveCount, 20) << windSpeed;
    EXPECT_NE(output.find("of 20 waves found"), std::string::npos) << output;
    water->UpdateAt(3.0f);
    // The heights are summed from whatever waves were found, and a wind of exactly 0 must not
    // bring an infinity or NaN into them.
    for (float h : water->heights) ASSERT_TRUE(std::isfinite(h));
  }
}

TEST(WaterTest, GammaApproxIsTheFactorialAtWholeNumbersAndLinearBetween) {
  // Gamma at n is (n - 1) factorial, so 4 gives 6 and 5 gives 24; 4.5 lies halfway and gives 15.
  // Likewise 3.25 gives 2 + 0.25 * (6 - 2) = 3.
  struct Case {
    double a, expected;
  } cases[] = {{1.0, 1.0},   {2.0, 1.0},  {3.0, 2.0},  {4.0, 6.0},
               {6.0, 120.0}, {4.5, 15.0}, {3.25, 3.0}, {1.5, 1.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(GammaApprox(c.a), c.expected) << c.a;
}

TEST(WaterTest, SpectrumAndSpreadingFollowTheirFormulas) {
  CWater water("unused", CVector3(), CVector3(), CVector3(), CVector3());
  water.peak = 0.25;
  // The rounding of 2 pi to a float matters here. With the double value the first result, about
  // 1.4e-4, would move by some 1.6e-11 and miss the tolerance of 1e-15.
  const double twoPi4 = std::pow(static_cast<double>(6.2831855f), 4.0);
  EXPECT_NEAR(water.Spectrum(0.25), 0.7789801122022498 * std::exp(-1.25) / twoPi4, 1e-15);
  EXPECT_NEAR(water.Spectrum(0.5), 0.7789801122022498 * std::exp(-1.25 / 16.0) / twoPi4, 1e-15);
  // At the peak s = 6.97 and the spread is largest along the wind, zero against it.
  const double s = 6.97;
  // The expected value uses GammaApprox because Spreading is held to the approximation, not to the
  // true gamma function: at 7.97 it lies on the straight line between 720 and 5040.
  const double along = GammaApprox(s + 1.0) / (GammaApprox(s + 0.5) * 2.0 * std::sqrt(3.1415927410125732));
  EXPECT_NEAR(water.Spreading(0.25, 0.0), along, 1e-12);
  EXPECT_NEAR(water.Spreading(0.25, 3.1415926535), 0.0, 1e-12);
  EXPECT_NEAR(water.Spreading(0.25, 0.7), water.Spreading(0.25, -0.7), 1e-15);
  // Above the peak the exponent is 9.77 r^-2.5.
  const double above = 9.77 * std::pow(2.0, -2.5);
  // At twice the peak the exponent is about 1.727. It is applied to the squared cosine of half the
  // angle, so an angle of 0.5 enters as cos(0.25).
  const double halfCos = std::cos(0.25);
  EXPECT_NEAR(water.Spreading(0.5, 0.5),
              GammaApprox(above + 1.0) * std::pow(halfCos * halfCos, above) /
                  (GammaApprox(above + 0.5) * 2.0 * std::sqrt(3.1415927410125732)),
              1e-12);
}

TEST(WaterTest, HeightsAreTheWaveSumAndNormalsWrapAroundTheEdges) {
  auto water = MakeWater("sum", Definition(8, 4, 5000, 0, 0));
  water->waveCount = 2;
  CWaveComponent& a = water->waves[0];
  a.halfCosine = 0.5;
  a.halfSine = 0.0;
  a.angularFrequency = 0.9;
  a.amplitudeCos = 0.3;
  // Despite its name, amplitudeSin goes inside the sine as a phase offset: this wave is sin(phase
  // + 0.2) * 0.3.
  a.amplitudeSin = 0.2;
  CWaveComponent& b = water->waves[1];
  b.halfCosine = 0.1;
  b.halfSine = 0.4;
  b.angularFrequency = 1.7;
  b.amplitudeCos = -0.1;
  b.amplitudeSin = 0.0;
  const float t = 2.5f;
  water->UpdateAt(t);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 8; ++j) {
      const double expected =
          std::sin((j * 0.5 + t) * 0.9 + 0.2) * 0.3 + std::sin((j * 0.1 + i * 0.4 + t) * 1.7) * -0.1;
      ASSERT_NEAR(water->HeightAt(i, j), expected, 1e-6) << i << "," << j;
    }
  }
  // Normals are not of unit length: x is the right height minus the left, z the next row minus the
  // previous one, and y is a fixed 5.
  auto h = [&](int i, int j) { return water->HeightAt(i, j); };
  for (int i = 0; i < 4; ++i) {
    const float* last = water->NormalAt(i, 7);
    EXPECT_FLOAT_EQ(last[0], h(i, 0) - h(i, 6)) << "the right neighbour of the last column is column 0";
    EXPECT_FLOAT_EQ(last[1], 5.0f);
    const float* first = water->NormalAt(i, 0);
    EXPECT_FLOAT_EQ(first[0], h(i, 1) - h(i, 7));
  }
  EXPECT_FLOAT_EQ(water->NormalAt(3, 2)[2], h(0, 2) - h(2, 2));
  EXPECT_FLOAT_EQ(water->NormalAt(0, 2)[2], h(1, 2) - h(3, 2));
}

// The direct wave sum of one grid point, as the definition of the heights has it.
double DirectHeight(const CWater& water, int i, int j, float t) {
  double height = 0.0;
  for (int w = 0; w < water.waveCount; ++w) {
    const CWaveComponent& wave = water.waves[w];
    height +=
        std::sin((j * wave.halfCosine + i * wave.halfSine + t) * wave.angularFrequency + wave.amplitudeSin) *
        wave.amplitudeCos;
  }
  return height;
}

// The heights come from tabled phase steps and the angle-sum rule; they may part from the direct
// sum only by rounding, which rarely reaches a float's last place.
TEST(WaterTest, TabledPhasesGiveTheDirectSumOfSines) {
  struct Case {
    int cols, rows, waves, windDirection;
  } cases[] = {{32, 32, 24, 600}, {16, 4, 256, 2000}, {1, 8, 5, 0}};
  for (const Case& c : cases) {
    auto water = MakeWater("tabled", Definition(c.cols, c.rows, 5000, c.windDirection, c.waves));
    std::srand(5);
    water->GenerateWaves();
    ASSERT_EQ(water->waveCount, c.waves);
    int points = 0, exact = 0;
    for (float t : {0.0f, 0.032f, 7.5f, 600.0f, 4000.25f}) {
      water->UpdateAt(t);
      for (int i = 0; i < c.rows; ++i)
        for (int j = 0; j < c.cols; ++j) {
          const float direct = static_cast<float>(DirectHeight(*water, i, j, t));
          ASSERT_NEAR(water->HeightAt(i, j), direct, 1e-6) << c.cols << " x " << c.rows << " at " << t;
          ++points;
          exact += water->HeightAt(i, j) == direct;
        }
    }
    // One height in a hundred may differ. The 32 x 32 grid at five times gives 5120 points and
    // room for 51; the single column gives 40, where integer division leaves room for none.
    EXPECT_GE(exact, points - points / 100) << exact << " of " << points << " heights are the direct sum's";
  }
}

// Waves and grids changed between updates are followed at once, not through the tables of before.
TEST(WaterTest, ChangedWavesAndGridsAreFollowedAtTheNextUpdate) {
  auto water = MakeWater("changed", Definition(8, 8, 5000, 0, 6));
  std::srand(3);
  water->GenerateWaves();
  water->UpdateAt(1.0f);
  // The grid size and waves are read afresh on each call. A failed ASSERT returns from the lambda
  // alone, so the later steps still run.
  auto expectDirect = [&](const char* what) {
    for (int i = 0; i < water->rows; ++i)
      for (int j = 0; j < water->cols; ++j)
        ASSERT_NEAR(water->HeightAt(i, j), DirectHeight(*water, i, j, 1.0f), 1e-6) << what;
  };
  expectDirect("generated");
  // The fields are written straight into the table with no call to announce it. Time stays at 1.0
  // throughout, so an update that looked only for a new time would keep stale heights.
  water->waves[2].angularFrequency *= 1.5;
  water->waves[4].halfSine = -water->waves[4].halfSine;
  water->UpdateAt(1.0f);
  expectDirect("frequency and direction changed");
  water->waveCount = 3;
  water->UpdateAt(1.0f);
  expectDirect("fewer waves");
  water->AllocateGrid(16, 2);
  water->UpdateAt(1.0f);
  expectDirect("another grid");
}

}  // namespace
