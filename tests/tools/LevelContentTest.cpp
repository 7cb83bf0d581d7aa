// The generated level and primitives as the 3DS reader sees them: object kinds by name prefix,
// the files those names lead to, the frame budget, and the demo's fixed placements landing where
// the level was built for them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "math/Matrix4.h"
#include "models/MD3Model.h"
#include "platform/FileSystem.h"
#include "scene/3DSLoader.h"
#include "tools/GeneratedTree.h"

using testing_tree::InTree;
using testing_tree::ReadText;

namespace {

constexpr float kPi = 3.14159265f;

struct Triangle {
  CVector3 a, b, c;
};

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

C3DSModel ReadModel(const std::string& relative) {
  C3DSModel model;
  C3DSLoader loader;
  EXPECT_TRUE(loader.Import3DS(&model, InTree(relative).c_str())) << relative;
  return model;
}

std::vector<Triangle> LevelGeometry(const C3DSModel& model) {
  std::vector<Triangle> triangles;
  for (const C3DSObject& object : model.objects) {
    if (!StartsWith(object.name, "BSP") && !StartsWith(object.name, "SG")) continue;
    for (const C3DSFace& face : object.faces)
      triangles.push_back({object.verts[face.vertIndex[0]], object.verts[face.vertIndex[1]],
                           object.verts[face.vertIndex[2]]});
  }
  return triangles;
}

CVector3 Sub(const CVector3& a, const CVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
CVector3 CrossOf(const CVector3& a, const CVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float DotOf(const CVector3& a, const CVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Distance along the ray to the nearest triangle (Moller-Trumbore), or a negative value.
float Cast(const std::vector<Triangle>& triangles, const CVector3& origin, const CVector3& direction,
           float limit) {
  float nearest = -1.0f;
  for (const Triangle& t : triangles) {
    const CVector3 e1 = Sub(t.b, t.a), e2 = Sub(t.c, t.a);
    const CVector3 p = CrossOf(direction, e2);
    const float det = DotOf(e1, p);
    if (std::fabs(det) < 1e-8f) continue;
    const CVector3 s = Sub(origin, t.a);
    const float u = DotOf(s, p) / det;
    if (u < 0.0f || u > 1.0f) continue;
    const CVector3 q = CrossOf(s, e1);
    const float v = DotOf(direction, q) / det;
    if (v < 0.0f || u + v > 1.0f) continue;
    const float distance = DotOf(e2, q) / det;
    if (distance >= 0.0f && distance <= limit && (nearest < 0.0f || distance < nearest)) nearest = distance;
  }
  return nearest;
}

// True when no triangle passes through the box: rays along each axis on a grid through the box
// find nothing between its faces. Level triangles are large, so a grid of 9 x 9 per axis catches
// any that cross.
bool BoxIsFree(const std::vector<Triangle>& triangles, const CVector3& low, const CVector3& high) {
  const float lo[3] = {low.x, low.y, low.z}, hi[3] = {high.x, high.y, high.z};
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 8; ++j) {
        float origin[3], direction[3] = {0, 0, 0};
        origin[axis] = lo[axis];
        origin[u] = lo[u] + (hi[u] - lo[u]) * i / 8.0f;
        origin[v] = lo[v] + (hi[v] - lo[v]) * j / 8.0f;
        direction[axis] = 1.0f;
        if (Cast(triangles, {origin[0], origin[1], origin[2]}, {direction[0], direction[1], direction[2]},
                 hi[axis] - lo[axis]) >= 0.0f)
          return false;
      }
  }
  return true;
}

void Bounds(const C3DSObject& object, CVector3& low, CVector3& high) {
  low = high = object.verts[0];
  for (const CVector3& p : object.verts) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
}

}  // namespace

TEST(GeneratedLevel, ObjectsFollowTheLoaderPrefixesAndNameTheirFiles) {
  const C3DSModel level = ReadModel("Data/Levels/level.3DS");
  ASSERT_GT(level.numObjects, 10);
  const struct {
    const char* prefix;
    const char* folder;
  } kinds[] = {{"SG", "Data/StaticObjectInfo/"},
               {"BSP", "Data/Materials/"},
               {"L", "Data/Lights/"},
               {"GP", "Data/ParticleSystems/"},
               {"SN", "Data/ParticleSystems/"},
               {"OW", "Data/Waters/"},
               {"RD", nullptr},
               {"MR", ""}};
  int counts[8] = {}, levelTriangles = 0, lights = 0;
  for (const C3DSObject& object : level.objects) {
    int kind = -1;
    for (int k = 0; k < 8 && kind < 0; ++k)
      if (StartsWith(object.name, kinds[k].prefix)) kind = k;
    ASSERT_GE(kind, 0) << object.name << " has no prefix the level loader knows";
    ASSERT_GE(object.materialID, 0) << object.name << " names a material the file does not hold";
    ++counts[kind];
    const std::string material = level.materials[object.materialID].name;
    if (kinds[kind].folder) {
      std::string path = kinds[kind].folder + material;
      for (size_t at = 0; (at = path.find("//")) != std::string::npos;) path.replace(at, 2, "/");
      EXPECT_TRUE(platform::FileExists(InTree(path).c_str())) << object.name << " -> " << path;
    }
    if (kind == 1) {
      levelTriangles += object.numFaces;
      // Floors are seen from above: their normals, as the reader computes them, point up.
      if (std::strcmp(object.name, "BSPground") == 0) {
        for (const CVector3& n : object.normals) EXPECT_GT(n.y, 0.99f);
      }
    }
    if (kind == 2) ++lights;
    if (kind == 3 &&
        ReadText(InTree("Data/ParticleSystems/" + material)).find("Data//Lights//") != std::string::npos)
      ++lights;
  }
  EXPECT_EQ(counts[6], 1);  // one RD
  EXPECT_EQ(counts[7], 1);  // one MR
  EXPECT_GE(counts[3], 1);
  EXPECT_GE(counts[4], 1);
  EXPECT_GE(counts[5], 1);
  // Each triangle costs every light pass and the ambient pass on the software rasteriser.
  EXPECT_LE(levelTriangles, 1500);
  EXPECT_GE(lights, 2);
  EXPECT_LE(lights, 3);
}

// The program copies the keypad lamp's position into the first light every frame; the first light
// marker sits there already so the first frame looks like every other.
TEST(GeneratedLevel, FirstLightIsTheLampAtItsStartPosition) {
  const C3DSModel level = ReadModel("Data/Levels/level.3DS");
  for (const C3DSObject& object : level.objects) {
    if (StartsWith(object.name, "BSP") || !StartsWith(object.name, "L")) continue;
    CVector3 low, high;
    Bounds(object, low, high);
    EXPECT_NEAR((low.x + high.x) * 0.5f, -72.0f, 0.01f);
    EXPECT_NEAR((low.y + high.y) * 0.5f, 23.0f, 0.01f);
    EXPECT_NEAR((low.z + high.z) * 0.5f, 0.0f, 0.01f);
    return;
  }
  FAIL() << "no light in the level";
}

// The player's feet, placed the way the program places the player (scale, turn, lift, turn), rest
// on a floor: just above each foot's lowest point the level is at most a unit below.
TEST(GeneratedLevel, PlayerStandsOnItsPedestal) {
  const std::vector<Triangle> level = LevelGeometry(ReadModel("Data/Levels/level.3DS"));
  CMD3Model lower;
  ASSERT_EQ(lower.Load(InTree("Data/Models/nrk/lower.md3").c_str()), CMD3Model::kLoaded);
  CMatrix4 world;
  world.Identity();
  world.Scale(0.6f, 0.6f, 0.6f);
  world.RotateEuler(-kPi / 2, 0, 0);
  world.Translate(CVector3(0, 0, 74));
  world.RotateEuler(0, 0, kPi);
  const CMD3Surface& legs = lower.surfaces[0];
  float lowest = 1e9f;
  CVector3 foot;
  for (int v = 0; v < legs.header.numVerts; ++v) {
    const CMD3Vertex& vertex = legs.vertices[v];
    CVector3 p;
    CMatrix4::TransformPoint(p, world,
                             CVector3(vertex.xyz[0] / 64.0f, vertex.xyz[1] / 64.0f, vertex.xyz[2] / 64.0f));
    if (p.y < lowest) lowest = p.y, foot = p;
  }
  const float drop = Cast(level, CVector3(foot.x, foot.y + 0.5f, foot.z), CVector3(0, -1, 0), 10.0f);
  ASSERT_GE(drop, 0.0f) << "nothing under the player's foot at " << foot.x << ", " << foot.y << ", "
                        << foot.z;
  EXPECT_LT(drop, 1.5f);
}

// The flag and its pole hang in free air; the sun, at a fixed offset from the camera, is seen from
// the start position through the open courtyard; the camera starts in the open above the ground.
TEST(GeneratedLevel, FlagHangsFreeAndTheSunShinesIn) {
  const std::vector<Triangle> level = LevelGeometry(ReadModel("Data/Levels/level.3DS"));
  // Pole: radius 11 model units at the flag's scale 0.327; cloth: 47 x 41 cells of 6.67 units,
  // from the pole outwards, with room for it to wave.
  const float scale = 0.327f;
  EXPECT_TRUE(BoxIsFree(level, {200 - 11 * scale, 0.5f, -11 * scale},
                        {200 + 11 * scale, 180 + 283 * scale, 11 * scale}));
  EXPECT_TRUE(
      BoxIsFree(level, {200, 180 - 10, -40}, {200 + 47 * 6.667f * scale, 180 + 41 * 6.667f * scale, 40}));
  const std::string flag = ReadText(InTree("Data/Flags/flag1.bfi"));
  EXPECT_NE(flag.find("\n327\n"), std::string::npos) << "the checks above assume the flag's scale";

  const CVector3 camera(0, 42, -100);
  CVector3 sun(-200, 200, 200);
  const float length = std::sqrt(DotOf(sun, sun));
  sun = {sun.x / length, sun.y / length, sun.z / length};
  EXPECT_LT(Cast(level, camera, sun, 100000.0f), 0.0f) << "the sun is hidden behind level geometry";
  const float below = Cast(level, camera, {0, -1, 0}, 1000.0f);
  EXPECT_NEAR(below, 42.0f, 0.5f);
  for (const CVector3& direction :
       {CVector3(1, 0, 0), CVector3(-1, 0, 0), CVector3(0, 0, 1), CVector3(0, 0, -1)})
    EXPECT_LT(Cast(level, camera, direction, 20.0f), 0.0f);
}

// The opening view, from the start position along +Z with the program's field of view (90 degrees
// across, 0.75 as high as wide): the pedestal stands in the middle without filling the lower half,
// the player above it, the pool's floor and the hall's doorway are in sight.
TEST(GeneratedLevel, OpeningViewShowsThePlayerThePoolAndTheHall) {
  const std::vector<Triangle> level = LevelGeometry(ReadModel("Data/Levels/level.3DS"));
  const CVector3 camera(0, 42, -100);
  const auto through = [](float x, float y) {  // normalised screen coordinates, -1..1
    const CVector3 d(x, y * 0.75f, 1.0f);
    const float length = std::sqrt(DotOf(d, d));
    return CVector3(d.x / length, d.y / length, d.z / length);
  };
  int rays = 0, onPedestal = 0;
  for (int row = 0; row < 12; ++row)
    for (int column = 0; column < 32; ++column) {
      const CVector3 d = through(-1.0f + (column + 0.5f) / 16.0f, -(row + 0.5f) / 12.0f);
      const float distance = Cast(level, camera, d, 1000.0f);
      ++rays;
      if (distance < 0.0f) continue;
      const CVector3 hit(camera.x + d.x * distance, camera.y + d.y * distance, camera.z + d.z * distance);
      // The pedestal and its plinth: anything raised above the ground near the player's feet.
      if (std::fabs(hit.x) < 40.0f && std::fabs(hit.z) < 40.0f && hit.y > 0.5f) ++onPedestal;
    }
  EXPECT_LT(onPedestal, rays / 6) << onPedestal << " of " << rays
                                  << " rays of the lower half end on the pedestal";

  const auto seen = [&](const CVector3& target) {
    const CVector3 to = Sub(target, camera);
    const float length = std::sqrt(DotOf(to, to));
    const CVector3 d(to.x / length, to.y / length, to.z / length);
    // Inside the frustum, and nothing in the way.
    if (d.z <= 0.0f || std::fabs(d.x / d.z) > 1.0f || std::fabs(d.y / d.z) > 0.75f) return false;
    const float hit = Cast(level, camera, d, length);
    return hit < 0.0f || hit > length - 0.5f;
  };
  EXPECT_TRUE(seen(CVector3(0.0f, 45.0f, 0.0f))) << "the player's chest";
  EXPECT_TRUE(seen(CVector3(110.0f, -10.0f, 179.5f))) << "the pool's far wall below the water";
  EXPECT_TRUE(seen(CVector3(-150.0f, 40.0f, 100.0f))) << "the hall through its doorway";
}

TEST(GeneratedLevel, WaterLiesInThePoolWhoseTilesTakeCaustics) {
  const C3DSModel level = ReadModel("Data/Levels/level.3DS");
  const std::vector<Triangle> geometry = LevelGeometry(level);
  for (const C3DSObject& object : level.objects) {
    if (!StartsWith(object.name, "OW")) continue;
    CVector3 low, high;
    Bounds(object, low, high);
    const CVector3 centre((low.x + high.x) * 0.5f, high.y, (low.z + high.z) * 0.5f);
    // Under the surface is the pool's floor, above it open air; the pool floor's material adds caustics.
    const float depth = Cast(geometry, centre, {0, -1, 0}, 100.0f);
    EXPECT_GT(depth, 5.0f);
    EXPECT_LT(depth, 40.0f);
    EXPECT_LT(high.y, 0.0f);
    std::istringstream material(ReadText(InTree("Data/Materials/pool")));
    std::vector<std::string> tokens;
    for (std::string token; material >> token;) tokens.push_back(token);
    ASSERT_EQ(tokens.size(), 32u);
    EXPECT_EQ(tokens[30], "1");
    return;
  }
  FAIL() << "no water in the level";
}

// Each primitive fits the collision shape its definition names: the shape takes its radius from
// the Y extent and its length from the X extent, so a round body must be as deep as it is high.
// Its faces point outwards as the reader computes normals.
TEST(GeneratedPrimitives, FitTheirCollisionShapes) {
  const struct {
    const char* name;
    const char* shape;
    float length;  // X extent
    float across;  // Y and Z extent
  } primitives[] = {{"cube", "BOX", 12, 12},         {"sphere", "SPHERE", 12, 12},
                    {"cylinder", "CYLINDER", 16, 8}, {"chamfer", "CHAMFER_CYLINDER", 4, 14},
                    {"cone", "CONE", 14, 12},        {"capsule", "CAPSULE", 18, 8}};
  for (const auto& primitive : primitives) {
    const C3DSModel model = ReadModel(std::string("Data/basicprimitives/") + primitive.name + ".3DS");
    ASSERT_EQ(model.numObjects, 1) << primitive.name;
    const C3DSObject& object = model.objects[0];
    CVector3 low, high;
    Bounds(object, low, high);
    EXPECT_NEAR(high.x - low.x, primitive.length, 0.05f) << primitive.name;
    EXPECT_NEAR(high.y - low.y, primitive.across, 0.1f) << primitive.name;
    EXPECT_NEAR(high.z - low.z, primitive.across, 0.1f) << primitive.name;
    const CVector3 centre((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
    std::vector<bool> used(object.numVerts, false);
    for (const C3DSFace& face : object.faces)
      for (int corner : face.vertIndex) used[corner] = true;
    for (int v = 0; v < object.numVerts; ++v) {
      if (!used[v]) continue;
      const CVector3 out = Sub(object.verts[v], centre);
      if (DotOf(out, out) < 1.0f) continue;
      EXPECT_GT(DotOf(object.normals[v], out), 0.0f) << primitive.name << " vertex " << v;
    }
    const std::string definition =
        ReadText(InTree(std::string("Data/DynamicObjectInfo/") + model.materials[object.materialID].name));
    EXPECT_NE(definition.find(std::string("\n") + primitive.shape + "\nSIMPLECALCULATION\n"),
              std::string::npos)
        << primitive.name;
  }
}

// Two faces in one plane, facing the same way and covering the same place, fight over the depth
// buffer: no level face may lie on another.
TEST(GeneratedLevel, NoTwoFacesLieOnEachOther) {
  const std::vector<Triangle> level = LevelGeometry(ReadModel("Data/Levels/level.3DS"));
  const auto normalOf = [](const Triangle& t) {
    CVector3 n = CrossOf(Sub(t.b, t.a), Sub(t.c, t.a));
    const float length = std::sqrt(DotOf(n, n));
    return CVector3(n.x / length, n.y / length, n.z / length);
  };
  // Strictly inside: a point on a shared edge does not count.
  const auto inside = [](const Triangle& t, const CVector3& n, const CVector3& p) {
    const CVector3* corners[3] = {&t.a, &t.b, &t.c};
    for (int i = 0; i < 3; ++i) {
      const CVector3 edge = Sub(*corners[(i + 1) % 3], *corners[i]);
      const CVector3 toPoint = Sub(p, *corners[i]);
      if (DotOf(CrossOf(edge, toPoint), n) <= 0.01f * std::sqrt(DotOf(edge, edge))) return false;
    }
    return true;
  };
  for (size_t i = 0; i < level.size(); ++i) {
    const CVector3 ni = normalOf(level[i]);
    for (size_t j = i + 1; j < level.size(); ++j) {
      const CVector3 nj = normalOf(level[j]);
      if (DotOf(ni, nj) < 0.999f || std::fabs(DotOf(ni, Sub(level[j].a, level[i].a))) > 0.01f) continue;
      const Triangle& a = level[i];
      const Triangle& b = level[j];
      const CVector3 centreA((a.a.x + a.b.x + a.c.x) / 3, (a.a.y + a.b.y + a.c.y) / 3,
                             (a.a.z + a.b.z + a.c.z) / 3);
      const CVector3 centreB((b.a.x + b.b.x + b.c.x) / 3, (b.a.y + b.b.y + b.c.y) / 3,
                             (b.a.z + b.b.z + b.c.z) / 3);
      bool overlap = inside(a, ni, centreB) || inside(b, ni, centreA);
      for (const CVector3* p : {&b.a, &b.b, &b.c}) overlap = overlap || inside(a, ni, *p);
      for (const CVector3* p : {&a.a, &a.b, &a.c}) overlap = overlap || inside(b, ni, *p);
      EXPECT_FALSE(overlap) << "faces " << i << " and " << j << " overlap in the plane through (" << a.a.x
                            << ", " << a.a.y << ", " << a.a.z << ")";
    }
  }
}

// Faces are one-sided: seen from anywhere a person can stand, every face in plain view shows its
// front. A face wound the wrong way would be culled from there and show what lies behind it.
TEST(GeneratedLevel, EveryFaceInViewOfTheOpenShowsItsFront) {
  const std::vector<Triangle> level = LevelGeometry(ReadModel("Data/Levels/level.3DS"));
  const CVector3 open[] = {{0, 42, -100},  {150, 80, 150},  {-270, 80, 100}, {-270, 140, -200},
                           {-135, 50, 20}, {110, -15, 120}, {350, 60, -200}, {-40, 120, 200}};
  int checked = 0;
  for (const CVector3& eye : open) {
    for (size_t i = 0; i < level.size(); ++i) {
      const Triangle& t = level[i];
      const CVector3 centre((t.a.x + t.b.x + t.c.x) / 3, (t.a.y + t.b.y + t.c.y) / 3,
                            (t.a.z + t.b.z + t.c.z) / 3);
      // In plain view: nothing else is hit before the face's centre, nor before three points
      // between the centre and the corners (a ray that only grazes an edge does not count).
      bool plainView = true;
      CVector3 direction;
      for (int sample = 0; sample < 4 && plainView; ++sample) {
        const CVector3* corner = sample == 1 ? &t.a : sample == 2 ? &t.b : &t.c;
        const CVector3 target = sample == 0 ? centre
                                            : CVector3(centre.x + 0.6f * (corner->x - centre.x),
                                                       centre.y + 0.6f * (corner->y - centre.y),
                                                       centre.z + 0.6f * (corner->z - centre.z));
        const CVector3 toTarget = Sub(target, eye);
        const float distance = std::sqrt(DotOf(toTarget, toTarget));
        const CVector3 unit(toTarget.x / distance, toTarget.y / distance, toTarget.z / distance);
        if (sample == 0) direction = unit;
        plainView = Cast(level, eye, unit, distance * 1.001f) >= distance * 0.999f;
      }
      if (!plainView) continue;
      const CVector3 normal = CrossOf(Sub(t.b, t.a), Sub(t.c, t.a));
      EXPECT_LT(DotOf(normal, direction), 0.0f)
          << "face " << i << " at (" << centre.x << ", " << centre.y << ", " << centre.z
          << ") is seen from behind from (" << eye.x << ", " << eye.y << ", " << eye.z << ")";
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}
