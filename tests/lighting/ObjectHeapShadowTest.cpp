// A heap of the demo's thrown primitives on the demo level's courtyard, shadowed by the level's
// three lights. The volumes the objects keep, some counted in front of the depth, must count what
// the reference drawing counts behind it at every pixel where something is drawn, in every stencil
// mode: from where the demo starts, from right beside the heap and from inside the shadow of one
// of its objects, where only the count behind the depth is right. An object that moves after its
// volume was kept shadows where it now lies.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lighting/Light.h"
#include "lighting/LightManager.h"
#include "lighting/ShadowVolumes.h"
#include "math/Matrix4.h"
#include "physics/Object.h"
#include "physics/ObjectManager.h"
#include "renderer/Camera.h"
#include "renderer/GLState.h"
#include "renderer/PassStates.h"
#include "renderer/Renderer.h"
#include "scene/3DSLoader.h"
#include "scene/BSPTree.h"
#include "support/DemoLevel.h"
#include "support/GLTestContext.h"

namespace {

constexpr int kModes[] = {CShadowVolumes::SEPARATE, CShadowVolumes::TWO_SIDED, CShadowVolumes::TWO_PASS};
const char* const kKinds[] = {"cube", "sphere", "cylinder", "chamfer", "cone", "capsule"};
constexpr int kKindCount = 6;
constexpr float kHalfPi = 1.5707964f;

struct ForcedMode {
  explicit ForcedMode(int mode) { CShadowVolumes::ForceMode(static_cast<CShadowVolumes::StencilMode>(mode)); }
  ~ForcedMode() { CShadowVolumes::ForceMode(CShadowVolumes::kChosenByDriver); }
};

struct ReferenceDrawing {
  explicit ReferenceDrawing(bool on) : before(CRenderer::Instance()->referenceDrawing) {
    CRenderer::Instance()->referenceDrawing = on;
  }
  ~ReferenceDrawing() { CRenderer::Instance()->referenceDrawing = before; }
  bool before;
};

// Where an object of the heap lies: position and Euler angles.
struct Placement {
  float x, y, z, ax, ay, az;
};

// Three layers on the courtyard ground in front of where the demo starts, each object turned its
// own way.
std::vector<Placement> HeapPlacements() {
  std::vector<Placement> heap;
  const float spacing = 7.0f;
  for (int layer = 0; layer < 3; ++layer) {
    const int side = 6 - 2 * layer;
    for (int i = 0; i < side; ++i) {
      for (int j = 0; j < side; ++j) {
        const int n = static_cast<int>(heap.size());
        const float x = (i - 0.5f * (side - 1)) * spacing + 1.3f * std::sin(1.7f * n);
        const float z = -50.0f + (j - 0.5f * (side - 1)) * spacing + 1.3f * std::cos(2.3f * n);
        heap.push_back({x, 3.0f + 6.0f * layer, z, 0.7f * n, 1.1f * n, 0.4f * n});
      }
    }
  }
  return heap;
}

// Window pixel of a world point under the camera's matrices; false when it is off screen.
bool PixelOf(const CCamera& camera, const CVector3& world, size_t& pixel) {
  CMatrix4 viewProjection;
  CMatrix4::Multiply(viewProjection, camera.projection, camera.view);
  const float* m = viewProjection.m;
  const float x = m[0] * world.x + m[4] * world.y + m[8] * world.z + m[12];
  const float y = m[1] * world.x + m[5] * world.y + m[9] * world.z + m[13];
  const float w = m[3] * world.x + m[7] * world.y + m[11] * world.z + m[15];
  if (w <= 0.0f) return false;
  const int px = static_cast<int>((x / w * 0.5f + 0.5f) * GLTestContext::Width());
  const int py = static_cast<int>((y / w * 0.5f + 0.5f) * GLTestContext::Height());
  pixel = static_cast<size_t>(py) * GLTestContext::Width() + px;
  return px >= 0 && py >= 0 && px < GLTestContext::Width() && py < GLTestContext::Height();
}

// What one count leaves: the stencil, and which pixels hold a drawn surface.
struct Count {
  std::vector<unsigned char> stencil;
  std::vector<bool> drawn;
};

class ObjectHeapShadowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GL_CONTEXT();
    ASSERT_NO_FATAL_FAILURE(demo.Load());
    for (int kind = 0; kind < kKindCount; ++kind) {
      const std::string path = std::string("Data//basicprimitives//") + kKinds[kind] + ".3DS";
      C3DSLoader loader;
      ASSERT_TRUE(loader.Import3DS(&models[kind], path.c_str())) << path;
    }
    std::vector<Placement> heap = HeapPlacements();
    heap.push_back({floating.x, floating.y, floating.z, 0.3f, 0.2f, 0.1f});
    for (size_t i = 0; i < heap.size(); ++i) {
      const Placement& p = heap[i];
      objects.push_back(std::make_unique<CObject>());
      CObject* object = objects.back().get();
      ASSERT_TRUE(object->LoadFromModel(models[i % kKindCount], 0, false)) << kKinds[i % kKindCount];
      ASSERT_TRUE(manager.AddDynamicObject(object, false, p.x, p.y, p.z, p.ax, p.ay, p.az, 0, 0, 0));
    }
    int highest = 0;
    for (int i = 0; i < demo.lights->lightCount; ++i) {
      if (demo.lights->lights.ElementAt(i)->position.y > demo.lights->lights.ElementAt(highest)->position.y)
        highest = i;
    }
    courtyard = highest;
  }

  // The ambient depth of the level and the heap, then the light's object volumes counted as the
  // frame counts them, with the state set through the state layer as the frame sets it.
  Count CountVolumes(CCamera& camera, int light, bool reference) {
    return CountVolumesOf(manager, camera, light, reference);
  }

  Count CountVolumesOf(CObjectManager& owner, CCamera& camera, int light, bool reference) {
    CLightManager& lights = *demo.lights;
    GLTestContext::Reset();
    GLState().Forget();
    camera.Update(0.0f);
    EnterPass(FRAME_PASS_AMBIENT);
    GLState().DepthFunc(GL_LEQUAL);
    GLState().FrontFace(GL_CW);
    GLState().CullFace(GL_BACK);
    demo.tree->Render(RENDER_PASS_AMBIENT, camera, &lights, true);
    GLState().Disable(GL_CULL_FACE);
    owner.DrawDynamicObjects(camera, &lights, RENDER_PASS_BLACK);
    lights.SelectLight(light);
    EnterPass(FRAME_PASS_SHADOW);
    {
      ReferenceDrawing drawing(reference);
      owner.DrawDynamicShadowVolumes(camera, &lights);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    Count count;
    count.stencil = GLTestContext::ReadStencil();
    const int w = GLTestContext::Width(), h = GLTestContext::Height();
    std::vector<float> depth(static_cast<size_t>(w) * h, 1.0f);
    glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    count.drawn.resize(depth.size());
    for (size_t i = 0; i < depth.size(); ++i) count.drawn[i] = depth[i] < 1.0f;
    EnterPass(FRAME_PASS_AMBIENT);
    GLState().Forget();
    return count;
  }

  // The pixels with a drawn surface whose counts differ; the sky has none, and the lit passes
  // draw nothing there.
  static int DifferingOnSurfaces(const Count& a, const Count& b) {
    int differing = 0;
    for (size_t i = 0; i < a.stencil.size() && i < b.stencil.size(); ++i)
      differing += a.drawn[i] && a.stencil[i] != b.stencil[i];
    return differing;
  }

  static int Shadowed(const Count& count) {
    int shadowed = 0;
    for (size_t i = 0; i < count.stencil.size(); ++i) shadowed += count.drawn[i] && count.stencil[i] != 0;
    return shadowed;
  }

  // The camera on the ray from the courtyard's light through the floating object, a third of the
  // way from the object to the ground: inside that object's volume.
  CVector3 InFloatingShadow() const {
    const CVector3 sun = demo.lights->lights.ElementAt(courtyard)->position;
    const float t = floating.y / (sun.y - floating.y) / 3.0f;
    return CVector3(floating.x + (floating.x - sun.x) * t, floating.y - (sun.y - floating.y) * t,
                    floating.z + (floating.z - sun.z) * t);
  }

  CDemoLevel demo;
  C3DSModel models[kKindCount];
  std::vector<std::unique_ptr<CObject>> objects;
  CObjectManager manager;
  const CVector3 floating = CVector3(3.0f, 34.0f, -48.0f);
  int courtyard = 0;
};

TEST_F(ObjectHeapShadowTest, KeptVolumesCountLikeTheReferenceFromEveryView) {
  ASSERT_EQ(demo.lights->lightCount, 3);
  ASSERT_GT(demo.lights->lights.ElementAt(courtyard)->position.y, floating.y);
  struct View {
    const char* what;
    CVector3 position;
    float yaw, pitch;
  };
  const View views[] = {
      {"from where the demo starts", CVector3(0.0f, 42.0f, -100.0f), 0.0f, 0.35f},
      {"beside the heap", CVector3(26.0f, 8.0f, -38.0f), -1.3f, 0.2f},
      {"inside an object's shadow", InFloatingShadow(), 0.0f, kHalfPi},
  };
  for (const View& view : views) {
    CCamera camera(1.2f, 1.0f, 1.0f, 10000000.0f, view.position);
    camera.yaw = view.yaw;
    camera.pitch = view.pitch;
    int shadowed = 0, countedInFront = 0;
    for (int light = 0; light < demo.lights->lightCount; ++light) {
      for (int mode : kModes) {
        ForcedMode forced(mode);
        SCOPED_TRACE(::testing::Message()
                     << view.what << ", light " << light << ", " << CShadowVolumes::ModeName(mode));
        const Count reference = CountVolumes(camera, light, true);
        const Count kept = CountVolumes(camera, light, false);
        countedInFront += manager.VolumesCountedInFront();
        EXPECT_EQ(DifferingOnSurfaces(reference, kept), 0);
        shadowed += Shadowed(reference);
      }
    }
    EXPECT_GT(shadowed, 1000) << view.what << ": the heap shadows too little to show anything";
    // The count in front is held to the reference too.
    EXPECT_GT(countedInFront, 0) << view.what;
  }
}

// From inside the floating object's shadow, that object alone, the ground where the ray from the
// light through the object's centre ends is shadowed, by the count behind the depth: counted in front, the
// volume's faces behind the eye would be missed.
TEST_F(ObjectHeapShadowTest, CameraInsideAnObjectsShadowSeesTheGroundShadowed) {
  CObjectManager alone;
  CObject object;
  ASSERT_TRUE(object.LoadFromModel(models[0], 0, false));
  ASSERT_TRUE(
      alone.AddDynamicObject(&object, false, floating.x, floating.y, floating.z, 0.3f, 0.2f, 0.1f, 0, 0, 0));
  // Wide enough to see the ground at the end of the ray, which runs at about 46 degrees from the
  // vertical.
  CCamera camera(2.4f, 1.0f, 1.0f, 10000000.0f, InFloatingShadow());
  camera.pitch = kHalfPi;
  camera.Update(0.0f);
  const CVector3 sun = demo.lights->lights.ElementAt(courtyard)->position;
  const float t = sun.y / (sun.y - floating.y);
  const CVector3 ground(sun.x + (floating.x - sun.x) * t, 0.0f, sun.z + (floating.z - sun.z) * t);
  size_t centre = 0;
  ASSERT_TRUE(PixelOf(camera, ground, centre));
  for (int mode : kModes) {
    ForcedMode forced(mode);
    SCOPED_TRACE(CShadowVolumes::ModeName(mode));
    const Count kept = CountVolumesOf(alone, camera, courtyard, false);
    EXPECT_EQ(alone.VolumesCountedInFront(), 0);
    ASSERT_TRUE(kept.drawn[centre]);
    EXPECT_NE(kept.stencil[centre], 0);
    EXPECT_EQ(DifferingOnSurfaces(CountVolumesOf(alone, camera, courtyard, true), kept), 0);
  }
}

// A heap object moved after its volume was kept: its shadow follows it, as the reference drawing
// finds it anew, and the ground it left is lit again.
TEST_F(ObjectHeapShadowTest, ObjectMovedAfterItsVolumeWasKeptShadowsWhereItNowLies) {
  CCamera camera(1.2f, 1.0f, 1.0f, 10000000.0f, CVector3(0.0f, 90.0f, -50.0f));
  camera.pitch = kHalfPi;
  CObject* moved = objects.front().get();
  for (int mode : kModes) {
    ForcedMode forced(mode);
    SCOPED_TRACE(CShadowVolumes::ModeName(mode));
    const float* m = moved->shape->matrix.m;
    const float start[3] = {m[12], m[13], m[14]};
    const Count before = CountVolumes(camera, courtyard, false);
    moved->shape->matrix.m[12] += 40.0f;
    moved->shape->matrix.m[14] -= 15.0f;
    const int builds = moved->ShadowVolumeBuilds();
    const Count after = CountVolumes(camera, courtyard, false);
    EXPECT_EQ(moved->ShadowVolumeBuilds(), builds + 1);
    const Count reference = CountVolumes(camera, courtyard, true);
    EXPECT_EQ(DifferingOnSurfaces(reference, after), 0);
    EXPECT_GT(DifferingOnSurfaces(before, after), 100) << "the shadow stayed where the object was";
    moved->shape->matrix.m[12] = start[0];
    moved->shape->matrix.m[13] = start[1];
    moved->shape->matrix.m[14] = start[2];
  }
}

}  // namespace
