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

// The counts of the candidates, taken when first needed. Polygons of one plane group share one
// count, so a floor of many tiles is counted once.
class CCandidateCounts {
 public:
  explicit CCandidateCounts(const CBSPNodeSet& flat)
      : flat(flat),
        counts(flat.Size()),
        counted(flat.Size(), 0),
        groupCounts(flat.PlaneGroupCount()),
        groupCounted(flat.PlaneGroupCount(), 0) {}

  // With complete set, a count that stopped at the split limit is taken again in full.
  const CBSPNodeSet::CCount& Of(int candidate, bool complete) {
    if (counted[candidate] && (counts[candidate].complete || !complete)) return counts[candidate];
    const int group = flat.PlaneGroup(candidate);
    if (!groupCounted[group] || (complete && !groupCounts[group].complete)) {
      groupCounts[group] =
          flat.Count(candidate, complete ? std::numeric_limits<int>::max() : CBSPNode::kLeastSplits);
      groupCounted[group] = 1;
    }
    counts[candidate] = flat.CountFromGroup(groupCounts[group], candidate);
    counted[candidate] = 1;
    return counts[candidate];
  }

 private:
  const CBSPNodeSet& flat;
  std::vector<CBSPNodeSet::CCount> counts;
  std::vector<unsigned char> counted;
  std::vector<CBSPNodeSet::CCount> groupCounts;
  std::vector<unsigned char> groupCounted;
};

// The sweeps over the candidates (indices into the set, in set order), then the fallback over
// fallbackCandidates: the fewest splits among those with polygons on both sides.
int Choose(const std::vector<CPolygon*>& set, const std::vector<int>& candidates,
           const std::vector<int>& fallbackCandidates, CCandidateCounts& counts, float minRelation,
           float minRelationScale) {
  float threshold = minRelation;
  for (int sweep = 0; sweep < CBSPNode::kMaxSplitterSweeps; ++sweep) {
    for (int i : candidates) {
      if (set[i]->usedAsSplitter) continue;
      if (Accepted(counts.Of(i, false), threshold)) {
        set[i]->usedAsSplitter = 1;
        return i;
      }
    }
    threshold /= minRelationScale;
  }

  int best = -1;
  int fewestSplits = std::numeric_limits<int>::max();
  for (int i : fallbackCandidates) {
    const CBSPNodeSet::CCount& count = counts.Of(i, true);
    if (count.relation > 0.0f && count.splits < fewestSplits) {
      best = i;
      fewestSplits = count.splits;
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
  CCandidateCounts counts(flat);
  std::vector<int> all(size);
  for (int i = 0; i < size; ++i) all[i] = i;
  return Choose(set, all, all, counts, minRelation, minRelationScale);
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

  CCandidateCounts counts(flat);
  // A sampled plane with another polygon behind it proves the set is not convex; only when none
  // has one must every plane be tested.
  bool provedConcave = false;
  for (int i : sample) provedConcave |= counts.Of(i, false).othersBehind > 0;
  if (!provedConcave && flat.IsConvex()) {
    convex = true;
    return -1;
  }
  const int chosen = Choose(set, sample, sample, counts, minRelation, minRelationScale);
  return chosen >= 0 ? chosen : ChooseSplitter(set, flat);
}
