/*
 * Builds a small folder tree on disk and reaches it through paths whose case, slashes and doubled
 * separators differ from the real names. The fixture deletes and rewrites the tree before each
 * test, so a test can add files without affecting the next. The tree lies below the working
 * directory, and the paths given to the platform functions are relative to it. Opening, listing,
 * reading whole files and sizes are checked against the short texts written there.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The path needs a '/', because the part before the last one is the folder to create:
// "fs/anims/walk.md5anim" gives "fs/anims". The temporary stream closes at the end of its
// statement, so the text is on disk when the function returns.
void WriteFile(const std::string& path, const std::string& text) {
  platform::MakeDirectories(path.substr(0, path.rfind('/')).c_str());
  std::ofstream(path) << text;
}

// Takes over the file and closes it, so callers must not close it again. It reads until fread
// returns 0, which lets content exceed the buffer.
std::string ReadAll(FILE* file) {
  std::string text;
  char buffer[256];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, n);
  fclose(file);
  return text;
}

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drops what an earlier test or run left behind, such as the new.txt of the writing test.
    std::filesystem::remove_all("fs");
    WriteFile("fs/Data/Levels/level.3DS", "level");
    WriteFile("fs/Data/Models/HellKnight/hellknight.md5mesh", "mesh");
    WriteFile("fs/anims/walk.md5anim", "w");
    WriteFile("fs/anims/Attack.md5anim", "a");
    WriteFile("fs/anims/idle.MD5ANIM", "i");
    WriteFile("fs/anims/notes.txt", "n");
  }
};

TEST_F(FileSystemTest, OpensWindowsStylePaths) {
  struct Case {
    const char* path;
    const char* content;  // null: must not open
  } cases[] = {
      {"fs/Data/Levels/level.3DS", "level"},    {"fs//Data//Levels//level.3DS", "level"},
      {"fs\\Data\\Levels\\level.3DS", "level"}, {"fs\\\\Data\\\\Levels\\\\level.3ds", "level"},
      {"FS/data/levels/LEVEL.3ds", "level"},    {"fs\\data\\Models\\hellknight\\hellknight.md5mesh", "mesh"},
      {"fs/Data/Levels/missing.3DS", nullptr},  {"fs/Nowhere/level.3DS", nullptr},
  };
  for (const Case& c : cases) {
    FILE* file = platform::OpenFile(c.path, "rb");
    if (!c.content) {
      EXPECT_EQ(file, nullptr) << c.path;
      if (file) fclose(file);
      continue;
    }
    ASSERT_NE(file, nullptr) << c.path;
    EXPECT_EQ(ReadAll(file), c.content) << c.path;
  }
}

TEST_F(FileSystemTest, WritingThroughAWrongCaseFolderLandsInTheExistingFolder) {
  // Only the folders exist, as fs/Data/Levels; new.txt does not, so the folder part has to be
  // resolved without a file to match.
  FILE* file = platform::OpenFile("FS\\DATA\\levels\\new.txt", "w");
  ASSERT_NE(file, nullptr);
  fputs("x", file);
  fclose(file);
  EXPECT_TRUE(platform::FileExists("fs/Data/Levels/new.txt"));
}

TEST_F(FileSystemTest, ListsMatchingFilesSortedByName) {
  // The pattern has to take idle.MD5ANIM despite its upper case and leave out notes.txt. The names
  // come back without their folder.
  auto names = platform::ListFiles("fs\\anims\\*.md5anim");
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "Attack.md5anim");
  EXPECT_EQ(names[1], "idle.MD5ANIM");
  EXPECT_EQ(names[2], "walk.md5anim");
  EXPECT_TRUE(platform::ListFiles("fs/none/*.md5anim").empty());
}

TEST_F(FileSystemTest, ReadsWholeFilesAndReportsSizes) {
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(platform::ReadWholeFile("fs//data//models//hellknight//HELLKNIGHT.md5mesh", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "mesh");
  EXPECT_FALSE(platform::ReadWholeFile("fs/missing", bytes));
  FILE* file = platform::OpenFile("fs/Data/Levels/level.3DS", "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(platform::FileSize(file), 5);
  fclose(file);
}

// A folder where a file is expected is a missing file: fopen would open it and its size would read
// as LONG_MAX.
TEST_F(FileSystemTest, AFolderWhereAFileIsExpectedCannotBeOpenedOrRead) {
  for (const char* folder : {"fs/Data/Levels", "fs//data//levels", "fs/Data/Levels/"}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(platform::OpenFile(folder, "rb"), nullptr);
    EXPECT_EQ(platform::OpenFile(folder, "r"), nullptr);
    // Filled beforehand, so that the emptiness check below proves that a failed read clears old
    // content.
    std::vector<unsigned char> bytes = {1, 2, 3};
    EXPECT_FALSE(platform::ReadWholeFile(folder, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(platform::FileExists(folder));
  }
}

}  // namespace
