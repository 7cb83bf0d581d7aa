// The main of every test program. CTest runs each test as its own process, many at once, all
// starting in the program's folder; each test moves into a folder of its own so that the files it
// writes never meet those of a test running beside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string filter = ::testing::GTEST_FLAG(filter);
  if (!filter.empty() && filter != "*") {
    for (char& c : filter)
      if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') c = '_';
    std::error_code error;
    std::filesystem::create_directories(filter, error);
    if (!error) std::filesystem::current_path(filter, error);
  }
  return RUN_ALL_TESTS();
}
