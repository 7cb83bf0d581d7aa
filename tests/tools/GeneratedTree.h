#pragma once
// The generated tree for the content tests: written once per test process into the test's own
// folder, so that every test reads files this very build's generator made.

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

}  // namespace testing_tree
