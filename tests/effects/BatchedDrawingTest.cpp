// The particles, the precipitation and the water drawn from vertex arrays and in plain immediate
// mode, vertex by vertex: the same pixels, the same occlusion counts, and the same current state and
// array state left for whatever is drawn next.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "EffectFiles.h"
#include "EffectsGL.h"
#include "effects/Flag.h"
#include "effects/ParticleManager.h"
#include "effects/ParticleSystem.h"
#include "effects/PrecipitationEmitter.h"
#include "effects/Water.h"
#include "renderer/Renderer.h"

namespace {

// What a drawer leaves for the next one.
struct LeftState {
  float colour[4] = {};
  float texCoord[4] = {};
  float normal[4] = {};
  GLint clientUnit = 0;
  GLint activeUnit = 0;
  GLboolean arrays[4] = {};
  GLboolean blend = GL_FALSE, depthWrites = GL_FALSE;

  bool operator==(const LeftState& other) const {
    return std::memcmp(colour, other.colour, sizeof colour) == 0 &&
           std::memcmp(texCoord, other.texCoord, sizeof texCoord) == 0 &&
           std::memcmp(normal, other.normal, sizeof normal) == 0 && clientUnit == other.clientUnit &&
           activeUnit == other.activeUnit && std::memcmp(arrays, other.arrays, sizeof arrays) == 0 &&
           blend == other.blend && depthWrites == other.depthWrites;
  }
};

LeftState ReadLeftState() {
  LeftState left;
  glGetFloatv(GL_CURRENT_COLOR, left.colour);
  glGetFloatv(GL_CURRENT_NORMAL, left.normal);
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &left.activeUnit);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, left.texCoord);
  glActiveTextureARB(static_cast<GLenum>(left.activeUnit));
  glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE_ARB, &left.clientUnit);
  const GLenum arrays[4] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY};
  for (int i = 0; i < 4; ++i) left.arrays[i] = glIsEnabled(arrays[i]);
  left.blend = glIsEnabled(GL_BLEND);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &left.depthWrites);
  return left;
}

struct Picture {
  std::vector<unsigned char> pixels;
  LeftState left;
};

// Draws twice from the frame's usual state and the same odd current attributes, batched first and
// then with the renderer's reference drawing; [0] is the batched picture, [1] the plain one.
void DrawBothWays(const std::function<void()>& draw, Picture pictures[2]) {
  CRenderer* renderer = CRenderer::Instance();
  for (int reference = 0; reference < 2; ++reference) {
    FrameState();
    glColor4f(0.8f, 0.6f, 0.3f, 0.9f);
    glNormal3f(0.25f, 0.5f, 0.75f);
    glTexCoord4f(9.0f, 8.0f, 7.0f, 6.0f);
    renderer->referenceDrawing = reference == 1;
    draw();
    renderer->referenceDrawing = false;
    glFinish();
    pictures[reference].pixels = GLTestContext::ReadPixels();
    pictures[reference].left = ReadLeftState();
  }
}

int DifferingPixels(const Picture pictures[2]) {
  const std::vector<unsigned char>& a = pictures[0].pixels;
  const std::vector<unsigned char>& b = pictures[1].pixels;
  if (a.size() != b.size()) return -1;
  int differing = 0;
  for (size_t i = 0; i < a.size(); i += 4) differing += std::memcmp(&a[i], &b[i], 3) != 0;
  return differing;
}

// Pixels that are not the black the test context clears to.
int DrawnPixels(const Picture& picture) {
  int drawn = 0;
  for (size_t i = 0; i < picture.pixels.size(); i += 4)
    drawn += picture.pixels[i] + picture.pixels[i + 1] + picture.pixels[i + 2] > 0;
  return drawn;
}

// A 4 x 4 texture whose texels all differ, so that a wrong texture coordinate shows.
unsigned PatternTexture() {
  std::vector<unsigned char> texels(4 * 4 * 4);
  for (int t = 0; t < 16; ++t) {
    texels[t * 4] = static_cast<unsigned char>(60 + t * 12);
    texels[t * 4 + 1] = static_cast<unsigned char>(250 - t * 15);
    texels[t * 4 + 2] = static_cast<unsigned char>((t * 37) % 256);
    texels[t * 4 + 3] = 255;
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}

// Views from off the axes, so that the billboards' up and right vectors mix all three components.
struct View {
  float yaw, pitch;
};
const View kViews[] = {{0.0f, 0.0f}, {0.35f, -0.25f}, {-0.6f, 0.4f}};

CCamera CameraAt(const CVector3& position, const View& view) {
  CCamera camera(1.5707964f, 1.0f, 1.0f, 10000.0f, position);
  camera.yaw = view.yaw;
  camera.pitch = view.pitch;
  return camera;
}

// A fire-like system advanced until its pool holds live particles between freed slots, with
// colours driven past 1 and below 0 on the way.
std::unique_ptr<CParticleSystem> BurningSystem(unsigned texture, unsigned glow) {
  std::srand(17);
  auto system = std::make_unique<CParticleSystem>();
  system->textures[0] = texture;
  system->textureCount = 1;
  system->glowTexture = glow;
  system->lifeBase = 0.6f;
  system->lifeRange = 1.2f;
  system->alphaStart = 0.4f;
  system->alphaRange = 0.5f;
  system->alphaEnd = 0.0f;
  system->sizeStart = 1.5f;
  system->sizeRange = 2.0f;
  system->sizeEnd = 0.3f;
  system->speed = 25.0f;
  system->spread = 0.25f;
  system->colourStart.Set(0.9f, 0.4f, 0.1f);
  system->colourRange.Set(0.2f, 0.3f, 0.2f);
  system->colourEnd.Set(1.6f, -0.4f, 0.0f);
  system->accelerationStart.Set(0.0f, 0.2f, 0.0f);
  system->accelerationEnd.Set(0.1f, 0.6f, -0.1f);
  system->accelerationRange = 0.3f;
  system->emissionRate = 400;
  system->SetPosition(CVector3(0.0f, -10.0f, 60.0f));
  for (int step = 1; step <= 60; ++step) system->Update(step * 0.025f);
  // Without emission the dying particles leave holes that nothing refills.
  system->emissionRate = 0;
  for (int step = 61; step <= 64; ++step) system->Update(step * 0.025f);
  return system;
}

TEST(BatchedDrawingTest, ParticlesDrawTheSamePixelsFromTheArrayAsQuadByQuad) {
  ASSERT_GL_CONTEXT();
  const unsigned texture = PatternTexture();
  const unsigned glow = SolidTexture(90, 70, 40);
  auto system = BurningSystem(texture, glow);
  int freeBetween = 0;
  for (int i = 0; i < system->liveCount; ++i) freeBetween += system->particles[i].age < 0.0f;
  ASSERT_GT(system->liveCount, 200);
  ASSERT_GT(freeBetween, 0) << "the pool should have holes for the drawing to skip";

  struct Case {
    bool skipParticles, glowEnabled;
  } cases[] = {{false, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    for (const View& view : kViews) {
      SCOPED_TRACE(::testing::Message()
                   << "skip " << c.skipParticles << ", glow " << c.glowEnabled << ", yaw " << view.yaw);
      system->glowEnabled = c.glowEnabled;
      CCamera camera = CameraAt(CVector3(0.0f, 5.0f, 0.0f), view);
      Picture pictures[2];
      int samples[2] = {};
      float spans[2] = {};
      int call = 0;
      DrawBothWays(
          [&] {
            LookFrom(camera);
            system->Draw(camera, c.skipParticles, 256.0f * 256.0f, false, 0.016f);
            samples[call] = system->visibleSamples;
            spans[call] = system->heightSpan;
            ++call;
          },
          pictures);
      EXPECT_EQ(DifferingPixels(pictures), 0);
      EXPECT_EQ(samples[0], samples[1]);
      EXPECT_EQ(spans[0], spans[1]);
      EXPECT_TRUE(pictures[0].left == pictures[1].left);
      if (!c.skipParticles) {
        EXPECT_GT(samples[0], 1000) << "the particles should be in view";
      }
      // Skipped particles leave no pixel seen, and so a black glow.
      if (!c.skipParticles) {
        EXPECT_GT(DrawnPixels(pictures[1]), 1000);
      }
    }
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Several systems draw all their particles before the first glow waits for its count: the glows
// then follow other systems' particles, with the same pixels, counts and state left behind.
TEST(BatchedDrawingTest, SystemsThatWaitForTheirCountsTogetherDrawTheSamePixels) {
  ASSERT_GL_CONTEXT();
  const unsigned texture = PatternTexture();
  const unsigned glows[2] = {SolidTexture(90, 70, 40), SolidTexture(30, 80, 120)};
  std::unique_ptr<CParticleSystem> systems[3] = {BurningSystem(texture, glows[0]),
                                                 BurningSystem(texture, glows[1]), BurningSystem(texture, 0)};
  // Side by side and overlapping; the last has no glow, so the texture it leaves is its own.
  systems[0]->glowEnabled = true;
  systems[1]->glowEnabled = true;
  systems[1]->SetPosition(CVector3(4.0f, -8.0f, 62.0f));
  systems[2]->SetPosition(CVector3(-5.0f, -12.0f, 58.0f));
  for (auto& system : systems) {
    glGenOcclusionQueriesNV(1, &system->occlusionQuery);
    ASSERT_NE(system->occlusionQuery, 0u);
  }
  CParticleManager manager;  // after the systems, so that it lets go of them first
  for (auto& system : systems) ASSERT_TRUE(manager.AddSystem(system.get()));

  for (const View& view : kViews) {
    SCOPED_TRACE(::testing::Message() << "yaw " << view.yaw);
    CCamera camera = CameraAt(CVector3(0.0f, 5.0f, 0.0f), view);
    Picture pictures[2];
    int samples[2][3] = {};
    GLint bound[2] = {}, cull[2] = {}, depthTest[2] = {};
    int call = 0;
    DrawBothWays(
        [&] {
          LookFrom(camera);
          glEnable(GL_CULL_FACE);
          manager.DrawAll(camera, false, 256.0f * 256.0f, false, 0.016f);
          for (int i = 0; i < 3; ++i) samples[call][i] = systems[i]->visibleSamples;
          glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound[call]);
          cull[call] = glIsEnabled(GL_CULL_FACE);
          depthTest[call] = glIsEnabled(GL_DEPTH_TEST);
          ++call;
        },
        pictures);
    EXPECT_EQ(DifferingPixels(pictures), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(samples[0][i], samples[1][i]) << "system " << i;
    // The first system's quads meet face culling as it comes in; the first glow turns culling off,
    // so the others are seen in either order.
    EXPECT_EQ(samples[1][0], 0);
    EXPECT_GT(samples[1][1], 100);
    EXPECT_GT(samples[1][2], 100);
    EXPECT_TRUE(pictures[0].left == pictures[1].left);
    EXPECT_EQ(bound[0], bound[1]);
    EXPECT_EQ(bound[1], static_cast<GLint>(texture));
    EXPECT_EQ(cull[0], cull[1]);
    EXPECT_EQ(depthTest[0], depthTest[1]);
  }
  for (auto& system : systems) glDeleteOcclusionQueriesNV(1, &system->occlusionQuery);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(BatchedDrawingTest, PrecipitationDrawsTheSamePixelsFromTheArrayAsVertexByVertex) {
  ASSERT_GL_CONTEXT();
  std::srand(23);
  CPrecipitationEmitter snow(CVector3(0.0f, 0.0f, 60.0f), 40.0f, 60.0f, 40.0f);
  snow.maxParticles = 900;
  snow.Allocate();
  snow.textures[0] = PatternTexture();
  snow.textureCount = 1;
  snow.sizeBase = 0.012f;
  snow.sizeRange = 0.006f;
  snow.emissionRate = 300.0f;
  snow.velocityBase.Set(0.0f, -20.0f, 0.0f);
  snow.velocityRange.Set(3.0f, 4.0f, 3.0f);
  snow.floorHeight = -40.0f;
  for (int step = 0; step < 100; ++step) snow.Update(0.025f);
  ASSERT_GT(snow.count, 300);

  // The last case shows the batch shrinking: the array keeps its size, the draw takes the count.
  const int counts[] = {snow.count, 1, snow.count / 3};
  for (int count : counts) {
    for (const View& view : kViews) {
      SCOPED_TRACE(::testing::Message() << count << " flakes, yaw " << view.yaw);
      snow.count = count;
      CCamera camera = CameraAt(CVector3(0.0f, 0.0f, -10.0f), view);
      Picture pictures[2];
      DrawBothWays(
          [&] {
            LookFrom(camera);
            snow.Draw(camera);
          },
          pictures);
      EXPECT_EQ(DifferingPixels(pictures), 0);
      EXPECT_TRUE(pictures[0].left == pictures[1].left);
      EXPECT_GT(DrawnPixels(pictures[1]), count > 1 ? 500 : 4);
    }
  }
  snow.Release();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The colour of the water through this pair is its normal, so the strips' normals show in the
// pixels as well as their positions.
const char* const kNormalVertexProgram =
    "!!ARBvp1.0\nOPTION ARB_position_invariant;\n"
    "PARAM scale = {1.5, 0.1, 1.5, 0.0};\nMAD result.color, vertex.normal, scale, 0.5;\nEND\n";
const char* const kColourFragmentProgram = "!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n";

TEST(BatchedDrawingTest, WaterDrawsTheSameStripsFromTheArrayAsVertexByVertex) {
  ASSERT_GL_CONTEXT();
  ASSERT_TRUE(WriteEffectFile("Data/Waters/batched",
                              "USERDEFINE\nNONE a b\nNONE c 0\n0 0 0 500\n1\n32 16\n5000 300\n48\n"));
  CWater water("batched", CVector3(0.0f, 0.0f, 100.0f), CVector3(120.0f, 1.0f, 90.0f),
               CVector3(-60.0f, -1.0f, 55.0f), CVector3(60.0f, 0.0f, 145.0f));
  std::srand(8);
  water.GenerateWaves();
  water.heightScale = 40.0f;  // waves of some units, seen as they are drawn
  const GLuint vertexProgram = MakeProgram(GL_VERTEX_PROGRAM_ARB, kNormalVertexProgram);
  const GLuint fragmentProgram = MakeProgram(GL_FRAGMENT_PROGRAM_ARB, kColourFragmentProgram);

  // The same surface laid out again between draws: the last two grids have the same number of
  // vertices in the array and different shapes.
  struct Grid {
    int cols, rows;
  } grids[] = {{32, 16}, {8, 2}, {1, 4}, {2, 2}};
  for (const Grid& grid : grids) {
    water.AllocateGrid(grid.cols, grid.rows);
    ASSERT_EQ(water.cols, grid.cols);
    water.cellX = 120.0f / static_cast<float>(grid.cols);
    water.cellZ = 90.0f / static_cast<float>(grid.rows);
    for (int programs = 0; programs < 2; ++programs) {
      water.programsPresent = programs == 1;
      water.programType = programs == 1 ? PROGRAM_ASM : PROGRAM_NONE;
      water.vertexProgram = vertexProgram;
      water.fragmentProgram = fragmentProgram;
      for (float t : {0.0f, 3.7f}) {
        water.UpdateAt(t);
        for (const View& view : kViews) {
          SCOPED_TRACE(::testing::Message() << grid.cols << " x " << grid.rows << ", programs " << programs
                                            << ", t " << t << ", yaw " << view.yaw);
          CCamera camera = CameraAt(CVector3(0.0f, 45.0f, 30.0f), {view.yaw * 0.5f, view.pitch + 0.6f});
          Picture pictures[2];
          DrawBothWays(
              [&] {
                LookFrom(camera);
                water.Draw(camera);
              },
              pictures);
          EXPECT_EQ(DifferingPixels(pictures), 0);
          EXPECT_TRUE(pictures[0].left == pictures[1].left)
              << "normal " << pictures[0].left.normal[0] << " against " << pictures[1].left.normal[0];
          EXPECT_GT(DrawnPixels(pictures[1]), 2000);
        }
      }
    }
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A cloth blown out of its plane, so that neighbouring triangles of the strips face different ways.
std::unique_ptr<CFlag> BlownFlag() {
  std::srand(31);
  auto flag = std::make_unique<CFlag>("Data//Flags//absent.bfi");
  flag->clothVertexProgram = MakeProgram(GL_VERTEX_PROGRAM_ARB, kNormalVertexProgram);
  flag->clothFragmentProgram = MakeProgram(GL_FRAGMENT_PROGRAM_ARB, kColourFragmentProgram);
  flag->clothTexture = PatternTexture();
  flag->gusty = true;
  flag->windDirection.Set(0.4f, 0.1f, 0.9f);
  for (int step = 0; step < 40; ++step) flag->Simulate(0.01f);
  flag->Translate(0.0f, 0.0f, 400.0f);
  return flag;
}

TEST(BatchedDrawingTest, ClothDrawsTheSameTrianglesInOneListAsRowByRowStrips) {
  ASSERT_GL_CONTEXT();
  auto flag = BlownFlag();
  float depthRange = 0.0f;
  for (const CFlagVertex& vertex : flag->vertices)
    depthRange = std::max(depthRange, std::fabs(vertex.position.z));
  ASSERT_GT(depthRange, 5.0f) << "the cloth should be out of its plane";

  // Culling shows each triangle's winding and flat shading its last vertex, both of which the
  // strips alternate.
  struct Case {
    bool cull;
    GLenum frontFace;
    GLenum shading;
  } cases[] = {{false, GL_CCW, GL_SMOOTH}, {true, GL_CW, GL_SMOOTH}, {true, GL_CW, GL_FLAT}};
  for (const Case& c : cases) {
    for (const View& view : kViews) {
      SCOPED_TRACE(::testing::Message() << "cull " << c.cull << ", front " << c.frontFace << ", shading "
                                        << c.shading << ", yaw " << view.yaw);
      CCamera camera = CameraAt(CVector3(150.0f, 130.0f, 0.0f), {view.yaw * 0.5f, view.pitch * 0.5f});
      Picture pictures[2];
      DrawBothWays(
          [&] {
            if (c.cull) glEnable(GL_CULL_FACE);
            glFrontFace(c.frontFace);
            glShadeModel(c.shading);
            LookFrom(camera);
            flag->Draw(false, RENDER_PASS_LIGHT);
            glDisable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
            glShadeModel(GL_SMOOTH);
          },
          pictures);
      EXPECT_EQ(DifferingPixels(pictures), 0);
      EXPECT_TRUE(pictures[0].left == pictures[1].left);
      EXPECT_GT(DrawnPixels(pictures[1]), c.cull ? 1000 : 5000);
    }
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
