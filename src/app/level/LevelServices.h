#pragma once
// The managers a level hands its entities to. A manager left null has nowhere to keep its kind of
// entity, so none is built for it; the level geometry needs no manager.

class CLightManager;
class CObjectManager;
class CParticleManager;
class CWaterManager;

struct CLevelServices {
  CWaterManager* water = nullptr;
  CParticleManager* particles = nullptr;
  CLightManager* lights = nullptr;
  CObjectManager* objects = nullptr;
};
