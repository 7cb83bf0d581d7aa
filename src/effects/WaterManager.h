#pragma once
// Every water surface of the level. Each frame the surfaces are tested for visibility with one
// hardware occlusion query on their boxes; only the visible ones are drawn and then animated, so
// a hidden surface costs one box draw and keeps its last heights.

#include "base/TemplateList.h"
#include "effects/Water.h"

class CCamera;

class CWaterManager {
 public:
  static constexpr int kMaxWaters = 64;

  // Appends the water and makes its query; false when the list is full or the append fails.
  bool AddWater(CWater* water);
  void TestVisibility();
  // Returns the number of surfaces drawn.
  int DrawAll(const CCamera& camera);

  CTemplateList<CWater> waters;
  int waterCount = 0;
  unsigned queries[kMaxWaters] = {};
  unsigned char visible[kMaxWaters] = {};
};
