#pragma once
// The physics tests write pair files and definitions where the engine reads them, under "Data/" of
// the working folder. Each test program works in a fresh temporary folder of its own, removed at
// the end, so that a run by hand in the build folder leaves the generated Data tree alone.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fixtures {

class CScratchFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    std::error_code error;
    started = std::filesystem::current_path(error);
    std::string pattern = (std::filesystem::temp_directory_path(error) / "orvel-physics-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make a folder like " << pattern;
    folder = pattern;
    std::filesystem::current_path(folder, error);
    ASSERT_FALSE(error) << "cannot enter " << folder;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::current_path(started, ignored);
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }

 private:
  std::filesystem::path started;
  std::filesystem::path folder;
};

// One per test program, however many of its files include this.
inline ::testing::Environment* const kScratchFolder = ::testing::AddGlobalTestEnvironment(new CScratchFolder);

}  // namespace fixtures
