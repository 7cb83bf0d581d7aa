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
  // Queries every box and fetches the counts at once.
  void TestVisibility();
  // Queries the boxes now for the next DrawAll, which then only fetches the counts: the frame
  // issues them once the depth buffer is final, so that their results are ready by then.
  void IssueQueries();
  // Returns the number of surfaces drawn.
  int DrawAll(const CCamera& camera);

  CTemplateList<CWater> waters;
  int waterCount = 0;
  unsigned queries[kMaxWaters] = {};
  unsigned char visible[kMaxWaters] = {};
  bool queriesIssued = false;  // IssueQueries ran since the last fetch

 private:
  void CollectResults();
};
