/*
 * The particle system is tested without drawing: definitions are parsed from memory or from a
 * written file, then the pool is stepped and its slots examined. An update first steps the live
 * particles, which frees the slots of those that die, and then emits new ones into free slots from
 * the front, carrying the fraction of a particle over to the next update. A slot is free while its
 * age is -1. Emission draws from std::rand in a fixed order, so tests that depend on chance seed
 * it first, and others leave the ranges at 0 to get exact values.
 */
#include "effects/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "EffectFiles.h"
#include "effects/DefinitionReader.h"
#include "effects/Random.h"

namespace {

std::unique_ptr<CParticleSystem> NewSystem() { return std::make_unique<CParticleSystem>(); }

// Counted from the ages and not from liveCount, which leaves out particles made in the latest
// update.
int AliveSlots(const CParticleSystem& system) {
  int alive = 0;
  for (const CParticle& p : system.particles) alive += p.age >= 0.0f;
  return alive;
}

// The false that ReadDefinition gives for a wrong keyword or a damaged item is passed on; what was
// read before it stays in the system.
bool ReadText(CParticleSystem& system, const std::string& text) {
  CDefinitionReader reader;
  reader.OpenMemory(text.data(), text.size());
  return system.ReadDefinition(reader);
}

// The items have no names and are told apart by their order. Other tests edit copies by searching
// for pieces of this text; if a piece is no longer found, std::string::replace throws.
const char* const kFire =
    "USERDEFINE\n"
    "1000 500 100\n"  // colour start
    "0 200 0\n"       // colour range
    "800 100 0\n"     // colour end
    "900 100 0\n"     // alpha start, range, end
    "1500 500 250\n"  // size start, range, end
    "6000 77\n"       // speed, reserved
    "250\n"           // spread
    "1000 500\n"      // life base, range
    "0 1000 0 0 -500 0 100\n"
    "120\n"
    "2 Data//Textures//fire1.tga Data//Textures//fire2.tga\n"
    "1 Data//Textures//glow.tga\n"
    "Data//Lights//fire.light\n";

TEST(ParticleSystemTest, ConstructedSystemHasEveryNumberZeroAndEverySlotFree) {
  auto system = NewSystem();
  for (const CParticle& p : system->particles) {
    EXPECT_EQ(p.age, -1.0f);
    EXPECT_EQ(p.life, -1.0f);
  }
  EXPECT_EQ(system->emissionRate, 0u);
  EXPECT_EQ(system->textureCount, 0);
  EXPECT_FALSE(system->hasLight);
}

TEST(ParticleSystemTest, ReadsEveryItemInThousandths) {
  auto system = NewSystem();
  ASSERT_TRUE(ReadText(*system, kFire));
  EXPECT_FLOAT_EQ(system->colourStart.y, 0.5f);
  EXPECT_FLOAT_EQ(system->colourRange.y, 0.2f);
  EXPECT_FLOAT_EQ(system->colourEnd.x, 0.8f);
  EXPECT_FLOAT_EQ(system->alphaStart, 0.9f);
  EXPECT_FLOAT_EQ(system->alphaRange, 0.1f);
  EXPECT_FLOAT_EQ(system->alphaEnd, 0.0f);
  EXPECT_FLOAT_EQ(system->sizeStart, 1.5f);
  EXPECT_FLOAT_EQ(system->sizeRange, 0.5f);
  EXPECT_FLOAT_EQ(system->sizeEnd, 0.25f);
  EXPECT_FLOAT_EQ(system->speed, 6.0f);
  EXPECT_FLOAT_EQ(system->spread, 0.25f);
  EXPECT_FLOAT_EQ(system->lifeBase, 1.0f);
  EXPECT_FLOAT_EQ(system->lifeRange, 0.5f);
  EXPECT_FLOAT_EQ(system->accelerationStart.y, 1.0f);
  EXPECT_FLOAT_EQ(system->accelerationEnd.y, -0.5f);
  EXPECT_FLOAT_EQ(system->accelerationRange, 0.1f);
  EXPECT_EQ(system->emissionRate, 120u);  // as is
  ASSERT_EQ(system->textureCount, 2);
  EXPECT_STREQ(system->texturePaths[1], "Data//Textures//fire2.tga");
  EXPECT_TRUE(system->glowEnabled);
  EXPECT_STREQ(system->glowPath, "Data//Textures//glow.tga");
  EXPECT_TRUE(system->hasLight);
  EXPECT_STREQ(system->lightPath, "Data//Lights//fire.light");
}

TEST(ParticleSystemTest, GlowFlagOtherThanOneAndLightNoneLeaveThemOff) {
  std::string text = kFire;
  // A 2 instead of a 0 shows that the flag is compared with 1 and not just tested for being
  // nonzero.
  text.replace(text.find("1 Data//Textures//glow"), 1, "2");
  text.replace(text.find("Data//Lights//fire.light"), std::string("Data//Lights//fire.light").size(), "NONE");
  auto system = NewSystem();
  ASSERT_TRUE(ReadText(*system, text));
  EXPECT_FALSE(system->glowEnabled);
  EXPECT_FALSE(system->hasLight);
}

TEST(ParticleSystemTest, OtherKeywordReadsNothing) {
  std::string text = kFire;
  // Just the last letter differs, so the whole keyword has to be compared.
  text.replace(0, 10, "USERDEFINF");
  auto system = NewSystem();
  EXPECT_FALSE(ReadText(*system, text));
  EXPECT_EQ(system->emissionRate, 0u);
  EXPECT_EQ(system->colourStart.x, 0.0f);
}

// A texture count past the table would read the glow flag and the paths after it as textures.
TEST(ParticleSystemTest, DamagedFilesStopWhereTheDamageIs) {
  // Too many textures, a negative count, and a second path of 46 characters, which does not fit
  // its field.
  struct Case {
    std::string from, to;
  } cases[] = {
      {"2 Data//Textures//fire1", "17 Data//Textures//fire1"},
      {"2 Data//Textures//fire1", "-1 Data//Textures//fire1"},
      {"Data//Textures//fire2.tga", "Data//Textures//a_path_much_longer_than_31.tga"},
  };
  for (const Case& c : cases) {
    std::string text = kFire;
    text.replace(text.find(c.from), c.from.size(), c.to);
    auto system = NewSystem();
    EXPECT_FALSE(ReadText(*system, text)) << c.to;
    EXPECT_EQ(system->emissionRate, 120u) << "items before the damage stay";
    EXPECT_LE(system->textureCount, 1);
    EXPECT_FALSE(system->glowEnabled) << "items after the damage are not read";
    EXPECT_FALSE(system->hasLight);
  }
}

TEST(ParticleSystemTest, MissingFileSaysSoAndLeavesTheSystemAsConstructed) {
  auto system = NewSystem();
  testing::internal::CaptureStdout();
  system->Load("no_such_system.txt");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nError While Opening file!!!\nData//ParticleSystems//no_such_system.txt\n");
  EXPECT_EQ(system->emissionRate, 0u);
  // A rate of 0 makes the update emit nothing, so a system whose file is missing can still be
  // updated.
  system->Update(1.0f);
  EXPECT_EQ(AliveSlots(*system), 0);
}

TEST(ParticleSystemTest, LoadFindsTheFileInTheParticleSystemFolder) {
  std::string text = kFire;
  // No textures: the glow image path is loaded whatever the manager makes of it.
  text.replace(text.find("2 Data//Textures//fire1.tga Data//Textures//fire2.tga"),
               std::string("2 Data//Textures//fire1.tga Data//Textures//fire2.tga").size(), "0");
  ASSERT_TRUE(WriteEffectFile("Data/ParticleSystems/fire.txt", text));
  auto system = NewSystem();
  system->lastTime = 5.0f;
  system->Load("fire.txt");
  EXPECT_EQ(system->emissionRate, 120u);
  EXPECT_EQ(system->lastTime, 0.0f);
}

TEST(ParticleSystemTest, RateOfOneHundredEmitsTwoInAQuarterOfATenthAndCarriesTheHalf) {
  auto system = NewSystem();
  system->emissionRate = 100;
  system->lifeBase = 10.0f;
  // 100 * 0.025 = 2.5: two particles are made and 0.5 waits in the accumulator. Dropping it would
  // make low rates emit too few, or none, at short frame times.
  system->Update(0.025f);
  EXPECT_EQ(AliveSlots(*system), 2);
  EXPECT_NEAR(system->emissionAccumulator, 0.5f, 1e-5f);
  EXPECT_GE(system->particles[0].age, 0.0f);
  EXPECT_GE(system->particles[1].age, 0.0f);
  // New particles are not stepped in the update that made them, nor counted as stepped ones.
  EXPECT_EQ(system->particles[0].age, 0.0f);
  EXPECT_EQ(system->liveCount, 0);

  system->Update(0.05f);  // 2.5 + 0.5 = 3 more
  EXPECT_EQ(AliveSlots(*system), 5);
  EXPECT_NEAR(system->emissionAccumulator, 0.0f, 1e-5f);
  EXPECT_EQ(system->liveCount, 2);
}

TEST(ParticleSystemTest, FullPoolEmitsNothingAndKeepsOnlyTheFraction) {
  auto system = NewSystem();
  for (CParticle& p : system->particles) {
    p.age = 0.0f;
    p.life = 100.0f;
  }
  system->emissionRate = 100;
  system->emissionAccumulator = 0.25f;
  // The three whole particles are dropped and 0.25 stays. Keeping them would store up a debt and
  // release a burst once slots came free.
  system->Update(0.03f);  // 3 + 0.25 wanted, no free slot
  EXPECT_EQ(system->liveCount, CParticleSystem::kPoolSize);
  EXPECT_NEAR(system->emissionAccumulator, 0.25f, 1e-5f);
  for (const CParticle& p : system->particles) ASSERT_FLOAT_EQ(p.age, 0.03f) << "no slot was reborn";
}

TEST(ParticleSystemTest, FreedSlotsAreRefilledFromTheFrontInTheSameUpdate) {
  auto system = NewSystem();
  for (CParticle& p : system->particles) {
    p.age = 0.0f;
    p.life = 100.0f;
  }
  system->particles[7].life = 0.5f;
  system->particles[3].life = 0.5f;
  system->emissionRate = 2;
  system->lifeBase = 50.0f;
  // Both lives of 0.5 end in this step, and the 2 * 0.5 = 1 new particle takes slot 3, the lower
  // index. It keeps age 0, and its life base of 50 is clamped to 15.
  system->Update(0.5f);  // exactly one new particle
  EXPECT_EQ(system->particles[3].age, 0.0f);
  EXPECT_FLOAT_EQ(system->particles[3].life, 15.0f);
  EXPECT_EQ(system->particles[7].age, -1.0f);
}

TEST(ParticleSystemTest, ParticleDiesWhenAgePlusStepReachesItsLife) {
  // Reaching the life exactly counts as death: 0.5 + 0.5 = 1.0 dies, 0.5 + 0.25 = 0.75 lives. The
  // values are exact in binary, so the comparison does not hang on rounding.
  struct Case {
    float age, life, dt;
    bool lives;
  } cases[] = {{0.5f, 1.0f, 0.5f, false},
               {0.5f, 1.0f, 0.75f, false},
               {0.5f, 1.0f, 0.25f, true},
               {0.0f, 0.25f, 0.25f, false}};
  for (const Case& c : cases) {
    CParticle p;
    p.age = c.age;
    p.life = c.life;
    EXPECT_EQ(p.Step(c.dt), c.lives) << c.age << " + " << c.dt << " vs " << c.life;
    EXPECT_EQ(p.age, c.lives ? c.age + c.dt : -1.0f);
  }
}

TEST(ParticleSystemTest, StepMovesWithTheOldVelocityAndAcceleratesInUnitsOfGravity) {
  CParticle p;
  p.age = 0.0f;
  p.life = 10.0f;
  p.velocity.Set(1.0f, 2.0f, 0.0f);
  p.acceleration.Set(0.0f, -1.0f, 0.0f);
  p.accelerationRate.Set(0.0f, 2.0f, 0.0f);
  p.alpha = 1.0f;
  p.alphaRate = -0.5f;
  p.size = 1.0f;
  p.sizeRate = 1.0f;
  p.colourRate.Set(0.5f, 0.0f, 0.0f);
  ASSERT_TRUE(p.Step(0.5f));
  EXPECT_FLOAT_EQ(p.position.x, 0.5f);
  EXPECT_FLOAT_EQ(p.position.y, 1.0f);
  // The acceleration from before the step is used: 2 - 0.5 * 9.8 = -2.9. Updated first, it would
  // already be 0 and the velocity would stay at 2.
  EXPECT_FLOAT_EQ(p.velocity.y, 2.0f - 0.5f * 9.8f);
  EXPECT_FLOAT_EQ(p.acceleration.y, 0.0f);
  EXPECT_FLOAT_EQ(p.alpha, 0.75f);
  EXPECT_FLOAT_EQ(p.size, 1.5f);
  EXPECT_FLOAT_EQ(p.colour.x, 0.25f);
}

// The start values are clamped at emission; the end colour and end acceleration are not.
TEST(ParticleSystemTest, EmissionClampsStartValuesButNotTheEnds) {
  // The ranges stay 0, so the random draws change none of the values checked here.
  auto system = NewSystem();
  system->lifeBase = 100.0f;  // life -> 15
  system->alphaStart = 2.0f;  // alpha -> 1
  system->alphaEnd = 0.0f;
  system->sizeStart = 10.0f;  // size -> 4
  system->sizeEnd = 19.0f;
  system->colourStart.Set(3.0f, -1.0f, 0.5f);  // -> 1, 0, 0.5
  system->colourEnd.Set(4.0f, -2.0f, 0.5f);
  system->accelerationStart.Set(1.0f, -1.0f, 0.25f);  // x 9.8 -> 4.9, -4.9, 2.45
  system->accelerationEnd.Set(2.0f, 0.0f, 0.0f);
  system->InitParticle(0);
  const CParticle& p = system->particles[0];
  EXPECT_FLOAT_EQ(p.life, 15.0f);
  EXPECT_FLOAT_EQ(p.alpha, 1.0f);
  EXPECT_FLOAT_EQ(p.alphaRate, -1.0f / 15.0f);
  EXPECT_FLOAT_EQ(p.size, 4.0f);
  // Rates run from the clamped start to the end value over the clamped life: (19 - 4) / 15 = 1.
  EXPECT_FLOAT_EQ(p.sizeRate, 1.0f);
  EXPECT_FLOAT_EQ(p.colour.x, 1.0f);
  EXPECT_FLOAT_EQ(p.colour.y, 0.0f);
  EXPECT_FLOAT_EQ(p.colour.z, 0.5f);
  EXPECT_FLOAT_EQ(p.colourRate.x, (4.0f - 1.0f) / 15.0f);
  EXPECT_FLOAT_EQ(p.colourRate.y, -2.0f / 15.0f);
  EXPECT_FLOAT_EQ(p.acceleration.x, 4.9f);
  EXPECT_FLOAT_EQ(p.acceleration.y, -4.9f);
  EXPECT_FLOAT_EQ(p.acceleration.z, 2.45f);
  EXPECT_FLOAT_EQ(p.accelerationRate.x, (2.0f * 9.8f - 4.9f) / 15.0f);

  // The lower bound of 0.1 also keeps the rates from being divided by zero or by a negative life.
  system->lifeBase = -3.0f;  // -> 0.1
  system->sizeStart = 0.0f;  // -> 0.1
  system->InitParticle(1);
  EXPECT_FLOAT_EQ(system->particles[1].life, 0.1f);
  EXPECT_FLOAT_EQ(system->particles[1].size, 0.1f);
}

TEST(ParticleSystemTest, SpreadZeroShootsStraightUp) {
  auto system = NewSystem();
  system->speed = 7.0f;
  system->lifeBase = 5.0f;
  system->emissionRate = 1000;
  system->SetPosition(CVector3(1.0f, 2.0f, 3.0f));
  // 1000 * 0.05 = 50 particles, each with its velocity of 7 along +y because a spread of 0 leaves
  // no sideways part.
  system->Update(0.05f);
  ASSERT_EQ(AliveSlots(*system), 50);
  for (int i = 0; i < 50; ++i) {
    const CParticle& p = system->particles[i];
    EXPECT_EQ(p.velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(p.velocity.y, 7.0f);
    EXPECT_EQ(p.velocity.z, 0.0f);
    EXPECT_EQ(p.position.x, 1.0f);
    EXPECT_EQ(p.position.z, 3.0f);
  }
}

TEST(ParticleSystemTest, FullSpreadFillsTheSphereAtTheGivenSpeed) {
  auto system = NewSystem();
  std::srand(7);
  system->speed = 3.0f;
  system->spread = 1.0f;
  bool below = false, above = false;
  for (int i = 0; i < 200; ++i) {
    system->InitParticle(i);
    const CVector3& v = system->particles[i].velocity;
    // The spread changes the direction alone; the length stays the speed.
    EXPECT_NEAR(v.Length(), 3.0f, 1e-4f);
    below |= v.y < -1.0f;
    above |= v.y > 1.0f;
  }
  EXPECT_TRUE(below && above);
}

// The order and number of draws are part of the effect: a seeded program repeats exactly.
TEST(ParticleSystemTest, EachParticleTakesFourteenDraws) {
  auto system = NewSystem();
  std::srand(1234);
  // The ranges are 0 here, yet fourteen numbers are taken, so a draw must not be skipped when its
  // range is 0. The next number after the particle has to be the fifteenth of the sequence.
  system->InitParticle(0);
  const int afterParticle = RandomInt();
  std::srand(1234);
  for (int i = 0; i < 14; ++i) RandomInt();
  EXPECT_EQ(afterParticle, RandomInt());

  // The life takes the first draw.
  system->lifeRange = 1.0f;
  std::srand(99);
  const float first = RandomFraction();
  // Seeded again because the line above has used up the first number. With base 0 and range 1 the
  // life is that number, raised to 0.1 if smaller.
  std::srand(99);
  system->InitParticle(1);
  EXPECT_FLOAT_EQ(system->particles[1].life, first < 0.1f ? 0.1f : first);
}

TEST(ParticleSystemTest, RandomFractionsStayInTheUnitRange) {
  std::srand(5);
  for (int i = 0; i < 2000; ++i) {
    const float r = RandomFraction();
    ASSERT_GE(r, 0.0f);
    ASSERT_LE(r, 1.0f);
    const float s = SignedRandomFraction();
    ASSERT_GE(s, -1.0f);
    ASSERT_LE(s, 1.0f);
  }
}

TEST(ParticleSystemTest, HugeRateFillsThePoolWithoutOverflow) {
  auto system = NewSystem();
  system->emissionRate = 4000000000u;
  system->lifeBase = 5.0f;
  // 4000000000 * 100 is 4e11, past what 32 bits hold, so the wanted number has to be limited
  // before it is turned into an integer of that size.
  system->Update(100.0f);
  EXPECT_EQ(AliveSlots(*system), CParticleSystem::kPoolSize);
}

}  // namespace
