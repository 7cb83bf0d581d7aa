#include "scene/BSPNode.h"

#include <limits>

#include "scene/Polygon.h"

bool CBSPNode::IsConvexSet(const std::vector<CPolygon*>& set) {
  for (size_t i = 0; i < set.size(); ++i) {
    for (size_t j = 0; j < set.size(); ++j) {
      if (i == j) continue;
      const int side = set[i]->ClassifyPolygon(*set[j]);
      if (side == CPolygon::BEHIND || side == CPolygon::SPANNING) return false;
    }
  }
  return true;
}

namespace {

struct CSplitCount {
  bool counted = false;
  int front = 0;
  int back = 0;
  int splits = 0;
  float relation = 0.0f;
};

CSplitCount CountSides(const CPolygon& candidate, const std::vector<CPolygon*>& set) {
  CSplitCount count;
  count.counted = true;
  for (const CPolygon* polygon : set) {
    switch (candidate.ClassifyPolygon(*polygon)) {
      case CPolygon::IN_FRONT:
      case CPolygon::ON_PLANE:
        ++count.front;
        break;
      case CPolygon::BEHIND:
        ++count.back;
        break;
      default:
        ++count.splits;
        ++count.front;
        ++count.back;
        break;
    }
  }
  if (count.front < count.back) {
    count.relation = static_cast<float>(count.front) / static_cast<float>(count.back);
  } else if (count.front > 0) {
    count.relation = static_cast<float>(count.back) / static_cast<float>(count.front);
  }
  return count;
}

}  // namespace

// The counts of a candidate do not change from one sweep to the next, so each is taken once, when
// a sweep first reaches the candidate; later sweeps only compare them with a lower threshold.
int CBSPNode::ChooseSplitter(const std::vector<CPolygon*>& set) const {
  std::vector<CSplitCount> counts(set.size());
  float threshold = minRelation;
  for (int sweep = 0; sweep < kMaxSplitterSweeps; ++sweep) {
    for (size_t i = 0; i < set.size(); ++i) {
      if (set[i]->usedAsSplitter) continue;
      if (!counts[i].counted) counts[i] = CountSides(*set[i], set);
      const CSplitCount& count = counts[i];
      if ((count.relation > threshold && count.splits < kLeastSplits) ||
          (count.splits == kLeastSplits && count.relation > kBestRelation)) {
        set[i]->usedAsSplitter = 1;
        return static_cast<int>(i);
      }
    }
    threshold /= minRelationScale;
  }

  int best = -1;
  int fewestSplits = std::numeric_limits<int>::max();
  for (size_t i = 0; i < set.size(); ++i) {
    if (!counts[i].counted) counts[i] = CountSides(*set[i], set);
    if (counts[i].relation > 0.0f && counts[i].splits < fewestSplits) {
      best = static_cast<int>(i);
      fewestSplits = counts[i].splits;
    }
  }
  if (best >= 0) set[best]->usedAsSplitter = 1;
  return best;
}
