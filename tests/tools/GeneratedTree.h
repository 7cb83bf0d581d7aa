#pragma once
// The generated tree for the content tests: written once per test process into the test's own
// folder, so that every test reads files this very build's generator made.

#include <map>
#include <string>
#include <vector>

#include "datagen/Generator.h"

namespace testing_tree {

struct Generated {
  std::string root;
  std::vector<std::string> written;
  std::vector<std::string> failed;
  double seconds = 0.0;
};

const Generated& Tree();
// root + "/" + relative, for the engine's readers.
std::string InTree(const std::string& relative);
std::vector<uint8_t> ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);

// Edges of a triangle mesh that do not close it: an edge between two welded vertices (weld[i] is
// vertex i's position id) must be crossed by exactly one triangle in each direction, as in a
// closed, consistently wound, two-manifold surface. Returns how many edges break that.
int OpenOrTangledEdges(const std::vector<int>& triangles, const std::vector<int>& weld);

// Position ids for welding: equal ids for equal keys, numbered in order of first appearance.
template <typename Key>
std::vector<int> WeldIds(const std::vector<Key>& keys) {
  std::map<Key, int> ids;
  std::vector<int> weld;
  for (const Key& key : keys) weld.push_back(ids.emplace(key, static_cast<int>(ids.size())).first->second);
  return weld;
}

}  // namespace testing_tree
