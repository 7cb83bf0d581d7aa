#pragma once
// The level: one 3DS file whose object names say what each mesh becomes. Level geometry ("BSP")
// becomes material-carrying triangles for the spatial tree and the physics; static objects ("SG"),
// lights ("L"), particle systems ("GP"), precipitation ("SN") and water ("OW") go to the managers
// that own them; "RD" objects are nothing and "MR" objects are quad records. The kinds and their
// builders are the table of LevelEntityKinds.cpp.
//
// The level composes the subsystems above the scene, so it is a library of its own (orvel_level)
// that builds on all of them.

#include "app/level/LevelServices.h"
#include "math/Vector3.h"
#include "scene/3DSLoader.h"
#include "scene/3DSModel.h"
#include "scene/Material.h"

#include <vector>

class CPolygon;

// A quad marked in the level with its definition: a texture and two user values.
struct CQuadRecord {
  CVector3 corners[4];
  unsigned int texture = 0;
  float scalar = 0.0f;
  CVector3 vector;
};

class CLevel {
 public:
  bool Load3DS(const char* path);
  // Converts every object of the model in file order, handing each entity to its manager.
  void Build(const CLevelServices& services);

  C3DSLoader loader;
  C3DSModel model;
  std::vector<CPolygon*> collisionPolygons;  // never freed: they live as long as the program
  std::vector<CPolygon*> renderPolygons;
  CMaterial currentMaterial;
  // For a look at the level without a GL context: only the level geometry is converted, and it
  // keeps default materials.
  bool geometryOnly = false;

  // What an object becomes, by the prefix of its name.
  enum Kind { NONE, STATIC_OBJECT, GEOMETRY, LIGHT, PARTICLES, PRECIPITATION, WATER, NOTHING, QUAD };
  static Kind KindOf(const char* name);
  // Points farther out than this on any axis are taken for damage: a triangle or marker with such
  // a corner (or one that is not a number) would wreck the tree, the bounds and the shadows.
  static constexpr float kFarthestCoordinate = 1.0e6f;
  static bool UsablePoint(const CVector3& point);
  // The name of the 3DS material materialID selects, which names an object's data file; "" for
  // none.
  const char* MaterialNameOf(int materialID) const;
};

// The level's quad records, in file order.
std::vector<CQuadRecord*>& LevelQuadRecords();
