#include "scene/BSPTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lighting/LightManager.h"
#include "renderer/Camera.h"
#include "renderer/Renderer.h"
#include "scene/3DSLoader.h"
#include "support/GLTestContext.h"
#include "writers/ThreeDSWriter.h"

namespace {

GLuint MakeTexture(int width, int height, const std::vector<unsigned char>& rgba) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}

GLuint SolidTexture(unsigned char r, unsigned char g, unsigned char b) {
  return MakeTexture(1, 1, {r, g, b, 255});
}

GLuint MakeProgram(GLenum target, const std::string& text) {
  GLuint name = 0;
  glGenProgramsARB(1, &name);
  glBindProgramARB(target, name);
  glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(text.size()), text.c_str());
  GLint errorPosition = 0;
  glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorPosition);
  EXPECT_EQ(errorPosition, -1) << glGetString(GL_PROGRAM_ERROR_STRING_ARB);
  glBindProgramARB(target, 0);
  return name;
}

// Stand-ins for the parallax programs: positions through the matrices, texture unit 0 for colour.
// The vertex program lights by GL_LIGHT0 from the vertex normal, scaled by environment 4.
const char* const kVertexProgram =
    "!!ARBvp1.0\n"
    "PARAM mvp[4] = { state.matrix.mvp };\n"
    "PARAM mv[4] = { state.matrix.modelview };\n"
    "PARAM mvit[4] = { state.matrix.modelview.invtrans };\n"
    "PARAM lightPosition = state.light[0].position;\n"
    "TEMP eye, normal, toLight, d;\n"
    "DP4 result.position.x, mvp[0], vertex.position;\n"
    "DP4 result.position.y, mvp[1], vertex.position;\n"
    "DP4 result.position.z, mvp[2], vertex.position;\n"
    "DP4 result.position.w, mvp[3], vertex.position;\n"
    "DP4 eye.x, mv[0], vertex.position;\n"
    "DP4 eye.y, mv[1], vertex.position;\n"
    "DP4 eye.z, mv[2], vertex.position;\n"
    "DP3 normal.x, mvit[0], vertex.normal;\n"
    "DP3 normal.y, mvit[1], vertex.normal;\n"
    "DP3 normal.z, mvit[2], vertex.normal;\n"
    "SUB toLight.xyz, lightPosition, eye;\n"
    "DP3 d.w, toLight, toLight;\n"
    "RSQ d.w, d.w;\n"
    "MUL toLight.xyz, toLight, d.w;\n"
    "DP3 d.x, normal, toLight;\n"
    "MAX d.x, d.x, 0.0;\n"
    "MUL d, state.light[0].diffuse, d.x;\n"
    "MUL result.color, d, program.env[4];\n"
    "MOV result.texcoord[0], vertex.texcoord[0];\n"
    "END\n";
// Ambient: the colour map times the third map, both at the surface's (u, v).
const char* const kAmbientProgram =
    "!!ARBfp1.0\n"
    "TEMP colour, third;\n"
    "TEX colour, fragment.texcoord[0], texture[0], 2D;\n"
    "TEX third, fragment.texcoord[0], texture[2], 2D;\n"
    "MUL result.color, colour, third;\n"
    "END\n";
// Light: the colour map times the light, times the material's light parameter.
const char* const kLightProgram =
    "!!ARBfp1.0\n"
    "TEMP colour;\n"
    "TEX colour, fragment.texcoord[0], texture[0], 2D;\n"
    "MUL colour, colour, fragment.color;\n"
    "MUL result.color, colour, program.env[5];\n"
    "END\n";

class BSPTreeDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    GLTestContext::Reset();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColor4f(1, 1, 1, 1);
    savedCaps = CRenderer::Instance()->caps;
  }
  void TearDown() override {
    if (!GLTestContext::Open()) return;
    CRenderer::Instance()->caps = savedCaps;
    for (GLuint texture : textures) glDeleteTextures(1, &texture);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CCW);
  }

  GLuint Keep(GLuint texture) {
    textures.push_back(texture);
    return texture;
  }

  // A square wall in the plane z = z, facing -z (towards the cameras here) and wound to match, with (u, v)
  // running from 0 to 1 along x and y, as two level triangles.
  void Wall(float z, float x0, float x1, float y0, float y1, const CMaterial& material) {
    const CVector3 corners[4] = {CVector3(x0, y0, z), CVector3(x1, y0, z), CVector3(x1, y1, z),
                                 CVector3(x0, y1, z)};
    const CVector3 uv[4] = {CVector3(0, 0, 0), CVector3(1, 0, 0), CVector3(1, 1, 0), CVector3(0, 1, 0)};
    const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& t : triangles) {
      auto polygon = std::make_unique<CPolygon>(corners[t[0]], corners[t[1]], corners[t[2]]);
      const CVector3 triangleUV[3] = {uv[t[0]], uv[t[1]], uv[t[2]]};
      polygon->SetTexCoords(triangleUV);
      polygon->SetMaterial(material);
      polygon->SetNormal(CVector3(0, 0, -1));
      level.push_back(polygon.get());
      owned.push_back(std::move(polygon));
    }
  }

  CMaterial Textured(GLuint texture) {
    CMaterial material;
    material.maps[0].used = 1;
    material.maps[0].texture = texture;
    return material;
  }

  // The view of an orthographic camera over x, y in -20..20 looking along +z; the tree's camera
  // keeps its own position (the drawing order) and gets this view's frustum unless told otherwise.
  void LoadOrthographicView(CCamera& camera, bool frustumFromView = true) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-20, 20, -20, 20, 100, -100);
    CMatrix4 projection;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (frustumFromView) camera.frustum.Extract(CMatrix4::IdentityMatrix(), projection);
  }

  // x and y in world units of the orthographic view.
  void PixelAt(float x, float y, unsigned char rgba[4]) {
    const int px = static_cast<int>((x + 20.0f) / 40.0f * GLTestContext::Width());
    const int py = static_cast<int>((y + 20.0f) / 40.0f * GLTestContext::Height());
    GLTestContext::Pixel(px, py, rgba);
  }

  CCamera ProgramCamera(const CVector3& position) {
    CCamera camera(1.5707964f, 0.75f, 1.0f, 10000000.0f, position);
    camera.Update(0.0f);
    return camera;
  }

  std::vector<std::unique_ptr<CPolygon>> owned;
  std::vector<CPolygon*> level;
  std::vector<GLuint> textures;
  CCapabilities savedCaps;
};

TEST_F(BSPTreeDrawTest, TheAmbientPassShowsTheTextureThroughThePrograms) {
  CMaterial material =
      Textured(Keep(MakeTexture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255})));
  material.maps[2].texture = Keep(SolidTexture(128, 128, 128));
  material.maps[2].used = 1;
  material.vertexProgram = MakeProgram(GL_VERTEX_PROGRAM_ARB, kVertexProgram);
  material.hasVertexProgram = 1;
  material.ambientProgram = MakeProgram(GL_FRAGMENT_PROGRAM_ARB, kAmbientProgram);
  material.hasAmbientProgram = 1;
  Wall(10.0f, -5, 5, -5, 5, material);
  CBSPTree tree(level);
  tree.Triangulate();

  // The program's camera at the origin: the wall covers the middle half of the picture's width.
  CCamera camera = ProgramCamera(CVector3(0, 0, 0));
  tree.Render(RENDER_PASS_AMBIENT, camera, nullptr, true);

  const int w = GLTestContext::Width(), h = GLTestContext::Height();
  unsigned char left[4], right[4], outside[4];
  GLTestContext::Pixel(w * 3 / 8, h / 2, left);
  GLTestContext::Pixel(w * 5 / 8, h / 2, right);
  GLTestContext::Pixel(w / 8, h / 2, outside);
  // Red on the left half of the wall, green on the right, both through the half-grey third map.
  EXPECT_NEAR(left[0], 128, 3);
  EXPECT_EQ(left[1], 0);
  EXPECT_EQ(right[0], 0);
  EXPECT_NEAR(right[1], 128, 3);
  EXPECT_EQ(outside[0] + outside[1] + outside[2], 0);
  // The pass leaves the programs off and the texture units empty.
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
  EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
  GLint bound = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0);
  glDeleteProgramsARB(1, &material.vertexProgram);
  glDeleteProgramsARB(1, &material.ambientProgram);
}

TEST_F(BSPTreeDrawTest, ARootBoxOutsideTheFrustumDrawsNothingEvenWithoutCulling) {
  const CMaterial white = Textured(Keep(SolidTexture(255, 255, 255)));
  // The program camera at the origin looks along +z; the orthographic view shows both places.
  const struct {
    float z;
    bool drawn;
  } cases[] = {{10.0f, true}, {-10.0f, false}};
  for (const auto& c : cases) {
    level.clear();
    Wall(c.z, -5, 5, -5, 5, white);
    CBSPTree tree(level);
    tree.Triangulate();
    GLTestContext::Reset();
    CCamera camera = ProgramCamera(CVector3(0, 0, 0));
    LoadOrthographicView(camera, false);
    tree.Render(RENDER_PASS_TEXTURED, camera, nullptr, false);
    unsigned char centre[4];
    PixelAt(0, 0, centre);
    EXPECT_EQ(centre[0], c.drawn ? 255 : 0) << "wall at z " << c.z;
  }
}

TEST_F(BSPTreeDrawTest, CullingLeavesOutNodesOutsideTheFrustum) {
  // Two walls facing the same way make two leaves: one ahead of the program camera, one far to its
  // side. The orthographic view would show both.
  const CMaterial white = Textured(Keep(SolidTexture(255, 255, 255)));
  Wall(10.0f, -5, 5, -5, 5, white);
  Wall(15.0f, 12, 18, -5, 5, white);
  CBSPTree tree(level);
  tree.Triangulate();
  ASSERT_FALSE(tree.root->isLeaf);
  for (bool cull : {false, true}) {
    GLTestContext::Reset();
    CCamera camera = ProgramCamera(CVector3(0, 0, 0));
    // Narrow the tree's view: the side wall's box lies right of the right plane.
    camera.frustum.planes[FRUSTUM_RIGHT] = CPlane(-1, 0, 0, 10);
    LoadOrthographicView(camera, false);
    tree.Render(RENDER_PASS_TEXTURED, camera, nullptr, cull);
    unsigned char ahead[4], side[4];
    PixelAt(0, 0, ahead);
    PixelAt(15, 0, side);
    EXPECT_EQ(ahead[0], 255) << "cull " << cull;
    EXPECT_EQ(side[0], cull ? 0 : 255) << "cull " << cull;
  }
}

TEST_F(BSPTreeDrawTest, TheNearSideOfEachSplitterIsDrawnFirst) {
  // Red wall at z = 10 in front of a blue one at z = 20, both facing -z and covering the same
  // pixels. With the depth test off the wall drawn last is the one seen.
  Wall(10.0f, -5, 5, -5, 5, Textured(Keep(SolidTexture(255, 0, 0))));
  Wall(20.0f, -5, 5, -5, 5, Textured(Keep(SolidTexture(0, 0, 255))));
  CBSPTree tree(level);
  tree.Triangulate();
  ASSERT_FALSE(tree.root->isLeaf);
  ASSERT_FLOAT_EQ(tree.root->splitter->planeD, 10.0f);
  const struct {
    float eyeZ;
    bool redLast;
  } cases[] = {{0.0f, false}, {10.0f, false}, {10.005f, false}, {15.0f, true}, {30.0f, true}};
  for (const auto& c : cases) {
    GLTestContext::Reset();
    CCamera camera = ProgramCamera(CVector3(0, 0, 0));
    camera.position.Set(0, 0, c.eyeZ);
    LoadOrthographicView(camera);
    tree.Render(RENDER_PASS_TEXTURED, camera, nullptr, false);
    unsigned char centre[4];
    PixelAt(0, 0, centre);
    EXPECT_EQ(centre[0], c.redLast ? 255 : 0) << "eye at z " << c.eyeZ;
    EXPECT_EQ(centre[2], c.redLast ? 0 : 255) << "eye at z " << c.eyeZ;
  }
}

TEST_F(BSPTreeDrawTest, TheBlackPassPaintsThePolygonsBlack) {
  Wall(10.0f, -5, 5, -5, 5, Textured(Keep(SolidTexture(255, 255, 255))));
  CBSPTree tree(level);
  tree.Triangulate();
  CCamera camera = ProgramCamera(CVector3(0, 0, 0));
  LoadOrthographicView(camera);
  unsigned char centre[4];
  tree.Render(RENDER_PASS_TEXTURED, camera, nullptr, true);
  PixelAt(0, 0, centre);
  ASSERT_EQ(centre[0], 255);
  tree.Render(RENDER_PASS_BLACK, camera, nullptr, true);
  PixelAt(0, 0, centre);
  EXPECT_EQ(centre[0] + centre[1] + centre[2], 0);
}

TEST_F(BSPTreeDrawTest, OnlyTrianglesAreDrawnSoAQuadShowsOnceTriangulated) {
  auto quad = std::make_unique<CPolygon>(CVector3(-5, -5, 10), CVector3(-5, 5, 10), CVector3(5, 5, 10),
                                         CVector3(5, -5, 10));
  quad->SetMaterial(Textured(Keep(SolidTexture(255, 255, 255))));
  level.push_back(quad.get());
  owned.push_back(std::move(quad));
  CBSPTree tree(level);
  CCamera camera = ProgramCamera(CVector3(0, 0, 0));
  LoadOrthographicView(camera);
  unsigned char centre[4];
  tree.Render(RENDER_PASS_TEXTURED, camera, nullptr, true);
  PixelAt(0, 0, centre);
  EXPECT_EQ(centre[0], 0);
  tree.Triangulate();
  tree.Render(RENDER_PASS_TEXTURED, camera, nullptr, true);
  PixelAt(0, 0, centre);
  EXPECT_EQ(centre[0], 255);
}

TEST_F(BSPTreeDrawTest, TheLightPassLightsWhatFacesTheCurrentLight) {
  CMaterial material = Textured(Keep(SolidTexture(255, 255, 255)));
  material.vertexProgram = MakeProgram(GL_VERTEX_PROGRAM_ARB, kVertexProgram);
  material.hasVertexProgram = 1;
  material.lightProgram = MakeProgram(GL_FRAGMENT_PROGRAM_ARB, kLightProgram);
  material.hasLightProgram = 1;
  material.lightParameter = 0.5f;
  Wall(10.0f, -5, 5, -5, 5, material);
  CBSPTree tree(level);
  tree.Triangulate();

  // One light far in front of the wall (on the side its normal faces), one far behind it.
  CLight front, back;
  front.color.Set(1, 1, 1);
  front.position.Set(0, 0, -1000);
  front.attenuation.Set(1, 0, 0);
  back = front;
  back.position.Set(0, 0, 1000);
  CLightManager lights;
  lights.AddLight(&front);
  lights.AddLight(&back);

  const struct {
    int light;
    int expected;
  } cases[] = {{0, 128}, {1, 0}};
  for (const auto& c : cases) {
    GLTestContext::Reset();
    CCamera camera = ProgramCamera(CVector3(0, 0, 0));
    LoadOrthographicView(camera);
    lights.SelectLight(c.light);
    tree.Render(RENDER_PASS_LIGHT, camera, &lights, true);
    unsigned char centre[4];
    PixelAt(0, 0, centre);
    EXPECT_NEAR(centre[0], c.expected, 3) << "light " << c.light;
  }
  EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
  GLint program = -1;
  glGetProgramivARB(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_BINDING_ARB, &program);
  EXPECT_EQ(program, 0);
  glDeleteProgramsARB(1, &material.vertexProgram);
  glDeleteProgramsARB(1, &material.lightProgram);
}

// Two walls side by side in one leaf: the left one names a red colour map, the right one none. In
// both passes the right wall samples nothing: a polygon's material sets every unit its programs
// read, whatever the polygon before it bound.
TEST_F(BSPTreeDrawTest, APolygonNeverSamplesTheMapsOfThePolygonBefore) {
  const GLuint vertexProgram = MakeProgram(GL_VERTEX_PROGRAM_ARB, kVertexProgram);
  const GLuint white = Keep(SolidTexture(255, 255, 255));
  CMaterial red = Textured(Keep(SolidTexture(255, 0, 0)));
  CMaterial none;
  for (CMaterial* material : {&red, &none}) {
    material->vertexProgram = vertexProgram;
    material->hasVertexProgram = 1;
    material->ambientProgram = MakeProgram(GL_FRAGMENT_PROGRAM_ARB, kAmbientProgram);
    material->hasAmbientProgram = 1;
    material->lightProgram = MakeProgram(GL_FRAGMENT_PROGRAM_ARB, kLightProgram);
    material->hasLightProgram = 1;
    material->lightParameter = 1.0f;
    material->maps[2].texture = white;
    material->maps[2].used = 1;
  }
  Wall(10.0f, -10, -1, -5, 5, red);
  Wall(10.0f, 1, 10, -5, 5, none);
  CBSPTree tree(level);
  tree.Triangulate();
  ASSERT_TRUE(tree.root->isLeaf);

  CLight light;
  light.color.Set(1, 1, 1);
  light.position.Set(0, 0, -1000);
  CLightManager lights;
  lights.AddLight(&light);
  const struct {
    RenderPass pass;
    int rightRed;
  } cases[] = {{RENDER_PASS_AMBIENT, 0}, {RENDER_PASS_LIGHT, 0}};
  for (const auto& c : cases) {
    GLTestContext::Reset();
    CCamera camera = ProgramCamera(CVector3(0, 0, 0));
    LoadOrthographicView(camera);
    lights.SelectLight(0);
    tree.Render(c.pass, camera, &lights, true);
    unsigned char left[4], right[4];
    PixelAt(-5, 0, left);
    PixelAt(5, 0, right);
    EXPECT_EQ(left[0], 255) << "pass " << c.pass;
    EXPECT_EQ(right[0], c.rightRed) << "pass " << c.pass;
    EXPECT_EQ(right[1], 0) << "pass " << c.pass;
  }
  CRenderer::Instance()->ResetTextureUnits();
  glDeleteProgramsARB(1, &vertexProgram);
  for (const CMaterial* material : {&red, &none}) {
    glDeleteProgramsARB(1, &material->ambientProgram);
    glDeleteProgramsARB(1, &material->lightProgram);
  }
}

// A level triangle made as the level makes it: through a 3DS file of our writer and the engine's
// reader, with the file's vertex normal of its first vertex as its plane normal.
std::unique_ptr<CPolygon> LevelBuiltTriangle(const CVector3& p0, const CVector3& p1, const CVector3& p2) {
  writers::ThreeDSScene scene;
  writers::ThreeDSMesh mesh;
  mesh.name = "BSPprism";
  // The file is Z up: engine (x, y, z) is file (x, -z, y).
  for (const CVector3& p : {p0, p1, p2}) mesh.positions.insert(mesh.positions.end(), {p.x, -p.z, p.y});
  mesh.indices = {0, 1, 2};
  scene.meshes.push_back(mesh);
  EXPECT_TRUE(writers::Write3DS("prism_triangle.3DS", scene));
  C3DSLoader loader;
  C3DSModel model;
  EXPECT_TRUE(loader.Import3DS(&model, "prism_triangle.3DS"));
  if (model.objects.empty() || model.objects[0].faces.empty()) return std::make_unique<CPolygon>(p0, p1, p2);
  const C3DSObject& object = model.objects[0];
  const int* corner = object.faces[0].vertIndex;
  auto triangle =
      std::make_unique<CPolygon>(object.verts[corner[0]], object.verts[corner[1]], object.verts[corner[2]]);
  triangle->SetNormal(object.normals[corner[0]]);
  return triangle;
}

// The frame's stencil fill state before the level's shadow volumes.
void BeginShadowFill() {
  glClear(GL_STENCIL_BUFFER_BIT);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, ~0u);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_FALSE);
}

TEST_F(BSPTreeDrawTest, ShadowVolumesMarkTheShadowInTheStencilInEveryStencilMode) {
  // A small triangle of the level at z = 20 facing +z, away from a light at z = 5, and a receiving
  // wall at z = 50 already in the depth buffer. The shadow falls on the wall's middle. It is made
  // as the level makes it, so its normal is the file's, which points against the constructor's.
  auto triangle = LevelBuiltTriangle(CVector3(-2, -2, 20), CVector3(2, -2, 20), CVector3(0, 2, 20));
  ASSERT_NEAR(triangle->normal.z, 1.0f, 1e-5f);
  ASSERT_EQ(triangle->ClassifyPoint(CVector3(0, 0, 5)), CPolygon::BEHIND);
  level.push_back(triangle.get());
  owned.push_back(std::move(triangle));
  CBSPTree tree(level);
  tree.Triangulate();

  CLight light;
  CLightManager lights;
  lights.AddLight(&light);
  enum { SEPARATE, TWO_SIDED, TWO_PASS };
  const struct {
    const char* mode;
    int modeCode;
    float lightZ;
    bool shadow;
  } cases[] = {
      {"separate", SEPARATE, 5.0f, true},
      {"two-sided", TWO_SIDED, 5.0f, true},
      {"two-pass", TWO_PASS, 5.0f, true},
      {"light in front", SEPARATE, 30.0f, false},
      {"light on the plane", SEPARATE, 19.995f, false},
  };
  CRenderer* renderer = CRenderer::Instance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    renderer->caps = savedCaps;
    if (c.modeCode == TWO_SIDED) renderer->caps.separateStencil = 0;
    if (c.modeCode == TWO_PASS) renderer->caps.stencilWrap = 0;
    GLTestContext::Reset();
    CCamera camera = ProgramCamera(CVector3(0, 0, 0));
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glBegin(GL_QUADS);
    glVertex3f(-100, -100, 50);
    glVertex3f(-100, 100, 50);
    glVertex3f(100, 100, 50);
    glVertex3f(100, -100, 50);
    glEnd();

    light.position.Set(0, 0, c.lightZ);
    lights.SelectLight(0);
    BeginShadowFill();
    tree.Render(RENDER_PASS_SHADOW_VOLUME, camera, &lights, false);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);

    const int w = GLTestContext::Width(), h = GLTestContext::Height();
    // The middle of the picture looks through the triangle onto its shadow, counted once in every
    // mode; the corner and the bottom do not.
    EXPECT_EQ(GLTestContext::StencilAt(w / 2, h / 2), c.shadow ? 1 : 0);
    EXPECT_EQ(GLTestContext::StencilAt(w / 10, h / 10), 0);
    EXPECT_EQ(GLTestContext::StencilAt(w / 2, h / 10), 0);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST_TWO_SIDE_EXT));
  }
}

}  // namespace
