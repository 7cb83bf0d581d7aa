/*
 * Generates the content tree on the first call to Tree() and keeps that one result for the rest of
 * the process. InTree() goes through Tree(), so asking for a path is enough to trigger generation,
 * whereas the read helpers take the path as given. The mesh check works on index lists alone.
 */
#include "tools/GeneratedTree.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace testing_tree {

namespace {

// A tree is some 40 MB; each test process removes the ones it wrote when it ends.
struct RemoveTreesAtExit {
  ~RemoveTreesAtExit() {
    std::error_code ignored;
    std::filesystem::remove_all("tree", ignored);
    std::filesystem::remove_all("second", ignored);
  }
};

}  // namespace

const Generated& Tree() {
  // Constructed on the first call, so a process that never asks for the tree deletes nothing at
  // exit.
  static RemoveTreesAtExit cleanup;
  static const Generated generated = [] {
    Generated g;
    g.root = "tree";
    datagen::CDataTree tree(g.root);
    const auto start = std::chrono::steady_clock::now();
    datagen::GenerateAll(tree);
    g.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g.written = tree.Written();
    g.failed = tree.Failed();
    return g;
  }();
  return generated;
}

std::string InTree(const std::string& relative) { return Tree().root + "/" + relative; }

std::vector<uint8_t> ReadBytes(const std::string& path) {
  // A file that cannot be opened gives an empty result, just like an empty file.
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

int OpenOrTangledEdges(const std::vector<int>& triangles, const std::vector<int>& weld) {
  std::map<std::pair<int, int>, int> directed;
  for (size_t i = 0; i + 2 < triangles.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      const int a = weld[triangles[i + k]], b = weld[triangles[i + (k + 1) % 3]];
      // Welding can collapse an edge to a point, which has no direction to match.
      if (a != b) ++directed[{a, b}];
    }
  int faults = 0;
  for (const auto& [edge, count] : directed) {
    const auto reverse = directed.find({edge.second, edge.first});
    // Faults count per direction: a lone triangle gives 3, but an edge crossed twice one way and
    // once back gives 2.
    if (count != 1 || reverse == directed.end() || reverse->second != 1) ++faults;
  }
  return faults;
}

}  // namespace testing_tree
