#pragma once
// The managers a level hands its entities to. A manager left null has nowhere to keep its kind of
// entity, so none is built for it; the level geometry needs no manager. Without the material
// manager the geometry keeps the empty material, and without the resource manager a quad record
// keeps no texture.

class CLightManager;
class CMaterialManager;
class CObjectManager;
class CParticleManager;
class CResourceManager;
class CWaterManager;

struct CLevelServices {
  CWaterManager* water = nullptr;
  CParticleManager* particles = nullptr;
  CLightManager* lights = nullptr;
  CObjectManager* objects = nullptr;
  CMaterialManager* materials = nullptr;
  CResourceManager* resources = nullptr;
};
