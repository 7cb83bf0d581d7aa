// Every effect loaded from files the test writes, through the resource manager, and drawn in the
// frame's order: skybox, flag, water, particles and precipitation, lens flare. The frame is also
// written to "effects_scene.tga" in the test's folder for a person to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "EffectFiles.h"
#include "EffectsGL.h"
#include "effects/Flag.h"
#include "effects/LensFlare.h"
#include "effects/ParticleManager.h"
#include "effects/PrecipitationEmitter.h"
#include "effects/Skybox.h"
#include "effects/WaterManager.h"
#include "writers/TGAWriter.h"

namespace {

// Needs a slash in the path, since everything before the last one becomes the folder to make. A
// failed ASSERT here leaves only this helper: the failure is recorded, but the caller runs on.
void WriteSolidTGA(const std::string& path, unsigned char r, unsigned char g, unsigned char b) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < 8 * 8; ++i) pixels.insert(pixels.end(), {r, g, b});
  const size_t slash = path.find_last_of('/');
  platform::MakeDirectories(path.substr(0, slash).c_str());
  ASSERT_TRUE(writers::WriteTGA(path.c_str(), 8, 8, 3, pixels));
}

// A round soft spot: bright centre, dark rim, as particle and flare images are.
void WriteSpotTGA(const std::string& path) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const float dx = (x - 7.5f) / 7.5f, dy = (y - 7.5f) / 7.5f;
      // Falls from almost 1 in the middle to 0 or less at the rim: texel (7, 7) gives about 0.991
      // and so 252, while corner (0, 0) gives -1. The negative values must be cut to 0 first,
      // because converting them to an unsigned byte is undefined.
      const float d = 1.0f - (dx * dx + dy * dy);
      const uint8_t v = static_cast<uint8_t>(d > 0.0f ? d * 255.0f : 0.0f);
      // The same value goes into alpha, so the spot's opacity fades along with its brightness.
      pixels.insert(pixels.end(), {v, v, v, v});
    }
  }
  platform::MakeDirectories(path.substr(0, path.find_last_of('/')).c_str());
  ASSERT_TRUE(writers::WriteTGA(path.c_str(), 16, 16, 4, pixels));
}

void WriteContent() {
  const char* faces[] = {"posx", "negx", "posy", "negy", "posz", "negz"};
  for (const char* face : faces)
    WriteSolidTGA(std::string("Data/Skyboxes/night_") + face + ".tga", 10, 10, 40);
  // The definition holds only the prefix that the six face files share, so the names written above
  // must keep starting with it.
  ASSERT_TRUE(WriteEffectFile("Data/Skyboxes/night.bsb", "USERDEFINE Data//Skyboxes//night"));

  WriteSpotTGA("Data/Textures/spot.tga");
  ASSERT_TRUE(WriteEffectFile("Data/ParticleSystems/fire",
                              "USERDEFINE\n1000 400 100\n0 200 0\n900 100 0\n800 200 0\n2000 500 500\n"
                              "8000 0\n150\n1500 500\n0 500 0 0 200 0 100\n400\n1 Data//Textures//spot.tga\n"
                              "1 Data//Textures//spot.tga\nNONE\n"));
  // The test expects the 400 here back as maxParticles, and the 64 that ends the lake's file as
  // waveCount; change them together.
  ASSERT_TRUE(
      WriteEffectFile("Data/ParticleSystems/rain",
                      "USERDEFINE\n400\n15 5\n200\n0 -60000 0 2000 5000 2000\n1000 1000 1000 1000\n0\n"
                      "-20000\n1 Data//Textures//spot.tga\n"));
  ASSERT_TRUE(WriteEffectFile("Data/Waters/lake",
                              "USERDEFINE\nNONE a b\nNONE c 0\n0 0 0 500\n1\n32 32\n"
                              "6000 500\n64\n"));

  WriteSolidTGA("Data/Textures/flag.tga", 200, 30, 30);
  WriteSolidTGA("Data/Textures/pole.tga", 160, 160, 160);
  // Position invariance leaves the transform to the fixed pipeline, so the program must not write
  // a position itself. With the fragment program copying the texel unlit, the cloth shows the flag
  // image's own red.
  const char* vertex =
      "!!ARBvp1.0\nOPTION ARB_position_invariant;\nMOV result.texcoord[0], vertex.texcoord[0];\nEND\n";
  const char* fragment = "!!ARBfp1.0\nTEX result.color, fragment.texcoord[0], texture[0], 2D;\nEND\n";
  // Both folders get the same pair, so a loader reading from either finds the same programs.
  for (const char* folder : {"Data/Shaders/", "Data/ShadersNV/"}) {
    ASSERT_TRUE(WriteEffectFile(std::string(folder) + "plain.vp", vertex));
    ASSERT_TRUE(WriteEffectFile(std::string(folder) + "plain.fp", fragment));
  }
  ASSERT_TRUE(WriteEffectFile("Data/Flags/flag1.bfi",
                              "USERDEFINE\nASM plain.vp plain.fp plain.fp\nASM plain.vp plain.fp plain.fp\n"
                              "Data//Textures//flag.tga Data//Textures//pole.tga\n1 1\n1\n300\n200 0 300\n"));
  for (const char* image : {"Streaks", "Halo", "HardGlow", "BigGlow"})
    WriteSpotTGA(std::string("Data/Textures/Lens/") + image + ".tga");
}

TEST(EffectSceneTest, EveryEffectLoadsFromItsFilesAndDrawsInOneFrame) {
  ASSERT_GL_CONTEXT();
  WriteContent();
  std::srand(8);

  CSkybox sky;
  sky.Load("Data//Skyboxes//night.bsb");
  ASSERT_EQ(sky.halfSize, 1024.0f);
  ASSERT_NE(sky.posZ, 0u);

  CParticleManager particles;
  auto fire = std::make_unique<CParticleSystem>();
  fire->SetPosition(CVector3(-30.0f, -10.0f, 120.0f));
  fire->Load("fire");
  ASSERT_NE(fire->textures[0], 0u);
  ASSERT_TRUE(particles.AddSystem(fire.get()));
  CPrecipitationEmitter rain(CVector3(40.0f, 0.0f, 150.0f), 60.0f, 30.0f, 30.0f);
  rain.Load("rain");
  // Follows Load, so that the limit read from the file is already set when the storage is made.
  rain.Allocate();
  ASSERT_EQ(rain.maxParticles, 400);
  ASSERT_TRUE(particles.AddEmitter(&rain));

  CWaterManager waters;
  // The corners agree with the centre and size: x is 0 plus or minus 100, z is 150 plus or minus
  // 100, and the surface is the top, at -30.
  CWater lake("lake", CVector3(0.0f, -30.0f, 150.0f), CVector3(200.0f, 1.0f, 200.0f),
              CVector3(-100.0f, -31.0f, 50.0f), CVector3(100.0f, -30.0f, 250.0f));
  lake.GenerateWaves();
  ASSERT_EQ(lake.waveCount, 64);
  ASSERT_TRUE(waters.AddWater(&lake));

  auto flag = std::make_unique<CFlag>("Data//Flags//flag1.bfi");
  ASSERT_NE(flag->clothVertexProgram, 0u);
  ASSERT_NE(flag->clothTexture, 0u);
  flag->Translate(20.0f, 10.0f, 200.0f);
  flag->Scale(flag->scale, flag->scale, flag->scale);

  CLensFlare flare;
  ASSERT_TRUE(flare.LoadTextures());
  flare.sunOffset.Set(-150.0f, 120.0f, 400.0f);

  // A right-angle view with aspect 1 reaches as far to each side as it is deep, so the sun at
  // depth 400 appears 150/400 of the way to the left edge and 120/400 of the way up.
  CCamera camera(1.5707964f, 1.0f, 1.0f, 100000.0f, CVector3(0.0f, 0.0f, 0.0f));
  FrameState();
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  // A few frames so that the fire and the rain are under way and the flag has its normals.
  for (int frame = 0; frame < 30; ++frame) {
    GLTestContext::Reset();
    camera.Update(0.02f);
    sky.Draw(camera.position.x, camera.position.y, camera.position.z);
    // Runs on frames 0, 3 and so on to 27, ten steps in all, the first of them before the cloth is
    // ever drawn.
    if (frame % 3 == 0) flag->Simulate(0.02f);
    flag->Draw(true, RENDER_PASS_LIGHT);
    waters.DrawAll(camera);
    // Nothing else in the loop advances the fire and the rain, so the counts checked below depend
    // on this call's step: 30 frames of 0.02 make 0.6 seconds.
    particles.DrawAll(camera, false, 256.0f * 256.0f, true, 0.02f);
    flare.Draw(camera);
  }
  const std::vector<unsigned char> frame = GLTestContext::ReadPixels();
  std::vector<uint8_t> rgb;
  for (size_t i = 0; i < frame.size(); i += 4) rgb.insert(rgb.end(), {frame[i], frame[i + 1], frame[i + 2]});
  writers::WriteTGA("effects_scene.tga", GLTestContext::Width(), GLTestContext::Height(), 3, rgb);

  // Draws the lake once more after the frame was copied, so the saved picture lacks this pass,
  // while the pixels read below come after it.
  EXPECT_EQ(waters.DrawAll(camera), 1);
  EXPECT_GT(fire->liveCount, 50);
  EXPECT_GT(fire->visibleSamples, 0);
  EXPECT_GT(rain.count, 50);
  // Window rows count from the bottom. The sky's dark blue is the background above; the water adds
  // cyan low in the view; the flag stands in the upper right.
  const CPixel skyPixel = PixelAt(250, 240);
  EXPECT_EQ(skyPixel.r, 10);
  EXPECT_EQ(skyPixel.b, 40) << "the upper right corner is bare sky";
  // In a view 256 pixels square, row 80 looks down about 0.37 per unit of depth and meets height
  // -30 at a depth near 81. Column 200 is then near x 46, well inside the lake.
  const CPixel waterPixel = PixelAt(200, 80);
  EXPECT_GT(waterPixel.g, skyPixel.g + 100) << "water tints the lower view";
  EXPECT_GT(waterPixel.b, skyPixel.b + 100);
  const CPixel clothPixel = PixelAt(200, 160);
  // The image's red is 200 and its green 30, so both limits leave room for some change in shade
  // yet still tell cloth from sky or water.
  EXPECT_GT(clothPixel.r, 150);
  EXPECT_LT(clothPixel.g, 100);
}

}  // namespace
