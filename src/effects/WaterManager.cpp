#include "effects/WaterManager.h"

#include "base/Report.h"
#include "renderer/GLState.h"
#include "renderer/OcclusionQuery.h"

bool CWaterManager::AddWater(CWater* water) {
  if (waterCount >= kMaxWaters) {
    Report("effects", "Water %s not added: the level already holds %d waters.", water->definitionPath.c_str(),
           kMaxWaters);
    return false;
  }
  const bool added = waters.AddTail(water);
  if (added) {
    queries[waterCount] = CSampleQuery::Make();
    ++waterCount;
  }
  return added;
}

void CWaterManager::TestVisibility() {
  IssueQueries();
  CollectResults();
}

// With colour and depth writes off the boxes cannot change each other's counts: querying them all
// before fetching gives the same flags as fetching each count at once.
void CWaterManager::IssueQueries() {
  GLState().ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  GLState().DepthMask(GL_FALSE);
  int i = 0;
  for (auto* node = waters.first; node != nullptr && i < waterCount; node = node->next, ++i) {
    CSampleQuery::Begin(queries[i]);
    node->element->bounds.Draw(true);
    CSampleQuery::End(queries[i]);
  }
  GLState().ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  GLState().DepthMask(GL_TRUE);
  queriesIssued = true;
}

// Needed at once: this frame's drawing depends on it.
void CWaterManager::CollectResults() {
  int i = 0;
  for (auto* node = waters.first; node != nullptr && i < waterCount; node = node->next, ++i) {
    visible[i] = CSampleQuery::Count(queries[i]) > 0;
  }
  queriesIssued = false;
}

int CWaterManager::DrawAll(const CCamera& camera) {
  if (queriesIssued)
    CollectResults();
  else
    TestVisibility();
  int drawn = 0;
  int i = 0;
  for (auto* node = waters.first; node != nullptr && i < waterCount; node = node->next, ++i) {
    if (!visible[i]) continue;
    node->element->Draw(camera);
    node->element->Update();
    ++drawn;
  }
  return drawn;
}
