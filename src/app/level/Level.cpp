#include "app/level/Level.h"

#include "base/Report.h"
#include "base/TemplateList.h"
#include "effects/ParticleManager.h"
#include "effects/ParticleSystem.h"
#include "effects/PrecipitationEmitter.h"
#include "effects/Water.h"
#include "effects/WaterManager.h"
#include "lighting/Light.h"
#include "lighting/LightManager.h"
#include "physics/Object.h"
#include "physics/ObjectManager.h"
#include "platform/FileSystem.h"
#include "resources/ResourceManager.h"
#include "scene/MaterialManager.h"
#include "scene/Polygon.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Prefix {
  const char* text;
  int kind;
};

// The quad records also live in the one list instance that traces its life on standard output.
CTemplateList<CQuadRecord>& TracedQuadList() {
  static CTemplateList<CQuadRecord>* list = new CTemplateList<CQuadRecord>(true);
  return *list;
}

std::string Formatted(const char* pattern, const char* name) {
  char path[512];
  snprintf(path, sizeof(path), pattern, name);
  return path;
}

}  // namespace

std::vector<CQuadRecord*>& LevelQuadRecords() {
  static std::vector<CQuadRecord*> records;
  return records;
}

bool CLevel::Load3DS(const char* path) { return loader.Import3DS(&model, path); }

CLevel::Kind CLevel::KindOf(const char* name) {
  // Tested in this order: "BSP" before "L", so level geometry may start with anything after BSP.
  static const Prefix kPrefixes[] = {{"SG", STATIC_OBJECT}, {"BSP", GEOMETRY},     {"L", LIGHT},
                                     {"GP", PARTICLES},     {"SN", PRECIPITATION}, {"OW", WATER},
                                     {"RD", NOTHING},       {"MR", QUAD}};
  for (const Prefix& prefix : kPrefixes)
    if (strncmp(name, prefix.text, strlen(prefix.text)) == 0) return static_cast<Kind>(prefix.kind);
  return NONE;
}

const char* CLevel::MaterialNameOf(int materialID) const {
  if (materialID < 0 || materialID >= static_cast<int>(model.materials.size())) return "";
  return model.materials[materialID].name;
}

void CLevel::Build(CWaterManager* waterManager, CParticleManager* particleManager,
                   CLightManager* lightManager, CObjectManager* objectManager) {
  for (int index = 0; index < static_cast<int>(model.objects.size()); ++index) {
    const C3DSObject& object = model.objects[index];
    const Kind kind = KindOf(object.name);
    const char* materialName = MaterialNameOf(object.materialID);

    // An object of no known kind could be anything: it is reported and left out of the level.
    if (kind == NONE) {
      Report("level", "object \"%s\" has no known name prefix and is ignored", object.name);
      continue;
    }
    if (kind == NOTHING || (geometryOnly && kind != GEOMETRY)) continue;
    // An entity whose manager was not given has nowhere to live and is not built.
    if (kind == STATIC_OBJECT) {
      if (!objectManager) continue;
      CObject* staticObject = new CObject();
      staticObject->LoadFromModel(model, index, true);
      staticObject->SetRenderMode(RENDER_MODE_BUFFERS);
      objectManager->AddStaticObject(staticObject, true, 0, 0, 0, 0, 0, 0, 0, 0, 0);
      continue;
    }

    if (kind == GEOMETRY) {
      currentMaterial = CMaterial();
      if (!geometryOnly)
        currentMaterial = CMaterialManager::Instance()->LoadMaterial(
            Formatted("Data//Materials//%s", materialName).c_str());
    }

    CVector3 boxMin, boxMax;
    bool boxStarted = false;
    for (const C3DSFace& face : object.faces) {
      const CVector3 p0 = object.verts[face.vertIndex[0]];
      const CVector3 p1 = object.verts[face.vertIndex[1]];
      const CVector3 p2 = object.verts[face.vertIndex[2]];
      if (kind == GEOMETRY) {
        CPolygon* polygon = new CPolygon(p0, p1, p2);
        CVector3 texCoords[3];
        for (int corner = 0; corner < 3; ++corner) {
          const int vertex = face.vertIndex[corner];
          // A file may carry fewer texture coordinates than vertices; the missing ones are zero.
          if (vertex < object.numTexVertex && vertex < static_cast<int>(object.texVerts.size()))
            texCoords[corner] = CVector3(object.texVerts[vertex].u, object.texVerts[vertex].v, 0.0f);
        }
        // A face of another material group than the object's last one carries its own material;
        // the manager hands out the one record per file, however many faces ask for it.
        if (face.materialID == object.materialID || geometryOnly) {
          polygon->SetMaterial(currentMaterial);
        } else {
          polygon->SetMaterial(CMaterialManager::Instance()->LoadMaterial(
              Formatted("Data//Materials//%s", MaterialNameOf(face.materialID)).c_str()));
        }
        polygon->SetTexCoords(texCoords);
        polygon->SetNormal(object.normals[face.vertIndex[0]]);
        renderPolygons.push_back(polygon);
        collisionPolygons.push_back(polygon);
        continue;
      }
      for (const CVector3& p : {p0, p1, p2}) {
        if (!boxStarted) {
          boxMin = boxMax = p;
          boxStarted = true;
          continue;
        }
        boxMin = CVector3(p.x < boxMin.x ? p.x : boxMin.x, p.y < boxMin.y ? p.y : boxMin.y,
                          p.z < boxMin.z ? p.z : boxMin.z);
        boxMax = CVector3(p.x > boxMax.x ? p.x : boxMax.x, p.y > boxMax.y ? p.y : boxMax.y,
                          p.z > boxMax.z ? p.z : boxMax.z);
      }
    }
    if (kind == GEOMETRY) continue;

    const CVector3 centre((boxMax.x + boxMin.x) * 0.5f, (boxMax.y + boxMin.y) * 0.5f,
                          (boxMax.z + boxMin.z) * 0.5f);
    switch (kind) {
      case LIGHT: {
        if (!lightManager) break;
        CLight* light = new CLight();
        light->position = centre;
        light->Load(Formatted("Data//Lights//%s", materialName).c_str());
        lightManager->AddLight(light);
        break;
      }
      case PARTICLES: {
        if (!particleManager && !lightManager) break;
        CParticleSystem* system = new CParticleSystem();
        system->SetPosition(centre);
        system->Load(materialName);
        if (system->hasLight && lightManager) {
          CLight* light = new CLight();
          light->position = CVector3(centre.x, centre.y + 5.0f, centre.z);
          light->Load(system->lightPath);
          light->coronaEnabled = 0;
          lightManager->AddLight(light);
        }
        if (particleManager)
          particleManager->AddSystem(system);
        else
          delete system;  // read only for its light
        break;
      }
      case PRECIPITATION: {
        if (!particleManager) break;
        CPrecipitationEmitter* emitter =
            new CPrecipitationEmitter(centre, boxMax.y, boxMax.x - boxMin.x, boxMax.z - boxMin.z);
        emitter->Load(materialName);
        emitter->Allocate();
        particleManager->AddEmitter(emitter);
        break;
      }
      case WATER: {
        if (!waterManager) break;
        CWater* water =
            new CWater(materialName, CVector3(centre.x, boxMax.y, centre.z),
                       CVector3(boxMax.x - boxMin.x, boxMax.y, boxMax.z - boxMin.z), boxMin, boxMax);
        water->GenerateWaves();
        waterManager->AddWater(water);
        break;
      }
      case QUAD:
        AddQuadRecord(object, materialName);
        break;
      default:
        break;
    }
  }
}

void CLevel::AddQuadRecord(const C3DSObject& object, const char* definitionPath) {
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
  FILE* file = platform::OpenFile(definitionPath, "r");
  if (!file) {
    Report("level", "Marker file %s cannot be read; the quad record \"%s\" has no texture and zero values.",
           definitionPath, object.name);
  } else {
    auto damaged = [&](const char* entry) {
      Report("level", "Marker file %s is damaged at its %s; the quad record \"%s\" keeps zero from there on.",
             definitionPath, entry, object.name);
    };
    char word[256] = {};
    if (fscanf(file, "%255s", word) != 1 || strcmp(word, "USERDEFINE") != 0) {
      Report("level",
             "Marker file %s does not start with USERDEFINE; the quad record \"%s\" has no texture and "
             "zero values.",
             definitionPath, object.name);
    } else {
      char texture[256] = {};
      int scalar = 0, x = 0, y = 0, z = 0;
      if (fscanf(file, "%255s", texture) != 1) {
        damaged("texture");
      } else {
        if (strcmp(texture, "NONE") != 0)
          record->texture = CResourceManager::Instance()->LoadTexture(texture);
        if (fscanf(file, "%d", &scalar) != 1) {
          damaged("scalar");
        } else {
          record->scalar = scalar * 0.001f;
          if (fscanf(file, "%d %d %d", &x, &y, &z) == 3)
            record->vector = CVector3(x * 0.001f, y * 0.001f, z * 0.001f);
          else
            damaged("vector");
        }
      }
    }
    fclose(file);
  }
  TracedQuadList().AddTail(record);
  LevelQuadRecords().push_back(record);
}
