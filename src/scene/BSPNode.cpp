#include "scene/BSPNode.h"

#include <limits>

#include "scene/BSPNodeSet.h"
#include "scene/Polygon.h"

bool CBSPNode::IsConvexSet(const std::vector<CPolygon*>& set) { return CBSPNodeSet(set).IsConvex(); }

namespace {

bool Accepted(const CBSPNodeSet::CCount& count, float threshold) {
  return count.complete &&
         ((count.relation > threshold && count.splits < CBSPNode::kLeastSplits) ||
          (count.splits == CBSPNode::kLeastSplits && count.relation > CBSPNode::kBestRelation));
}

// The sweeps over the candidates (indices into the set, in set order), then the fallback over
// fallbackCandidates: the fewest splits among those with polygons on both sides.
int Choose(const std::vector<CPolygon*>& set, const CBSPNodeSet& flat, const std::vector<int>& candidates,
           const std::vector<int>& fallbackCandidates, std::vector<CBSPNodeSet::CCount>& counts,
           std::vector<unsigned char>& counted, float minRelation, float minRelationScale) {
  float threshold = minRelation;
  for (int sweep = 0; sweep < CBSPNode::kMaxSplitterSweeps; ++sweep) {
    for (int i : candidates) {
      if (set[i]->usedAsSplitter) continue;
      if (!counted[i]) {
        counts[i] = flat.Count(i, CBSPNode::kLeastSplits);
        counted[i] = 1;
      }
      if (Accepted(counts[i], threshold)) {
        set[i]->usedAsSplitter = 1;
        return i;
      }
    }
    threshold /= minRelationScale;
  }

  int best = -1;
  int fewestSplits = std::numeric_limits<int>::max();
  for (int i : fallbackCandidates) {
    if (!counted[i] || !counts[i].complete) {
      counts[i] = flat.Count(i, std::numeric_limits<int>::max());
      counted[i] = 1;
    }
    if (counts[i].relation > 0.0f && counts[i].splits < fewestSplits) {
      best = i;
      fewestSplits = counts[i].splits;
    }
  }
  if (best >= 0) set[best]->usedAsSplitter = 1;
  return best;
}

}  // namespace

int CBSPNode::ChooseSplitter(const std::vector<CPolygon*>& set) const {
  return ChooseSplitter(set, CBSPNodeSet(set));
}

// The counts of a candidate do not change from one sweep to the next, so each is taken once, when
// a sweep first reaches the candidate; later sweeps only compare them with a lower threshold.
int CBSPNode::ChooseSplitter(const std::vector<CPolygon*>& set, const CBSPNodeSet& flat) const {
  const int size = flat.Size();
  std::vector<CBSPNodeSet::CCount> counts(size);
  std::vector<unsigned char> counted(size, 0);
  std::vector<int> all(size);
  for (int i = 0; i < size; ++i) all[i] = i;
  return Choose(set, flat, all, all, counts, counted, minRelation, minRelationScale);
}

int CBSPNode::ChooseSplitterAmong(const std::vector<CPolygon*>& set, const CBSPNodeSet& flat,
                                  int candidateBound, bool& convex) const {
  convex = false;
  const int size = flat.Size();
  std::vector<int> unused;
  for (int i = 0; i < size; ++i)
    if (!set[i]->usedAsSplitter) unused.push_back(i);
  std::vector<int> sample;
  const int unusedCount = static_cast<int>(unused.size());
  const int taken = unusedCount < candidateBound ? unusedCount : candidateBound;
  for (int k = 0; k < taken; ++k)
    sample.push_back(unused[static_cast<size_t>(static_cast<long long>(k) * unusedCount / taken)]);

  std::vector<CBSPNodeSet::CCount> counts(size);
  std::vector<unsigned char> counted(size, 0);
  for (int i : sample) {
    counts[i] = flat.Count(i, kLeastSplits);
    counted[i] = 1;
  }
  // A sampled plane with another polygon behind it proves the set is not convex; only when none
  // has one must every plane be tested.
  bool provedConcave = false;
  for (int i : sample) provedConcave |= counts[i].othersBehind > 0;
  if (!provedConcave && flat.IsConvex()) {
    convex = true;
    return -1;
  }
  const int chosen = Choose(set, flat, sample, sample, counts, counted, minRelation, minRelationScale);
  return chosen >= 0 ? chosen : ChooseSplitter(set, flat);
}
