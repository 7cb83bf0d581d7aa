// Stencil shadows as a person sees them: a floor lit from above by one light, with a box object
// and a level triangle between them, drawn in the frame's order (ambient floor, volumes into the
// stencil buffer, additive lit floor where the stencil is 0) through the engine's own camera.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lighting/LightManager.h"
#include "lighting/ShadowVolumes.h"
#include "math/Matrix4.h"
#include "physics/Object.h"
#include "physics/ObjectFixtures.h"
#include "physics/ObjectManager.h"
#include "renderer/Camera.h"
#include "renderer/Renderer.h"
#include "scene/3DSLoader.h"
#include "scene/BSPTree.h"
#include "scene/Polygon.h"
#include "support/DemoLevel.h"
#include "support/GLTestContext.h"
#include "writers/ThreeDSWriter.h"

namespace {

constexpr float kFloorHalfSize = 100.0f;
constexpr float kAmbientGrey = 0.25f;
constexpr float kLitGrey = 0.5f;
constexpr float kHalfPi = 1.5707964f;
constexpr int kModes[] = {CShadowVolumes::SEPARATE, CShadowVolumes::TWO_SIDED, CShadowVolumes::TWO_PASS};

// Puts the chosen mode back whatever a test forced.
struct ForcedMode {
  explicit ForcedMode(int mode) { CShadowVolumes::ForceMode(static_cast<CShadowVolumes::StencilMode>(mode)); }
  ~ForcedMode() { CShadowVolumes::ForceMode(CShadowVolumes::kChosenByDriver); }
};

// The engine's camera looking straight down from `position`.
CCamera DownwardCamera(const CVector3& position) {
  CCamera camera(1.2f, 1.0f, 1.0f, 10000000.0f, position);
  camera.pitch = kHalfPi;
  return camera;
}

// Window pixel of a world point under the camera's matrices; false when it is off screen.
bool PixelOf(const CCamera& camera, const CVector3& world, int& px, int& py) {
  CMatrix4 viewProjection;
  CMatrix4::Multiply(viewProjection, camera.projection, camera.view);
  const float* m = viewProjection.m;
  const float x = m[0] * world.x + m[4] * world.y + m[8] * world.z + m[12];
  const float y = m[1] * world.x + m[5] * world.y + m[9] * world.z + m[13];
  const float w = m[3] * world.x + m[7] * world.y + m[11] * world.z + m[15];
  if (w <= 0.0f) return false;
  px = static_cast<int>((x / w * 0.5f + 0.5f) * GLTestContext::Width());
  py = static_cast<int>((y / w * 0.5f + 0.5f) * GLTestContext::Height());
  return px >= 0 && py >= 0 && px < GLTestContext::Width() && py < GLTestContext::Height();
}

// Where the ray from the light through p meets the floor (y = 0).
CVector3 FloorShadowOf(const CVector3& light, const CVector3& p) {
  const float t = light.y / (light.y - p.y);
  return CVector3(light.x + (p.x - light.x) * t, 0.0f, light.z + (p.z - light.z) * t);
}

void DrawFloor(float grey) {
  glColor3f(grey, grey, grey);
  glBegin(GL_QUADS);
  glVertex3f(-kFloorHalfSize, 0.0f, -kFloorHalfSize);
  glVertex3f(-kFloorHalfSize, 0.0f, kFloorHalfSize);
  glVertex3f(kFloorHalfSize, 0.0f, kFloorHalfSize);
  glVertex3f(kFloorHalfSize, 0.0f, -kFloorHalfSize);
  glEnd();
}

// A triangle made the way the level makes its triangles: written to a 3DS file by our writer, read
// back by the engine's reader, built with the triangle constructor and then given the file's
// vertex normal of its first vertex as its plane normal. That normal points to the side the
// triangle is seen from, the opposite of the constructor's, and it decides which triangles cast.
CPolygon LevelBuiltTriangle(const CVector3& p0, const CVector3& p1, const CVector3& p2) {
  writers::ThreeDSScene scene;
  writers::ThreeDSMesh mesh;
  mesh.name = "BSPshadow";
  // The file is Z up: engine (x, y, z) is file (x, -z, y).
  for (const CVector3& p : {p0, p1, p2}) mesh.positions.insert(mesh.positions.end(), {p.x, -p.z, p.y});
  mesh.indices = {0, 1, 2};
  scene.meshes.push_back(mesh);
  const char* path = "level_triangle.3DS";
  EXPECT_TRUE(writers::Write3DS(path, scene));
  C3DSLoader loader;
  C3DSModel model;
  EXPECT_TRUE(loader.Import3DS(&model, path));
  EXPECT_EQ(model.objects.size(), 1u);
  if (model.objects.empty() || model.objects[0].faces.empty()) return CPolygon(p0, p1, p2);
  const C3DSObject& object = model.objects[0];
  const int* corner = object.faces[0].vertIndex;
  CPolygon triangle(object.verts[corner[0]], object.verts[corner[1]], object.verts[corner[2]]);
  const CVector3 constructed = triangle.normal;
  triangle.SetNormal(object.normals[corner[0]]);
  EXPECT_LT(constructed.Dot(triangle.normal), -0.99f) << "the file's normal should face the other way";
  return triangle;
}

// A horizontal level triangle at `height` over x in [x0, x0 + size] and z in [z0 - size, z0],
// with its right angle at (x0 + size, z0), seen from below (a ceiling), so that a light above it is
// behind its plane.
CPolygon LevelTriangle(float x0, float height, float z0, float size) {
  return LevelBuiltTriangle(CVector3(x0, height, z0), CVector3(x0 + size, height, z0 - size),
                            CVector3(x0 + size, height, z0));
}

class ShadowVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    light.position.Set(-30.0f, 50.0f, 0.0f);
    light.color.Set(1.0f, 1.0f, 1.0f);
    light.attenuation.Set(1.0f, 0.0f, 0.0f);
    lights.AddLight(&light);
  }

  // A 4 x 4 x 4 box object placed with its centre at `centre`; `openTop` leaves out its two top
  // faces (y = high), so that its rim has no neighbours.
  CObject* AddBox(const CVector3& centre, bool openTop) { return AddBoxTo(manager, centre, openTop); }

  CObject* AddBoxTo(CObjectManager& owner, const CVector3& centre, bool openTop) {
    fixtures::WriteDefinition(false, "shadowbox", fixtures::Definition("BOX", "WOOD"));
    C3DSModel model = fixtures::BoxModel("shadowbox", -2, -2, -2, 2, 2, 2);
    if (openTop) {
      std::vector<C3DSFace>& faces = model.objects[0].faces;
      std::vector<C3DSFace> kept;
      for (const C3DSFace& face : faces) {
        bool top = true;
        for (int c = 0; c < 3; ++c) top = top && (face.vertIndex[c] & 2);
        if (!top) kept.push_back(face);
      }
      faces = kept;
      model.objects[0].numFaces = static_cast<int>(kept.size());
    }
    objects.push_back(std::make_unique<CObject>());
    CObject* object = objects.back().get();
    EXPECT_TRUE(object->LoadFromModel(model, 0, false));
    EXPECT_TRUE(owner.AddDynamicObject(object, false, centre.x, centre.y, centre.z, 0, 0, 0, 0, 0, 0));
    return object;
  }

  // One frame in the engine's order for one light. Returns the stencil buffer as the volumes
  // left it; the colour buffer then holds the finished image. `occluder` draws depth-writing
  // geometry in the ambient pass, between the camera and the scene.
  std::vector<unsigned char> DrawFrame(CCamera& camera, CBSPTree* tree, void (*occluder)() = nullptr) {
    return DrawFrameOf(manager, camera, tree, occluder);
  }

  std::vector<unsigned char> DrawFrameOf(CObjectManager& manager, CCamera& camera, CBSPTree* tree,
                                         void (*occluder)()) {
    GLTestContext::Reset();
    camera.Update(0.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    DrawFloor(kAmbientGrey);
    if (occluder) occluder();
    drawnInAmbient = manager.DrawDynamicObjects(camera, &lights, RENDER_PASS_BLACK);

    lights.SelectLight(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glDepthFunc(GL_LESS);
    glColorMask(0, 0, 0, 0);
    glDepthMask(GL_FALSE);
    manager.DrawDynamicShadowVolumes(camera, &lights);
    manager.DrawStaticShadowVolumes(camera, &lights);
    if (tree) tree->Render(RENDER_PASS_SHADOW_VOLUME, camera, &lights, false);
    std::vector<unsigned char> stencil = GLTestContext::ReadStencil();

    glColorMask(1, 1, 1, 1);
    glDepthFunc(GL_EQUAL);
    glStencilFunc(GL_EQUAL, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    DrawFloor(kLitGrey);

    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    if (splitQueries) {
      // As the frame does: queries issued, more drawn (here a near quad over the whole view that
      // would hide every box), then the counts collected.
      manager.IssueVisibilityQueries();
      glDepthFunc(GL_ALWAYS);
      glMatrixMode(GL_PROJECTION);
      glPushMatrix();
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
      glPushMatrix();
      glLoadIdentity();
      glColor3f(0.0f, 0.0f, 1.0f);
      glBegin(GL_QUADS);
      glVertex3f(-1.0f, -1.0f, -1.0f);
      glVertex3f(1.0f, -1.0f, -1.0f);
      glVertex3f(1.0f, 1.0f, -1.0f);
      glVertex3f(-1.0f, 1.0f, -1.0f);
      glEnd();
      glPopMatrix();
      glMatrixMode(GL_PROJECTION);
      glPopMatrix();
      glMatrixMode(GL_MODELVIEW);
      glDepthFunc(GL_LEQUAL);
      manager.CollectVisibilityResults();
    } else {
      manager.QueryDynamicVisibility();
      manager.QueryStaticVisibility();
    }
    glFinish();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return stencil;
  }

  unsigned char StencilOf(const std::vector<unsigned char>& stencil, const CCamera& camera,
                          const CVector3& p) {
    int px = 0, py = 0;
    EXPECT_TRUE(PixelOf(camera, p, px, py)) << p.x << ", " << p.z << " is off screen";
    return stencil[static_cast<size_t>(py) * GLTestContext::Width() + px];
  }

  int RedOf(const CCamera& camera, const CVector3& p) {
    int px = 0, py = 0;
    EXPECT_TRUE(PixelOf(camera, p, px, py));
    unsigned char rgba[4];
    GLTestContext::Pixel(px, py, rgba);
    return rgba[0];
  }

  CLight light;
  CLightManager lights;
  CObjectManager manager;
  std::vector<std::unique_ptr<CObject>> objects;
  int drawnInAmbient = -1;
  bool splitQueries = false;
};

TEST(ShadowStencilModeTest, ChoiceFollowsTheExtensionsAndWrapIsNeededForBothExtensionModes) {
  struct Case {
    bool separate, twoSide, wrap;
    int mode;
  };
  const Case cases[] = {
      {true, true, true, CShadowVolumes::SEPARATE},   {true, false, true, CShadowVolumes::SEPARATE},
      {false, true, true, CShadowVolumes::TWO_SIDED}, {true, true, false, CShadowVolumes::TWO_PASS},
      {true, false, false, CShadowVolumes::TWO_PASS}, {false, true, false, CShadowVolumes::TWO_PASS},
      {false, false, true, CShadowVolumes::TWO_PASS}, {false, false, false, CShadowVolumes::TWO_PASS},
  };
  for (const Case& c : cases) {
    CCapabilities caps;
    caps.separateStencil = c.separate;
    caps.stencilTwoSide = c.twoSide;
    caps.stencilWrap = c.wrap;
    EXPECT_EQ(CShadowVolumes::ChooseMode(caps), c.mode)
        << "separate " << c.separate << " two-side " << c.twoSide << " wrap " << c.wrap;
  }
}

TEST(ShadowStencilModeTest, ForcedModeWinsOnlyWhereTheDriverCanDoItAndUnknownModesAreRefused) {
  CCapabilities everything;
  CCapabilities noWrap;
  noWrap.stencilWrap = 0;
  {
    ForcedMode forced(CShadowVolumes::TWO_PASS);
    EXPECT_EQ(CShadowVolumes::ModeFor(everything), CShadowVolumes::TWO_PASS);
  }
  {
    ForcedMode forced(CShadowVolumes::TWO_SIDED);
    EXPECT_EQ(CShadowVolumes::ModeFor(everything), CShadowVolumes::TWO_SIDED);
    // Without wrap the two-sided mode cannot count right, so the driver's choice stands.
    EXPECT_EQ(CShadowVolumes::ModeFor(noWrap), CShadowVolumes::TWO_PASS);
    CShadowVolumes::ForceMode(static_cast<CShadowVolumes::StencilMode>(7));
    EXPECT_EQ(CShadowVolumes::ForcedMode(), CShadowVolumes::TWO_SIDED);
  }
  EXPECT_EQ(CShadowVolumes::ModeFor(everything), CShadowVolumes::SEPARATE);
}

// A forced mode that the driver cannot draw says what it lacks and what is drawn instead.
TEST(ShadowStencilModeTest, AForcedModeTheDriverLacksSaysWhatIsDrawnInstead) {
  CCapabilities everything;
  CCapabilities noTwoSide;
  noTwoSide.stencilTwoSide = 0;
  CCapabilities noSeparate;
  noSeparate.separateStencil = 0;
  struct Case {
    int mode;
    const CCapabilities* caps;
    const char* refusal;
  } cases[] = {
      {CShadowVolumes::TWO_SIDED, &noTwoSide,
       "two-sided stencil needs GL_EXT_stencil_two_side and GL_EXT_stencil_wrap, which the driver lacks; the "
       "shadows are drawn in the separate mode"},
      {CShadowVolumes::SEPARATE, &noSeparate,
       "separate stencil needs GL_ATI_separate_stencil and GL_EXT_stencil_wrap, which the driver lacks; the "
       "shadows are drawn in the two-sided mode"},
      {CShadowVolumes::TWO_SIDED, &everything, ""},
      {CShadowVolumes::SEPARATE, &everything, ""},
      {CShadowVolumes::TWO_PASS, &noTwoSide, ""},
      {CShadowVolumes::kChosenByDriver, &noTwoSide, ""},
  };
  for (const Case& c : cases) {
    ForcedMode forced(c.mode);
    EXPECT_EQ(CShadowVolumes::ForcedModeRefusal(*c.caps), c.refusal) << CShadowVolumes::ModeName(c.mode);
  }
}

// The box throws its shadow to +x of the light's foot, the level triangle (made as the level makes
// it) further along; the two overlap in one corner. Every mode must see the same stencil image,
// with a shadowed pixel counted up, so a pixel in both shadows stays dark.
TEST_F(ShadowVolumeTest, BoxAndLevelTriangleShadowTheFloorAlikeInEveryMode) {
  AddBox(CVector3(0.0f, 10.0f, 0.0f), false);
  CPolygon triangle = LevelTriangle(-10.0f, 20.0f, 0.0f, 8.0f);
  ASSERT_EQ(triangle.ClassifyPoint(light.position), CPolygon::BEHIND);
  CBSPTree tree({&triangle});
  CCamera camera = DownwardCamera(CVector3(8.0f, 60.0f, 0.0f));

  // Floor points worked out from the light (-30, 50, 0) through the box's top and bottom faces
  // and through the triangle, each well inside or outside by at least two pixels.
  const CVector3 boxShadow(10.0f, 0.0f, 1.5f);
  const CVector3 triangleShadow(14.0f, 0.0f, -4.0f);
  const CVector3 bothShadows(8.0f, 0.0f, -1.0f);
  const CVector3 lit(-8.0f, 0.0f, 8.0f);
  const CVector3 litBeyond(25.0f, 0.0f, 10.0f);

  std::vector<unsigned char> first;
  for (int mode : kModes) {
    ForcedMode forced(mode);
    const char* name = CShadowVolumes::ModeName(mode);
    const std::vector<unsigned char> stencil = DrawFrame(camera, &tree);
    // Each shadow counts one up; where both fall the counts add.
    EXPECT_EQ(StencilOf(stencil, camera, boxShadow), 1) << name;
    EXPECT_EQ(StencilOf(stencil, camera, triangleShadow), 1) << name;
    EXPECT_EQ(StencilOf(stencil, camera, bothShadows), 2) << name;
    EXPECT_EQ(StencilOf(stencil, camera, lit), 0) << name;
    EXPECT_EQ(StencilOf(stencil, camera, litBeyond), 0) << name;
    const int litRed = RedOf(camera, lit);
    EXPECT_GT(litRed, 170) << name;
    EXPECT_LT(RedOf(camera, boxShadow), litRed - 80) << name;
    EXPECT_LT(RedOf(camera, triangleShadow), litRed - 80) << name;
    EXPECT_LT(RedOf(camera, bothShadows), litRed - 80) << name;
    if (first.empty()) {
      first = stencil;
    } else {
      EXPECT_TRUE(stencil == first) << name << " differs from " << CShadowVolumes::ModeName(kModes[0]);
    }
  }
}

// Depth-fail counts the faces behind the floor, so a camera inside both volumes still sees the
// floor in shadow, the same in every mode.
TEST_F(ShadowVolumeTest, CameraInsideTheVolumesSeesTheShadowInEveryMode) {
  AddBox(CVector3(0.0f, 10.0f, 0.0f), false);
  CPolygon triangle = LevelTriangle(-12.0f, 20.0f, 4.0f, 10.0f);
  CBSPTree tree({&triangle});
  const CVector3 underBox = FloorShadowOf(light.position, CVector3(0.0f, 10.0f, 0.0f));
  CCamera camera = DownwardCamera(CVector3(underBox.x, 2.0f, underBox.z));

  std::vector<unsigned char> first;
  for (int mode : kModes) {
    ForcedMode forced(mode);
    const std::vector<unsigned char> stencil = DrawFrame(camera, &tree);
    const int w = GLTestContext::Width(), h = GLTestContext::Height();
    EXPECT_NE(stencil[static_cast<size_t>(h / 2) * w + w / 2], 0) << CShadowVolumes::ModeName(mode);
    unsigned char centre[4];
    GLTestContext::Pixel(w / 2, h / 2, centre);
    EXPECT_NEAR(centre[0], kAmbientGrey * 255, 3) << CShadowVolumes::ModeName(mode);
    if (first.empty()) {
      first = stencil;
    } else {
      EXPECT_TRUE(stencil == first) << CShadowVolumes::ModeName(mode);
    }
  }
}

// A triangle gets a volume only with the light at least the plane tolerance behind its plane.
// Fragments of the volume pass are counted with the depth test off, so any drawn volume shows.
TEST_F(ShadowVolumeTest, LevelTriangleCastsOnlyWithTheLightBehindItsPlane) {
  CPolygon triangle = LevelTriangle(-4.0f, 10.0f, 4.0f, 8.0f);
  CBSPTree tree({&triangle});
  CCamera camera = DownwardCamera(CVector3(0.0f, 60.0f, 0.0f));
  struct Case {
    float height;
    bool casts;
  };
  // The triangle lies at height 10; its back faces up.
  const Case cases[] = {{10.0f, false}, {10.005f, false}, {9.995f, false}, {9.0f, false}, {11.0f, true}};
  GLuint query = 0;
  glGenQueriesARB(1, &query);
  for (const Case& c : cases) {
    light.position.Set(-3.0f, c.height, 1.0f);
    for (int mode : kModes) {
      ForcedMode forced(mode);
      GLTestContext::Reset();
      camera.Update(0.0f);
      lights.SelectLight(0);
      glDisable(GL_DEPTH_TEST);
      glEnable(GL_STENCIL_TEST);
      glBeginQueryARB(GL_SAMPLES_PASSED_ARB, query);
      tree.Render(RENDER_PASS_SHADOW_VOLUME, camera, &lights, false);
      glEndQueryARB(GL_SAMPLES_PASSED_ARB);
      GLuint samples = 0;
      glGetQueryObjectuivARB(query, GL_QUERY_RESULT_ARB, &samples);
      EXPECT_EQ(samples != 0, c.casts)
          << "light at height " << c.height << ", " << CShadowVolumes::ModeName(mode);
      glDisable(GL_STENCIL_TEST);
      glEnable(GL_DEPTH_TEST);
    }
  }
  glDeleteQueriesARB(1, &query);
}

// With its top left out the box's rim has no neighbours. Its volume must still be closed: on the
// floor it shadows exactly what the closed box shadows, and the stencil is 0 everywhere else. The
// second view looks from inside the shadow straight along the volume to its far end, where a
// volume left open would count nothing.
TEST_F(ShadowVolumeTest, OpenMeshGivesAClosedVolume) {
  CObjectManager closedScene, openScene;
  AddBoxTo(closedScene, CVector3(0.0f, 10.0f, 0.0f), false);
  AddBoxTo(openScene, CVector3(0.0f, 10.0f, 0.0f), true);
  struct View {
    const char* what;
    CVector3 light, eye;
    int minimumLitFloor;
  };
  const View views[] = {
      {"from above", CVector3(-30.0f, 50.0f, 0.0f), CVector3(8.0f, 60.0f, 0.0f), 10000},
      {"from inside the shadow", CVector3(0.0f, 50.0f, 0.0f), CVector3(0.0f, 2.0f, 0.0f), 0},
  };
  const size_t pixels = static_cast<size_t>(GLTestContext::Width()) * GLTestContext::Height();
  for (const View& view : views) {
    light.position = view.light;
    CCamera camera = DownwardCamera(view.eye);
    for (int mode : kModes) {
      ForcedMode forced(mode);
      SCOPED_TRACE(std::string(view.what) + ", " + CShadowVolumes::ModeName(mode));
      const std::vector<unsigned char> closedStencil = DrawFrameOf(closedScene, camera, nullptr, nullptr);
      const std::vector<unsigned char> closedImage = GLTestContext::ReadPixels();
      const std::vector<unsigned char> openStencil = DrawFrameOf(openScene, camera, nullptr, nullptr);
      const std::vector<unsigned char> openImage = GLTestContext::ReadPixels();
      int shadowedFloor = 0, litFloor = 0, differing = 0;
      for (size_t i = 0; i < pixels; ++i) {
        // Only the floor counts: the camera sees into the open box where the closed one has a lid.
        const bool floorInBoth = closedImage[4 * i] > 20 && openImage[4 * i] > 20;
        if (!floorInBoth) continue;
        (closedStencil[i] != 0 ? shadowedFloor : litFloor) += 1;
        if ((closedStencil[i] != 0) != (openStencil[i] != 0)) ++differing;
      }
      EXPECT_GT(shadowedFloor, 200);
      EXPECT_GE(litFloor, view.minimumLitFloor);
      EXPECT_EQ(differing, 0);
    }
  }
}

// The first frame draws every object (no test has run yet). A wall over the box hides it in that
// frame; the next frame, without the wall, leaves the box undrawn yet keeps its shadow; once the
// box is seen again it is drawn again.
TEST_F(ShadowVolumeTest, ObjectHiddenInOneFrameIsNotDrawnInTheNextButStillCastsItsShadow) {
  AddBox(CVector3(0.0f, 10.0f, 0.0f), false);
  CCamera camera = DownwardCamera(CVector3(4.0f, 60.0f, 0.0f));
  const CVector3 boxTop(0.0f, 12.0f, 0.0f);
  const CVector3 boxShadow(10.0f, 0.0f, 1.5f);
  auto wall = [] {
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex3f(-4.0f, 30.0f, -4.0f);
    glVertex3f(-4.0f, 30.0f, 4.0f);
    glVertex3f(4.0f, 30.0f, 4.0f);
    glVertex3f(4.0f, 30.0f, -4.0f);
    glEnd();
  };

  DrawFrame(camera, nullptr, wall);
  EXPECT_EQ(drawnInAmbient, 1);
  EXPECT_EQ(manager.dynamicVisible[0], 0);

  const std::vector<unsigned char> stencil = DrawFrame(camera, nullptr);
  EXPECT_EQ(drawnInAmbient, 0);
  // Where the black box would be, the floor shows through lit.
  EXPECT_GT(RedOf(camera, boxTop), 170);
  EXPECT_NE(StencilOf(stencil, camera, boxShadow), 0);
  EXPECT_LT(RedOf(camera, boxShadow), 100);
  EXPECT_EQ(manager.dynamicVisible[0], 1);

  DrawFrame(camera, nullptr);
  EXPECT_EQ(drawnInAmbient, 1);
  EXPECT_LT(RedOf(camera, boxTop), 10);
}

// A red square between the camera and the boxes at x 0 and 1 of the visibility tests below.
void WallOverTheMiddleBoxes() {
  glColor3f(1.0f, 0.0f, 0.0f);
  glBegin(GL_QUADS);
  glVertex3f(-6.0f, 30.0f, -6.0f);
  glVertex3f(-6.0f, 30.0f, 6.0f);
  glVertex3f(6.0f, 30.0f, 6.0f);
  glVertex3f(6.0f, 30.0f, -6.0f);
  glEnd();
}

// Several boxes in one test: each flag is its own box's, whatever the boxes queried before it.
TEST_F(ShadowVolumeTest, EachObjectKeepsItsOwnVisibilityAmongMany) {
  const float xs[] = {-24.0f, 0.0f, 24.0f, 1.0f};
  for (float x : xs) AddBox(CVector3(x, 10.0f, 0.0f), false);
  CCamera camera = DownwardCamera(CVector3(4.0f, 60.0f, 0.0f));
  DrawFrame(camera, nullptr, WallOverTheMiddleBoxes);
  EXPECT_EQ(manager.dynamicVisible[0], 1);
  EXPECT_EQ(manager.dynamicVisible[1], 0);
  EXPECT_EQ(manager.dynamicVisible[2], 1);
  EXPECT_EQ(manager.dynamicVisible[3], 0);
  DrawFrame(camera, nullptr);
  EXPECT_EQ(drawnInAmbient, 2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(manager.dynamicVisible[i], 1) << i;
}

// Issued after the light pass and collected after more drawing, the queries give each box the
// flag it gets when the counts are fetched at once.
TEST_F(ShadowVolumeTest, QueriesCollectedAfterLaterDrawingGiveTheSameFlags) {
  const float xs[] = {-24.0f, 0.0f, 24.0f, 1.0f};
  for (float x : xs) AddBox(CVector3(x, 10.0f, 0.0f), false);
  CCamera camera = DownwardCamera(CVector3(4.0f, 60.0f, 0.0f));
  DrawFrame(camera, nullptr, WallOverTheMiddleBoxes);
  std::vector<unsigned char> atOnce(manager.dynamicVisible, manager.dynamicVisible + 4);
  ASSERT_EQ(atOnce, (std::vector<unsigned char>{1, 0, 1, 0}));
  splitQueries = true;
  for (int i = 0; i < 4; ++i) manager.dynamicVisible[i] = 1;
  DrawFrame(camera, nullptr, WallOverTheMiddleBoxes);
  EXPECT_EQ(std::vector<unsigned char>(manager.dynamicVisible, manager.dynamicVisible + 4), atOnce);
  // Without the wall every box shows again, split or not.
  DrawFrame(camera, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(manager.dynamicVisible[i], 1) << i;
}

// Sets the renderer's reference drawing for one scope.
struct ReferenceDrawing {
  explicit ReferenceDrawing(bool on) : before(CRenderer::Instance()->referenceDrawing) {
    CRenderer::Instance()->referenceDrawing = on;
  }
  ~ReferenceDrawing() { CRenderer::Instance()->referenceDrawing = before; }
  bool before;
};

// The volumes each object keeps between frames must give the stencil and the picture of the
// volumes found anew, vertex by vertex: with nothing moved, after a box moves, after the light
// moves and after it comes back, in every mode. A volume is built again only when its box or the
// light has moved to where no kept volume was built.
TEST_F(ShadowVolumeTest, KeptVolumesCountLikeVolumesFoundAnewUntilTheBoxOrTheLightMoves) {
  CObject* still = AddBox(CVector3(-6.0f, 10.0f, 0.0f), false);
  CObject* moving = AddBox(CVector3(6.0f, 8.0f, 3.0f), false);
  CObject* open = AddBox(CVector3(0.0f, 14.0f, -8.0f), true);
  // Turned, so that its volume's points come out of a matrix with rotation in it.
  objects.push_back(std::make_unique<CObject>());
  CObject* turned = objects.back().get();
  {
    C3DSModel model = fixtures::BoxModel("shadowbox", -2, -2, -2, 2, 2, 2);
    ASSERT_TRUE(turned->LoadFromModel(model, 0, false));
    ASSERT_TRUE(manager.AddDynamicObject(turned, false, 10.0f, 12.0f, -6.0f, 0.4f, 0.7f, 0.2f, 0, 0, 0));
  }
  CCamera camera = DownwardCamera(CVector3(4.0f, 60.0f, 0.0f));
  const std::vector<CObject*> boxes = {still, moving, open, turned};
  auto builds = [&] {
    std::vector<int> counts;
    for (CObject* box : boxes) counts.push_back(box->ShadowVolumeBuilds());
    return counts;
  };

  struct Step {
    const char* what;
    void (*change)(CObject* moving, CLight& light);
    std::vector<int> rebuilt;  // which boxes build their volume again in the kept drawing
  };
  const Step steps[] = {
      {"first frame", [](CObject*, CLight&) {}, {1, 1, 1, 1}},
      {"nothing moved", [](CObject*, CLight&) {}, {0, 0, 0, 0}},
      {"one box moved", [](CObject* box, CLight&) { box->shape->matrix.m[12] += 0.75f; }, {0, 1, 0, 0}},
      {"the box turned in place",
       [](CObject* box, CLight&) {
         CMatrix4 turn;
         turn.FromEuler(0.0f, 0.3f, 0.0f);
         CMatrix4::Multiply(box->shape->matrix, box->shape->matrix, turn);
       },
       {0, 1, 0, 0}},
      {"the light moved", [](CObject*, CLight& light) { light.position.x += 9.0f; }, {1, 1, 1, 1}},
      // Each box still keeps the volume for the light's first place, built for its present matrix.
      {"the light moved back", [](CObject*, CLight& light) { light.position.x -= 9.0f; }, {0, 0, 0, 0}},
      {"the box moved under the light's first place",
       [](CObject* box, CLight&) { box->shape->matrix.m[13] -= 0.5f; },
       {0, 1, 0, 0}},
  };
  for (int mode : kModes) {
    ForcedMode forced(mode);
    light.position.Set(-30.0f, 50.0f, 0.0f);
    moving->shape->matrix.FromTranslation(CVector3(6.0f, 8.0f, 3.0f));
    for (CObject* box : boxes) box->InvalidateShadowVolumes();
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(CShadowVolumes::ModeName(mode)) + ", " + step.what);
      step.change(moving, light);
      std::vector<unsigned char> referenceStencil, referenceImage;
      {
        ReferenceDrawing reference(true);
        referenceStencil = DrawFrame(camera, nullptr);
        referenceImage = GLTestContext::ReadPixels();
      }
      const std::vector<int> before = builds();
      const std::vector<unsigned char> keptStencil = DrawFrame(camera, nullptr);
      const std::vector<unsigned char> keptImage = GLTestContext::ReadPixels();
      const std::vector<int> after = builds();
      int shadowed = 0;
      for (unsigned char value : referenceStencil) shadowed += value != 0;
      EXPECT_GT(shadowed, 500);
      EXPECT_TRUE(keptStencil == referenceStencil);
      EXPECT_TRUE(keptImage == referenceImage);
      for (size_t i = 0; i < boxes.size(); ++i) {
        // Building happens once per light, however often the mode draws each volume.
        EXPECT_EQ(after[i] - before[i], step.rebuilt[i]) << "box " << i;
      }
    }
  }
}

// The generated demo level, drawn as the frame draws it for the courtyard's light alone, seen from
// above the player's pedestal: the pedestal's top faces up into that light and must come out
// brighter in the lit pass than at the ambient level, while the ground in the pedestal's shadow
// keeps the ambient level.
TEST(DemoLevelShadowTest, UpFacingBoxTopInTheCourtyardIsLitAndItsShadowIsNot) {
  ASSERT_GL_CONTEXT();
  CDemoLevel demo;
  ASSERT_NO_FATAL_FAILURE(demo.Load());
  CLightManager& lights = *demo.lights;
  CBSPTree& tree = *demo.tree;
  int courtyard = -1;
  for (int i = 0; i < lights.lightCount; ++i) {
    if (lights.lights.ElementAt(i)->position.y > 100.0f) courtyard = i;
  }
  ASSERT_GE(courtyard, 0) << "the courtyard's light hangs high over the level";
  const CVector3 lightPosition = lights.lights.ElementAt(courtyard)->position;

  CCamera camera = DownwardCamera(CVector3(0.0f, 110.0f, 0.0f));
  GLTestContext::Reset();
  camera.Update(0.0f);
  const CVector3 pedestalTop(6.0f, 30.0f, 6.0f);
  // On the ground just past the plinth, on the pedestal's side away from the light: the ray to
  // the light runs through the pedestal.
  ASSERT_GT(lightPosition.x, 60.0f);
  ASSERT_GT(lightPosition.z, 0.0f);
  const CVector3 groundInShadow(-28.0f, 0.0f, -22.0f);
  int topX = 0, topY = 0, shadowX = 0, shadowY = 0;
  ASSERT_TRUE(PixelOf(camera, pedestalTop, topX, topY));
  ASSERT_TRUE(PixelOf(camera, groundInShadow, shadowX, shadowY));

  for (int mode : kModes) {
    ForcedMode forced(mode);
    SCOPED_TRACE(CShadowVolumes::ModeName(mode));
    GLTestContext::Reset();
    camera.Update(0.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    tree.Render(RENDER_PASS_AMBIENT, camera, &lights, true);
    glDisable(GL_CULL_FACE);
    unsigned char ambientTop[4], ambientShadow[4];
    GLTestContext::Pixel(topX, topY, ambientTop);
    GLTestContext::Pixel(shadowX, shadowY, ambientShadow);

    lights.SelectLight(courtyard);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glDepthFunc(GL_LESS);
    glColorMask(0, 0, 0, 0);
    glDepthMask(GL_FALSE);
    tree.Render(RENDER_PASS_SHADOW_VOLUME, camera, &lights, false);
    EXPECT_EQ(GLTestContext::StencilAt(topX, topY), 0);
    EXPECT_EQ(GLTestContext::StencilAt(shadowX, shadowY), 1);

    glColorMask(1, 1, 1, 1);
    glDepthFunc(GL_EQUAL);
    glStencilFunc(GL_EQUAL, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    tree.Render(RENDER_PASS_LIGHT, camera, &lights, true);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glFinish();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    unsigned char litTop[4], litShadow[4];
    GLTestContext::Pixel(topX, topY, litTop);
    GLTestContext::Pixel(shadowX, shadowY, litShadow);
    const int ambientTopSum = ambientTop[0] + ambientTop[1] + ambientTop[2];
    const int litTopSum = litTop[0] + litTop[1] + litTop[2];
    EXPECT_GT(litTopSum, ambientTopSum + 60) << "the pedestal's top gets no light";
    for (int c = 0; c < 3; ++c) EXPECT_EQ(litShadow[c], ambientShadow[c]) << "channel " << c;
  }
}

// The level's volume is drawn as one silhouette volume; the plain drawing gives each casting
// polygon its own prism. On the demo level, from the start and looking round, down and into the
// hall, for every light and every stencil mode, the same pixels are in shadow, every one.
TEST(DemoLevelShadowTest, TheLevelsOneVolumeCountsLikeEachTrianglesOwnPrism) {
  ASSERT_GL_CONTEXT();
  CDemoLevel demo;
  ASSERT_NO_FATAL_FAILURE(demo.Load());
  CLightManager& lights = *demo.lights;
  CBSPTree& tree = *demo.tree;

  struct View {
    CVector3 position;
    float yaw, pitch;
  };
  const View views[] = {{CVector3(0.0f, 42.0f, -100.0f), 0.0f, 0.0f},
                        {CVector3(0.0f, 42.0f, -100.0f), 1.6f, 0.0f},
                        {CVector3(0.0f, 42.0f, -100.0f), -2.4f, 0.3f},
                        {CVector3(0.0f, 110.0f, 0.0f), 0.0f, kHalfPi}};
  CRenderer* renderer = CRenderer::Instance();
  const int pixels = GLTestContext::Width() * GLTestContext::Height();
  int shadowedPixels = 0;
  for (int mode : kModes) {
    ForcedMode forced(mode);
    for (int light = 0; light < lights.lightCount; ++light) {
      lights.SelectLight(light);
      for (const View& view : views) {
        SCOPED_TRACE(::testing::Message() << CShadowVolumes::ModeName(mode) << ", light " << light << ", yaw "
                                          << view.yaw << ", pitch " << view.pitch);
        CCamera camera(1.2f, 1.0f, 1.0f, 10000000.0f, view.position);
        camera.yaw = view.yaw;
        camera.pitch = view.pitch;
        std::vector<unsigned char> counts[2];
        for (int reference = 0; reference < 2; ++reference) {
          GLTestContext::Reset();
          camera.Update(0.0f);
          glEnable(GL_DEPTH_TEST);
          glDepthFunc(GL_LEQUAL);
          glDepthMask(GL_TRUE);
          glFrontFace(GL_CW);
          glCullFace(GL_BACK);
          tree.Render(RENDER_PASS_AMBIENT, camera, &lights, true);
          glDisable(GL_CULL_FACE);
          glEnable(GL_STENCIL_TEST);
          glStencilFunc(GL_ALWAYS, 0, ~0u);
          glDepthFunc(GL_LESS);
          glColorMask(0, 0, 0, 0);
          glDepthMask(GL_FALSE);
          renderer->referenceDrawing = reference == 1;
          tree.Render(RENDER_PASS_SHADOW_VOLUME, camera, &lights, false);
          renderer->referenceDrawing = false;
          glColorMask(1, 1, 1, 1);
          glDepthMask(GL_TRUE);
          glDisable(GL_STENCIL_TEST);
          counts[reference] = GLTestContext::ReadStencil();
        }
        // The lit pass draws where the count is 0: that is what the picture shows.
        int differing = 0;
        for (int i = 0; i < pixels; ++i) {
          if ((counts[0][i] == 0) != (counts[1][i] == 0)) ++differing;
          if (counts[1][i] != 0) ++shadowedPixels;
        }
        EXPECT_EQ(differing, 0) << differing << " of " << pixels << " pixels differ";
      }
    }
  }
  EXPECT_GT(shadowedPixels, pixels) << "the views see level shadows";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
