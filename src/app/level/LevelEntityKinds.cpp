#include "app/level/LevelEntityKinds.h"

#include "app/level/LevelServices.h"
#include "app/level/QuadMarkerFile.h"
#include "base/Report.h"
#include "base/TemplateList.h"
#include "effects/ParticleManager.h"
#include "effects/ParticleSystem.h"
#include "effects/PrecipitationEmitter.h"
#include "effects/Water.h"
#include "effects/WaterManager.h"
#include "lighting/Light.h"
#include "lighting/LightManager.h"
#include "math/BoundingBox.h"
#include "physics/Object.h"
#include "physics/ObjectManager.h"
#include "resources/ResourceManager.h"
#include "scene/MaterialManager.h"
#include "scene/Polygon.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

static_assert(sizeof(CVector3) == 3 * sizeof(float), "the box reads corners as packed x, y, z floats");

std::string Formatted(const char* pattern, const char* name) {
  char path[512] = {};
  snprintf(path, sizeof(path), pattern, name);
  return path;
}

// The quad records also live in the one list instance that traces its life on standard output.
CTemplateList<CQuadRecord>& TracedQuadList() {
  static CTemplateList<CQuadRecord>* list = new CTemplateList<CQuadRecord>(true);
  return *list;
}

void BuildStaticObject(const CLevelEntity& entity, const CLevelServices& services) {
  if (!services.objects) return;
  CObject* staticObject = new CObject();
  staticObject->LoadFromModel(entity.level.model, entity.objectIndex, true);
  staticObject->SetRenderMode(RENDER_MODE_BUFFERS);
  services.objects->AddStaticObject(staticObject, true, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// One material-carrying polygon per triangle, for the spatial tree and the physics alike.
void BuildGeometry(const CLevelEntity& entity, const CLevelServices& services) {
  CLevel& level = entity.level;
  const C3DSObject& object = entity.object;
  CMaterialManager* materials = level.geometryOnly ? nullptr : services.materials;
  level.currentMaterial = CMaterial();
  if (materials)
    level.currentMaterial =
        materials->LoadMaterial(Formatted("Data//Materials//%s", entity.materialName).c_str(), true);
  for (const C3DSFace& face : object.faces) {
    // The level check names the triangles left out.
    if (!CLevel::UsablePoint(object.verts[face.vertIndex[0]]) ||
        !CLevel::UsablePoint(object.verts[face.vertIndex[1]]) ||
        !CLevel::UsablePoint(object.verts[face.vertIndex[2]]))
      continue;
    CPolygon* polygon = new CPolygon(object.verts[face.vertIndex[0]], object.verts[face.vertIndex[1]],
                                     object.verts[face.vertIndex[2]]);
    CVector3 texCoords[3];
    for (int corner = 0; corner < 3; ++corner) {
      const int vertex = face.vertIndex[corner];
      // A file may carry fewer texture coordinates than vertices; the missing ones are zero.
      if (vertex < object.numTexVertex && vertex < static_cast<int>(object.texVerts.size()))
        texCoords[corner] = CVector3(object.texVerts[vertex].u, object.texVerts[vertex].v, 0.0f);
    }
    // A face of another material group than the object's last one carries its own material;
    // the manager hands out the one record per file, however many faces ask for it.
    if (face.materialID == object.materialID || !materials) {
      polygon->SetMaterial(level.currentMaterial);
    } else {
      polygon->SetMaterial(materials->LoadMaterial(
          Formatted("Data//Materials//%s", level.MaterialNameOf(face.materialID)).c_str(), true));
    }
    polygon->SetTexCoords(texCoords);
    polygon->SetNormal(object.normals[face.vertIndex[0]]);
    level.renderPolygons.push_back(polygon);
    level.collisionPolygons.push_back(polygon);
  }
}

void BuildLight(const CLevelEntity& entity, const CLevelServices& services) {
  if (!services.lights) return;
  const CVector3 centre = CMarkerBox(entity.object).centre;
  // A light at no usable point would leave every lit pass black; the level check names it.
  if (!CLevel::UsablePoint(centre)) return;
  CLight* light = new CLight();
  light->position = centre;
  light->Load(Formatted("Data//Lights//%s", entity.materialName).c_str());
  services.lights->AddLight(light);
}

// A particle system may name a light of its own, placed a little above it without a corona.
void BuildParticleSystem(const CLevelEntity& entity, const CLevelServices& services) {
  if (!services.particles && !services.lights) return;
  const CVector3 centre = CMarkerBox(entity.object).centre;
  CParticleSystem* system = new CParticleSystem();
  system->SetPosition(centre);
  system->Load(entity.materialName);
  if (system->hasLight && services.lights) {
    CLight* light = new CLight();
    light->position = CVector3(centre.x, centre.y + 5.0f, centre.z);
    light->Load(system->lightPath);
    light->coronaEnabled = 0;
    services.lights->AddLight(light);
  }
  if (services.particles)
    services.particles->AddSystem(system);
  else
    delete system;  // read only for its light
}

void BuildPrecipitation(const CLevelEntity& entity, const CLevelServices& services) {
  if (!services.particles) return;
  const CMarkerBox box(entity.object);
  CPrecipitationEmitter* emitter =
      new CPrecipitationEmitter(box.centre, box.max.y, box.max.x - box.min.x, box.max.z - box.min.z);
  emitter->Load(entity.materialName);
  emitter->Allocate();
  services.particles->AddEmitter(emitter);
}

// The water's surface lies at the top of its box.
void BuildWater(const CLevelEntity& entity, const CLevelServices& services) {
  if (!services.water) return;
  const CMarkerBox box(entity.object);
  CWater* water =
      new CWater(entity.materialName, CVector3(box.centre.x, box.max.y, box.centre.z),
                 CVector3(box.max.x - box.min.x, box.max.y, box.max.z - box.min.z), box.min, box.max);
  water->GenerateWaves();
  services.water->AddWater(water);
}

// A quad from the first two triangles, with a definition file of its own.
void BuildQuadRecord(const CLevelEntity& entity, const CLevelServices& services) {
  const C3DSObject& object = entity.object;
  if (object.faces.size() < 2) {
    Report("level", "quad record \"%s\" needs two triangles", object.name);
    return;
  }
  CQuadRecord* record = new CQuadRecord();
  const C3DSFace& first = object.faces[0];
  const C3DSFace& second = object.faces[1];
  record->corners[0] = object.verts[first.vertIndex[0]];
  record->corners[1] = object.verts[first.vertIndex[1]];
  record->corners[2] = object.verts[second.vertIndex[0]];
  record->corners[3] = object.verts[first.vertIndex[2]];

  // The definition file is named by the material name itself, no folder added. Whatever cannot be
  // read leaves the record as constructed: no texture and zero values.
  CQuadMarkerDefinition definition;
  ReadQuadMarker(entity.materialName, object.name, definition);
  if (!definition.texture.empty() && services.resources)
    record->texture = services.resources->LoadTexture(definition.texture.c_str());
  record->scalar = definition.scalar;
  record->vector = definition.vector;
  TracedQuadList().AddTail(record);
  LevelQuadRecords().push_back(record);
}

// Tested in this order: "BSP" before "L", so level geometry may start with anything after BSP.
const CLevelEntityKind kEntityKinds[] = {
    {"SG", CLevel::STATIC_OBJECT, &BuildStaticObject},
    {"BSP", CLevel::GEOMETRY, &BuildGeometry},
    {"L", CLevel::LIGHT, &BuildLight},
    {"GP", CLevel::PARTICLES, &BuildParticleSystem},
    {"SN", CLevel::PRECIPITATION, &BuildPrecipitation},
    {"OW", CLevel::WATER, &BuildWater},
    {"RD", CLevel::NOTHING, nullptr},
    {"MR", CLevel::QUAD, &BuildQuadRecord},
};

}  // namespace

CMarkerBox::CMarkerBox(const C3DSObject& object) {
  std::vector<CVector3> corners;
  corners.reserve(object.faces.size() * 3);
  for (const C3DSFace& face : object.faces)
    for (int corner = 0; corner < 3; ++corner) corners.push_back(object.verts[face.vertIndex[corner]]);
  CBoundingBox box;
  box.FromMeshes({{corners.empty() ? nullptr : &corners[0].x, static_cast<int>(corners.size())}});
  min = CVector3(box.minX, box.minY, box.minZ);
  max = CVector3(box.maxX, box.maxY, box.maxZ);
  centre = CVector3((max.x + min.x) * 0.5f, (max.y + min.y) * 0.5f, (max.z + min.z) * 0.5f);
}

const CLevelEntityKind* FindLevelEntityKind(const char* name) {
  for (const CLevelEntityKind& kind : kEntityKinds)
    if (strncmp(name, kind.prefix, strlen(kind.prefix)) == 0) return &kind;
  return nullptr;
}

std::vector<CQuadRecord*>& LevelQuadRecords() {
  static std::vector<CQuadRecord*> records;
  return records;
}
