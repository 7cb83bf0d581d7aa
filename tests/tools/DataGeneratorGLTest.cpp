// The generated content on the GL driver: every ARB program compiles, the parallax programs light a
// surface that faces the light and leave one that faces away dark, the caustics brighten the lit
// pass where the material asks for them, the vertex program's packed vectors reach the fragment
// programs, and both characters load with their textures.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "models/MD3Player.h"
#include "models/MD5Model.h"
#include "renderer/GLExtensions.h"
#include "renderer/ProgramParameter.h"
#include "renderer/TextureUnit.h"
#include "support/GLTestContext.h"
#include "tools/GeneratedTree.h"

using testing_tree::InTree;
using testing_tree::OpenOrTangledEdges;
using testing_tree::ReadText;
using testing_tree::Tree;
using testing_tree::WeldIds;

namespace {

constexpr float kPi = 3.14159265f;
// Units 0 to 2 carry the surface's colour, normal and height maps; the caustic frame has its own.
constexpr int kUnits = TEXTURE_UNIT_CAUSTICS + 1;

GLuint CompileProgram(GLenum target, const std::string& text, GLint* errorPosition) {
  GLuint program = 0;
  glGenProgramsARB(1, &program);
  glBindProgramARB(target, program);
  glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(text.size()), text.c_str());
  glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, errorPosition);
  return program;
}

GLuint SolidTexture(GLubyte r, GLubyte g, GLubyte b) {
  GLubyte pixels[4 * 4 * 3];
  for (int i = 0; i < 16; ++i) pixels[i * 3] = r, pixels[i * 3 + 1] = g, pixels[i * 3 + 2] = b;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  return texture;
}

// A 16 x 16 texture of smoothly varying colours (the seed shifts them), linearly filtered, so that
// every pixel of a quad reads a different blend.
GLuint PatternTexture(int seed) {
  GLubyte pixels[16 * 16 * 3];
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      for (int c = 0; c < 3; ++c)
        pixels[(y * 16 + x) * 3 + c] =
            static_cast<GLubyte>(40 + (x * (7 + c) + y * (5 + seed) + seed * 31) % 200);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 16, 16, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  return texture;
}

// Draws a full-window quad facing the viewer with the given fragment program and the parallax
// vertex program, the light at lightZ in eye space and the textures on units 0 to the caustic unit;
// returns the window's pixels.
std::vector<unsigned char> DrawParallaxQuadWith(const char* fragmentProgram, float lightZ,
                                                float causticWeight, const GLuint (&units)[kUnits]) {
  GLTestContext::Reset();
  GLint error = 0;
  const GLuint vertex =
      CompileProgram(GL_VERTEX_PROGRAM_ARB, ReadText(InTree("Data/ShadersNV/parallax.vp")), &error);
  EXPECT_EQ(error, -1);
  const GLuint fragment = CompileProgram(
      GL_FRAGMENT_PROGRAM_ARB, ReadText(InTree(std::string("Data/ShadersNV/") + fragmentProgram)), &error);
  EXPECT_EQ(error, -1);
  for (int unit = 0; unit < kUnits; ++unit) {
    glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glBindTexture(GL_TEXTURE_2D, units[unit]);
  }
  glActiveTextureARB(GL_TEXTURE0_ARB);
  const GLfloat position[4] = {0.0f, 0.0f, lightZ, 1.0f}, white[4] = {1, 1, 1, 1},
                ambient[4] = {0.2f, 0.2f, 0.2f, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1.0f);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glProgramEnvParameter4fARB(GL_FRAGMENT_PROGRAM_ARB, PP_MATERIAL_PARAMETER, causticWeight, causticWeight,
                             causticWeight, 1.0f);
  glEnable(GL_VERTEX_PROGRAM_ARB);
  glEnable(GL_FRAGMENT_PROGRAM_ARB);
  glBindProgramARB(GL_VERTEX_PROGRAM_ARB, vertex);
  glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, fragment);
  glBegin(GL_QUADS);
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& corner : corners) {
    glMultiTexCoord2fARB(GL_TEXTURE0_ARB, (corner[0] + 1) * 0.5f, (corner[1] + 1) * 0.5f);
    glMultiTexCoord3fARB(GL_TEXTURE1_ARB, 1, 0, 0);
    glMultiTexCoord3fARB(GL_TEXTURE2_ARB, 0, 1, 0);
    glNormal3f(0, 0, 1);
    glVertex3f(corner[0], corner[1], 0.0f);
  }
  glEnd();
  glDisable(GL_VERTEX_PROGRAM_ARB);
  glDisable(GL_FRAGMENT_PROGRAM_ARB);
  return GLTestContext::ReadPixels();
}

// The same with solid textures: the decal grey, a flat normal, a middle height and white caustics;
// returns the centre pixel's red value.
int DrawParallaxQuad(const char* fragmentProgram, float lightZ, float causticWeight, GLubyte decal) {
  GLuint units[kUnits] = {SolidTexture(decal, decal, decal), SolidTexture(128, 128, 255),
                          SolidTexture(128, 128, 128)};
  units[TEXTURE_UNIT_CAUSTICS] = SolidTexture(255, 255, 255);
  const std::vector<unsigned char> pixels =
      DrawParallaxQuadWith(fragmentProgram, lightZ, causticWeight, units);
  const size_t centre = (static_cast<size_t>(GLTestContext::Height() / 2) * GLTestContext::Width() +
                         GLTestContext::Width() / 2) *
                        4;
  return pixels[centre];
}

}  // namespace

TEST(GeneratedProgramsGL, EveryProgramCompilesOnThisDriver) {
  ASSERT_GL_CONTEXT();
  int programs = 0;
  for (const std::string& file : Tree().written) {
    const bool vertex = file.size() > 3 && file.compare(file.size() - 3, 3, ".vp") == 0;
    const bool fragment = file.size() > 3 && file.compare(file.size() - 3, 3, ".fp") == 0;
    if (!vertex && !fragment) continue;
    GLint error = 0;
    CompileProgram(vertex ? GL_VERTEX_PROGRAM_ARB : GL_FRAGMENT_PROGRAM_ARB, ReadText(InTree(file)), &error);
    EXPECT_EQ(error, -1) << file << ": "
                         << reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
    ++programs;
  }
  EXPECT_EQ(programs, 20);
}

TEST(GeneratedProgramsGL, LitPassShowsTheLightSideAndTheAmbientPassTheAmbientLevel) {
  ASSERT_GL_CONTEXT();
  const int facing = DrawParallaxQuad("parallax_diffuse.fp", 5.0f, 0.0f, 200);
  const int behind = DrawParallaxQuad("parallax_diffuse.fp", -5.0f, 0.0f, 200);
  const int ambient = DrawParallaxQuad("parallax_ambient.fp", 5.0f, 0.0f, 200);
  EXPECT_GT(facing, 150);
  EXPECT_LT(behind, 5);
  EXPECT_NEAR(ambient, 200 * 0.2, 4);
  // The caustics on their unit add to the lit surface only where the material's weight asks for them.
  const int plain = DrawParallaxQuad("parallax_diffuse.fp", 5.0f, 0.0f, 100);
  const int caustic = DrawParallaxQuad("parallax_diffuse.fp", 5.0f, 1.0f, 100);
  EXPECT_GT(caustic, plain + 50);
}

// Materials without caustics light with the program that leaves them out: at weight 0 it must
// draw exactly what the caustic program draws, whatever the caustic frame holds.
TEST(GeneratedProgramsGL, TheLitProgramWithoutCausticsDrawsWhatTheCausticProgramDrawsAtWeightZero) {
  ASSERT_GL_CONTEXT();
  GLuint units[kUnits] = {PatternTexture(1), PatternTexture(2), PatternTexture(3)};
  units[TEXTURE_UNIT_CAUSTICS] = PatternTexture(4);
  for (float lightZ : {0.5f, 2.0f, 6.0f}) {
    SCOPED_TRACE(lightZ);
    const std::vector<unsigned char> caustic =
        DrawParallaxQuadWith("parallax_diffuse.fp", lightZ, 0.0f, units);
    const std::vector<unsigned char> plain =
        DrawParallaxQuadWith("parallax_diffuse_nocaustics.fp", lightZ, 0.0f, units);
    EXPECT_TRUE(caustic == plain) << "the two programs differ at weight 0";
    int lit = 0;
    for (size_t i = 0; i < plain.size(); i += 4) lit += plain[i] > 20 ? 1 : 0;
    EXPECT_GT(lit, static_cast<int>(plain.size() / 8)) << "the quad should be lit";
  }
  // At weight 1 the caustic frame shows: the programs are not simply the same.
  EXPECT_FALSE(DrawParallaxQuadWith("parallax_diffuse.fp", 2.0f, 1.0f, units) ==
               DrawParallaxQuadWith("parallax_diffuse_nocaustics.fp", 2.0f, 1.0f, units));
}

// The parallax vertex program packs its results into few interpolated vectors; each fragment
// program must still find the surface coordinate, the vector to the eye and the caustic coordinates
// where it reads them. A quad at z = 0.5 covers the window (identity matrices), so the point under a
// pixel is (x, y, 0.5) and the caustic planes' defaults give it the coordinates (x, y).
TEST(GeneratedProgramsGL, TheParallaxVertexProgramHandsEachVectorToWhereTheFragmentProgramsReadIt) {
  ASSERT_GL_CONTEXT();
  struct Case {
    const char* name;
    const char* gather;    // fills v.xyz from the fragment's inputs
    float expected[3][2];  // per channel: value = a x + b y + constant
    float constant[3];
  };
  const Case cases[] = {
      {"view vector",
       "MOV v.x, fragment.texcoord[1].w;\nMOV v.y, fragment.texcoord[2].w;\n"
       "MOV v.z, fragment.texcoord[3].w;\n",
       {{-1, 0}, {0, -1}, {0, 0}},
       {0, 0, -0.5f}},
      {"caustic coordinates",
       "MOV v.xy, fragment.texcoord[0].zwzw;\nMOV v.z, fragment.texcoord[0].x;\n",
       {{1, 0}, {0, 1}, {0.5f, 0}},
       {0, 0, 0.5f}},
  };
  const GLuint vertex = [] {
    GLint error = 0;
    const GLuint program =
        CompileProgram(GL_VERTEX_PROGRAM_ARB, ReadText(InTree("Data/ShadersNV/parallax.vp")), &error);
    EXPECT_EQ(error, -1);
    return program;
  }();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLTestContext::Reset();
    GLint error = 0;
    const std::string text = std::string("!!ARBfp1.0\nPARAM k = { 0.25, 0.5, 0.0, 1.0 };\nTEMP v;\n") +
                             c.gather + "MAD result.color.rgb, v, k.x, k.y;\nMOV result.color.a, k.w;\nEND\n";
    const GLuint fragment = CompileProgram(GL_FRAGMENT_PROGRAM_ARB, text, &error);
    ASSERT_EQ(error, -1);
    glEnable(GL_VERTEX_PROGRAM_ARB);
    glEnable(GL_FRAGMENT_PROGRAM_ARB);
    glBindProgramARB(GL_VERTEX_PROGRAM_ARB, vertex);
    glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, fragment);
    glBegin(GL_QUADS);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners) {
      glMultiTexCoord2fARB(GL_TEXTURE0_ARB, (corner[0] + 1) * 0.5f, (corner[1] + 1) * 0.5f);
      glMultiTexCoord3fARB(GL_TEXTURE1_ARB, 1, 0, 0);
      glMultiTexCoord3fARB(GL_TEXTURE2_ARB, 0, 1, 0);
      glNormal3f(0, 0, 1);
      glVertex3f(corner[0], corner[1], 0.5f);
    }
    glEnd();
    glDisable(GL_VERTEX_PROGRAM_ARB);
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
    const std::vector<unsigned char> pixels = GLTestContext::ReadPixels();
    const int width = GLTestContext::Width();
    const int height = GLTestContext::Height();
    for (const auto& at :
         {std::array<int, 2>{width / 8, height / 8}, std::array<int, 2>{width / 2, height / 4},
          std::array<int, 2>{width * 7 / 8, height * 3 / 4}}) {
      const float x = (at[0] + 0.5f) / width * 2.0f - 1.0f;
      const float y = (at[1] + 0.5f) / height * 2.0f - 1.0f;
      for (int channel = 0; channel < 3; ++channel) {
        const float value = c.expected[channel][0] * x + c.expected[channel][1] * y + c.constant[channel];
        const float colour = (0.5f + 0.25f * value) * 255.0f;
        const size_t index = (static_cast<size_t>(at[1]) * width + at[0]) * 4 + channel;
        EXPECT_NEAR(pixels[index], colour, 2.0f) << "channel " << channel << " at " << at[0] << "," << at[1];
      }
    }
  }
}

// The creature loads from the path the program asks for, with its textures and an animation that
// moves it, and its feet land on the hall's floor once placed as the program places it.
TEST(GeneratedModelsGL, CreatureLoadsAnimatesAndStandsOnTheFloor) {
  ASSERT_GL_CONTEXT();
  CMD5Model creature;
  ASSERT_TRUE(creature.LoadMesh((Tree().root + "/data\\Models\\hellknight\\hellknight.md5mesh").c_str()));
  ASSERT_GE(creature.animationCount, 1);
  ASSERT_EQ(creature.meshCount, 1);
  EXPECT_GT(creature.meshes[0].colorTexture, 0);
  EXPECT_GT(creature.meshes[0].normalTexture, 0);
  EXPECT_GT(creature.meshes[0].heightTexture, 0);

  creature.Animate(0);
  const std::vector<CMD5Vertex> first = creature.meshes[0].vertices;
  creature.Animate(12);
  float moved = 0.0f;
  for (size_t i = 0; i < first.size(); ++i) {
    const CVector3& a = first[i].position;
    const CVector3& b = creature.meshes[0].vertices[i].position;
    moved = std::max(moved, std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z));
  }
  EXPECT_GT(moved, 2.0f);

  CMatrix4 world;
  world.Identity();
  world.Scale(0.6f, 0.6f, 0.6f);
  world.RotateEuler(-kPi / 2, 0, 0);
  world.Translate(CVector3(-380, 0, 65));
  float lowest = 1e9f;
  CVector3 foot;
  for (const CMD5Vertex& vertex : creature.meshes[0].vertices) {
    CVector3 p;
    CMatrix4::TransformPoint(p, world, vertex.position);
    if (p.y < lowest) lowest = p.y, foot = p;
  }
  EXPECT_NEAR(foot.y, 0.0f, 0.5f);
  // Inside the hall: west of the dividing wall at x = -140, within the side walls.
  EXPECT_GT(foot.x, -400.0f);
  EXPECT_LT(foot.x, -140.0f);
  EXPECT_GT(foot.z, -240.0f);
  EXPECT_LT(foot.z, 360.0f);
}

// The creature's skin is closed in its bind pose and in a bent frame of its idle, within its
// triangle budget; its elbows, knees and spine are shared between the bones on either side, so they
// bend smoothly; and the idle's last frame runs into its first without a jump.
TEST(GeneratedModelsGL, CreatureIsClosedBendsAtItsJointsAndLoops) {
  ASSERT_GL_CONTEXT();
  CMD5Model creature;
  ASSERT_TRUE(creature.LoadMesh((Tree().root + "/data\\Models\\hellknight\\hellknight.md5mesh").c_str()));
  ASSERT_EQ(creature.meshCount, 1);
  ASSERT_GE(creature.animationCount, 1);
  const CMD5Mesh& mesh = creature.meshes[0];
  EXPECT_GE(mesh.triangleCount, 2000);
  EXPECT_LE(mesh.triangleCount, 4000);
  const auto positions = [&]() {
    std::vector<CVector3> out;
    for (const CMD5Vertex& vertex : mesh.vertices) out.push_back(vertex.position);
    return out;
  };
  const auto openEdges = [&]() {
    std::vector<std::array<long, 3>> keys;
    for (const CMD5Vertex& vertex : mesh.vertices)
      keys.push_back({std::lround(vertex.position.x * 256.0f), std::lround(vertex.position.y * 256.0f),
                      std::lround(vertex.position.z * 256.0f)});
    return OpenOrTangledEdges(mesh.triangles, WeldIds(keys));
  };
  EXPECT_EQ(openEdges(), 0) << "bind pose";

  // Across each of these joints the vertices pass from the parent bone to the joint's own bone in
  // steps (some mostly on one, some mostly on the other, some shared), not at one seam, and every
  // vertex's weights sum to one.
  const auto jointIndex = [&](const char* name) {
    for (int j = 0; j < creature.jointCount; ++j)
      if (std::strncmp(creature.joints[j].name, name, 64) == 0) return j;
    return -1;
  };
  for (const char* name : {"spine", "chest", "l_elbow", "r_elbow", "l_knee", "r_knee", "tail2"}) {
    const int joint = jointIndex(name);
    ASSERT_GE(joint, 0) << name;
    const int parent = creature.joints[joint].parentIndex;
    float lowestShare = 1.0f, highestShare = 0.0f;
    for (const CMD5Vertex& vertex : mesh.vertices) {
      float total = 0.0f, onJoint = 0.0f, onParent = 0.0f;
      for (int w = vertex.firstWeight; w < vertex.firstWeight + vertex.weightCount; ++w) {
        if (mesh.weights[w].joint == joint) onJoint += mesh.weights[w].bias;
        if (mesh.weights[w].joint == parent) onParent += mesh.weights[w].bias;
        total += mesh.weights[w].bias;
      }
      EXPECT_NEAR(total, 1.0f, 1e-3f);
      EXPECT_LE(vertex.weightCount, 3);
      if (onJoint > 0.0f && onParent > 0.0f) {
        lowestShare = std::min(lowestShare, onJoint);
        highestShare = std::max(highestShare, onJoint);
      }
    }
    EXPECT_LT(lowestShare, 0.4f) << name;
    EXPECT_GT(highestShare, 0.6f) << name;
  }

  const int frames = creature.animations[0].frameCount;
  ASSERT_GT(frames, 2);
  const auto largestMove = [](const std::vector<CVector3>& a, const std::vector<CVector3>& b) {
    float largest = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
      largest = std::max(
          largest, std::fabs(a[i].x - b[i].x) + std::fabs(a[i].y - b[i].y) + std::fabs(a[i].z - b[i].z));
    return largest;
  };
  std::vector<std::vector<CVector3>> posed;
  for (int frame = 0; frame < frames; ++frame) {
    creature.Animate(frame);
    posed.push_back(positions());
    if (frame == frames / 3) {
      EXPECT_EQ(openEdges(), 0) << "frame " << frame;
    }
  }
  float largestStep = 0.0f;
  for (int frame = 1; frame < frames; ++frame)
    largestStep = std::max(largestStep, largestMove(posed[frame - 1], posed[frame]));
  EXPECT_GT(largestStep, 0.0f);
  EXPECT_LE(largestMove(posed[frames - 1], posed[0]), largestStep * 1.5f);
}

TEST(GeneratedModelsGL, PlayerLoadsWithEveryImageOfItsSkins) {
  ASSERT_GL_CONTEXT();
  CMD3Player player;
  player.Load((Tree().root + "/Data//Models//nrk").c_str(), "default");
  for (const CMD3Model* part : {&player.lower, &player.upper, &player.head}) {
    ASSERT_EQ(part->surfaces.size(), 1u);
    // Colour, normal, height and gloss images, each loaded into the part's own records.
    EXPECT_EQ(part->textureCount, 4) << part->fileName;
    for (int i = 0; i < part->textureCount; ++i) EXPECT_GT(part->textureNames[i], 0u) << part->fileName;
  }
  EXPECT_GT(player.animations[22].numFrames, 0);
  EXPECT_GT(player.animations[11].numFrames, 0);
}
