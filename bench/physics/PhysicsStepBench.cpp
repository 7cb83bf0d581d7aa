// Step time of the physics world with 100, 500 and 1000 dynamic boxes and spheres dropped onto a
// level floor, through the engine's world (the Newton-style layer, its material groups and the
// per-face level callback), and the same scene built directly on Bullet. Prints one line per count:
// the mean step time while the bodies fall and settle, while they rest, and the layer's overhead.
//
// Usage: physics_bench [steps]   (steps per phase, 200 by default)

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
    std::fputs("50 400 1 750 750", file);
    std::fclose(file);
  }
}

double Milliseconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

struct Timing {
  double settling = 0;  // mean ms per step while falling and settling
  double resting = 0;   // mean ms per step afterwards
};

template <typename StepFunction>
Timing Measure(StepFunction step, int steps) {
  Timing timing;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) step();
  timing.settling = Milliseconds(std::chrono::steady_clock::now() - start) / steps;
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) step();
  timing.resting = Milliseconds(std::chrono::steady_clock::now() - start) / steps;
  return timing;
}

Timing RunEngine(const Floor& floor, int count, int steps) {
  CPhysicsWorld world;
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
    NewtonBodySetMassMatrix(body, 1, 1, 1, 1);
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    DropPosition(i, matrix[12], matrix[13], matrix[14]);
    NewtonBodySetMatrix(body, matrix);
    NewtonBodySetMaterialGroupID(body, groups[i % 6]);
    NewtonReleaseCollision(world.World(), shape);
  }
  return Measure([&] { world.Update(kStep); }, steps);
}

Timing RunBullet(const Floor& floor, int count, int steps) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  world.setGravity(btVector3(0, -kGravity, 0));

  btTriangleMesh mesh;
  for (size_t t = 0; t < floor.kinds.size(); ++t) {
    const float* v = &floor.triangles[9 * t];
    mesh.addTriangle(btVector3(v[0], v[1], v[2]), btVector3(v[3], v[4], v[5]), btVector3(v[6], v[7], v[8]));
  }
  btBvhTriangleMeshShape floorShape(&mesh, true);
  // Bullet multiplies the two bodies' values: a floor of 1 leaves the bodies' own values on the
  // floor contacts, as the engine's level pairs give them.
  btRigidBody::btRigidBodyConstructionInfo floorInfo(0, nullptr, &floorShape);
  floorInfo.m_restitution = 1.0f;
  floorInfo.m_friction = 1.0f;
  btRigidBody floorBody(floorInfo);
  world.addRigidBody(&floorBody);

  btBoxShape box(btVector3(1, 1, 1));
  btSphereShape sphere(1);
  std::vector<std::unique_ptr<btDefaultMotionState>> motionStates;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (int i = 0; i < count; ++i) {
    btTransform start;
    start.setIdentity();
    float x, y, z;
    DropPosition(i, x, y, z);
    start.setOrigin(btVector3(x, y, z));
    motionStates.emplace_back(new btDefaultMotionState(start));
    btRigidBody::btRigidBodyConstructionInfo info(
        1, motionStates.back().get(), (i % 2 == 0) ? static_cast<btCollisionShape*>(&box) : &sphere,
        btVector3(1, 1, 1));
    info.m_restitution = 0.4f;
    info.m_friction = 0.75f;
    bodies.emplace_back(new btRigidBody(info));
    world.addRigidBody(bodies.back().get());
  }
  const Timing timing = Measure([&] { world.stepSimulation(kStep, 1, kStep); }, steps);
  for (auto& body : bodies) world.removeRigidBody(body.get());
  world.removeRigidBody(&floorBody);
  return timing;
}

}  // namespace

int main(int argc, char** argv) {
  const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  char folder[] = "/tmp/orvel-physics-bench-XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) {
    std::fprintf(stderr, "cannot make a working folder\n");
    return 1;
  }
  WritePairFiles();
  const Floor floor = MakeFloor();
  std::printf("%zu level triangles, %d steps of %.2f s per phase\n", floor.kinds.size(), steps, kStep);
  std::printf("%8s | %12s %12s | %12s %12s | %9s %9s\n", "bodies", "engine fall", "engine rest",
              "bullet fall", "bullet rest", "overhead", "(rest)");
  for (int count : {100, 500, 1000}) {
    const Timing engine = RunEngine(floor, count, steps);
    const Timing bullet = RunBullet(floor, count, steps);
    std::printf("%8d | %9.3f ms %9.3f ms | %9.3f ms %9.3f ms | %8.1f%% %8.1f%%\n", count, engine.settling,
                engine.resting, bullet.settling, bullet.resting,
                100.0 * (engine.settling / bullet.settling - 1.0),
                100.0 * (engine.resting / bullet.resting - 1.0));
    // Machine-readable lines for the benchmark report.
    std::printf("result \"engine step, resting\" %d %.4f ms\nresult \"bullet step, resting\" %d %.4f ms\n",
                count, engine.resting, count, bullet.resting);
  }
  return 0;
}
