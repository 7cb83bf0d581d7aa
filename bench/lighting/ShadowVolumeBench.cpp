// Per light, what the shadows cost: the silhouettes of N objects on the CPU, and the volume passes
// of N objects and of a level of pillars into the stencil buffer, in each of the three stencil
// modes forced on this driver. GL timings end with glFinish, so they include the rasterising.
//
// Usage: xvfb-run -a shadow_volume_bench [Google Benchmark flags]   (from any writable folder:
// the object definitions are written below the working directory)

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lighting/LightManager.h"
#include "lighting/ShadowVolumes.h"
#include "physics/Object.h"
#include "physics/ObjectManager.h"
#include "platform/FileSystem.h"
#include "renderer/Camera.h"
#include "scene/BSPTree.h"
#include "scene/Polygon.h"
#include "support/GLTestContext.h"

namespace {

constexpr int kSphereRings = 8;
constexpr int kSphereSegments = 12;
constexpr int kPillarsPerSide = 20;
constexpr float kPillarSpacing = 12.0f;

// A closed sphere of radius 2 with shared vertices: kSphereSegments x (kSphereRings - 1) quads and
// two fans, about 200 faces, the size of a thrown primitive.
C3DSModel SphereModel() {
  C3DSModel model;
  C3DSMaterial material;
  std::snprintf(material.name, sizeof(material.name), "benchsphere");
  model.materials.push_back(material);
  model.numMaterials = 1;
  C3DSObject object;
  std::snprintf(object.name, sizeof(object.name), "sphere");
  object.materialID = 0;
  object.verts.push_back(CVector3(0, 2, 0));
  for (int ring = 1; ring < kSphereRings; ++ring) {
    const float polar = 3.14159265f * ring / kSphereRings;
    for (int segment = 0; segment < kSphereSegments; ++segment) {
      const float azimuth = 6.2831853f * segment / kSphereSegments;
      object.verts.push_back(CVector3(2 * std::sin(polar) * std::cos(azimuth), 2 * std::cos(polar),
                                      2 * std::sin(polar) * std::sin(azimuth)));
    }
  }
  object.verts.push_back(CVector3(0, -2, 0));
  const int bottom = static_cast<int>(object.verts.size()) - 1;
  auto ringVertex = [](int ring, int segment) {
    return 1 + (ring - 1) * kSphereSegments + segment % kSphereSegments;
  };
  auto face = [&](int a, int b, int c) {
    C3DSFace f;
    f.vertIndex[0] = a, f.vertIndex[1] = b, f.vertIndex[2] = c;
    object.faces.push_back(f);
  };
  for (int s = 0; s < kSphereSegments; ++s) face(0, ringVertex(1, s + 1), ringVertex(1, s));
  for (int ring = 1; ring + 1 < kSphereRings; ++ring) {
    for (int s = 0; s < kSphereSegments; ++s) {
      face(ringVertex(ring, s), ringVertex(ring, s + 1), ringVertex(ring + 1, s + 1));
      face(ringVertex(ring, s), ringVertex(ring + 1, s + 1), ringVertex(ring + 1, s));
    }
  }
  for (int s = 0; s < kSphereSegments; ++s)
    face(bottom, ringVertex(kSphereRings - 1, s), ringVertex(kSphereRings - 1, s + 1));
  object.numVerts = static_cast<int>(object.verts.size());
  object.numFaces = static_cast<int>(object.faces.size());
  object.texVerts.assign(object.verts.size(), C3DSTexCoord());
  object.numTexVertex = object.numVerts;
  model.objects.push_back(object);
  model.numObjects = 1;
  return model;
}

// N spheres on a grid under one light, with the engine's camera looking down on them.
struct ObjectScene {
  explicit ObjectScene(int count) : camera(1.2f, 0.75f, 1.0f, 10000000.0f, CVector3(0, 120, 0)) {
    platform::MakeDirectories("Data/DynamicObjectInfo");
    if (FILE* file = std::fopen("Data/DynamicObjectInfo/benchsphere", "w")) {
      std::fputs(
          "objectmaterial\n0 0 0 1000\n0 0 0 0\n1000 1000 1000 1000\n0 0 0 0\n1000\n0 0 0\n0 0 0\n0 0 0\n"
          "SPHERE\nSIMPLECALCULATION\nWOOD\n0\n",
          file);
      std::fclose(file);
    }
    const C3DSModel model = SphereModel();
    const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
      objects.push_back(std::make_unique<CObject>());
      objects.back()->LoadFromModel(model, 0, false);
      const float x = (i % perRow - perRow / 2) * 6.0f, z = (i / perRow - perRow / 2) * 6.0f;
      manager.AddDynamicObject(objects.back().get(), false, x, 10, z, 0, 0, 0, 0, 0, 0);
    }
    light.position.Set(-20, 80, 10);
    lights.AddLight(&light);
    camera.pitch = 1.5707964f;
  }

  std::vector<std::unique_ptr<CObject>> objects;
  CObjectManager manager;
  CLight light;
  CLightManager lights;
  CCamera camera;
};

// The frame's stencil fill state with a floor already in the depth buffer.
void BeginVolumePass(CCamera& camera, CLightManager& lights) {
  GLTestContext::Reset();
  camera.Update(0.0f);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LEQUAL);
  glBegin(GL_QUADS);
  glVertex3f(-500, 0, -500);
  glVertex3f(-500, 0, 500);
  glVertex3f(500, 0, 500);
  glVertex3f(500, 0, -500);
  glEnd();
  lights.SelectLight(0);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, ~0u);
  glDepthFunc(GL_LESS);
  glColorMask(0, 0, 0, 0);
  glDepthMask(GL_FALSE);
}

void EndVolumePass() {
  glColorMask(1, 1, 1, 1);
  glDepthMask(GL_TRUE);
  glDisable(GL_STENCIL_TEST);
}

bool OpenContext(benchmark::State& state) {
  if (GLTestContext::Open(1024, 768)) return true;
  state.SkipWithError("no display: run under xvfb-run");
  return false;
}

void BM_Silhouettes(benchmark::State& state) {
  if (!OpenContext(state)) return;
  ObjectScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (auto& object : scene.objects) object->ComputeSilhouette(scene.light.position);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ObjectVolumes(benchmark::State& state) {
  if (!OpenContext(state)) return;
  const auto mode = static_cast<CShadowVolumes::StencilMode>(state.range(0));
  CShadowVolumes::ForceMode(mode);
  state.SetLabel(CShadowVolumes::ModeName(CShadowVolumes::CurrentMode()));
  ObjectScene scene(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    BeginVolumePass(scene.camera, scene.lights);
    scene.manager.DrawDynamicShadowVolumes(scene.camera, &scene.lights);
    EndVolumePass();
    glFinish();
  }
  CShadowVolumes::ForceMode(CShadowVolumes::kChosenByDriver);
}

// A level stand-in: a floor and a grid of square pillars, each a closed box of level triangles,
// so that about half of every pillar faces away from the light and casts.
struct LevelScene {
  LevelScene() : camera(1.2f, 0.75f, 1.0f, 10000000.0f, CVector3(0, 300, 0)) {
    for (int i = 0; i < kPillarsPerSide; ++i) {
      for (int j = 0; j < kPillarsPerSide; ++j) {
        const float x = (i - kPillarsPerSide / 2) * kPillarSpacing,
                    z = (j - kPillarsPerSide / 2) * kPillarSpacing;
        AddPillar(x, z, 2.0f, 30.0f);
      }
    }
    for (auto& polygon : owned) polygons.push_back(polygon.get());
    tree = std::make_unique<CBSPTree>(polygons);
    light.position.Set(5, 60, -7);
    lights.AddLight(&light);
    camera.pitch = 1.5707964f;
  }

  void AddQuad(const CVector3& a, const CVector3& b, const CVector3& c, const CVector3& d) {
    owned.push_back(std::make_unique<CPolygon>(a, b, c));
    owned.push_back(std::make_unique<CPolygon>(a, c, d));
  }

  void AddPillar(float x, float z, float half, float height) {
    const CVector3 p[8] = {{x - half, 0, z - half},      {x + half, 0, z - half},
                           {x + half, 0, z + half},      {x - half, 0, z + half},
                           {x - half, height, z - half}, {x + half, height, z - half},
                           {x + half, height, z + half}, {x - half, height, z + half}};
    AddQuad(p[0], p[1], p[5], p[4]);
    AddQuad(p[1], p[2], p[6], p[5]);
    AddQuad(p[2], p[3], p[7], p[6]);
    AddQuad(p[3], p[0], p[4], p[7]);
    AddQuad(p[4], p[5], p[6], p[7]);
  }

  std::vector<std::unique_ptr<CPolygon>> owned;
  std::vector<CPolygon*> polygons;
  std::unique_ptr<CBSPTree> tree;
  CLight light;
  CLightManager lights;
  CCamera camera;
};

void BM_LevelVolumes(benchmark::State& state) {
  if (!OpenContext(state)) return;
  const auto mode = static_cast<CShadowVolumes::StencilMode>(state.range(0));
  CShadowVolumes::ForceMode(mode);
  state.SetLabel(CShadowVolumes::ModeName(CShadowVolumes::CurrentMode()));
  static LevelScene* scene = new LevelScene();
  for (auto _ : state) {
    BeginVolumePass(scene->camera, scene->lights);
    scene->tree->Render(RENDER_PASS_SHADOW_VOLUME, scene->camera, &scene->lights, false);
    EndVolumePass();
    glFinish();
  }
  state.counters["triangles"] = static_cast<double>(scene->polygons.size());
  CShadowVolumes::ForceMode(CShadowVolumes::kChosenByDriver);
}

BENCHMARK(BM_Silhouettes)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectVolumes)
    ->ArgsProduct({{CShadowVolumes::SEPARATE, CShadowVolumes::TWO_SIDED, CShadowVolumes::TWO_PASS},
                   {10, 100}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelVolumes)
    ->DenseRange(CShadowVolumes::SEPARATE, CShadowVolumes::TWO_PASS)
    ->Unit(benchmark::kMillisecond);

// The console table as usual, plus one report line per run: the series is the benchmark with its
// mode, the input its object or triangle count.
class CResultReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.benchmark_name();
      const double ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
      std::string series = name.substr(0, name.find('/'));
      long input = 0;
      if (series == "BM_Silhouettes") {
        series = "silhouettes";
        input = std::stol(name.substr(name.find('/') + 1));
      } else if (series == "BM_ObjectVolumes") {
        series = std::string("object volumes, ") + run.report_label;
        input = std::stol(name.substr(name.rfind('/') + 1));
      } else {
        series = std::string("level volumes, ") + run.report_label;
        const auto triangles = run.counters.find("triangles");
        input = triangles != run.counters.end() ? static_cast<long>(triangles->second.value) : 0;
      }
      std::printf("result \"%s\" %ld %.4f ms\n", series.c_str(), input, ms);
    }
  }
};

}  // namespace

// Object definitions are written into a folder of the benchmark's own, not into the build's Data.
int main(int argc, char** argv) {
  char folder[] = "/tmp/shadow_volume_bench.XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) {
    std::fprintf(stderr, "shadow_volume_bench: no working folder could be made\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  CResultReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
