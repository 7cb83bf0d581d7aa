#pragma once
// The generated demo level, loaded as the program loads it, for the tests that draw it.

#include <string>

class CBSPTree;
class CLevel;
class CLightManager;

class CDemoLevel {
 public:
  CDemoLevel() = default;
  CDemoLevel(const CDemoLevel&) = delete;
  CDemoLevel& operator=(const CDemoLevel&) = delete;
  // Goes back to the folder the test was in, also when a failed assertion ended the test early.
  ~CDemoLevel();

  // Enters the build folder, which the level's texture names are relative to, loads the level and
  // its lights and builds the triangulated tree. Reports failures as assertions: call it through
  // ASSERT_NO_FATAL_FAILURE.
  void Load();

  // As in the program, these live until the process ends.
  CLevel* level = nullptr;
  CLightManager* lights = nullptr;
  CBSPTree* tree = nullptr;

 private:
  std::string previousFolder;
};
