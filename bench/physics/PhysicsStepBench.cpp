// Step time of the physics world with 100, 500 and 1000 dynamic boxes and spheres dropped onto a
// level floor, through the engine's world (the Newton-style layer, its material groups and the
// per-face level callback), and the same scene built directly on Bullet. Prints one line per count:
// the median step time over the runs while the bodies fall and settle, while they rest, and the
// layer's overhead from the medians and from the fastest runs (the least disturbed on a shared
// machine); then the bodies still awake at the end of each phase and how far the two scenes' bodies
// ended apart, which shows that both sides simulate the same thing.
//
// Both scenes live side by side and take turns in blocks of a few steps, the first step of a block
// untimed: a busy moment of a shared machine then falls on both sides alike, and each side is
// timed with its own data in the caches.
//
// The plain-Bullet scene uses the values the layer gives Bullet: the same broadphase, solver and
// sleeping thresholds, the contact error reduction and mixing of the pair softness, the pair
// friction and elasticity on every contact, and the layer's restitution threshold.
//
// Usage: physics_bench [steps [runs [count [engine|bullet]]]]
//   steps per phase (200 by default), runs per count (5), a single body count (100, 500 and 1000),
//   one side alone (both), for a profiler.

#include <btBulletDynamicsCommon.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "physics/PhysicsWorld.h"
#include "physics/newton/Newton.h"
#include "platform/FileSystem.h"

namespace {

constexpr float kStep = 0.01f;
constexpr float kGravity = 196.0f;
constexpr int kFloorCells = 40;         // per side
constexpr float kFloorCellSize = 4.0f;  // 160 x 160 units
constexpr float kSpacing = 3.0f;        // between dropped bodies
constexpr int kPerRow = 40;

// Every pair file of the engine's scene holds these values (thousandths, as in the files).
constexpr const char* kPairFile = "50 400 1 750 750";
constexpr float kSoftness = 0.05f;
constexpr float kElasticity = 0.4f;
constexpr float kFriction = 0.75f;
// What the layer makes of them and of its world (Newton.h, NewtonWorld.cpp).
constexpr float kContactErp = 0.2f * (1.0f - kSoftness);
constexpr float kContactCfm = 0.01f * kSoftness;
constexpr float kRestitutionThreshold = 4.0f;

// The level stand-in: a floor of kFloorCells^2 quads, two triangles each, gently rolling so that
// contacts land on many faces, with the six surface kinds in stripes.
struct Floor {
  std::vector<float> triangles;  // 9 floats each
  std::vector<int> kinds;
};

Floor MakeFloor() {
  Floor floor;
  const int surfaces[6] = {1, 2, 3, 4, 7, 10};
  const float half = kFloorCells * kFloorCellSize / 2;
  auto height = [](float x, float z) { return 0.3f * std::sin(x * 0.05f) * std::cos(z * 0.05f); };
  for (int i = 0; i < kFloorCells; ++i) {
    for (int j = 0; j < kFloorCells; ++j) {
      const float x0 = -half + i * kFloorCellSize, x1 = x0 + kFloorCellSize;
      const float z0 = -half + j * kFloorCellSize, z1 = z0 + kFloorCellSize;
      const float quad[2][9] = {{x0, height(x0, z0), z0, x0, height(x0, z1), z1, x1, height(x1, z1), z1},
                                {x0, height(x0, z0), z0, x1, height(x1, z1), z1, x1, height(x1, z0), z0}};
      for (const auto& triangle : quad) {
        floor.triangles.insert(floor.triangles.end(), triangle, triangle + 9);
        floor.kinds.push_back(surfaces[i % 6]);
      }
    }
  }
  return floor;
}

void DropPosition(int index, float& x, float& y, float& z) {
  x = (index % kPerRow - kPerRow / 2) * kSpacing;
  z = ((index / kPerRow) % kPerRow - kPerRow / 2) * kSpacing;
  y = 4.0f + 3.0f * (index / (kPerRow * kPerRow));
}

void WritePairFiles() {
  platform::MakeDirectories("Data/CollisionMaterialInformation/General");
  platform::MakeDirectories("Data/CollisionMaterialInformation/Level");
  for (int index = 0; index < CPhysicsWorld::kPairCount; ++index) {
    char path[512];
    CPhysicsWorld::PairPath(index, path, sizeof(path));
    FILE* file = std::fopen(platform::ResolvePath(path).c_str(), "w");
    if (!file) continue;
    std::fputs(kPairFile, file);
    std::fclose(file);
  }
}

double Milliseconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

struct Position {
  float x = 0, y = 0, z = 0;
};

// The layer runs a body's transform callback for each body that moved in the step, as the engine's
// objects use it to keep their matrices.
int transformCalls = 0;
void CountTransform(const NewtonBody*, const float*) { ++transformCalls; }

// The scene through the engine's world.
class EngineScene {
 public:
  EngineScene(const Floor& floor, int count) {
    std::vector<CCollisionFace> faces;
    for (size_t t = 0; t < floor.kinds.size(); ++t)
      faces.push_back({floor.kinds[t], &floor.triangles[9 * t], 3});
    world.BuildLevelCollision(faces, true);
    const int groups[6] = {world.concreteGroup, world.metalGroup,   world.woodGroup,
                           world.groundGroup,   world.plasticGroup, world.iceGroup};
    for (int i = 0; i < count; ++i) {
      NewtonCollision* shape = (i % 2 == 0) ? NewtonCreateBox(world.World(), 2, 2, 2, nullptr)
                                            : NewtonCreateSphere(world.World(), 1, 1, 1, nullptr);
      NewtonBody* body = NewtonCreateBody(world.World(), shape);
      NewtonBodySetForceAndTorqueCallback(body, ApplyGravity);
      NewtonBodySetTransformCallback(body, CountTransform);
      NewtonBodySetMassMatrix(body, 1, 1, 1, 1);
      float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
      DropPosition(i, matrix[12], matrix[13], matrix[14]);
      NewtonBodySetMatrix(body, matrix);
      NewtonBodySetMaterialGroupID(body, groups[i % 6]);
      NewtonReleaseCollision(world.World(), shape);
      bodies.push_back(body);
    }
  }
  void Step() {
    transformCalls = 0;
    world.Update(kStep);
    awake = transformCalls;
  }
  int Awake() const { return awake; }  // in the last step
  std::vector<Position> Positions() const {
    std::vector<Position> positions;
    for (NewtonBody* body : bodies) {
      float matrix[16];
      NewtonBodyGetMatrix(body, matrix);
      positions.push_back({matrix[12], matrix[13], matrix[14]});
    }
    return positions;
  }

 private:
  CPhysicsWorld world;
  std::vector<NewtonBody*> bodies;
  int awake = 0;
};

// The same scene built directly on Bullet.
class BulletScene {
 public:
  BulletScene(const Floor& floor, int count)
      : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
    world.setGravity(btVector3(0, -kGravity, 0));
    // The layer's solver values: its restitution threshold, and every contact's error reduction and
    // mixing from the pair softness, which Bullet applies to all contacts alike when set here.
    btContactSolverInfo& solverInfo = world.getSolverInfo();
    solverInfo.m_restitutionVelocityThreshold = kRestitutionThreshold;
    solverInfo.m_erp = solverInfo.m_erp2 = kContactErp;
    solverInfo.m_globalCfm = kContactCfm;

    for (size_t t = 0; t < floor.kinds.size(); ++t) {
      const float* v = &floor.triangles[9 * t];
      mesh.addTriangle(btVector3(v[0], v[1], v[2]), btVector3(v[3], v[4], v[5]), btVector3(v[6], v[7], v[8]));
    }
    floorShape.reset(new btBvhTriangleMeshShape(&mesh, true));
    // Bullet multiplies the two bodies' values: square roots on every body give each contact, with
    // the floor or between bodies, the pair's friction and elasticity, as the engine's pairs do.
    const float friction = std::sqrt(kFriction);
    const float restitution = std::sqrt(kElasticity);
    btRigidBody::btRigidBodyConstructionInfo floorInfo(0, nullptr, floorShape.get());
    floorInfo.m_restitution = restitution;
    floorInfo.m_friction = friction;
    floorBody.reset(new btRigidBody(floorInfo));
    world.addRigidBody(floorBody.get());

    for (int i = 0; i < count; ++i) {
      btTransform start;
      start.setIdentity();
      float x = 0.0f, y = 0.0f, z = 0.0f;
      DropPosition(i, x, y, z);
      start.setOrigin(btVector3(x, y, z));
      motionStates.emplace_back(new btDefaultMotionState(start));
      btRigidBody::btRigidBodyConstructionInfo info(
          1, motionStates.back().get(), (i % 2 == 0) ? static_cast<btCollisionShape*>(&box) : &sphere,
          btVector3(1, 1, 1));
      info.m_restitution = restitution;
      info.m_friction = friction;
      bodies.emplace_back(new btRigidBody(info));
      world.addRigidBody(bodies.back().get());
    }
  }
  ~BulletScene() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
    world.removeRigidBody(floorBody.get());
  }
  BulletScene(const BulletScene&) = delete;
  BulletScene& operator=(const BulletScene&) = delete;

  void Step() { world.stepSimulation(kStep, 1, kStep); }
  int Awake() const {
    int awake = 0;
    for (const auto& body : bodies) awake += body->isActive() ? 1 : 0;
    return awake;
  }
  std::vector<Position> Positions() const {
    std::vector<Position> positions;
    for (const auto& body : bodies) {
      const btVector3& origin = body->getWorldTransform().getOrigin();
      positions.push_back({origin.x(), origin.y(), origin.z()});
    }
    return positions;
  }

 private:
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  btTriangleMesh mesh;
  std::unique_ptr<btBvhTriangleMeshShape> floorShape;
  std::unique_ptr<btRigidBody> floorBody;
  btBoxShape box{btVector3(1, 1, 1)};
  btSphereShape sphere{1};
  std::vector<std::unique_ptr<btDefaultMotionState>> motionStates;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// One run: both scenes side by side, the mean step time of each in each phase, the bodies awake in
// the last step of each phase and the bodies' positions at the end.
struct Run {
  double engine[2] = {0, 0};  // ms per step while falling and settling, then while resting
  double bullet[2] = {0, 0};
  int engineAwake[2] = {0, 0};
  int bulletAwake[2] = {0, 0};
  std::vector<Position> enginePositions, bulletPositions;
};

// Steps a scene `steps` times, the first untimed so that the scene's data is back in the caches
// after the other scene's steps; returns the time of the others.
template <typename Scene>
double TimeBlock(Scene* scene, int steps) {
  if (!scene) return 0;
  scene->Step();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 1; i < steps; ++i) scene->Step();
  return Milliseconds(std::chrono::steady_clock::now() - start);
}

// Either scene may be left out, for a profiler.
constexpr int kBlockSteps = 10;

Run RunBoth(const Floor& floor, int count, int steps, bool withEngine, bool withBullet) {
  std::unique_ptr<EngineScene> engine(withEngine ? new EngineScene(floor, count) : nullptr);
  std::unique_ptr<BulletScene> bullet(withBullet ? new BulletScene(floor, count) : nullptr);
  Run run;
  for (int phase = 0; phase < 2; ++phase) {
    int timedSteps = 0;
    for (int done = 0; done < steps; done += kBlockSteps) {
      const int block = std::min(kBlockSteps, steps - done);
      run.engine[phase] += TimeBlock(engine.get(), block);
      run.bullet[phase] += TimeBlock(bullet.get(), block);
      timedSteps += block - 1;
    }
    run.engine[phase] /= std::max(timedSteps, 1);
    run.bullet[phase] /= std::max(timedSteps, 1);
    if (engine) run.engineAwake[phase] = engine->Awake();
    if (bullet) run.bulletAwake[phase] = bullet->Awake();
  }
  if (engine) run.enginePositions = engine->Positions();
  if (bullet) run.bulletPositions = bullet->Positions();
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

double Fastest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// Mean and largest distance between the same body's final positions in the two scenes.
void Separation(const Run& run, double& mean, double& largest) {
  mean = largest = 0;
  const size_t count = std::min(run.enginePositions.size(), run.bulletPositions.size());
  for (size_t i = 0; i < count; ++i) {
    const double dx = run.enginePositions[i].x - run.bulletPositions[i].x;
    const double dy = run.enginePositions[i].y - run.bulletPositions[i].y;
    const double dz = run.enginePositions[i].z - run.bulletPositions[i].z;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    mean += distance;
    largest = std::max(largest, distance);
  }
  if (count) mean /= static_cast<double>(count);
}

}  // namespace

int main(int argc, char** argv) {
  const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::vector<int> counts = {100, 500, 1000};
  if (argc > 3) counts = {std::max(1, std::atoi(argv[3]))};
  const std::string only = argc > 4 ? argv[4] : "";
  if (!only.empty() && only != "engine" && only != "bullet") {
    std::fprintf(stderr, "the side is engine or bullet, not %s\n", only.c_str());
    return 1;
  }
  char folder[] = "/tmp/orvel-physics-bench-XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) {
    std::fprintf(stderr, "cannot make a working folder\n");
    return 1;
  }
  WritePairFiles();
  const Floor floor = MakeFloor();
  std::printf("%zu level triangles, %d steps of %.2f s per phase, median of %d runs\n", floor.kinds.size(),
              steps, kStep, runs);
  std::printf("%8s | %12s %12s | %12s %12s | %9s %9s | %9s %9s | %15s %15s | %s\n", "bodies", "engine fall",
              "engine rest", "bullet fall", "bullet rest", "overhead", "(rest)", "fastest", "(rest)",
              "awake eng/bul", "(rest)", "apart mean/max");
  for (int count : counts) {
    std::vector<double> engineFall, engineRest, bulletFall, bulletRest;
    Run run;
    for (int repeat = 0; repeat < runs; ++repeat) {
      run = RunBoth(floor, count, steps, only != "bullet", only != "engine");
      engineFall.push_back(run.engine[0]);
      engineRest.push_back(run.engine[1]);
      bulletFall.push_back(run.bullet[0]);
      bulletRest.push_back(run.bullet[1]);
    }
    const double ef = Median(engineFall), er = Median(engineRest);
    const double bf = Median(bulletFall), br = Median(bulletRest);
    // A side left out has no overhead to show.
    auto overhead = [](double engineMs, double bulletMs) {
      return engineMs > 0 && bulletMs > 0 ? 100.0 * (engineMs / bulletMs - 1.0) : std::nan("");
    };
    double apartMean = 0, apartLargest = 0;
    Separation(run, apartMean, apartLargest);
    const double fastestFall = overhead(Fastest(engineFall), Fastest(bulletFall));
    const double fastestRest = overhead(Fastest(engineRest), Fastest(bulletRest));
    std::printf("%8d | %9.3f ms %9.3f ms | %9.3f ms %9.3f ms | %8.1f%% %8.1f%% | %8.1f%% %8.1f%% | ", count,
                ef, er, bf, br, overhead(ef, bf), overhead(er, br), fastestFall, fastestRest);
    std::printf("%7d/%-7d %7d/%-7d | %.3f/%.3f\n", run.engineAwake[0], run.bulletAwake[0], run.engineAwake[1],
                run.bulletAwake[1], apartMean, apartLargest);
    // Machine-readable lines for the benchmark report.
    std::printf("result \"engine step, falling\" %d %.4f ms\nresult \"bullet step, falling\" %d %.4f ms\n",
                count, ef, count, bf);
    std::printf("result \"engine step, resting\" %d %.4f ms\nresult \"bullet step, resting\" %d %.4f ms\n",
                count, er, count, br);
    std::fflush(stdout);
  }
  return 0;
}
