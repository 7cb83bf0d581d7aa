/*
 * Checks how a precipitation emitter reads its definition, emits, moves and removes particles, all
 * without drawing, and that the manager counts what it is given. Definition text reaches the
 * emitter from memory through ReadText or from a file through Load. The pool tests need Allocate
 * before anything can be emitted; Update then spends the elapsed time on new particles and moves
 * the live ones. Live particles fill the slots from 0 to count - 1 without gaps, so a removal
 * moves the last one into the hole and their order is not kept.
 */
#include "effects/PrecipitationEmitter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "EffectFiles.h"
#include "effects/DefinitionReader.h"
#include "effects/ParticleManager.h"

namespace {

const char* const kRain =
    "USERDEFINE\n"
    "300\n"                        // max particles
    "20 5\n"                       // size base, range
    "40\n"                         // rate
    "0 -50000 0 1000 2000 1000\n"  // velocity base, range
    "800 800 1000 500\n"           // colour
    "1\n"                          // flag
    "-2000\n"                      // floor height
    "2 Data//Textures//rain.tga Data//Textures//drop.tga\n";

// Returns false when the definition is refused. The text outlives the reader, which is used up
// within this call.
bool ReadText(CPrecipitationEmitter& emitter, const std::string& text) {
  CDefinitionReader reader;
  reader.OpenMemory(text.data(), text.size());
  return emitter.ReadDefinition(reader);
}

// The box of the pool tests: centre (10, _, -20), top at 100, extents 8 and 4.
const CVector3 kCentre(10.0f, 0.0f, -20.0f);
// kWidth and kDepth are distances to each side of the centre, so x runs from 2 to 18 and z from
// -24 to -16.
constexpr float kTop = 100.0f, kWidth = 8.0f, kDepth = 4.0f;

void Allocate(CPrecipitationEmitter& emitter, int maxParticles) {
  emitter.maxParticles = maxParticles;
  emitter.Allocate();
}

TEST(PrecipitationEmitterTest, ReadsTheSecondFormat) {
  CPrecipitationEmitter emitter(CVector3(), 0.0f, 1.0f, 1.0f);
  ASSERT_TRUE(ReadText(emitter, kRain));
  EXPECT_EQ(emitter.maxParticles, 300);
  EXPECT_FLOAT_EQ(emitter.sizeBase, 0.02f);
  EXPECT_FLOAT_EQ(emitter.sizeRange, 0.005f);
  EXPECT_FLOAT_EQ(emitter.emissionRate, 40.0f);
  EXPECT_FLOAT_EQ(emitter.velocityBase.y, -50.0f);
  EXPECT_FLOAT_EQ(emitter.velocityRange.y, 2.0f);
  EXPECT_FLOAT_EQ(emitter.colour[3], 0.5f);
  EXPECT_TRUE(emitter.flag);
  EXPECT_FLOAT_EQ(emitter.floorHeight, -2.0f);
  ASSERT_EQ(emitter.texturePaths.size(), 2u);
  EXPECT_EQ(emitter.texturePaths[1], "Data//Textures//drop.tga");
}

TEST(PrecipitationEmitterTest, CountsBeyondTheirLimitsAreRefused) {
  for (const char* count : {"-1", "2000000"}) {
    std::string text = kRain;
    text.replace(text.find("300"), 3, count);
    CPrecipitationEmitter emitter(CVector3(), 0.0f, 1.0f, 1.0f);
    EXPECT_FALSE(ReadText(emitter, text)) << count;
    // The refused count is not stored, so an Allocate after the failed read finds 0 and not the
    // number from the text.
    EXPECT_EQ(emitter.maxParticles, 0) << "no pool larger than the bound is ever allocated";
  }
  std::string text = kRain;
  // Only the leading count changes. Two readable paths still follow it, yet none may be kept from
  // a refused list.
  text.replace(text.find("2 Data//Textures//rain"), 1, "129");
  CPrecipitationEmitter emitter(CVector3(), 0.0f, 1.0f, 1.0f);
  EXPECT_FALSE(ReadText(emitter, text));
  EXPECT_TRUE(emitter.texturePaths.empty());
}

TEST(PrecipitationEmitterTest, MissingFileLeavesNoPool) {
  CPrecipitationEmitter emitter(CVector3(), 0.0f, 1.0f, 1.0f);
  // The capture has to start before Load, whose message names the full path it built from the
  // folder and the file name.
  testing::internal::CaptureStdout();
  emitter.Load("no_such_rain.txt");
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      "effects: Precipitation file Data//ParticleSystems//no_such_rain.txt cannot be read; nothing falls "
      "there.\n");
  EXPECT_EQ(emitter.maxParticles, 0);
  // A failed load must leave an emitter that can still be allocated and updated; it simply stays
  // empty.
  emitter.Allocate();
  emitter.Update(1.0f);
  EXPECT_EQ(emitter.count, 0);
}

TEST(PrecipitationEmitterTest, LoadReadsFromTheParticleSystemFolder) {
  std::string text = kRain;
  // With a texture count of 0, Load has no images to fetch, and the test depends on the definition
  // file alone.
  text.replace(text.find("2 Data//Textures//rain.tga Data//Textures//drop.tga"),
               std::string("2 Data//Textures//rain.tga Data//Textures//drop.tga").size(), "0");
  ASSERT_TRUE(WriteEffectFile("Data/ParticleSystems/rain.txt", text));
  CPrecipitationEmitter emitter(CVector3(), 0.0f, 1.0f, 1.0f);
  emitter.Load("rain.txt");
  EXPECT_EQ(emitter.maxParticles, 300);
  EXPECT_EQ(emitter.textureCount, 0);
}

TEST(PrecipitationEmitterTest, NewParticlesStartAtTheTopWithinTwiceTheBox) {
  CPrecipitationEmitter emitter(kCentre, kTop, kWidth, kDepth);
  Allocate(emitter, 500);
  emitter.sizeBase = 0.02f;
  emitter.sizeRange = 0.01f;
  emitter.velocityBase.Set(0.0f, -10.0f, 0.0f);
  emitter.velocityRange.Set(1.0f, 2.0f, 1.0f);
  std::srand(3);
  // Emit returns how many particles found no room: 500 asked of a pool of 500 leave 0.
  EXPECT_EQ(emitter.Emit(500), 0);
  float minX = 1e9f, maxX = -1e9f;
  for (int i = 0; i < emitter.count; ++i) {
    const CEmitterParticle& p = emitter.particles[i];
    EXPECT_EQ(p.position.y, 100.0f);
    EXPECT_LE(std::abs(p.position.x - 10.0f), 8.0f);
    EXPECT_LE(std::abs(p.position.z + 20.0f), 4.0f);
    // Base and range mean base plus or minus range: sizes from 0.01 to 0.03 and, below, falling
    // speeds from 8 to 12. The small extra terms allow for float rounding.
    EXPECT_LE(std::abs(p.size - 0.02f), 0.01f + 1e-6f);
    EXPECT_LE(std::abs(p.velocity.y + 10.0f), 2.0f + 1e-5f);
    minX = std::min(minX, p.position.x);
    maxX = std::max(maxX, p.position.x);
  }
  // One side of the centre is only 8 wide, so a larger spread needs particles on both sides.
  EXPECT_GT(maxX - minX, 8.0f) << "the full extent is used on both sides of the centre";
}

TEST(PrecipitationEmitterTest, RemovedParticleIsReplacedByTheLastWhichMovesInTheSameUpdate) {
  CPrecipitationEmitter emitter(kCentre, kTop, kWidth, kDepth);
  Allocate(emitter, 3);
  emitter.floorHeight = 0.0f;
  emitter.count = 3;
  emitter.particles[0].position.Set(0.0f, 0.5f, 0.0f);  // falls through the floor
  emitter.particles[0].velocity.Set(0.0f, -1.0f, 0.0f);
  emitter.particles[1].position.Set(1.0f, 10.0f, 0.0f);
  emitter.particles[1].velocity.Set(0.0f, -1.0f, 0.0f);
  emitter.particles[2].position.Set(2.0f, 10.0f, 0.0f);  // moved into slot 0
  emitter.particles[2].velocity.Set(0.0f, -2.0f, 0.0f);
  // Slot 0 falls to -0.5 and is removed, and the last particle takes its place. It must be moved
  // before the loop goes on: 10 - 2 = 8, where skipping it would leave 10 and moving it twice 6.
  // With no emission rate set, nothing refills the pool meanwhile.
  emitter.Update(1.0f);
  ASSERT_EQ(emitter.count, 2);
  EXPECT_EQ(emitter.particles[0].position.x, 2.0f);
  EXPECT_FLOAT_EQ(emitter.particles[0].position.y, 8.0f) << "moved exactly once";
  EXPECT_FLOAT_EQ(emitter.particles[1].position.y, 9.0f);
}

TEST(PrecipitationEmitterTest, MovedParticleBelowTheFloorIsRemovedToo) {
  CPrecipitationEmitter emitter(kCentre, kTop, kWidth, kDepth);
  Allocate(emitter, 3);
  emitter.floorHeight = 0.0f;
  emitter.count = 3;
  emitter.particles[0].position.Set(0.0f, 0.5f, 0.0f);
  emitter.particles[0].velocity.Set(0.0f, -1.0f, 0.0f);
  emitter.particles[1].position.Set(1.0f, 10.0f, 0.0f);
  emitter.particles[2].position.Set(2.0f, 1.0f, 0.0f);  // reaches the floor exactly: removed
  emitter.particles[2].velocity.Set(0.0f, -1.0f, 0.0f);
  // The first removal brings the particle from slot 2 into slot 0, where it falls from 1 to 0 and
  // is removed as well. Slot 0 must therefore be looked at again until its particle stays, which
  // here is the resting one from slot 1.
  emitter.Update(1.0f);
  ASSERT_EQ(emitter.count, 1);
  EXPECT_EQ(emitter.particles[0].position.x, 1.0f);
}

TEST(PrecipitationEmitterTest, EmissionFollowsTheRateAndCarriesUnspentTime) {
  CPrecipitationEmitter emitter(kCentre, kTop, kWidth, kDepth);
  Allocate(emitter, 100);
  // At 4 per second each particle costs 0.25 s. The steps below are exact binary fractions, so
  // 0.125 + 0.125 reaches 0.25 without a rounding error that could hold back the third particle.
  emitter.emissionRate = 4.0f;
  emitter.floorHeight = -1000.0f;
  emitter.Update(0.625f);  // 2.5 particles: 2 now, 0.125 s kept
  EXPECT_EQ(emitter.count, 2);
  EXPECT_NEAR(emitter.timeAccumulator, 0.125f, 1e-6f);
  emitter.Update(0.125f);  // 0.25 s: one more
  EXPECT_EQ(emitter.count, 3);
  EXPECT_NEAR(emitter.timeAccumulator, 0.0f, 1e-6f);
}

TEST(PrecipitationEmitterTest, PoolFillsUpAndThenStopsEmitting) {
  CPrecipitationEmitter emitter(kCentre, kTop, kWidth, kDepth);
  Allocate(emitter, 20);
  emitter.emissionRate = 100.0f;
  emitter.floorHeight = -1000.0f;  // never reached: the particles stand still
  // Ten frames ask for about 100 particles, five times what the pool holds.
  for (int frame = 0; frame < 10; ++frame) emitter.Update(0.1f);
  EXPECT_EQ(emitter.count, 20);
  EXPECT_EQ(emitter.Emit(5), 5) << "all five are left over";
}

TEST(PrecipitationEmitterTest, NoPoolOrNoRateNeverEmits) {
  CPrecipitationEmitter empty(kCentre, kTop, kWidth, kDepth);
  Allocate(empty, 0);
  // The rate is high, so only the empty pool can be what stops the emission.
  empty.emissionRate = 1000.0f;
  empty.Update(1.0f);
  EXPECT_EQ(empty.count, 0);
  EXPECT_EQ(empty.Emit(3), 3);

  CPrecipitationEmitter still(kCentre, kTop, kWidth, kDepth);
  Allocate(still, 10);
  // Without a rate no time may be saved up either: 5 s kept here would burst out as 10 particles
  // at once if a rate of 2 were set later.
  still.Update(5.0f);
  EXPECT_EQ(still.count, 0);
  EXPECT_EQ(still.timeAccumulator, 0.0f);

  // A pool never allocated is never written, whatever maxParticles says.
  CPrecipitationEmitter unallocated(CVector3(), 0.0f, 1.0f, 1.0f);
  unallocated.maxParticles = 10;
  EXPECT_EQ(unallocated.Emit(4), 4);
}

TEST(PrecipitationEmitterTest, AllocateEmptiesThePool) {
  CPrecipitationEmitter emitter(kCentre, kTop, kWidth, kDepth);
  Allocate(emitter, 8);
  emitter.emissionRate = 100.0f;
  emitter.floorHeight = -1000.0f;
  // Makes about 5 particles, so that the second Allocate has something to clear.
  emitter.Update(0.05f);
  ASSERT_GT(emitter.count, 0);
  emitter.Allocate();
  EXPECT_EQ(emitter.count, 0);
  EXPECT_EQ(emitter.timeAccumulator, 0.0f);
  // New particles start at kTop, so a height of 0 shows that the slot itself was cleared, not just
  // the count.
  EXPECT_EQ(emitter.particles[0].position.y, 0.0f);
}

TEST(ParticleManagerTest, CountsWhatItAdds) {
  CParticleManager manager;
  CParticleSystem* system = new CParticleSystem;
  CPrecipitationEmitter emitter(CVector3(), 0.0f, 1.0f, 1.0f);
  EXPECT_TRUE(manager.AddSystem(system));
  EXPECT_TRUE(manager.AddEmitter(&emitter));
  // Duplicates are not filtered: the same emitter added twice takes two entries.
  EXPECT_TRUE(manager.AddEmitter(&emitter));
  EXPECT_EQ(manager.systemCount, 1);
  EXPECT_EQ(manager.emitterCount, 2);
  EXPECT_EQ(manager.systems.ElementAt(0), system);
  // The manager still holds this pointer when it is destroyed after the delete, so its destructor
  // must not touch the systems it was given.
  delete system;
}

}  // namespace
