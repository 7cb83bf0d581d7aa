/*
 * Draws particle systems and precipitation emitters into the test window and judges them by the
 * pixels they leave and by counters such as the visible samples and the quads sent. Each test
 * resets the GL state and sets the camera's view before it draws. The drawing tests fill pool
 * slots by hand, so place, size and colour are known without random emission; the manager test
 * lets the emission run. The two pools mark live particles differently: a system's slot is live by
 * its age, an emitter's by lying below count.
 */
#include <gtest/gtest.h>

#include <memory>

#include "EffectsGL.h"
#include "effects/ParticleManager.h"
#include "effects/PrecipitationEmitter.h"

namespace {

// The field of view is 90 degrees (pi / 2) at aspect 1, so the view reaches as far to each side as
// it is deep: 50 units at z = 50, which are 128 pixels of a 256 pixel window.
CCamera ViewerAtOrigin() { return CCamera(1.5707964f, 1.0f, 1.0f, 10000.0f, CVector3(0.0f, 0.0f, 0.0f)); }

// One live particle 50 units ahead of the viewer.
void PlaceParticle(CParticleSystem& system, int slot, float x, float y, float size) {
  // Slots may be filled with gaps, as 3 and 9 are below, because an age of -1 marks a free one.
  // Age 0 in a life of 100 keeps the particle far from expiring.
  CParticle& p = system.particles[slot];
  p.age = 0.0f;
  p.life = 100.0f;
  p.alpha = 1.0f;
  p.size = size;
  p.colour.Set(1.0f, 0.5f, 0.25f);
  p.position.Set(x, y, 50.0f);
}

TEST(ParticleDrawTest, LiveParticlesAreAdditiveQuadsInTheirColour) {
  ASSERT_GL_CONTEXT();
  FrameState();
  CCamera camera = ViewerAtOrigin();
  LookFrom(camera);
  auto system = std::make_unique<CParticleSystem>();
  system->textures[0] = SolidTexture(255, 255, 255);
  system->textureCount = 1;
  PlaceParticle(*system, 3, 0.0f, 0.0f, 5.0f);
  system->Draw(camera, false, 256.0f * 256.0f, false, 0.016f);
  // The white texture times the colour (1, 0.5, 0.25) over black gives about 255, 128 and 64.
  const CPixel centre = CentrePixel();
  EXPECT_GT(centre.r, 240);
  EXPECT_NEAR(centre.g, 128, 3);
  EXPECT_NEAR(centre.b, 64, 3);
  EXPECT_EQ(PixelAt(5, 5).Sum(), 0) << "the quad covers only its own place";
  EXPECT_GT(system->visibleSamples, 0);

  // A second particle on top adds to the first.
  PlaceParticle(*system, 9, 0.0f, 0.0f, 5.0f);
  // The window is not cleared in between, so green grows from 128 by two more particles and clamps
  // at 255. Green is read because red was already full after the first draw and could not show a
  // sum.
  system->Draw(camera, false, 256.0f * 256.0f, false, 0.016f);
  EXPECT_GT(CentrePixel().g, 250);

  // A mask left off would also keep a later glClear from clearing the depth buffer.
  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_TRUE(depthWrites) << "depth writes come back on";
}

TEST(ParticleDrawTest, SkippedParticlesDrawNothing) {
  ASSERT_GL_CONTEXT();
  FrameState();
  CCamera camera = ViewerAtOrigin();
  LookFrom(camera);
  auto system = std::make_unique<CParticleSystem>();
  system->textures[0] = SolidTexture(255, 255, 255);
  PlaceParticle(*system, 0, 0.0f, 0.0f, 5.0f);
  // The particle is live and in view, so only the second argument, true here, keeps it from being
  // drawn.
  system->Draw(camera, true, 256.0f * 256.0f, false, 0.016f);
  EXPECT_EQ(Brightness(), 0);
  EXPECT_EQ(system->visibleSamples, 0);
}

// The glow's brightness follows the particle pixels that passed the depth test: behind a wall
// there are none, and the glow, drawn without the depth test, adds nothing.
TEST(ParticleDrawTest, GlowShinesOnlyWhileItsParticlesAreSeen) {
  ASSERT_GL_CONTEXT();
  CCamera camera = ViewerAtOrigin();
  auto system = std::make_unique<CParticleSystem>();
  system->textures[0] = SolidTexture(255, 255, 255);
  system->glowTexture = SolidTexture(255, 255, 255);
  system->glowEnabled = true;
  system->colourStart.Set(1.0f, 1.0f, 1.0f);
  system->colourEnd.Set(1.0f, 1.0f, 1.0f);
  system->position.Set(0.0f, 0.0f, 50.0f);
  PlaceParticle(*system, 0, 0.0f, 0.0f, 1.0f);
  PlaceParticle(*system, 1, 0.0f, 4.0f, 1.0f);  // a height span of 4: glow half-width about 10

  FrameState();
  LookFrom(camera);
  system->Draw(camera, false, 256.0f * 256.0f, false, 0.0f);
  EXPECT_GT(system->visibleSamples, 0);
  EXPECT_FLOAT_EQ(system->heightSpan, 4.0f);
  // At z = 50 a unit is 2.56 pixels, so 20 pixels are about 7.8 units: within the glow's 10, but
  // far from particles of size 1.
  const CPixel beside = PixelAt(128 + 20, 128 + 10);  // inside the glow, outside both particles
  EXPECT_GT(beside.Sum(), 0);

  FrameState();
  LookFrom(camera);
  // The wall must come after the view is set and before the particles, since its nearer depth is
  // what rejects them.
  DrawWall(20.0f);
  system->Draw(camera, false, 256.0f * 256.0f, false, 0.0f);
  // The count was above zero after the first draw, so a black glow here shows that it follows the
  // samples of this same draw, not of the one before.
  EXPECT_EQ(system->visibleSamples, 0);
  EXPECT_EQ(Brightness(), 0) << "hidden particles and a black glow";
}

TEST(ParticleDrawTest, PrecipitationDrawsItsParticlesInOneBatch) {
  ASSERT_GL_CONTEXT();
  FrameState();
  CCamera camera = ViewerAtOrigin();
  LookFrom(camera);
  CPrecipitationEmitter rain(CVector3(0.0f, 0.0f, 50.0f), 10.0f, 1.0f, 1.0f);
  // maxParticles sizes the pool and so precedes Allocate; count follows it, because Allocate sets
  // count back to 0.
  rain.maxParticles = 2;
  rain.Allocate();
  rain.textures[0] = SolidTexture(0, 255, 0);
  rain.textureCount = 1;
  rain.count = 2;
  rain.particles[0].position.Set(-20.0f, 0.0f, 50.0f);
  rain.particles[0].size = 0.03f;  // half-width 3
  rain.particles[1].position.Set(20.0f, 0.0f, 50.0f);
  rain.particles[1].size = 0.03f;
  rain.Draw(camera);
  int green = 0;
  // Each drop is 6 units or about 15 pixels wide, centred about 51 pixels to either side of column
  // 128.
  for (int x = 0; x < 256; ++x) green += PixelAt(x, 128).g > 200;
  EXPECT_GE(green, 10);
  EXPECT_EQ(CentrePixel().Sum(), 0) << "nothing between the two drops";
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  rain.Release();
  EXPECT_FALSE(glIsTexture(rain.textures[0])) << "Release deletes the emitter's textures";
}

// Flakes wholly outside the view are left out of the batch; a flake whose centre lies outside
// but whose quad reaches into the view is drawn. The viewer sees 50 units either side at z = 50.
TEST(ParticleDrawTest, PrecipitationSendsOnlyTheFlakesThatMayReachTheView) {
  ASSERT_GL_CONTEXT();
  struct Case {
    const char* name;
    CVector3 position;
    bool reachesView;
  };
  // With a half-width of 3 the flake at 52 spans 49 to 55 and crosses the view's edge at 50; the
  // one at 62 spans 59 to 65 and stays outside.
  const Case cases[] = {
      {"in front", CVector3(0.0f, 0.0f, 50.0f), true},
      {"behind the viewer", CVector3(0.0f, 0.0f, -50.0f), false},
      {"far beside the view", CVector3(300.0f, 0.0f, 50.0f), false},
      {"beyond the side, its quad reaching in", CVector3(52.0f, 0.0f, 50.0f), true},
      {"beyond the top, its quad reaching in", CVector3(0.0f, 52.0f, 50.0f), true},
      {"well beyond the side", CVector3(62.0f, 0.0f, 50.0f), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameState();
    CCamera camera = ViewerAtOrigin();
    LookFrom(camera);
    CPrecipitationEmitter rain(CVector3(0.0f, 0.0f, 50.0f), 10.0f, 1.0f, 1.0f);
    rain.maxParticles = 1;
    rain.Allocate();
    rain.textures[0] = SolidTexture(0, 255, 0);
    rain.textureCount = 1;
    rain.count = 1;
    rain.particles[0].position = c.position;
    rain.particles[0].size = 0.03f;  // half-width 3
    rain.Draw(camera);
    // GL clips what lies outside the view anyway, so a dark window alone would not show that the
    // flake was left out of the batch.
    EXPECT_EQ(rain.quadsSent, c.reachesView ? 1 : 0);
    if (c.reachesView)
      EXPECT_GT(Brightness(), 0) << "the flake shows";
    else
      EXPECT_EQ(Brightness(), 0);
    rain.Release();
  }
}

// The manager advances the emitters by the frame time even when the systems are not advanced.
TEST(ParticleDrawTest, ManagerDrawsSystemsThenEmittersAndAlwaysMovesTheEmitters) {
  ASSERT_GL_CONTEXT();
  FrameState();
  CCamera camera = ViewerAtOrigin();
  LookFrom(camera);
  CParticleManager manager;
  auto system = std::make_unique<CParticleSystem>();
  system->emissionRate = 1000;
  system->lifeBase = 10.0f;
  CPrecipitationEmitter rain(CVector3(0.0f, 0.0f, 50.0f), 10.0f, 5.0f, 5.0f);
  rain.maxParticles = 100;
  rain.Allocate();
  rain.emissionRate = 100.0f;
  rain.floorHeight = -100.0f;
  // The manager does not own what it is given: the system belongs to the unique_ptr and the
  // emitter lives on the stack.
  ASSERT_TRUE(manager.AddSystem(system.get()));
  ASSERT_TRUE(manager.AddEmitter(&rain));
  manager.DrawAll(camera, false, 65536.0f, false, 0.1f);
  EXPECT_EQ(system->totalTime, 0.0f);
  EXPECT_EQ(system->particles[0].age, -1.0f) << "no advance, no emission";
  // 100 per second over 0.1 s gives 10, although the fourth argument told the systems not to
  // advance.
  EXPECT_EQ(rain.count, 10);
  manager.DrawAll(camera, false, 65536.0f, true, 0.1f);
  EXPECT_FLOAT_EQ(system->totalTime, 0.1f);
  EXPECT_GT(system->particles[0].age, -1.0f);
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  // Depth 1 is the bottom of the stack, so every push made by the two DrawAll calls was matched by
  // a pop.
  EXPECT_EQ(depth, 1);
}

}  // namespace
